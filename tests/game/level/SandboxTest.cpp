#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/JsonHelper.h"
#include "game/QWCutsceneManager.h"
#include "support/LogCapture.h"
#include "support/ShippedLevel.h"

namespace {

// The archetypes of the shipped Objects folder, less the maps of the levels (the sandbox has its own).
std::vector<std::string> PlaceableArchetypes() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(qwtest::SourceDir() + "/Data/Objects")) {
        if (entry.path().extension() != ".json")
            continue;
        rapidjson::Document object;
        Report report;
        if (!JsonHelper::ReadContentFile(object, entry.path().string(), report))
            continue;
        const rapidjson::Value* components = JsonHelper::Find(object, "components");
        bool map = false;
        if (components != nullptr && components->IsArray())
            for (const rapidjson::Value& component : components->GetArray())
                map = map || JsonHelper::GetString(component, "type") == "Tilemap";
        if (map)
            continue;
        names.push_back(entry.path().stem().string());
    }
    return names;
}

} // namespace

// The editor's playground holds one entity of every archetype (regenerate its layer with
// tools/scenes/gen_sandbox.py after adding one), loads and plays two seconds without a complaint.
TEST(Sandbox, HoldsOneOfEachArchetypeAndLoadsCleanly) {
    qwtest::ShippedLevel run;
    run.engine.Add<QWCutsceneManager>();
    const std::string output = run.Load("Sandbox");
    Scene* field = run.Field();
    ASSERT_NE(field, nullptr) << output;
    for (const char* complaint : {"Tried to spawn", "Tile map", "could not", "Could not", "rejected", "no valid"})
        EXPECT_EQ(output.find(complaint), std::string::npos) << complaint << "\n" << output;
    const std::vector<std::string> names = PlaceableArchetypes();
    EXPECT_GT(names.size(), 50u);
    for (const std::string& name : names)
        EXPECT_EQ(qwtest::AllNamed(*field->GetECS(), name).size(), 1u) << name;
    EXPECT_EQ(run.navigation.MapWidth(), 100);

    // Two seconds of play: nothing in it complains about a missing part.
    qwtest::LogCapture logCapture;
    for (int i = 0; i < 120; ++i)
        run.Frame();
    const std::string played = logCapture.Take();
    EXPECT_EQ(played, "");
}
