#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "audio/Audio.h"
#include "core/JsonHelper.h"
#include "ecs/ECS.h"
#include "ecs/ECSArchetype.h"
#include "ecs/Entity.h"
#include "game/effects/BehaviourRideAlong.h"
#include "graphics/CameraHandler.h"
#include "graphics/QWTileLightManager.h"
#include "graphics/Sprite.h"
#include "graphics/TileLight.h"
#include "ecs/QWComponentFactory.h"
#include "support/EngineHarness.h"
#include "support/LogCapture.h"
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
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(qwtest::SourceDir()) / folder))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        rapidjson::Document doc;
        Report report;
        if (!JsonHelper::ReadContentFile(doc, file.string(), report) || !doc.IsObject())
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

// A component object of each type: the shipped one, else one of its own (see kOwnSamples), else the
// bare type.
class Samples {
public:
    Samples() : mSamples(ShippedSamples()) {
        for (const auto& [type, text] : kOwnSamples)
            mSamples.emplace(type, text);
    }
    std::string Of(const std::string& type) const {
        auto found = mSamples.find(type);
        return found != mSamples.end() ? found->second : "{\"type\": \"" + type + "\"}";
    }
    size_t Size() const { return mSamples.size(); }

private:
    std::map<std::string, std::string> mSamples;
};

// The shipped game's working folder with a component factory of every type in the engine registry.
class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override { factory.Init(); }
    void TearDown() override { live.Shutdown(); }

    // What the factory writes for the entity's component of that type (an archetype id of 0: always).
    std::string Written(const std::string& type, unsigned entity) { return Written(type, entity, live); }
    std::string Written(const std::string& type, unsigned entity, ECS& store) {
        rapidjson::StringBuffer buffer;
        PrettyWriter json(buffer);
        Writer writer{&store, &archetypes};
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
    qwtest::EngineHarness engine{qwtest::Modules<QWComponentFactory>()};
    QWComponentFactory& factory = engine.Get<QWComponentFactory>();
    ECS live;
    ECSArchetype archetypes;
};

} // namespace

