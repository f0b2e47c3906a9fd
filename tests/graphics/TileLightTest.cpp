/*
 * Checks tile lights on two levels: the manager that holds light records by id, animates them and
 * sums their light at a point, and the component that reads named entries from JSON and registers
 * one of them as such a record. The manager tests build their own managers and feed records in by
 * hand. The component tests go through a fixture whose engine, manager and entity store are
 * shared, so a light read from text can be started, moved, switched and shut down while the test
 * watches the manager's record. Saving is checked by writing a light, reading the text into a
 * second entity and comparing the two.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/QWTileLightManager.h"
#include "graphics/TileLight.h"
#include "support/EngineHarness.h"
#include "support/LogCapture.h"

namespace {

using Info = QWTileLightManager::LightingInfo;

// Leaves the view distance and luminosity at their defaults, so a record made here gives colour
// but no alpha in the sums below.
Info Coloured(glm::vec2 position, int type, float radius, float brightness) {
    Info info;
    info.position = position;
    info.type = type;
    info.radius = radius;
    info.brightness = brightness;
    info.brightnessScale = 1.0f;
    return info;
}

// The characters belong to the local buffer, so they are copied into the returned string before it
// goes.
std::string WriteText(TileLight& light) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    light.Write(writer);
    return buffer.GetString();
}

// The tile-light module registered with the engine, and one entity with a transform.
class TileLights : public testing::Test {
protected:
    // Entity 1 is the one with a Transform. A test that needs a light without a position uses
    // entity 2.
    TileLights() {
        manager.Init();
        ecs.AddComponent<Transform>(1).Translation() = vector2D(10.0f, 20.0f);
    }

    // Uses EXPECT because gtest's ASSERT macros need a function returning void. Tests keep the
    // returned reference while they read a second light into entity 2, so they rely on adding a
    // component leaving earlier ones where they are.
    TileLight& ReadLight(const char* json, unsigned id = 1) {
        rapidjson::Document doc;
        doc.Parse(json);
        EXPECT_FALSE(doc.HasParseError()) << json;
        TileLight& light = ecs.AddComponent<TileLight>(id);
        light.Read(doc);
        return light;
    }

    // Declaration order matters: the manager reference is taken from the engine, so the engine
    // must be built first. The store comes last and is therefore destroyed first, taking its
    // components away while the module still exists.
    qwtest::EngineHarness engine{qwtest::Modules<QWTileLightManager>()};
    QWTileLightManager& manager = engine.Get<QWTileLightManager>();
    ECS ecs;
};

// Each element after the first tests a reading rule: "Ice" leaves out most keys, the second "Fire"
// repeats a name, and the bare 7 is no object and must be passed over. Two entries remain.
constexpr const char* kList = R"({"type":"TileLight","Entry":"Fire","Lights":[
    {"Name":"Fire","LightType":1,"ViewDist":100,"Luminosity":0.5,"LightDistance":80,"Brightness":2,
     "BrightnessFreq":1,"BrightnessSev":0.25,"Breath":3,"Rate":0.5},
    {"Name":"Ice","LightType":2},
    {"Name":"Fire","LightType":4},
    7]})";

} // namespace

// A phase that has reached 5 restarts from zero and drops the excess: a breath phase of 5.5 with a
// step of 0.02 ends at 0.02, not 0.52. With severity and breath at zero, the scale stays 1 and the
// radius equals the light distance.
TEST(TileLightManager, FlickerStepsAndWrapsItsPhases) {
    struct Case {
        float freq, rate, sev, breath, startBright, startBreath, dt;
        float bright, breathPhase, scale, radius;
    };
    // The third case worked through: s is about 0.02, so the scale is about 1.015 and the radius
    // about 10.06. In the second case a rate of 0.5 speeds up the breath phase alone, 0.02 * 1.5 =
    // 0.03.
    const float s = std::sin(0.02f);
    const Case cases[] = {
        {1, 0, 0, 0, 0, 0, 0.02f, 0.02f, 0.02f, 1.0f, 10.0f},
        {1, 0.5f, 0, 0, 0, 0, 0.02f, 0.02f, 0.03f, 1.0f, 10.0f},
        {1, 0, 0.5f, 2, 0, 0, 0.02f, 0.02f, 0.02f, std::abs(s * 0.75f) + 1, 10 + s * 3},
        {1, 0, 0, 0, 5.0f, 5.5f, 0.02f, 0.02f, 0.02f, 1.0f, 10.0f},  // wrap at 5, before the step
        {1, 0, 0, 0, 4.99f, 4.0f, 0.02f, 5.01f, 4.02f, 1.0f, 10.0f}, // below 5: no wrap
    };
    for (const Case& c : cases) {
        QWTileLightManager manager;
        Info info;
        info.lightDistance = 10.0f;
        info.brightnessFreq = c.freq;
        info.rate = c.rate;
        info.brightnessSev = c.sev;
        info.breath = c.breath;
        info.brightnessPhase = c.startBright;
        info.breathPhase = c.startBreath;
        const int id = manager.AddEntry(info);
        manager.Animate(c.dt);
        const Info& after = manager.GetLightingInfo(id);
        EXPECT_NEAR(after.brightnessPhase, c.bright, 1e-5f);
        EXPECT_NEAR(after.breathPhase, c.breathPhase, 1e-5f);
        EXPECT_NEAR(after.brightnessScale, c.scale, 1e-5f);
        EXPECT_NEAR(after.radius, c.radius, 1e-5f);
    }
}

// The count is of ids handed out, not of records alive: after three adds and one removal it is 3.
// A removed id is not given out again until Shutdown restarts the numbering. Removing an unknown
// id does nothing, but updating a removed one throws.
TEST(TileLightManager, IdsRunOnAndRestartAfterShutdown) {
    QWTileLightManager manager;
    EXPECT_EQ(manager.AddEntry({}), 0);
    EXPECT_EQ(manager.AddEntry({}), 1);
    manager.RemoveEntry(0);
    manager.RemoveEntry(42);
    EXPECT_EQ(manager.AddEntry({}), 2);
    EXPECT_EQ(manager.GetCount(), 3);
    EXPECT_THROW(manager.UpdateEntry(0, {}), std::out_of_range);
    manager.Shutdown();
    EXPECT_EQ(manager.GetCount(), 0);
    EXPECT_TRUE(manager.Lights().empty());
    EXPECT_EQ(manager.AddEntry({}), 0);
}

// The table is indexed by a light's type; the green of entry 1 returns as the 0.76 factor in the
// accumulated light below.
TEST(TileLightManager, ColourTableAfterInit) {
    QWTileLightManager manager;
    manager.Init();
    const QWTileLightManager::Lighting* colours = manager.LightColors();
    EXPECT_EQ(colours[0].a, 0.0f);
    EXPECT_EQ(colours[1].g, 0.76f);
    EXPECT_EQ(colours[4].b, 0.878f);
    EXPECT_EQ(colours[5].a, 0.0f);
    EXPECT_EQ(colours[3].a, 0.2f);
}

TEST(TileLightManager, AccumulatedLight) {
    QWTileLightManager manager;
    manager.Init();
    // Outside every light: nothing.
    manager.AddEntry(Coloured({0, 0}, 1, 10, 1));
    EXPECT_EQ(manager.CalculateAccumulatedLight(vector2D(100, 0)), glm::vec4(0.0f));

    // Only a view distance: alpha alone.
    QWTileLightManager viewOnly;
    viewOnly.Init();
    Info plain;
    plain.viewDist = 10;
    plain.luminosity = 2;
    viewOnly.AddEntry(plain);
    // The point lies at half the view distance, where the falloff is 0.75, which fits 1 -
    // (5/10)^2. Times the luminosity of 2 this gives an alpha of 1.5.
    const glm::vec4 a = viewOnly.CalculateAccumulatedLight(vector2D(5, 0));
    EXPECT_EQ(glm::vec3(a), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(a.w, 0.75f * 2);

    // Two coloured lights: the second weighted by both falloffs, each channel clamped to the
    // largest single contribution.
    QWTileLightManager two;
    two.Init();
    two.AddEntry(Coloured({0, 0}, 1, 10, 1));
    two.AddEntry(Coloured({0, 0}, 1, 10, 1));
    const glm::vec4 lit = two.CalculateAccumulatedLight(vector2D(5, 0));
    // Each falloff is 0.75, so the second light weighs 0.75 + 0.75 = 1.5. Added to the first, red
    // would reach 2.25; the clamp holds it at 1.5, and green at 0.76 * 1.5 = 1.14.
    const float k2 = 0.75f + 0.75f;
    EXPECT_FLOAT_EQ(lit.r, 1.0f * k2);
    EXPECT_FLOAT_EQ(lit.g, 0.76f * k2);
    EXPECT_FLOAT_EQ(lit.w, 0.0f);
}

TEST(TileLightManager, TypesOutsideTheTableCountAsUncoloured) {
    // One type below the table, the first one past entry 5, and one far beyond. The stored record
    // must read 0 afterwards, not merely contribute nothing.
    for (int type : {-1, 6, 1000}) {
        QWTileLightManager manager;
        manager.Init();
        manager.AddEntry(Coloured({0, 0}, type, 10, 1));
        EXPECT_EQ(manager.CalculateAccumulatedLight(vector2D(1, 0)), glm::vec4(0.0f)) << type;
        ASSERT_EQ(manager.Lights().size(), 1u);
        EXPECT_EQ(manager.Lights()[0].type, 0) << type;
    }
}

TEST(TileLightManager, RemovedLightComesBackAsAZeroRecord) {
    QWTileLightManager manager;
    const int id = manager.AddEntry(Coloured({1, 2}, 1, 10, 1));
    manager.RemoveEntry(id);
    EXPECT_TRUE(manager.Lights().empty());
    // Summing the light is not a read-only step: it brings a default record back for the removed
    // id. A check that a light is gone therefore has to come before this call.
    manager.CalculateAccumulatedLight(vector2D(0, 0));
    ASSERT_EQ(manager.Lights().size(), 1u);
    EXPECT_EQ(manager.Lights()[0].position, glm::vec2(0.0f));
}

TEST_F(TileLights, SingleFormDefaultsItsNameAndRoundTrips) {
    TileLight& light = ReadLight(R"({"type":"TileLight","LightType":3,"Brightness":1.5,"Rate":2})");
    EXPECT_EQ(light.Entry(), "Default");
    ASSERT_EQ(light.Lights().count("Default"), 1u);
    const std::string text = WriteText(light);
    TileLight& copy = ReadLight(text.c_str(), 2);
    EXPECT_FALSE(copy.IsList());
    EXPECT_EQ(copy.Entry(), "Default");
    // The fields are checked against the original JSON because comparing the two texts cannot show
    // a value that was already lost in the first write.
    const TileLight::LightEntry& entry = copy.Lights().at("Default");
    EXPECT_EQ(entry.type, 3);
    EXPECT_EQ(entry.brightness, 1.5f);
    EXPECT_EQ(entry.rate, 2.0f);
    EXPECT_EQ(WriteText(copy), text);
}

TEST_F(TileLights, ListFormKeepsFirstOfANameCarriesMissingKeysAndRoundTrips) {
    TileLight& light = ReadLight(kList);
    EXPECT_TRUE(light.IsList());
    EXPECT_EQ(light.Entry(), "Fire");
    ASSERT_EQ(light.Lights().size(), 2u);
    EXPECT_EQ(light.Lights().at("Fire").type, 1); // the first "Fire" wins
    const TileLight::LightEntry& ice = light.Lights().at("Ice");
    EXPECT_EQ(ice.type, 2);
    EXPECT_EQ(ice.brightness, 2.0f); // carried over from the element before
    EXPECT_EQ(ice.viewDist, 100.0f);

    const std::string text = WriteText(light);
    TileLight& copy = ReadLight(text.c_str(), 2);
    EXPECT_TRUE(copy.IsList());
    EXPECT_EQ(copy.Entry(), "Fire");
    ASSERT_EQ(copy.Lights().size(), 2u);
    // Compared field by field, because carrying values over while reading could fill a key the
    // writer left out with a neighbour's value. The equal sizes above rule out extra entries in
    // the copy.
    for (const auto& [name, entry] : light.Lights()) {
        const TileLight::LightEntry& other = copy.Lights().at(name);
        EXPECT_EQ(other.type, entry.type);
        EXPECT_EQ(other.viewDist, entry.viewDist);
        EXPECT_EQ(other.luminosity, entry.luminosity);
        EXPECT_EQ(other.lightDistance, entry.lightDistance);
        EXPECT_EQ(other.brightness, entry.brightness);
        EXPECT_EQ(other.brightnessFreq, entry.brightnessFreq);
        EXPECT_EQ(other.brightnessSev, entry.brightnessSev);
        EXPECT_EQ(other.breath, entry.breath);
        EXPECT_EQ(other.rate, entry.rate);
    }
}

TEST_F(TileLights, SingleFormsReadTwiceAreWrittenAsAListWithoutDuplicateKeys) {
    TileLight& light = ReadLight(R"({"Name":"A","LightType":1})");
    rapidjson::Document second;
    second.Parse(R"({"Name":"B","LightType":2})");
    // Read directly into the same component, so the second document adds to the first: "A" stays,
    // "B" joins it, and the entry name becomes the last one read. Two entries do not fit the
    // single form without repeating its keys, hence the list.
    light.Read(second);
    ASSERT_EQ(light.Lights().size(), 2u);
    const std::string text = WriteText(light);
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    ASSERT_FALSE(doc.HasParseError());
    ASSERT_TRUE(doc.HasMember("Lights"));
    EXPECT_EQ(doc["Lights"].Size(), 2u);
    EXPECT_FALSE(doc.HasMember("Name"));
    TileLight& copy = ReadLight(text.c_str(), 2);
    EXPECT_EQ(copy.Entry(), "B");
    EXPECT_EQ(copy.Lights().at("A").type, 1);
    EXPECT_EQ(copy.Lights().at("B").type, 2);
}

TEST_F(TileLights, InitRegistersUpdateFollowsShutdownRemoves) {
    TileLight& light = ReadLight(kList);
    light.Init();
    EXPECT_TRUE(light.IsCurrentLight("Fire"));
    ASSERT_EQ(light.LightID(), 0);
    Info& info = manager.GetLightingInfo(0);
    EXPECT_EQ(info.position, glm::vec2(10, 20));
    EXPECT_EQ(info.type, 1);
    EXPECT_EQ(info.lightDistance, 80.0f);
    // Still zero although the light distance is 80, since the radius is worked out by Animate,
    // which has not run yet.
    EXPECT_EQ(info.radius, 0.0f);

    ecs.GetComponent<Transform>(1).Translation() = vector2D(-5, 7);
    light.Update(0.016f);
    EXPECT_EQ(manager.GetLightingInfo(0).position, glm::vec2(-5, 7));

    // Moves the phase away from zero, so that the zero found after the switch proves that
    // switching restarts the flicker.
    manager.Animate(1.0f);
    light.UpdateLightData("Ice");
    EXPECT_TRUE(light.IsCurrentLight("Ice"));
    // Switching changes the current light, not the entry name that is saved. An unknown name,
    // tried below, leaves the current light alone.
    EXPECT_EQ(light.Entry(), "Fire");
    EXPECT_EQ(manager.GetLightingInfo(0).type, 2);
    EXPECT_EQ(manager.GetLightingInfo(0).brightnessPhase, 0.0f);
    light.UpdateLightData("Nope");
    EXPECT_TRUE(light.IsCurrentLight("Ice"));

    light.Shutdown();
    EXPECT_TRUE(manager.Lights().empty());
    light.Update(0.016f); // no record comes back
    light.UpdateLightData("Fire");
    EXPECT_TRUE(manager.Lights().empty());
}

// "Off" needs no element in the list. Init still registers a record for it, dark but in position,
// so a later switch has an id to write to.
TEST_F(TileLights, OffEntryIsDarkUntilSwitched) {
    TileLight& light = ReadLight(R"({"Entry":"Off","Lights":[{"Name":"Fire","LightType":1,"Brightness":1}]})");
    light.Init();
    const Info& info = manager.GetLightingInfo(light.LightID());
    EXPECT_EQ(info.type, 0);
    EXPECT_EQ(info.brightness, 0.0f);
    EXPECT_EQ(info.position, glm::vec2(10, 20));
    light.UpdateLightData("Fire");
    EXPECT_EQ(manager.GetLightingInfo(light.LightID()).type, 1);
}

// The dark entry is written under its own name, so a file saved again reads the same entries.
TEST_F(TileLights, OffEntryIsWrittenUnderItsNameAndSavesTheSameTwice) {
    // The file gives "Off" a light type of 2, but the dark entry keeps type 0, and that is what
    // must come back from the saved text.
    TileLight& light =
        ReadLight(R"({"Entry":"Off","Lights":[{"Name":"Fire","LightType":1},{"Name":"Off","LightType":2}]})");
    const std::string text = WriteText(light);
    TileLight& copy = ReadLight(text.c_str(), 2);
    ASSERT_EQ(copy.Lights().size(), 2u);
    EXPECT_EQ(copy.Lights().count("Off"), 1u);
    EXPECT_EQ(copy.Lights().at("Off").type, 0);
    EXPECT_EQ(WriteText(copy), text);
}

// Covers a missing entry name and a name not in the list. Without a record the id stays -1, and
// the later calls must accept that: even switching to "Fire", which does exist, registers nothing.
TEST_F(TileLights, EntryNamingNothingRegistersNothing) {
    for (const char* json : {R"({"Lights":[{"Name":"Fire"}]})", R"({"Entry":"Ice","Lights":[{"Name":"Fire"}]})"}) {
        TileLight& light = ReadLight(json);
        qwtest::LogCapture logCapture;
        light.Init();
        EXPECT_NE(logCapture.Take().find("no light entry"), std::string::npos);
        EXPECT_EQ(light.LightID(), -1);
        EXPECT_EQ(manager.GetCount(), 0);
        light.Update(0.016f);
        light.UpdateLightData("Fire");
        light.Shutdown();
        EXPECT_TRUE(manager.Lights().empty());
        // The next pass reads its light into entity 1 again, so this one has to go first.
        ecs.GetComponentManager<TileLight>()->Remove(1);
    }
}

TEST_F(TileLights, WithoutTheModuleNothingIsRegistered) {
    // Relies on the components looking up modules in the harness built last. The fixture's manager
    // still exists, and its count of 0 shows that the light did not reach it.
    qwtest::EngineHarness withoutTheModule;
    TileLight& light = ReadLight(kList);
    light.Init();
    light.Update(0.016f);
    light.UpdateLightData("Ice");
    light.Shutdown();
    EXPECT_EQ(manager.GetCount(), 0);
}

// Equal means what a file stores is equal: the record id of a shining light is the run's own.
TEST_F(TileLights, CopiesCompareByWhatAFileStores) {
    TileLight& light = ReadLight(kList);
    // Copied before Init, so that afterwards one of the two has a record in the manager and the
    // other has none, and they must still compare equal.
    TileLight copy(light);
    EXPECT_TRUE(copy == light);
    EXPECT_EQ(copy.ID(), light.ID());
    light.Init();
    ASSERT_EQ(light.LightID(), 0);
    EXPECT_TRUE(copy == light);
    rapidjson::Document other;
    other.Parse(R"({"Entry": "Ice"})");
    copy.Read(other);
    EXPECT_FALSE(copy == light);
}

TEST_F(TileLights, WithoutATransformTheLayerStillStartsAndUpdates) {
    ReadLight(kList, 2); // entity 2 has no Transform
    ecs.EManager().Add(2, "Torch", TileLight::TypeName());
    qwtest::LogCapture logCapture;
    EXPECT_NO_THROW({
        ecs.Init();
        ecs.Update();
        ecs.GetComponent<TileLight>(2).UpdateLightData("Ice");
    });
    const std::string out = logCapture.Take();
    // The whole output is compared, so the message must appear exactly once: the update and the
    // switch that follow Init have to stay silent.
    EXPECT_EQ(out, "TileLight on entity 2 has no Transform: the light is skipped\n");
    EXPECT_EQ(ecs.GetComponent<TileLight>(2).LightID(), -1);
    EXPECT_EQ(manager.GetCount(), 0);
}
