/*
 * Checks the wiring list, through which the engine's slots get the game's objects, tables and
 * functions. Wire fills the slots and Unwire empties them, and both act on state shared by the
 * whole test program, so each test that calls them declares a Rewire first. WhatEachSlotHolds
 * pairs slot names with checks, and one test walks the list, running and striking off each check,
 * so that neither a slot without a check nor a check without a slot goes unnoticed. For the
 * factories, buttons and HUD functions, ShippedNames gathers the names used in the content files,
 * and the tables must know them.
 */
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>
#include <imgui.h>
#include <rapidjson/document.h>

#include "audio/QWSound.h"
#include "audio/SoundOutput.h"
#include "behaviour_tree/QWBranchFactory.h"
#include "core/EditorView.h"
#include "core/ScriptedInputBackend.h"
#include "core/EventList.h"
#include "core/Input.h"
#include "core/InputBackend.h"
#include "core/QWControlsManager.h"
#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "core/Time.h"
#include "core/WindowPort.h"
#include "platform/WindowInputBackend.h"
#include "platform/WindowSystem.h"
#include "platform/WindowSystemPort.h"
#include "system/QWSys.h"
#include "ecs/ECS.h"
#include "ecs/LingeringType.h"
#include "ecs/QWComponentFactory.h"
#include "ecs/StoreLayer.h"
#include "editor/ImGuiLayer.h"
#include "editor/ImGuiLayerView.h"
#include "editor/ScriptCollision.h"
#include "game/ItemDrops.h"
#include "game/LevelManagerGravity.h"
#include "game/QWCheckpointManager.h"
#include "game/QWCutsceneManager.h"
#include "game/map/GameMapSpawner.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWGfx.h"
#include "graphics/RenderedWorld.h"
#include "particles/ParticleLingering.h"
#include "registration/Tables.h"
#include "registration/Wiring.h"
#include "scene/CodePackages.h"
#include "scene/MapScenesFromManager.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "scene/SceneEditorHooks.h"
#include "scene/SceneRenderedWorld.h"
#include "scene/SceneStoreLayer.h"
#include "scene/SwitchModules.h"
#include "support/EngineHarness.h"
#include "support/HeadlessImGui.h"
#include "support/ShippedContent.h"
#include "ui/ButtonFunction.h"
#include "ui/UIDisplay.h"
#include "world/CollisionScript.h"
#include "world/LevelGravity.h"
#include "world/MapScenes.h"
#include "world/MapSpawner.h"

