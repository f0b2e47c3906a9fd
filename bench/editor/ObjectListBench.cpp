// One editor frame of the "Object List" and "Components" windows over a layer of 500 entities (every
// tenth hidden, every fiftieth with two children), one of them selected: the panel host's object
// panel, drawn in a headless ImGui.
#include <benchmark/benchmark.h>

#include <imgui.h>

#include <string>

#include "../support/AllocationCounter.h"
#include "core/QWEngine.h"
#include "ecs/Children.h"
#include "ecs/ECS.h"
#include "ecs/Owner.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "editor/ImGuiPannel.h"
#include "editor/ObjectPannel.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"

namespace {

void ObjectListFrame(benchmark::State& state) {
    // Clears whatever an earlier benchmark in the same process left registered before this one
    // adds its own scene manager.
    QWEngine::ClearRegistryForTests();
    QWSceneManager scenes;
    QWEngine::Instance().Add(&scenes, QWSceneManager::Name());
    Scene* layer = new Scene();
    layer->AddName("Field");
    scenes.AddScene(layer);
    ECS& store = *layer->GetECS();
    unsigned selected = 0;
    for (int i = 0; i < 500; ++i) {
        const unsigned id = store.EManager().Create();
        store.EManager().Add(id, "Entity number " + std::to_string(i), Transform::TypeName());
        store.AddComponent<Transform>(id);
        // Remainder 3 picks entities 3, 13, up to 493, which makes 50 hidden ones.
        if (i % 10 == 3) {
            store.EManager().Add(id, Tag::TypeName());
            store.AddComponent<Tag>(id).AddSecondaryTag("Hide");
        }
        // Remainder 7 picks 7, 57, up to 457: ten parents with two children each, so the store
        // ends with 520 entities. These numbers end in 7, so no parent is also hidden.
        if (i % 50 == 7) {
            store.EManager().Add(id, Children::TypeName());
            Children& children = store.AddComponent<Children>(id);
            for (const char* name : {"Lamp", "Rope"}) {
                const unsigned child = store.EManager().Create();
                store.EManager().Add(child, name, Owner::TypeName());
                store.AddComponent<Owner>(child).OwnerID(id);
                children.UpdateChildren(child);
            }
        }
        // 250 leaves remainder 0 in both tests above, so the selected entity is neither hidden nor
        // a parent and holds just its Transform.
        if (i == 250)
            selected = id;
    }

    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1920.0f, 1080.0f);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Builds the font atlas that NewFrame requires, since no renderer backend is there to do it.
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    {
        ImGuiPannel host(0);
        // No input reaches this ImGui context, so the selection is set directly instead of by
        // clicks.
        host.mSelectedLayerName = "Field";
        host.mSelectedLayer = layer;
        host.mSelectedEntity = selected;
        auto frame = [&] {
            ImGui::NewFrame();
            // There is no Begin here: the size applies to the first window that DrawObjectList
            // opens.
            ImGui::SetNextWindowSize(ImVec2(400.0f, 1000.0f));
            host.GetObjectPannel()->DrawObjectList();
            ImGui::EndFrame();
        };
        // Warm-up: the windows, the id tables and the scratch lists find their sizes.
        for (int i = 0; i < 10; ++i)
            frame();
        const long long before = benchsupport::Allocations();
        for (auto _ : state)
            frame();
        benchsupport::ReportAllocations(state, "allocations/frame", before);
    }
    ImGui::DestroyContext(context);
    scenes.Shutdown();
    // The registry was given the address of the local scene manager, so it is emptied before that
    // object goes out of scope.
    QWEngine::ClearRegistryForTests();
}
BENCHMARK(ObjectListFrame)->Unit(benchmark::kMicrosecond);

} // namespace
