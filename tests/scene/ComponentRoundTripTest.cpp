#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "core/JsonHelper.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/ECSArchetype.h"
#include "ecs/Entity.h"
#include "scene/QWComponentFactory.h"
#include "graphics/QWTileLightManager.h"
#include "graphics/TileLight.h"
#include "support/TempDir.h"

namespace {

// Components that no shipped file holds yet, with values of their own.
const std::map<std::string, std::string> kOwnSamples = {
    {"AmmoPool", R"({"type": "AmmoPool", "Max": 30, "Start": 12})"},
    {"CharacterController", R"({"type": "CharacterController", "Speed": 2.5})"},
    {"LightSource", R"({"type": "LightSource", "isOn": true, "hasOffset": true, "explode": false,
                        "color": [1, 0.5, 0.25, 1], "radius": 40, "intensity": 3, "siren": true})"},
    {"StatBar", R"({"type": "StatBar", "StatBars": [{"Offset": [0, 40], "Scale": [64, 8],
                    "TintColor": [1, 0, 0, 1], "IsRotated": true, "StatPoolName": "HealthPool"}]})"},
};

// The first component object of each type in the shipped archetype and layer files, as text.
std::map<std::string, std::string> ShippedSamples() {
    std::map<std::string, std::string> samples;
    const auto take = [&samples](const rapidjson::Value& components) {
        if (!components.IsArray())
            return;
        for (const rapidjson::Value& component : components.GetArray()) {
            if (!JsonHelper::IsString(component, "type"))
                continue;
            const std::string type = JsonHelper::GetString(component, "type");
            if (samples.count(type) != 0)
                continue;
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            component.Accept(writer);
            samples[type] = buffer.GetString();
        }
    };
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"Data/Objects", "Data/Scenes/Layers"})
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(qwtest::SourceDir()) / folder))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        rapidjson::Document doc;
        if (!JsonHelper::ReadContentFile(doc, file.string()) || !doc.IsObject())
            continue;
        if (doc.HasMember("components"))
            take(doc["components"]);
        if (doc.HasMember("list") && doc["list"].IsArray())
            for (const rapidjson::Value& entity : doc["list"].GetArray())
                if (entity.IsObject() && entity.HasMember("components"))
                    take(entity["components"]);
    }
    return samples;
}

// The shipped game's working folder with a component factory of every type in the engine registry.
class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        QWEngine::ClearRegistryForTests();
        factory.Init();
        QWEngine::Instance().Add(&factory, QWComponentFactory::Name());
    }
    void TearDown() override {
        live.Shutdown();
        QWEngine::ClearRegistryForTests();
    }

    // What the factory writes for the entity's component of that type (an archetype id of 0: always).
    std::string Written(const std::string& type, unsigned entity) {
        rapidjson::StringBuffer buffer;
        PrettyWriter json(buffer);
        Writer writer{&live, &archetypes};
        json.StartArray();
        factory.write(type, &writer, json, entity, 0);
        json.EndArray();
        return buffer.GetString();
    }
    // A new entity holding the type's component read from `array` (a JSON array of objects).
    unsigned ReadInto(const std::string& type, const std::string& array) {
        Entity entity(live.EManager().Create(), type + " entity", &live);
        factory.Create(type, entity); // the kinds that write nothing are held all the same
        live.EManager().Add(entity.ID(), entity.Name(), type);
        rapidjson::Document doc;
        doc.Parse(array.c_str());
        live.Read(&entity, doc);
        return entity.ID();
    }

    qwtest::ScopedCwd cwd{qwtest::SourceDir()};
    QWComponentFactory factory;
    ECS live;
    ECSArchetype archetypes;
};

} // namespace