namespace {

// Wires the engine again when the test ends, as the test program had it.
struct Rewire {
    // Done in a destructor because a failed ASSERT returns from the test at once, and the wiring
    // must be put back on that path too.
    ~Rewire() { Wire(QWEngine::Instance()); }
};

// An entry with no fill function is a port: Wire puts nothing in it, its side stays null, and held
// still answers a default after Unwire.
bool IsPort(const WiringEntry& entry) { return entry.fill == nullptr; }

TEST(Wiring, UnwireEmptiesEverySlotOfTheListAndWireFillsEachWithItsSide) {
    Rewire rewire;
    // A floor on the size, since the loops below would pass without checking anything on an empty
    // list.
    ASSERT_GT(WiringList().size(), 20u);
    Unwire();
    for (const WiringEntry& entry : WiringList()) {
        if (IsPort(entry))
            EXPECT_NE(entry.held(entry), nullptr) << entry.name << " answers its own default";
        else
            EXPECT_EQ(entry.held(entry), nullptr) << entry.name;
    }
    // Unwire runs a second time on slots that are already empty, so Wire is shown to fill them
    // from there as well.
    Unwire();
    Wire(QWEngine::Instance());
    for (const WiringEntry& entry : WiringList()) {
        if (IsPort(entry)) {
            EXPECT_EQ(entry.side, nullptr) << entry.name;
            EXPECT_NE(entry.held(entry), nullptr) << entry.name;
            continue;
        }
        // The side is checked for null first, because a null side and an empty slot would compare
        // equal on the next line.
        EXPECT_NE(entry.side, nullptr) << entry.name;
        EXPECT_EQ(entry.held(entry), entry.side) << entry.name;
    }
}

TEST(Wiring, EachSlotIsListedOnce) {
    // Keyed by the slot's address, so one slot listed under two names is caught. A refused emplace
    // leaves the earlier entry in place, and the failure message therefore shows both names.
    std::map<const void*, std::string> seen;
    for (const WiringEntry& entry : WiringList())
        EXPECT_TRUE(seen.emplace(entry.slot, entry.name).second) << entry.name << " and " << seen[entry.slot];
}

// Every string that shipped content (the files of those folders of Data/) holds under one of `keys`, in the
// objects `inside` accepts; "" left out.
void CollectNames(const rapidjson::Value& value, const std::set<std::string>& keys,
                  const std::function<bool(const rapidjson::Value&)>& inside, std::set<std::string>& names) {
    // A list has no keys of its own, so its items are searched one by one. Strings, numbers and
    // other plain values end the recursion below.
    if (value.IsArray()) {
        for (const rapidjson::Value& item : value.GetArray())
            CollectNames(item, keys, inside, names);
        return;
    }
    if (!value.IsObject())
        return;
    for (const auto& member : value.GetObject()) {
        // `inside` is asked about the object that holds the member, not about the member's value.
        // With the key "type" and IsComponent, {"type": "A", "components": [{"type": "B"}]} gives
        // only "B": the outer object has "components" and is refused, but the search still goes
        // down into it. IsString comes first because GetStringLength may only be called on a
        // string.
        if (member.value.IsString() && keys.contains(member.name.GetString()) && inside(value) &&
            member.value.GetStringLength() > 0)
            names.insert(member.value.GetString());
        CollectNames(member.value, keys, inside, names);
    }
}

std::set<std::string> ShippedNames(
    std::initializer_list<const char*> folders, const std::set<std::string>& keys,
    const std::function<bool(const rapidjson::Value&)>& inside = [](const rapidjson::Value&) { return true; }) {
    namespace fs = std::filesystem;
    // One set for all the folders, so a name used in many files counts once in the callers' size
    // checks.
    std::set<std::string> names;
    for (const char* folder : folders)
        for (const auto& file : fs::recursive_directory_iterator(fs::path(qwtest::SourceDir()) / "Data" / folder)) {
            rapidjson::Document doc;
            doc.Parse(qwtest::ShippedText(fs::relative(file.path(), qwtest::SourceDir()).string()).c_str());
            // A file that does not parse as JSON adds no names and fails nothing here. The minimum
            // counts in the callers are what notice a search that found too little.
            if (!doc.HasParseError())
                CollectNames(doc, keys, inside, names);
        }
    return names;
}

// A component of an entity or archetype: an object with a "type" among others, in a "components" list.
bool IsComponent(const rapidjson::Value& object) {
    // "type" also appears on objects that are not components, so those holding a component list or
    // marked as tree nodes by "branchType" are ruled out.
    return object.HasMember("type") && !object.HasMember("components") && !object.HasMember("branchType");
}

template <class T, class U>
bool Is(U* held) {
    // Compares the exact dynamic type, so an object of a class derived from T does not pass. The
    // null test must come first, as typeid on a dereferenced null pointer throws. typeid ignores
    // const, which lets T be named with or without it.
    return held != nullptr && typeid(*held) == typeid(T);
}

// What each slot of the list must hold once wired, by the slot's name: the game's object or table,
// or a function whose effect shows.
std::map<std::string, std::function<void()>> WhatEachSlotHolds() {
    // The keys must match the names in the wiring list letter for letter. Each check is a void
    // function of its own, so a failed ASSERT leaves only that check and the remaining slots are
    // still looked at. The checks build the engine modules they need themselves.
    return {
        {"StoreLayer::slot", [] { EXPECT_TRUE(Is<SceneStoreLayer>(StoreLayer::slot.Get())); }},
        {"LingeringType::slot", [] { EXPECT_TRUE(Is<ParticleLingering>(LingeringType::slot.Get())); }},
        {"ECS::debugDrawQuery",
         [] {
             // Off without a graphics module, and off while the graphics module has it off; on once the
             // debug key (Home, with the debug option) has switched the graphics module's on.
             ASSERT_NE(ECS::debugDrawQuery.Get(), nullptr);
             EXPECT_FALSE(ECS::debugDrawQuery.Get()());
             qwtest::EngineHarness engine{qwtest::Modules<QWOptions, QWGfx>()};
             EXPECT_FALSE(ECS::debugDrawQuery.Get()());
             engine.Get<QWOptions>().debugOn = true;
             qwtest::ScriptedInputBackend keys;
             InputBackend::slot.Install(&keys);
             // An update with no key held comes first, so that Home, added after it, counts as
             // newly pressed and not as held down.
             Input::Update();
             keys.keys.insert(268); // Home, pressed this frame
             // The key is acted on in EndRender. The module's own flag is asserted next, so a
             // failure there is told apart from a query that does not follow the flag.
             engine.Get<QWGfx>().EndRender();
             ASSERT_TRUE(engine.Get<QWGfx>().DebugDrawEnabled());
             EXPECT_TRUE(ECS::debugDrawQuery.Get()());
         }},
        {"RenderedWorld::slot", [] { EXPECT_TRUE(Is<SceneRenderedWorld>(RenderedWorld::slot.Get())); }},
        {"QWCameraController::mainGameQuery",
         [] {
             qwtest::EngineHarness engine{qwtest::Modules<QWSceneManager>()};
             ECS* store = nullptr;
             // A scene manager alone is not enough: the query answers false until a scene bears
             // the name "Main Game". Once it answers true it has also written that scene's store
             // into its argument.
             EXPECT_FALSE(QWCameraController::mainGameQuery.Get()(store));
             auto* layer = new Scene();
             layer->AddName("Main Game");
             engine.Get<QWSceneManager>().AddScene(layer);
             EXPECT_TRUE(QWCameraController::mainGameQuery.Get()(store));
             EXPECT_EQ(store, layer->GetECS());
             engine.Get<QWSceneManager>().Shutdown();
         }},
        {"Input::mainCameraTranslation",
         [] {
             float x = 0.0f, y = 0.0f;
             ASSERT_NE(Input::mainCameraTranslation.Get(), nullptr);
             // Asked before the harness exists, so the function must cope with having no camera
             // controller.
             EXPECT_FALSE(Input::mainCameraTranslation.Get()(x, y)) << "no camera controller";
             qwtest::EngineHarness engine{qwtest::Modules<QWCameraController>()};
             auto& cameras = engine.Get<QWCameraController>();
             cameras.InitCameras();
             ASSERT_NE(cameras.GetMainCamera(), nullptr);
             // The two values differ in size and sign, so swapped coordinates or a lost sign would
             // show.
             cameras.GetMainCamera()->SetTranslationXY(30.0f, -20.0f);
             EXPECT_TRUE(Input::mainCameraTranslation.Get()(x, y));
             EXPECT_EQ(x, 30.0f);
             EXPECT_EQ(y, -20.0f);
             cameras.Shutdown();
         }},
        {"LevelGravity::slot", [] { EXPECT_TRUE(Is<const LevelManagerGravity>(LevelGravity::slot.Get())); }},
        {"MapScenes::slot", [] { EXPECT_TRUE(Is<const MapScenesFromManager>(MapScenes::slot.Get())); }},
        {"MapSpawner::slot", [] { EXPECT_TRUE(Is<GameMapSpawner>(MapSpawner::slot.Get())); }},
        {"CollisionScript::slot", [] { EXPECT_TRUE(Is<ScriptCollision>(CollisionScript::slot.Get())); }},
        {"SwitchModules::endCutscenes",
         [] {
             qwtest::EngineHarness engine{qwtest::Modules<QWControlsManager, QWCutsceneManager>()};
             auto& cutscenes = engine.Get<QWCutsceneManager>();
             // A forced action and a running cutscene are both set up, so each of the three checks
             // after the call has something that must have been undone.
             cutscenes.ForceAction(QWControlsManager::Jump, QWCutsceneManager::Down);
             cutscenes.ActivateCutscene("TestIt");
             SwitchModules::endCutscenes.Get()(engine.Engine());
             EXPECT_FALSE(cutscenes.CutsceneActive());
             EXPECT_FALSE(cutscenes.ActionIsForced(QWControlsManager::Jump, QWCutsceneManager::Down));
             EXPECT_FALSE(engine.Get<QWControlsManager>().ControlsForced());
         }},
        {"SwitchModules::restartCheckpoints",
         [] {
             qwtest::EngineHarness engine{qwtest::Modules<QWCheckpointManager>()};
             auto& checkpoints = engine.Get<QWCheckpointManager>();
             // Both values are set away from what a restart leaves, -1 for the health and false
             // for the introduction, so the checks cannot pass on untouched defaults.
             checkpoints.SetLastHealth(40.0f);
             checkpoints.SetIntroductionSeen(true);
             SwitchModules::restartCheckpoints.Get()(engine.Engine());
             EXPECT_EQ(checkpoints.GetLastHealth(), -1.0f);
             EXPECT_FALSE(checkpoints.IntroductionSeen());
         }},
        {"CodePackages::slot",
         [] {
             const CodePackages* held = CodePackages::slot.Get();
             ASSERT_NE(held, nullptr);
             EXPECT_EQ(held->HeldBy("Credits"), "the menu's CREDITS button (GoToCredits), the ending's take-over "
                                                "sequence (Action_TakeOver)");
             EXPECT_NE(held->HeldBy("Load Screen"), "");
             EXPECT_EQ(held->HeldBy("Level One"), "");
         }},
        {"QWComponentFactory::table",
         [] {
             // Run on a factory of its own, it registers every component type the shipped content names.
             QWComponentFactory factory;
             ASSERT_NE(QWComponentFactory::table.Get(), nullptr);
             QWComponentFactory::table.Get()(factory);
             // The check goes one way: a type named in content must be registered, while a
             // registered type that no content names is not reported. A new component type used in
             // a shipped file fails here until it is in the table.
             const std::set<std::string> types = ShippedNames({"Objects", "Scenes/Layers"}, {"type"}, &IsComponent);
             EXPECT_GT(types.size(), 40u);
             for (const std::string& type : types)
                 EXPECT_TRUE(factory.Has(type)) << type;
         }},
        {"QWBranchFactory::table",
         [] {
             // Run on a factory of its own, it registers every node type of the shipped trees.
             QWBranchFactory factory;
             ASSERT_NE(QWBranchFactory::table.Get(), nullptr);
             QWBranchFactory::table.Get()(factory);
             const std::set<std::string> nodes = ShippedNames({"BehaviouTrees"}, {"branchType"});
             // Without a minimum, a search that found no trees would leave the loop nothing to
             // check and the test would pass.
             EXPECT_GT(nodes.size(), 30u);
             for (const std::string& node : nodes)
                 EXPECT_TRUE(factory.Has(node)) << node;
         }},
        {"ButtonFunction::table",
         [] {
             // It holds every function the shipped buttons name, each callable.
             const ButtonFunction::Table* table = ButtonFunction::table.Get();
             ASSERT_NE(table, nullptr);
             // The table is an array with a count, so it is copied into a map to be looked up by
             // name.
             std::map<std::string, ButtonFunction::Func> held;
             for (std::size_t i = 0; i < table->count; ++i)
                 held[table->entries[i].name] = table->entries[i].fn;
             // A button names its functions in a list: "PlayWoodSFXConfirm, SwitchToSettingsMenu".
             std::set<std::string> named;
             for (const std::string& list :
                  ShippedNames({"Scenes/Layers", "Objects"}, {"OnHover", "OnHold", "OnRelease"}))
                 for (std::size_t at = 0; at < list.size();) {
                     // For the list above, the first comma is at 18, so characters 0 to 17 are
                     // taken and the next name starts at 20, after the space. No comma follows, so
                     // find gives npos and min cuts it to the size, 40. The last search then
                     // starts past the end and gives npos, which ends the loop.
                     const std::size_t end = std::min(list.find(',', at), list.size());
                     named.insert(list.substr(at, end - at));
                     at = list.find_first_not_of(' ', end + 1);
                 }
             EXPECT_GT(named.size(), 10u);
             // contains is asked first because operator[] would add a null entry for a missing
             // name.
             for (const std::string& name : named)
                 EXPECT_TRUE(held.contains(name) && held[name] != nullptr) << name;
         }},
        {"UIDisplay::functions",
         [] {
             // Its lookups find every HUD function the shipped displays name, and nothing for another name.
             QWEngine::fillProcessTables.Get()();
             const UIDisplay::Functions* functions = UIDisplay::functions.Get();
             ASSERT_NE(functions, nullptr);
             const std::set<std::string> named = ShippedNames({"Scenes/Layers", "Objects"}, {"UpdateFunc"});
             EXPECT_GT(named.size(), 5u);
             for (const std::string& name : named)
                 EXPECT_TRUE(functions->update(name)) << name;
             EXPECT_FALSE(functions->update("NoSuchHudFunction"));
             EXPECT_FALSE(functions->position("NoSuchHudFunction"));
         }},
        {"EventList::hub",
         [] {
             // Subscribed by the hub, the game flow answers a win: the victory stinger and the switch to
             // the glory screen.
             qwtest::EngineHarness engine{qwtest::Modules<QWSceneManager>()};
             ASSERT_NE(EventList::hub.Get(), nullptr);
             // Shutting down before Init starts from no subscriptions. A listener subscribed twice
             // would post the stinger twice and break the count of exactly one.
             EventList::Shutdown();
             EventList::Init();
             QWSound::ResetForTests();
             EventList::PlayerWinEvent().Invoke(1);
             EXPECT_EQ(QWSound::CountPosted("PLAY_STINGER_VICTORY"), 1u);
             EXPECT_TRUE(engine.Get<QWSceneManager>().SwitchPending());
             EXPECT_EQ(engine.Get<QWSceneManager>().SwitchTarget(), "Glory Screen");
             EventList::Shutdown();
         }},
        {"EditorView::slot",
         [] {
             // It makes an editor layer for the engine, answers the one the system module holds, and sets
             // the editor's palette.
             EditorView* view = EditorView::slot.Get();
             ASSERT_NE(view, nullptr);
             // The ImGui context must exist before the layer is made and the style read. Being
             // declared before the engine, it is also destroyed after it.
             qwtest::HeadlessImGui gui;
             qwtest::EngineHarness engine{qwtest::Modules<QWSys>()};
             // Nothing is attached yet, and Create does not attach by itself: the layer is
             // answered only after it is stored through the reference that GetGuiLayer returns.
             EXPECT_EQ(view->Attached(engine.Engine()), nullptr);
             ImGuiLayer* layer = view->Create(&engine.Engine());
             ASSERT_NE(layer, nullptr);
             engine.Get<QWSys>().GetGuiLayer() = layer;
             EXPECT_EQ(view->Attached(engine.Engine()), layer);
             for (int style : {0, 1}) {
                 view->SetStyle(*layer, style);
                 EXPECT_EQ(view->Style(*layer), style);
             }
             // The loop ended on style 1, so these are that style's colours. Style 0 is set again
             // before the second reading, and the two must differ.
             const ImVec4 dark = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
             view->SetStyle(*layer, 0);
             const ImVec4 light = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
             EXPECT_NE(std::memcmp(&dark, &light, sizeof dark), 0) << "the palette did not change";
             // The system module's pointer is cleared before the layer is deleted, so the engine
             // is not torn down with a pointer to a freed layer.
             engine.Get<QWSys>().GetGuiLayer() = nullptr;
             delete layer;
         }},
        {"SceneEditorHooks::slot",
         [] { EXPECT_EQ(SceneEditorHooks::slot.Get(), static_cast<SceneEditorHooks*>(&ImGuiLayerView::Instance())); }},
        {"QWEngine::fillProcessTables",
         [] {
             QWEngine::fillProcessTables.Get()();
             const ButtonFunction::Table& table = ButtonFunctionTable();
             // Asserted because entries[0] is read next, which needs at least one entry.
             ASSERT_GT(table.count, 0u);
             EXPECT_EQ(ButtonFunction::GetFunc(table.entries[0].name), table.entries[0].fn);
         }},
        {"QWEngine::suspendSound",
         [] {
             qwtest::EngineHarness engine{qwtest::Modules<QWSound>()};
             // Sound is woken first, so a suspension left by an earlier test cannot make the check
             // pass.
             QWSound::WakeupFromSuspend();
             QWEngine::suspendSound.Get()(engine.Engine());
             EXPECT_TRUE(QWSound::IsSuspended());
         }},
        {"QWOptions::setSoundParameter",
         [] {
             qwtest::EngineHarness engine;
             // 0.25 has an exact float value, so it can be compared with EXPECT_EQ after the round
             // trip.
             QWOptions::setSoundParameter.Get()("WiringTestParameter", 0.25f);
             EXPECT_EQ(QWSound::GetRTPCValue("WiringTestParameter"), 0.25f);
         }},
        {"QWSys::startItemDrops",
         [] {
             qwtest::EngineHarness engine;
             // Cleared first, so the weight of 80 must come from the call under test and not from
             // an earlier start.
             ItemDrops::ClearForTests();
             QWSys::startItemDrops.Get()();
             EXPECT_EQ(ItemDrops::mDropChance.GetItemWeight(ItemDrops::NoDrop), 80.0f);
         }},
        {"WindowPort::windowSystem", [] { EXPECT_TRUE(Is<WindowSystemPort>(WindowPort::windowSystem.Get())); }},
        {"InputBackend::windowSystem", [] { EXPECT_TRUE(Is<WindowInputBackend>(InputBackend::windowSystem.Get())); }},
        // With nothing installed the ports answer the window system's.
        {"WindowPort::slot", [] { EXPECT_TRUE(Is<WindowSystemPort>(WindowPort::slot.Get())); }},
        {"InputBackend::slot", [] { EXPECT_TRUE(Is<WindowInputBackend>(InputBackend::slot.Get())); }},
        {"Time::timeSource",
         [] {
             // The clock reads the window system's timer (the window test shows it move).
             ASSERT_NE(Time::timeSource.Get(), nullptr);
             Time::ResetForTests();
             Time::UpdateDeltaTime();
             // The second clock update falls between two readings of the timer, so the run time
             // must lie between them. Equal values pass, so this holds even if the timer has not
             // moved. The bounds are cast to float because RunTime is one, and rounding all three
             // alike keeps their order.
             const double before = WindowSystem::Seconds();
             Time::UpdateDeltaTime();
             const double after = WindowSystem::Seconds();
             EXPECT_GE(Time::RunTime(), static_cast<float>(before));
             EXPECT_LE(Time::RunTime(), static_cast<float>(after));
             Time::ResetForTests();
         }},
        {"SoundOutput::slot", [] { EXPECT_NE(SoundOutput::slot.Get(), nullptr); }},
    };
}

TEST(Wiring, EachSlotHoldsTheGameSideOnceWired) {
    Rewire rewire;
    Wire(QWEngine::Instance());
    std::map<std::string, std::function<void()>> checks = WhatEachSlotHolds();
    for (const WiringEntry& entry : WiringList()) {
        // Adds the slot's name to failures raised inside the check, which do not name the slot
        // themselves.
        SCOPED_TRACE(entry.name);
        const auto check = checks.find(entry.name);
        if (check == checks.end()) {
            ADD_FAILURE() << entry.name << ": no check of what it holds";
            continue;
        }
        check->second();
        // Erased only after it has run, since erasing destroys the function. What remains after
        // the loop belongs to no entry of the list and is reported below.
        checks.erase(check);
    }
    for (const auto& [name, check] : checks)
        ADD_FAILURE() << name << ": checked but not in the list";
}

// The factories read their tables when they start: unwired, they start without the game's types.
TEST(Wiring, FactoriesStartWithTheGameTablesOnlyWhenWired) {
    Rewire rewire;
    Unwire();
    QWComponentFactory bare;
    bare.Init();
    EXPECT_FALSE(bare.Has("BehaviourPlayer"));
    Wire(QWEngine::Instance());
    // A new factory is needed because the table is read in Init, which the first one has already
    // run. One type of the game stands for the whole table.
    QWComponentFactory wired;
    wired.Init();
    EXPECT_TRUE(wired.Has("BehaviourPlayer"));
}

} // namespace
