#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "core/JsonHelper.h"
#include "game/QWCutsceneManager.h"
#include "support/LogCapture.h"
#include "support/ShippedLevel.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Text(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

bool Parse(const std::string& text, rapidjson::Document& doc) {
    doc.Parse(text.c_str());
    return !doc.HasParseError() && doc.IsObject();
}

// The names of a list written with spaces or with ", " between them.
std::vector<std::string> Names(const std::string& text) {
    std::vector<std::string> names;
    std::string name;
    for (char c : text + " ") {
        if (c == ' ' || c == ',') {
            if (!name.empty())
                names.push_back(name);
            name.clear();
        } else {
            name += c;
        }
    }
    return names;
}

// Equal values: numbers within float precision, name lists however they are separated, and an object
// whose members all appear in the other (an empty text counts as absent).
bool SameValue(const rapidjson::Value& a, const rapidjson::Value& b) {
    if (a.IsString() && b.IsString())
        return Names(a.GetString()) == Names(b.GetString());
    if (a.IsNumber() && b.IsNumber())
        return std::fabs(a.GetDouble() - b.GetDouble()) <= 1e-4 * std::max(1.0, std::fabs(a.GetDouble()));
    if (a.IsArray() && b.IsArray()) {
        if (a.Size() != b.Size())
            return false;
        for (rapidjson::SizeType i = 0; i < a.Size(); ++i)
            if (!SameValue(a[i], b[i]))
                return false;
        return true;
    }
    if (a.IsObject() && b.IsObject()) {
        for (const auto& member : a.GetObject()) {
            const rapidjson::Value* other = JsonHelper::Find(b, member.name.GetString());
            if (other == nullptr && member.value.IsString() && member.value.GetStringLength() == 0)
                continue;
            if (other == nullptr || !SameValue(member.value, *other))
                return false;
        }
        return true;
    }
    return a == b;
}

// The component of that type in an entity's or archetype's "components", or null.
const rapidjson::Value* ComponentOf(const rapidjson::Value& holder, const std::string& type) {
    const rapidjson::Value* components = JsonHelper::Find(holder, "components");
    if (components == nullptr || !components->IsArray())
        return nullptr;
    for (const rapidjson::Value& component : components->GetArray())
        if (JsonHelper::GetString(component, "type") == type)
            return &component;
    return nullptr;
}

// Each layer of a package saved through the layer writer into the working copy; file name → text.
std::map<std::string, std::string> SaveLayers(qwtest::ShippedLevel& run) {
    std::map<std::string, std::string> saved;
    for (Scene* layer : run.scenes.GetSceneList()) {
        Report report;
        EXPECT_TRUE(layer->SceneSerialize(false, report)) << layer->GetName();
        saved[layer->GetName()] = ReadText(Scene::LayerPath(layer->GetName(), false));
    }
    return saved;
}

class SaveFidelity : public ::testing::TestWithParam<const char*> {};

} // namespace

// Every shipped package, loaded from a copy of the Data folder, saved, loaded again and saved again:
// each save is byte for byte the shipped file, and every value the original layer files set is still
// set (in the saved entity, or by its archetype where the writer left an equal component out).
TEST_P(SaveFidelity, SavedTwiceTheSameAndNothingLost) {
    const std::string package = GetParam();
    qwtest::TempDir copy;
    fs::copy(fs::path(qwtest::SourceDir()) / "Data", copy.Path() / "Data", fs::copy_options::recursive);
    qwtest::ShippedLevel run;
    run.engine.Add<QWCutsceneManager>();
    qwtest::ScopedCwd inCopy(copy.Path());

    std::map<std::string, std::string> originals;
    const std::string loaded = run.Load(package);
    ASSERT_FALSE(run.scenes.SwitchPending()) << loaded;
    for (Scene* layer : run.scenes.GetSceneList())
        originals[layer->GetName()] = ReadText(Scene::LayerPath(layer->GetName(), false));
    ASSERT_FALSE(originals.empty());

    // Loaded straight from the files, as the editor holds a layer it saves: no frame runs in between.
    auto reload = [&] {
        run.scenes.SwitchScene(package, false, -1.0f);
        run.scenes.LoadScene("");
    };
    qwtest::LogCapture logCapture;
    reload();
    const std::map<std::string, std::string> first = SaveLayers(run);
    reload();
    const std::map<std::string, std::string> second = SaveLayers(run);
    const std::string out = logCapture.Take();
    EXPECT_EQ(out.find("not saved"), std::string::npos) << out;

    for (const auto& [name, text] : first) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(second.count(name));
        EXPECT_EQ(text, originals.at(name));
        EXPECT_EQ(text, second.at(name));

        rapidjson::Document original, saved;
        ASSERT_TRUE(Parse(originals.at(name), original));
        ASSERT_TRUE(Parse(text, saved));
        const rapidjson::Value* originalList = JsonHelper::Find(original, "list");
        const rapidjson::Value* savedList = JsonHelper::Find(saved, "list");
        ASSERT_TRUE(originalList != nullptr && originalList->IsArray() && savedList != nullptr && savedList->IsArray());
        EXPECT_EQ(originalList->Size(), savedList->Size());
        for (const rapidjson::Value& entity : originalList->GetArray()) {
            const std::string entityName = JsonHelper::GetString(entity, "name");
            const std::string archetype = JsonHelper::GetString(entity, "archetype");
            const rapidjson::Value* match = nullptr;
            for (const rapidjson::Value& other : savedList->GetArray())
                if (JsonHelper::GetString(other, "name") == entityName &&
                    JsonHelper::GetString(other, "archetype") == archetype)
                    match = &other;
            ASSERT_NE(match, nullptr) << entityName;
            rapidjson::Document archetypeFile;
            if (!archetype.empty())
                Parse(ReadText(fs::path("Data/Objects") / (archetype + ".json")), archetypeFile);
            const rapidjson::Value* components = JsonHelper::Find(entity, "components");
            if (components == nullptr || !components->IsArray())
                continue;
            for (const rapidjson::Value& component : components->GetArray()) {
                const std::string type = JsonHelper::GetString(component, "type");
                const rapidjson::Value* kept = ComponentOf(*match, type);
                if (kept == nullptr && archetypeFile.IsObject())
                    kept = ComponentOf(archetypeFile, type);
                ASSERT_NE(kept, nullptr) << entityName << " lost its " << type;
                EXPECT_TRUE(SameValue(component, *kept))
                    << entityName << "'s " << type << " changed: " << Text(component) << " became " << Text(*kept);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedPackages, SaveFidelity, ::testing::ValuesIn(qwtest::ShippedPackages()),
                         qwtest::PackageTestName);
