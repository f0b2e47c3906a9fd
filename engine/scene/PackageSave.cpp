#include "scene/PackageSave.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "core/ContentName.h"
#include "core/Log.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "scene/SceneFiles.h"
#include "scene/ScenePackage.h"

namespace {

// Writes a save set; a failure gives one line, `what` followed by the reason.
bool WriteSet(const std::vector<SaveFile::Change>& set, const std::string& what, Report& report) {
    Report written;
    return SaveFile::WriteSet(set, written) || report.Fail(what + ": " + written.Text());
}

// Whether the layer's file is missing or holds other text than a save would write; the text is built
// into `text` unless it was already.
bool LayerDiffers(Scene& layer, Scene::SaveText& text) {
    std::string onDisk;
    return !layer.BuildOnce(text) || !SceneFiles::ReadWhole(Scene::LayerPath(layer.GetName(), false), onDisk) ||
           onDisk != std::string_view(text.buffer.GetString(), text.buffer.GetSize());
}

} // namespace

bool PackageSave::PathChanges(std::vector<SaveFile::Change>& set, Report& report, bool withPackage) {
    bool result = true;
    auto refuse = [&](const std::string& line) { result = report.Fail(line); };
    const std::string current = mScenes.GetCurrent();
    rapidjson::StringBuffer buffer;
    Report packageWritten;
    if (current.empty() || !withPackage) {
        // No package is loaded (or it is left out): only the list is written.
    } else if (!ContentName::IsPlain(current)) {
        refuse("Package not saved: invalid package name \"" + ContentName::Shown(current) + "\"");
    } else if (!mScenes.PackageLoaded()) {
        refuse("Package not saved: " + ScenePackage::PackagePath(current) + " did not load; the file is left as it is");
    } else if (!SaveFile::JsonChange(ScenePackage::PackagePath(current), buffer,
                                     ScenePackage::PackageText(mScenes.GetSceneList(), buffer), set, packageWritten)) {
        refuse("Package not saved: could not write " + ScenePackage::PackagePath(current) + ": " +
               packageWritten.Text());
    }
    buffer.Clear();
    Report listWritten;
    if (!mScenes.ListLoaded())
        refuse("Package list not saved: " + ScenePackage::ListPath() + " did not load; the file is left as it is");
    else if (!SaveFile::JsonChange(ScenePackage::ListPath(), buffer,
                                   ScenePackage::PackageListText(mScenes.ScenePackages(), buffer), set, listWritten))
        refuse("Package list not saved: could not write " + ScenePackage::ListPath() + ": " + listWritten.Text());
    return result;
}

bool PackageSave::SerializePaths() {
    Report ignored;
    return SerializePaths(ignored);
}

bool PackageSave::SerializePaths(Report& report) {
    std::vector<SaveFile::Change> set;
    const bool result = PathChanges(set, report);
    const bool withPackage = set.size() > 1 || (set.size() == 1 && set[0].path != ScenePackage::ListPath());
    const bool written =
        WriteSet(set,
                 withPackage ? "Package list not saved, nor " + ScenePackage::PackagePath(mScenes.GetCurrent())
                             : "Package list not saved",
                 report);
    return written && result;
}

bool PackageSave::SaveLayers(const std::vector<Scene*>& chosen) {
    Report ignored;
    return SaveLayers(chosen, ignored);
}

bool PackageSave::SaveLayers(const std::vector<Scene*>& chosen, Report& report) {
    const std::vector<Scene*>& layers = mScenes.GetSceneList();
    const std::string current = mScenes.GetCurrent();
    bool result = true;
    std::vector<SaveFile::Change> set;
    std::vector<Scene*> taken;
    // Each layer's text, built at most once in this save.
    std::map<const Scene*, Scene::SaveText> texts;
    auto take = [&](Scene* layer) {
        if (layer == nullptr || std::find(taken.begin(), taken.end(), layer) != taken.end())
            return;
        if (!layer->SaveChange(set, report, &texts[layer])) {
            result = false;
            return;
        }
        taken.push_back(layer);
    };
    for (Scene* layer : chosen)
        take(layer);
    // A layer renamed or changed since its file was written goes with the package that names it.
    for (Scene* layer : layers)
        if (layer != nullptr && layer->Loaded() && ContentName::IsPlain(layer->GetName()) &&
            LayerDiffers(*layer, texts[layer]))
            take(layer);
    std::string missing;
    for (Scene* layer : layers) {
        std::error_code ec;
        if (layer != nullptr && std::find(taken.begin(), taken.end(), layer) == taken.end() &&
            !std::filesystem::exists(Scene::LayerPath(layer->GetName(), false), ec))
            missing += (missing.empty() ? "" : ", ") + Scene::LayerPath(layer->GetName(), false);
    }
    if (!missing.empty() && !current.empty())
        result = report.Fail("Package not saved: it would name " + missing + ", which is not written; " +
                             ScenePackage::PackagePath(current) + " is left as it was");
    result = PathChanges(set, report, missing.empty()) && result;
    // The old file of a renamed layer stays while another layer now writes it or another package
    // names it.
    std::vector<std::string> kept;
    for (const Scene* layer : taken) {
        if (layer->FileName() == layer->GetName() || !ContentName::IsPlain(layer->FileName()))
            continue;
        const std::string old = layer->FileName();
        // Listed or not: some packages are loaded by name only.
        std::vector<std::string> candidates = mScenes.ScenePackages();
        for (const std::string& stored : ScenePackage::StoredPackages())
            if (std::find(candidates.begin(), candidates.end(), stored) == candidates.end())
                candidates.push_back(stored);
        std::vector<std::string> naming;
        for (const std::string& package : candidates) {
            if (package == current || !ContentName::IsPlain(package) ||
                std::find(naming.begin(), naming.end(), package) != naming.end())
                continue;
            const std::vector<ScenePackage::LayerEntry> entries = ScenePackage::ReadPackage(package);
            if (std::any_of(entries.begin(), entries.end(), [&](const auto& entry) { return entry.path == old; }))
                naming.push_back(package);
        }
        if (naming.empty())
            continue;
        std::string packages;
        for (size_t i = 0; i < naming.size(); ++i)
            packages += (i == 0 ? "" : i + 1 == naming.size() ? " and " : ", ") + naming[i];
        Log::Line() << "Layer renamed: " << Scene::LayerPath(old, false) << " is kept, the package"
                    << (naming.size() == 1 ? " " : "s ") << packages << (naming.size() == 1 ? " names" : " name")
                    << " it";
        kept.push_back(Scene::LayerPath(old, false));
    }
    set.erase(std::remove_if(set.begin(), set.end(),
                             [&](const SaveFile::Change& gone) {
                                 return gone.remove &&
                                        (std::find(kept.begin(), kept.end(), gone.path) != kept.end() ||
                                         std::any_of(set.begin(), set.end(), [&](const SaveFile::Change& other) {
                                             return !other.remove && other.path == gone.path;
                                         }));
                             }),
              set.end());
    const bool written = WriteSet(set, "Layers and package files not saved", report);
    if (written)
        for (Scene* layer : taken)
            layer->Written();
    return written && result;
}