// Each of the registered types, read from a sample, written, read back into a fresh entity and written
// again, gives the same text: nothing a file stores is lost or changed on the way.
TEST_F(RoundTrip, EveryTypeReadsBackWhatItWrote) {
    const Samples samples;
    // The readers' own lines are not what this test is about.
    qwtest::LogCapture logCapture;
    std::vector<std::string> checked;
    std::vector<std::string> changed;
    for (const std::string& type : factory.GetNames()) {
        const std::string source = "[" + samples.Of(type) + "]";
        const std::string first = Written(type, ReadInto(type, source));
        const std::string second = Written(type, ReadInto(type, first));
        if (first != second)
            changed.push_back(type + " read from " + source + "\nwrote " + first + "\nthen " + second);
        checked.push_back(type);
    }
    logCapture.Take();
    EXPECT_EQ(changed, std::vector<std::string>{});
    EXPECT_EQ(checked.size(), 72u);
    // Most types come from shipped content, the rest from their own samples or their defaults.
    EXPECT_GE(samples.Size(), 60u);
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
    {"ColliderActiveFlagWritten", "Collider",
     R"({"type": "Collider", "cType": 2, "Width": 8, "Height": 8, "Active": true})",
     R"({"type": "Collider", "cType": 2, "Width": 8, "Height": 8, "Active": false})", true},
    {"PhysicsValuesWritten", "Physics", R"({"type": "Physics", "Mass": 1})", R"({"type": "Physics", "Mass": 3})", true},
    {"SamePhysicsLeftOut", "Physics", R"({"type": "Physics", "Mass": 3})", R"({"type": "Physics", "Mass": 3})", false},
    {"AnimationUnscaledFlagWritten", "Animation", R"({"type": "Animation", "UnscaledDT": false})",
     R"({"type": "Animation", "UnscaledDT": true})", true},
    {"UIDisplayOffsetsWritten", "UIDisplay", R"({"type": "UIDisplay", "XOffset": 1, "YOffset": 2})",
     R"({"type": "UIDisplay", "XOffset": 5, "YOffset": 6})", true},
    {"ArchetypeListingButHoldingNoneWritten", "Tag", "", R"({"type": "Tag", "Tag": "Rock"})", true},
    // A light that is shining has a record id of its run; the same light is still the same.
    {"ShiningTileLightLeftOut", "TileLight",
     R"({"type": "TileLight", "Name": "Torch", "LightType": 1, "Brightness": 2})",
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
    }

    QWTileLightManager& lights = engine.Add<QWTileLightManager>();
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
    if (std::string_view(c.type) == "TileLight") {
        ASSERT_EQ(live.GetComponent<TileLight>(entity.ID()).LightID(), 0);
    }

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

namespace {

// The number, string and flag values of a JSON value, depth first, except each object's "type".
void Leaves(rapidjson::Value& value, std::vector<rapidjson::Value*>& leaves) {
    if (value.IsObject()) {
        for (auto& member : value.GetObject())
            if (std::string_view(member.name.GetString()) != "type")
                Leaves(member.value, leaves);
    } else if (value.IsArray()) {
        for (auto& element : value.GetArray())
            Leaves(element, leaves);
    } else if (value.IsNumber() || value.IsString() || value.IsBool()) {
        leaves.push_back(&value);
    }
}

// Another value of the same kind.
void Change(rapidjson::Value& leaf, rapidjson::Document::AllocatorType& allocator) {
    if (leaf.IsBool())
        leaf.SetBool(!leaf.GetBool());
    else if (leaf.IsUint())
        leaf.SetUint(leaf.GetUint() + 1);
    else if (leaf.IsInt())
        leaf.SetInt(leaf.GetInt() + 1);
    else if (leaf.IsNumber())
        leaf.SetDouble(leaf.GetDouble() * 2.0 + 1.5);
    else
        leaf.SetString((std::string(leaf.GetString()) + "x").c_str(), allocator);
}

std::string Compact(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// The component object `base` (a type's whole written object, as text) with one of its values
// changed, for each value in turn. A script is left whole: another script name would start a build of
// a script that does not exist.
std::vector<std::string> OneChangeEach(const std::string& type, const std::string& base) {
    std::vector<std::string> variants;
    if (type == "Script")
        return variants;
    rapidjson::Document original;
    original.Parse(base.c_str());
    std::vector<rapidjson::Value*> leaves;
    Leaves(original, leaves);
    for (size_t i = 0; i < leaves.size(); ++i) {
        rapidjson::Document changed;
        changed.Parse(base.c_str());
        std::vector<rapidjson::Value*> at;
        Leaves(changed, at);
        Change(*at[i], changed.GetAllocator());
        variants.push_back(Compact(changed));
    }
    return variants;
}

// A component changed as the running game changes it, which the file does not store.
struct RunCase {
    const char* type;
    const char* sample;
    std::function<void(ECS&, unsigned)> run;
};

// Each registered type against an archetype "Thing" holding the same type read from the same sample.
class ArchetypeDiff : public RoundTrip {
protected:
    void SetUp() override {
        RoundTrip::SetUp();
        thing = archetypes.EManager().Create();
    }
    // Makes the archetype's component of `type` from `object` (a component object's text).
    void Archetype(const std::string& type, const std::string& object) {
        Entity archetype(thing, "Thing", &archetypes);
        factory.Create(type, archetype);
        rapidjson::Document doc;
        doc.Parse(("[" + object + "]").c_str());
        archetypes.Read(&archetype, doc);
        archetypes.RegisterArchetype(thing, "Thing", {type});
    }
    // A clone of "Thing" whose component of `type` is then read from `object`.
    unsigned Clone(const std::string& type, const std::string& object) {
        const unsigned id = ReadInto(type, "[" + object + "]");
        live.EManager().AddArchtype(id, "Thing");
        return id;
    }
    // What the layer writer emits for the entity's component against the archetype.
    std::string Diff(const std::string& type, unsigned entity) {
        rapidjson::StringBuffer buffer;
        PrettyWriter json(buffer);
        Writer writer{&live, &archetypes};
        json.StartArray();
        factory.write(type, &writer, json, entity, thing);
        json.EndArray();
        rapidjson::Document doc;
        doc.Parse(buffer.GetString());
        return doc.IsArray() && doc.Empty() ? std::string() : buffer.GetString();
    }

    unsigned thing = 0;
};

} // namespace

// Every registered type that writes anything, read from a sample: a clone equal to its archetype is
// left out of the layer file; one stored value changed (each value the type writes, in turn) makes
// it written.
TEST_F(ArchetypeDiff, EqualComponentsAreLeftOutAndEachStoredChangeIsWritten) {
    const Samples samples;
    qwtest::LogCapture logCapture;
    std::vector<std::string> equalButWritten, changedButLeftOut;
    size_t types = 0, changes = 0;
    for (const std::string& type : factory.GetNames()) {
        // The whole component as the type writes it, so that every stored value is there to change.
        const std::string full = Written(type, ReadInto(type, "[" + samples.Of(type) + "]"));
        rapidjson::Document written;
        written.Parse(full.c_str());
        if (!written.IsArray() || written.Empty())
            continue; // writes nothing
        ++types;
        const std::string base = Compact(written[0]);
        Archetype(type, base);
        const std::string same = Diff(type, Clone(type, base));
        if (!same.empty())
            equalButWritten.push_back(type + ": " + same);

        for (const std::string& changed : OneChangeEach(type, base)) {
            const unsigned id = Clone(type, changed);
            // A value the reader refuses (a name no file has, a number out of range) changes nothing.
            if (Written(type, id) == full)
                continue;
            ++changes;
            if (Diff(type, id).empty())
                changedButLeftOut.push_back(type + ": " + changed);
        }
    }
    logCapture.Take();
    EXPECT_EQ(equalButWritten, std::vector<std::string>{});
    EXPECT_EQ(changedButLeftOut, std::vector<std::string>{});
    EXPECT_GE(types, 68u);
    EXPECT_GE(changes, 300u);
}

// What the running game changes in a component (the frame an animation shows, where a camera has
// moved, whom a ride-along rides with) never makes it differ from its archetype.
TEST_F(ArchetypeDiff, RunTimeStateNeverMakesAComponentDiffer) {
    const RunCase kCases[] = {
        {"Sprite", R"({"type": "Sprite", "Texture": "Crate", "Cols": 4, "Rows": 1, "Frame Index": 1})",
         [](ECS& ecs, unsigned id) { ecs.GetComponent<Sprite>(id).FrameIndex() = 3; }},
        {"CameraHandler", R"({"type": "CameraHandler", "PosX": 10, "ZoomX": 2, "ZoomY": 2})",
         [](ECS& ecs, unsigned id) {
             Camera& camera = ecs.GetComponent<CameraHandler>(id).GetCamera();
             camera.SetTranslationXY(400.0f, -30.0f);
             camera.SetZoomXY(1.5f, 1.5f);
         }},
        // Started, the listener's sound object has its own id.
        {"Audio", R"({"type": "Audio", "Name": "StdListener", "PlayOnFrames": "1, 3"})",
         [](ECS& ecs, unsigned id) { ecs.GetComponent<Audio>(id).Init(); }},
        {"BehaviourRideAlong", R"({"type": "BehaviourRideAlong", "LifeTime": 2.5, "IsPersistent": false})",
         [](ECS& ecs, unsigned id) {
             auto& ride = ecs.GetComponent<BehaviourRideAlong>(id);
             ride.SetDriver(id);
             ride.SetTimeLeft(0.5f);
         }},
    };
    for (const RunCase& c : kCases) {
        SCOPED_TRACE(c.type);
        Archetype(c.type, c.sample);
        const unsigned id = Clone(c.type, c.sample);
        qwtest::LogCapture logCapture;
        c.run(live, id);
        const std::string diff = Diff(c.type, id);
        logCapture.Take();
        EXPECT_EQ(diff, "");
    }
}

namespace {

// A stored value that an archetype's clone does not take over from the archetype: the clone keeps
// the value a new component has, or the clone step builds it anew.
struct NotCopied {
    const char* type;
    const char* field; // the key the type writes it under
    const char* why;
};

const NotCopied kNotCopied[] = {
    {"LightSource", "radius", "a copy starts at radius 0; Init then takes it from the current radius"},
    {"BehaviourEnemy", "speed", "the unit's own speed, unused by enemies: an enemy's copy leaves it out"},
    {"BehaviourBoss", "speed", "the boss copies the enemy part, which leaves the unit's speed out"},
};

// The paths at which two written values differ (a value only one of them has included).
void Differences(const rapidjson::Value& a, const rapidjson::Value& b, const std::string& path,
                 std::set<std::string>& out) {
    const auto at = [&path](const std::string& step, bool index) {
        return index ? path + "[" + step + "]" : path.empty() ? step : path + "." + step;
    };
    if (a.IsObject() && b.IsObject()) {
        for (const auto& member : a.GetObject()) {
            const auto other = b.FindMember(member.name);
            if (other == b.MemberEnd())
                out.insert(at(member.name.GetString(), false));
            else
                Differences(member.value, other->value, at(member.name.GetString(), false), out);
        }
        for (const auto& member : b.GetObject())
            if (!a.HasMember(member.name))
                out.insert(at(member.name.GetString(), false));
    } else if (a.IsArray() && b.IsArray() && a.Size() == b.Size()) {
        for (rapidjson::SizeType i = 0; i < a.Size(); ++i)
            Differences(a[i], b[i], at(std::to_string(i), true), out);
    } else if (a != b) {
        out.insert(path);
    }
}

// The key a path starts with.
std::string FieldOf(const std::string& path) { return path.substr(0, path.find_first_of(".[")); }

// Entities of `live` cloned into a second store the way an archetype's entity is.
class CloneSweep : public RoundTrip {
protected:
    void TearDown() override {
        clones.Shutdown();
        RoundTrip::TearDown();
    }
    // Where the clone of the entity's component of `type` writes something other than the entity's.
    std::set<std::string> CloneDifferences(const std::string& type, unsigned entity) {
        const unsigned clone = clones.EManager().Create();
        clones.CloneEntity(clone, "Clone", live, entity);
        rapidjson::Document own, copy;
        own.Parse(Written(type, entity).c_str());
        copy.Parse(Written(type, clone, clones).c_str());
        std::set<std::string> differences;
        for (rapidjson::SizeType i = 0; own.IsArray() && copy.IsArray() && i < own.Size() && i < copy.Size(); ++i)
            Differences(own[i], copy[i], i == 0 ? "" : "[" + std::to_string(i) + "]", differences);
        if (!own.IsArray() || !copy.IsArray() || own.Size() != copy.Size())
            differences.insert("(the objects written)");
        return differences;
    }

    ECS clones;
};

} // namespace

// Every registered type, read from its sample and then again with each value it writes changed in
// turn, and cloned as an archetype is: the clone writes what the entity it was cloned from writes,
// except the values kNotCopied lists, each of which must still differ somewhere.
TEST_F(CloneSweep, ClonesWriteWhatTheirSourceWrites) {
    const Samples samples;
    testing::internal::CaptureStdout();
    std::map<std::string, std::set<std::string>> differing;
    size_t types = 0, changes = 0;
    for (const std::string& type : factory.GetNames()) {
        const unsigned source = ReadInto(type, "[" + samples.Of(type) + "]");
        const std::string full = Written(type, source);
        rapidjson::Document written;
        written.Parse(full.c_str());
        if (!written.IsArray() || written.Empty())
            continue; // writes nothing
        ++types;
        differing[type].merge(CloneDifferences(type, source));
        for (const std::string& changed : OneChangeEach(type, Compact(written[0]))) {
            const unsigned id = ReadInto(type, "[" + changed + "]");
            if (Written(type, id) == full)
                continue; // refused by the reader
            ++changes;
            differing[type].merge(CloneDifferences(type, id));
        }
    }
    testing::internal::GetCapturedStdout();

    const auto listed = [](const std::string& type, const std::string& field) {
        return std::any_of(std::begin(kNotCopied), std::end(kNotCopied),
                           [&](const NotCopied& entry) { return entry.type == type && entry.field == field; });
    };
    std::vector<std::string> uncopied, stale;
    for (const auto& [type, paths] : differing)
        for (const std::string& path : paths)
            if (!listed(type, FieldOf(path)))
                uncopied.push_back(type + " " + path + ": the clone does not copy it");
    for (const NotCopied& entry : kNotCopied) {
        const auto& paths = differing[entry.type];
        if (std::none_of(paths.begin(), paths.end(), [&](const std::string& p) { return FieldOf(p) == entry.field; }))
            stale.push_back(std::string(entry.type) + " " + entry.field + " is copied now: remove it from the table");
    }
    EXPECT_EQ(uncopied, std::vector<std::string>{});
    EXPECT_EQ(stale, std::vector<std::string>{});
    EXPECT_GE(types, 68u);
    EXPECT_GE(changes, 300u);
}
