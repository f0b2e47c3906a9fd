/*
 * Turns package files and the package list into entries and back. Both readers hand ReadList a
 * callback that takes one element at a time, so path checks, parsing and the counting of bad
 * elements are done in one place. Both writers build the whole JSON text in memory and pass it
 * with a completeness flag to SaveFile::WriteJson, so the text can also be had without writing.
 * Nothing is cached: each read goes to the disk again.
 */
#include "scene/ScenePackage.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/ContentName.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/SaveFile.h"
#include "scene/Scene.h"
#include "scene/SceneFiles.h"

namespace ScenePackage {

namespace {
constexpr const char* kPackageFolder = "./Data/Scenes/ScenePkg/";
} // namespace

std::string PackagePath(const std::string& package) { return kPackageFolder + package + ".scene"; }

std::vector<std::string> StoredPackages() {
    std::vector<std::string> packages;
    std::error_code ec;
    // A folder that cannot be opened sets `ec` and the loop never starts; an error while stepping
    // ends it, and the names found so far are still returned.
    for (std::filesystem::directory_iterator it(kPackageFolder, ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from `ec`, so that an entry whose type cannot be read is skipped without
        // ending the walk.
        std::error_code kind;
        if (it->is_regular_file(kind) && it->path().extension() == ".scene" &&
            !SaveFile::IsTemporary(it->path().filename().string()))
            packages.push_back(it->path().stem().string());
    }
    // Directory iteration has no specified order; sorting gives callers the same order on each
    // run.
    std::sort(packages.begin(), packages.end());
    return packages;
}
std::string ListPath() { return std::string("./Data/Scenes/") + "paths" + ".json"; }
std::string TemplatePath() { return "./Templates/NewScene.scene"; }

namespace {

// The elements of the file's "list" that are objects with a string "path", given to `each`, which
// says whether it took the element. False when the file exists but was not read whole.
template <class Each>
bool ReadList(const std::string& path, Each each, Report& report) {
    std::string text;
    if (Report out; !ContentName::StaysInData(path, out))
        return report.Fail(out.Text() + "; nothing is read there");
    if (Report unread; !SceneFiles::ReadWhole(path, text, unread)) {
        report.Fail("Unable to open " + path);
        std::error_code ec;
        // A missing file is a valid empty list and gives true, though its line is still reported;
        // a file that is there but did not open gives false, which keeps callers from writing over
        // it.
        return !std::filesystem::exists(path, ec);
    }
    rapidjson::Document doc;
    if (Report why; !JsonHelper::ParseText(doc, text, why))
        return report.Fail("Unable to parse " + path + ": " + why.Text());
    const rapidjson::Value* list = JsonHelper::GetArray(doc, "list");
    if (list == nullptr)
        return report.Fail(path + " has no \"list\" array");
    // Bad elements are counted and reported in one line after the loop. With the elements {"path":
    // "A"}, 5 and {"path": "B"}, `each` gets A and B, `skipped` ends at 1 and the result is false,
    // yet the caller keeps both entries.
    size_t skipped = 0;
    bool whole = true;
    for (const auto& element : list->GetArray()) {
        if (JsonHelper::IsString(element, "path"))
            whole = each(element) && whole;
        else
            ++skipped;
    }
    if (skipped != 0)
        return report.Fail(path + ": skipped " + std::to_string(skipped) + " entries without a string \"path\"");
    return whole;
}

// A start flag: true or any non-zero number; anything else is false.
bool Flag(const rapidjson::Value& element, const char* key) {
    if (JsonHelper::IsBool(element, key))
        return JsonHelper::GetBool(element, key);
    return JsonHelper::GetDouble(element, key) != 0.0;
}

} // namespace

bool ReadPackage(const std::string& package, std::vector<LayerEntry>& layers, Report& report) {
    if (!ContentName::Accept(package, "package name", "", report))
        return true;
    return ReadList(
        PackagePath(package),
        [&](const rapidjson::Value& element) {
            LayerEntry entry;
            entry.path = JsonHelper::GetString(element, "path");
            entry.active = Flag(element, "active");
            // Flag gives false both for a missing key and for a stored 0, so the presence of "main
            // game" is recorded separately.
            entry.hasMainGame = JsonHelper::Has(element, "main game");
            entry.mainGame = Flag(element, "main game");
            layers.push_back(std::move(entry));
            return true;
        },
        report);
}

bool ReadPackageList(std::vector<std::string>& packages, Report& report) {
    return ReadList(
        ListPath(),
        [&](const rapidjson::Value& element) {
            std::string package = JsonHelper::GetString(element, "path");
            // Returning false here makes the whole read count as not whole, while later packages
            // are still added.
            if (!ContentName::Accept(package, "package name", ListPath(), report))
                return false;
            packages.push_back(std::move(package));
            return true;
        },
        report);
}

std::vector<LayerEntry> ReadPackage(const std::string& package) {
    std::vector<LayerEntry> layers;
    Report report;
    ReadPackage(package, layers, report);
    return layers;
}

std::vector<std::string> ReadPackageList() {
    std::vector<std::string> packages;
    Report report;
    ReadPackageList(packages, report);
    return packages;
}

bool PackageText(const std::vector<Scene*>& layers, rapidjson::StringBuffer& buffer) {
    rapidjson::PrettyWriter<rapidjson::StringBuffer> json(buffer);
    bool ok = json.StartObject() && json.Key("list") && json.StartArray();
    for (const Scene* layer : layers) {
        if (layer == nullptr)
            continue;
        // Once a writer call fails, `ok` short-circuits all later calls, so the buffer may hold
        // half a document; callers must look at the result before using the text.
        ok = ok && json.StartObject() && json.Key("path") &&
             json.String(layer->GetName().data(), static_cast<rapidjson::SizeType>(layer->GetName().size())) &&
             json.Key("active") && json.Int(layer->mActive ? 1 : 0) && json.Key("main game") &&
             json.Int(layer->mMainGame ? 1 : 0) && json.EndObject();
    }
    // IsComplete holds only when the root object has been closed, which is checked before the
    // final line end is added.
    ok = ok && json.EndArray() && json.EndObject() && json.IsComplete();
    if (ok)
        SaveFile::EndLine(buffer);
    return ok;
}

bool PackageListText(const std::vector<std::string>& packages, rapidjson::StringBuffer& buffer) {
    rapidjson::PrettyWriter<rapidjson::StringBuffer> json(buffer);
    bool ok = json.StartObject() && json.Key("list") && json.StartArray();
    for (const std::string& package : packages)
        ok = ok && json.StartObject() && json.Key("path") &&
             json.String(package.data(), static_cast<rapidjson::SizeType>(package.size())) && json.EndObject();
    ok = ok && json.EndArray() && json.EndObject() && json.IsComplete();
    if (ok)
        SaveFile::EndLine(buffer);
    return ok;
}

bool WritePackage(const std::string& package, const std::vector<Scene*>& layers, Report& report) {
    rapidjson::StringBuffer buffer;
    // An incomplete text is not dropped here: the flag goes along to WriteJson, which reports the
    // failure through `report`.
    const bool complete = PackageText(layers, buffer);
    return SaveFile::WriteJson(PackagePath(package), buffer, complete, report);
}

bool WritePackageList(const std::vector<std::string>& packages, Report& report) {
    rapidjson::StringBuffer buffer;
    const bool complete = PackageListText(packages, buffer);
    return SaveFile::WriteJson(ListPath(), buffer, complete, report);
}

bool WriteMissingLayers(const std::string& package, Report& report) {
    bool ok = true;
    for (const LayerEntry& entry : ReadPackage(package)) {
        const std::string path = Scene::LayerPath(entry.path, false);
        std::error_code ec;
        // The name check comes before any write, so an entry that is not a plain name never
        // becomes a file path to create. Existing layer files are left alone.
        if (!ContentName::IsPlain(entry.path) || std::filesystem::exists(path, ec))
            continue;
        rapidjson::StringBuffer buffer;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> json(buffer);
        const bool complete =
            json.StartObject() && json.Key("list") && json.StartArray() && json.EndArray() && json.EndObject();
        if (complete)
            SaveFile::EndLine(buffer);
        Report written;
        // A failed layer does not stop the loop. If A fails and B is written, the result is false
        // with one line for A.
        if (!SaveFile::WriteJson(path, buffer, complete && json.IsComplete(), written))
            ok = report.Fail("New scene: layer " + path + " not written: " + written.Text());
    }
    return ok;
}

} // namespace ScenePackage