std::vector<std::string> PackageSave::UnsavedFiles() {
    const std::vector<Scene*>& layers = mScenes.GetSceneList();
    const std::string current = mScenes.GetCurrent();
    std::vector<std::string> unsaved;
    auto differs = [](const std::string& path, std::string_view text) {
        std::string onDisk;
        return !SceneFiles::ReadWhole(path, onDisk) || onDisk != text;
    };
    for (Scene* layer : layers) {
        if (layer == nullptr || !ContentName::IsPlain(layer->GetName()))
            continue;
        std::string text, reason;
        const bool written = layer->WriteText(text, reason);
        if (!layer->Loaded()) {
            // Its file is not written over: an edit to it is named as one that Save cannot keep.
            if (!written || text != layer->RefusedText())
                unsaved.push_back(Scene::LayerPath(layer->GetName(), false) + " (did not load: Save cannot write it)");
        } else if (!written || differs(Scene::LayerPath(layer->GetName(), false), text)) {
            unsaved.push_back(Scene::LayerPath(layer->GetName(), false));
        }
    }
    rapidjson::StringBuffer buffer;
    if (!current.empty() && mScenes.PackageLoaded() && ContentName::IsPlain(current) &&
        (!ScenePackage::PackageText(layers, buffer) ||
         differs(ScenePackage::PackagePath(current), std::string_view(buffer.GetString(), buffer.GetSize()))))
        unsaved.push_back(ScenePackage::PackagePath(current));
    buffer.Clear();
    if (mScenes.ListLoaded() &&
        (!ScenePackage::PackageListText(mScenes.ScenePackages(), buffer) ||
         differs(ScenePackage::ListPath(), std::string_view(buffer.GetString(), buffer.GetSize()))))
        unsaved.push_back(ScenePackage::ListPath());
    return unsaved;
}

void PackageSave::NewScene(std::string package) {
    if (!ContentName::IsPlain(package)) {
        Log::Line() << "New scene refused: invalid package name \"" << ContentName::Shown(package) << "\"";
        return;
    }
    const std::string target = ScenePackage::PackagePath(package);
    std::error_code ec;
    // A link that names nothing yet is no free name: the copy would go where it leads.
    if (std::filesystem::symlink_status(target, ec).type() == std::filesystem::file_type::not_found) {
        if (!ContentName::KeptInData(target, "written"))
            return;
        std::filesystem::copy_file(ScenePackage::TemplatePath(), target, ec);
        if (ec) {
            Log::Line() << "New scene refused: could not copy " << ScenePackage::TemplatePath() << " to " << target
                        << ": " << ec.message();
            return;
        }
        // Its layers exist as soon as it does, so the switch reads them without a missing file.
        ScenePackage::WriteMissingLayers(package);
    }
    const std::vector<std::string>& packages = mScenes.ScenePackages();
    if (std::find(packages.begin(), packages.end(), package) == packages.end())
        mScenes.AddPackage(package);
    mScenes.SwitchScene(package, false, -1.0f);
    SerializePaths();
}

bool PackageSave::HoldPlayCopy(Report& report) {
    PlayCopy copy{mScenes.GetCurrent(), mScenes.PackageLoaded(), {}};
    for (Scene* layer : mScenes.GetSceneList()) {
        if (layer == nullptr)
            continue;
        HeldLayer held{layer->GetName(), layer->mActive,       layer->mMainGame, layer->Loaded(),
                       std::string(),    layer->RefusedText(), layer->FileName()};
        std::string reason;
        if (!layer->WriteText(held.text, reason))
            return report.Fail("Play refused: layer \"" + held.name + "\" cannot be kept: " + reason);
        copy.layers.push_back(std::move(held));
    }
    mPlayCopy = std::move(copy);
    return true;
}

std::optional<PackageSave::PlayCopy> PackageSave::TakePlayCopy(const std::string& package) {
    if (!mPlayCopy.has_value() || mPlayCopy->package != package)
        return std::nullopt;
    std::optional<PlayCopy> taken = std::move(mPlayCopy);
    mPlayCopy.reset();
    return taken;
}
