#include "scene/ScenePackage.h"

#include <iostream>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/ContentName.h"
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
    if (!SceneFiles::ReadWhole(path, text)) {
        std::cout << "Unable to open " << path << std::endl;
        return;
    }
    rapidjson::Document doc;
    if (!JsonHelper::ParseContent(doc, text, path))
        return;
    const rapidjson::Value* list = JsonHelper::GetArray(doc, "list");
    if (list == nullptr) {
        std::cout << path << " has no \"list\" array" << std::endl;
        return;
    }
    size_t skipped = 0;
    for (const auto& element : list->GetArray()) {
        if (JsonHelper::IsString(element, "path"))
            each(element);
        else
            ++skipped;
    }
    if (skipped != 0)
        std::cout << path << ": skipped " << skipped << " entries without a string \"path\"" << std::endl;
}

// A start flag: true or any non-zero number; anything else is false.
bool Flag(const rapidjson::Value& element, const char* key) {
    if (JsonHelper::IsBool(element, key))
        return JsonHelper::GetBool(element, key);
    return JsonHelper::GetDouble(element, key) != 0.0;
}

} // namespace

std::vector<LayerEntry> ReadPackage(const std::string& package) {
    std::vector<LayerEntry> layers;
    if (!ContentName::Accept(package, "package name", ""))
        return layers;
    ReadList(PackagePath(package), [&](const rapidjson::Value& element) {
        LayerEntry entry;
        entry.path = JsonHelper::GetString(element, "path");
        entry.active = Flag(element, "active");
        entry.hasMainGame = JsonHelper::Has(element, "main game");
        entry.mainGame = Flag(element, "main game");
        layers.push_back(std::move(entry));
    });
    return layers;
}

std::vector<std::string> ReadPackageList() {
    std::vector<std::string> packages;
    ReadList(ListPath(), [&](const rapidjson::Value& element) {
        std::string package = JsonHelper::GetString(element, "path");
        if (ContentName::Accept(package, "package name", ListPath()))
            packages.push_back(std::move(package));
    });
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
