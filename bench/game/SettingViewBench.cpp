/*
 * Measures a store update over settings views while the values they show keep changing. The
 * options and menu modules are registered before the entities are made, and a frame writes new
 * volumes into the options before it updates the store, so the views can find the change in the
 * same frame. Ten frames run before the allocation count is read, which keeps first-use
 * allocations out of the result.
 */
#include <benchmark/benchmark.h>

#include <string>

#include <rapidjson/document.h>

#include "AllocationCounter.h"
#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/screens/BehaviourSettingView.h"
#include "graphics/Sprite.h"
#include "ui/QWMenuManager.h"
#include "ui/TextManager.h"

namespace {

// A settings page of `copies` views of every kind, over the options and menu modules. The volumes
// change every frame, so the volume texts are rewritten every frame.
class SettingPage {
public:
    explicit SettingPage(int copies) {
        QWEngine::ClearRegistryForTests();
        QWEngine::Instance().Add(&options, QWOptions::Name());
        QWEngine::Instance().Add(&menus, QWMenuManager::Name());
        const char* const kNames[] = {"SFXVolume",        "MusicVolume", "AmbienceVolume",     "LightingToggleOff",
                                      "LightingToggleOn", "Lighting",    "ScreenShakeOff",     "ScreenShakeOn",
                                      "ScreenShake",      "Controls",    "RightSettingsArrow", "LeftSettingsArrow",
                                      "ControllerStatus"};
        // One copy makes 13 entities, one for each name, so the arguments 1 and 10 give 13 and 130
        // views.
        for (int i = 0; i < copies; ++i)
            for (const char* name : kNames) {
                const unsigned id = ecs.EManager().Create();
                ecs.EManager().Add(id, name, std::string(Transform::TypeName()));
                ecs.AddComponent<Transform>(id);
                Add<Sprite>(id, "{}");
                Add<TextManager>(id, "{}");
                Add<BehaviourSettingView>(id, (std::string(R"({"SettingName": ")") + name + "\"}").c_str());
            }
        ecs.Init();
    }
    ~SettingPage() {
        ecs.Shutdown();
        QWEngine::ClearRegistryForTests();
    }

    void Frame() {
        // The value flips between the two sides of 50, so no two frames in a row match: sound
        // effects go 62.7, 7.5, 62.7 while music goes 37.3, 92.5, 37.3.
        options.volumeSFX = options.volumeSFX > 50.0f ? 7.5f : 62.7f;
        options.volumeMusic = 100.0f - options.volumeSFX;
        ecs.Update();
    }

private:
    template <class T>
    void Add(unsigned id, const char* json) {
        ecs.EManager().Add(id, "", std::string(T::TypeName()));
        T& component = ecs.AddComponent<T>(id);
        // The document is gone when Add returns, so a component must not keep references into it.
        rapidjson::Document doc;
        doc.Parse(json);
        component.Read(doc);
    }

    QWOptions options;
    QWMenuManager menus;
    ECS ecs;
};

// A frame of a settings page: allocations per frame once warm (expected 0).
void BM_SettingViewsFrame(benchmark::State& state) {
    SettingPage page(static_cast<int>(state.range(0)));
    for (int i = 0; i < 10; ++i)
        page.Frame();
    const long long before = benchsupport::Allocations();
    for (auto _ : state)
        page.Frame();
    benchsupport::ReportAllocations(state, "allocs/frame", before);
}
BENCHMARK(BM_SettingViewsFrame)->Arg(1)->Arg(10);

} // namespace
