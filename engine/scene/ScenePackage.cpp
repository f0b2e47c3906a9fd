#include "scene/ScenePackage.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/JsonHelper.h"
#include "core/SaveFile.h"
#include "scene/Scene.h"
#include "scene/SceneFiles.h"

namespace ScenePackage {

std::string PackagePath(const std::string& package) { return "./Data/Scenes/ScenePkg/" + package + ".scene"; }
std::string ListPath() { return std::string("./Data/Scenes/") + "paths" + ".json"; }
std::string TemplatePath() { return "./Templates/NewScene.scene"; }

namespace {

// The elements of the file's "list" that are objects with a string "path".
template <class Each>
void ReadList(const std::string& path, Each each) {
    std::string text;
    if (!SceneFiles::ReadWhole(path, text))
        return;
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    if (doc.HasParseError())
        return;
    const rapidjson::Value* list = JsonHelper::GetArray(doc, "list");
    if (list == nullptr)
        return;
    for (const auto& element : list->GetArray())
        if (JsonHelper::IsString(element, "path"))
            each(element);
}

} // namespace

std::vector<LayerEntry> ReadPackage(const std::string& package) {
    std::vector<LayerEntry> layers;
    ReadList(PackagePath(package), [&](const rapidjson::Value& element) {
        LayerEntry entry;
        entry.path = JsonHelper::GetString(element, "path");
        entry.active = JsonHelper::GetInt(element, "active") != 0;
        entry.hasMainGame = JsonHelper::Has(element, "main game");
        entry.mainGame = entry.hasMainGame && JsonHelper::GetInt(element, "main game") != 0;
        layers.push_back(std::move(entry));
    });
    return layers;
}

std::vector<std::string> ReadPackageList() {
    std::vector<std::string> packages;
    ReadList(ListPath(), [&](const rapidjson::Value& element) { packages.push_back(JsonHelper::GetString(element, "path")); });
    return packages;
}

bool WritePackage(const std::string& package, const std::vector<Scene*>& layers) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> json(buffer);
    bool ok = json.StartObject() && json.Key("list") && json.StartArray();
    for (const Scene* layer : layers) {
        if (layer == nullptr)
            continue;
        ok = ok && json.StartObject() && json.Key("path") && json.String(layer->GetName().c_str()) &&
             json.Key("active") && json.Int(layer->mActive ? 1 : 0) && json.Key("main game") &&
             json.Int(layer->mMainGame ? 1 : 0) && json.EndObject();
    }
    ok = ok && json.EndArray() && json.EndObject();
    return SaveFile::WriteJson(PackagePath(package), buffer, ok && json.IsComplete());
}

bool WritePackageList(const std::vector<std::string>& packages) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> json(buffer);
    bool ok = json.StartObject() && json.Key("list") && json.StartArray();
    for (const std::string& package : packages)
        ok = ok && json.StartObject() && json.Key("path") && json.String(package.c_str()) && json.EndObject();
    ok = ok && json.EndArray() && json.EndObject();
    return SaveFile::WriteJson(ListPath(), buffer, ok && json.IsComplete());
}

} // namespace ScenePackage
