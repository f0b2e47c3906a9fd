// One editor frame of the component list of an entity with a transform, a body, a hurt box, tags,
// a health pool and two children, drawn by the component views in a window of a headless ImGui.
#include <benchmark/benchmark.h>

#include <imgui.h>

#include <rapidjson/document.h>

#include "../support/AllocationCounter.h"
#include "ecs/ECS.h"
#include "ecs/Owner.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "editor/ComponentViews.h"
#include "game/pools/HealthPool.h"
#include "world/ColliderHurt.h"
#include "world/Physics.h"

namespace {

// Registers T's type name for the entity before creating the component, then passes it the parsed
// JSON. With the default "{}" Read gets an object without members, so a caller gives JSON just
// where values matter, as the health pool does.
template <class T>
T& Add(ECS& store, unsigned id, const char* json = "{}") {
    store.EManager().Add(id, "", std::string(T::TypeName()));
    T& component = store.AddComponent<T>(id);
    rapidjson::Document doc;
    doc.Parse(json);
    component.Read(doc);
    return component;
}

void ComponentListFrame(benchmark::State& state) {
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // A null file name stops ImGui from loading or saving window settings, so no layout from an
    // earlier run changes the result.
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1920.0f, 1080.0f);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // NewFrame needs a built font atlas. No renderer backend does that here, so asking for the
    // pixels builds it; the pixels themselves go unused.
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    {
        // The store and the views live in this inner block so that they are gone before the ImGui
        // context is destroyed.
        ECS store;
        const unsigned crate = store.EManager().Create();
        store.EManager().Add(crate, "A crate with a rather long name", std::string_view());
        Add<Transform>(store, crate);
        Add<Physics>(store, crate);
        Add<ColliderHurt>(store, crate);
        Tag& tag = Add<Tag>(store, crate);
        for (const char* name : {"Enemy", "Flying", "A secondary tag past the short-string size"})
            tag.AddSecondaryTag(name);
        Add<HealthPool>(store, crate, R"({"Max": 10, "Start": 4})");
        Children& children = Add<Children>(store, crate);
        for (const char* name : {"The lamp that hangs from the crate", "Rope"}) {
            const unsigned child = store.EManager().Create();
            store.EManager().Add(child, name, Owner::TypeName());
            // The link is made from both sides: the child's Owner holds the crate's id, and the
            // crate's Children is given the child's id.
            store.AddComponent<Owner>(child).OwnerID(crate);
            children.UpdateChildren(child);
        }
        ComponentViews views(nullptr);
        auto frame = [&] {
            ImGui::NewFrame();
            ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
            ImGui::SetNextWindowSize(ImVec2(480.0f, 1000.0f));
            ImGui::Begin("Components");
            views.DrawComponents(&store, crate);
            ImGui::End();
            // EndFrame closes the frame without producing draw data, so the time covers the view
            // code and ImGui's own layout but not Render.
            ImGui::EndFrame();
        };
        // Warm-up: the windows, the id tables and the edit copies find their sizes.
        for (int i = 0; i < 10; ++i)
            frame();
        const long long before = benchsupport::Allocations();
        for (auto _ : state)
            frame();
        benchsupport::ReportAllocations(state, "allocations/frame", before);
    }
    ImGui::DestroyContext(context);
}
BENCHMARK(ComponentListFrame)->Unit(benchmark::kMicrosecond);

} // namespace