// Each of the registered types, read from a sample, written, read back into a fresh entity and written
// again, gives the same text: nothing a file stores is lost or changed on the way.
TEST_F(RoundTrip, EveryTypeReadsBackWhatItWrote) {
    std::map<std::string, std::string> samples = ShippedSamples();
    for (const auto& [type, text] : kOwnSamples)
        samples.emplace(type, text);
    // The readers' own lines are not what this test is about.
    testing::internal::CaptureStdout();
    std::vector<std::string> checked;
    std::vector<std::string> changed;
    for (const std::string& type : factory.GetNames()) {
        auto sample = samples.find(type);
        const std::string source = sample != samples.end() ? "[" + sample->second + "]" : "[{\"type\": \"" + type + "\"}]";
        const std::string first = Written(type, ReadInto(type, source));
        const std::string second = Written(type, ReadInto(type, first));
        if (first != second)
            changed.push_back(type + " read from " + source + "\nwrote " + first + "\nthen " + second);
        checked.push_back(type);
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(changed, std::vector<std::string>{});
    EXPECT_EQ(checked.size(), 72u);
    // Most types come from shipped content, the rest from their own samples or their defaults.
    EXPECT_GE(samples.size(), 60u);
}

namespace {

// An entity against its archetype: the archetype's component (none when `archetype` is empty: the
// archetype lists the type but holds no component of it), the entity's own, and whether the write
// emits the entity's component.
struct WriteCase {
    const char* name;
    const char* type;
    const char* archetype;
    const char* entity;
    bool written;
};

const WriteCase kWriteCases[] = {
    {"SameTransformLeftOut", "Transform", R"({"type": "Transform", "PosX": 4, "ScaleX": 2})",
     R"({"type": "Transform", "PosX": 4, "ScaleX": 2})", false},
    {"MovedTransformWritten", "Transform", R"({"type": "Transform", "PosX": 4})", R"({"type": "Transform", "PosX": 5})",
     true},
    // The comparisons below skip values that the file stores: the text decides.
    {"ColliderActiveFlagWritten", "Collider", R"({"type": "Collider", "cType": 2, "Width": 8, "Height": 8, "Active": true})",
     R"({"type": "Collider", "cType": 2, "Width": 8, "Height": 8, "Active": false})", true},
    {"PhysicsValuesWritten", "Physics", R"({"type": "Physics", "Mass": 1})", R"({"type": "Physics", "Mass": 3})", true},
    {"SamePhysicsLeftOut", "Physics", R"({"type": "Physics", "Mass": 3})", R"({"type": "Physics", "Mass": 3})", false},
    {"AnimationUnscaledFlagWritten", "Animation", R"({"type": "Animation", "UnscaledDT": false})",
     R"({"type": "Animation", "UnscaledDT": true})", true},
    {"UIDisplayOffsetsWritten", "UIDisplay", R"({"type": "UIDisplay", "XOffset": 1, "YOffset": 2})",
     R"({"type": "UIDisplay", "XOffset": 5, "YOffset": 6})", true},
    {"ArchetypeListingButHoldingNoneWritten", "Tag", "", R"({"type": "Tag", "Tag": "Rock"})", true},
    // A light that is shining has a record id of its run; the same light is still the same.
    {"ShiningTileLightLeftOut", "TileLight", R"({"type": "TileLight", "Name": "Torch", "LightType": 1, "Brightness": 2})",
     R"({"type": "TileLight", "Name": "Torch", "LightType": 1, "Brightness": 2})", false},
    {"OtherTileLightWritten", "TileLight", R"({"type": "TileLight", "Name": "Torch", "LightType": 1, "Brightness": 2})",
     R"({"type": "TileLight", "Name": "Torch", "LightType": 1, "Brightness": 3})", true},
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

// With the tile-light module, so that a TileLight shines once initialised.
class ArchetypeWrite : public RoundTrip, public ::testing::WithParamInterface<WriteCase> {
protected:
    void SetUp() override {
        RoundTrip::SetUp();
        lights.Init();
        QWEngine::Instance().Add(&lights, QWTileLightManager::Name());
    }

    QWTileLightManager lights;
};

} // namespace

TEST_P(ArchetypeWrite, LeavesOutOnlyWhatTheArchetypeSuppliesUnchanged) {
    const WriteCase& c = GetParam();

    const unsigned templateId = archetypes.EManager().Create();
    if (*c.archetype != '\0') {
        Entity archetype(templateId, "Thing", &archetypes);
        rapidjson::Document doc;
        doc.Parse((std::string("[") + c.archetype + "]").c_str());
        archetypes.Read(&archetype, doc);
    }
    archetypes.RegisterArchetype(templateId, "Thing", {"Transform", c.type});

    Entity entity(live.EManager().Create(), "Thing", &live);
    rapidjson::Document doc;
    doc.Parse((std::string(R"([{"type": "Transform", "PosX": 4}, )") + c.entity + "]").c_str());
    live.Read(&entity, doc);
    live.EManager().AddArchtype(entity.ID(), "Thing");
    live.Init();
    if (std::string_view(c.type) == "TileLight")
        ASSERT_EQ(live.GetComponent<TileLight>(entity.ID()).LightID(), 0);

    rapidjson::StringBuffer buffer;
    PrettyWriter json(buffer);
    Writer writer{&live, &archetypes};
    json.StartArray();
    factory.write(c.type, &writer, json, entity.ID(), templateId);
    json.EndArray();
    rapidjson::Document written;
    written.Parse(buffer.GetString());
    ASSERT_TRUE(written.IsArray()) << buffer.GetString();
    EXPECT_EQ(!written.Empty(), c.written) << buffer.GetString();
}

INSTANTIATE_TEST_SUITE_P(Table, ArchetypeWrite, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });
