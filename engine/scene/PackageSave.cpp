/*
 * Saves layers, the open package and the package list, and tells what is unsaved or was changed by
 * something else. For the package and the list it keeps two marks: the text built from memory when
 * last read or written, which shows edits, and the file's bytes at that time, which show changes
 * on disk. A save first collects its changes in one set, checks for conflicts, writes the set, and
 * only then moves the marks through Wrote. The same class holds a copy of the layers for play,
 * handed back once through TakePlayCopy.
 */
#include "scene/PackageSave.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include <rapidjson/document.h>

#include "core/ContentName.h"
#include "core/Log.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "scene/SceneFiles.h"
#include "scene/ScenePackage.h"

namespace {

// Writes a save set; a failure gives one line, `what` followed by the reason.
bool WriteSet(const std::vector<SaveFile::Change>& set, const std::string& what, Report& report) {
    // The reasons go into a report of their own, so that the caller's report gets them behind
    // `what` in a single line.
    Report written;
    return SaveFile::WriteSet(set, written) || report.Fail(what + ": " + written.Text());
}

// The file's whole text; empty when it cannot be read.
std::string ReadOrEmpty(const std::string& path) {
    std::string text;
    Report unread;
    return SceneFiles::ReadWhole(path, text, unread) ? text : std::string();
}

// The package file's whole text; empty for a name that is no file's.
std::string ReadIfPlain(const std::string& package) {
    // The name is tested before a path is made from it, so a name that is not plain never reaches
    // the disk.
    return !package.empty() && ContentName::IsPlain(package) ? ReadOrEmpty(ScenePackage::PackagePath(package))
                                                             : std::string();
}

} // namespace

// Only adds to the set and writes nothing. A refused package does not stop the list: the list is
// still tried, and the result is false if either was refused.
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
        // After a failed load the layers in memory do not stand for what the file holds, so
        // writing them could wipe out its content.
        refuse("Package not saved: " + ScenePackage::PackagePath(current) + " did not load; the file is left as it is");
    } else if (!SaveFile::JsonChange(ScenePackage::PackagePath(current), buffer,
                                     ScenePackage::PackageText(mScenes.GetSceneList(), buffer), set, packageWritten)) {
        refuse("Package not saved: could not write " + ScenePackage::PackagePath(current) + ": " +
               packageWritten.Text());
    }
    // The buffer is used twice; without the clear the list's text would follow the package's.
    buffer.Clear();
    Report listWritten;
    if (!mScenes.ListLoaded())
        refuse("Package list not saved: " + ScenePackage::ListPath() + " did not load; the file is left as it is");
    else if (!SaveFile::JsonChange(ScenePackage::ListPath(), buffer,
                                   ScenePackage::PackageListText(mScenes.ScenePackages(), buffer), set, listWritten))
        refuse("Package list not saved: could not write " + ScenePackage::ListPath() + ": " + listWritten.Text());
    return result;
}

// Takes the state in memory as the saved one. The mark is text built by the same writer that later
// checks use, so a file that is merely laid out differently does not count as an edit. The bytes
// on disk are kept separately for PathsChangedOnDisk. A text that cannot be built leaves an empty
// mark, and Differs then compares with the file.
void PackageSave::MarkPackageRead() {
    rapidjson::StringBuffer buffer;
    const bool built = !mScenes.GetCurrent().empty() && ScenePackage::PackageText(mScenes.GetSceneList(), buffer);
    mPackageSaved = built ? std::string(buffer.GetString(), buffer.GetSize()) : std::string();
    mPackageMarked = mScenes.GetCurrent();
    mPackageDisk = ReadIfPlain(mPackageMarked);
}

void PackageSave::MarkListRead() {
    rapidjson::StringBuffer buffer;
    mListSaved = ScenePackage::PackageListText(mScenes.ScenePackages(), buffer)
                     ? std::string(buffer.GetString(), buffer.GetSize())
                     : std::string();
    mListDisk = ReadOrEmpty(ScenePackage::ListPath());
}

// Puts back marks that were kept earlier. They are filed under the current package, so the package
// they belong to has to be current at the time of the call.
void PackageSave::KeepPackageMark(std::string text, std::string disk) {
    mPackageSaved = std::move(text);
    mPackageMarked = mScenes.GetCurrent();
    mPackageDisk = std::move(disk);
}

// Compares the files with the bytes last read or written, not with what is in memory, so an edit
// in the editor alone is not reported here.
std::vector<std::string> PackageSave::PathsChangedOnDisk() {
    std::vector<std::string> changed;
    // A file taken away holds nothing a save could lose.
    auto check = [&](const std::string& path, const std::string& read) {
        // An empty `read` means there is nothing to compare with, so the file is not reported. An
        // unreadable file is not reported either.
        std::string onDisk;
        if (Report unread; !read.empty() && SceneFiles::ReadWhole(path, onDisk, unread) && onDisk != read)
            changed.push_back(path);
    };
    const std::string current = mScenes.GetCurrent();
    // The bytes kept may belong to a package that was open before; comparing them with another
    // package's file would report a change that never happened.
    if (!current.empty() && ContentName::IsPlain(current) && mScenes.PackageLoaded() && mPackageMarked == current)
        check(ScenePackage::PackagePath(current), mPackageDisk);
    if (mScenes.ListLoaded())
        check(ScenePackage::ListPath(), mListDisk);
    return changed;
}

// Takes the files as they now stand as read, so PathsChangedOnDisk stays quiet until they change
// again. The saved texts are not touched, so edits in memory still count as unsaved and the next
// save writes over these files.
void PackageSave::AcceptPathsOnDisk() {
    if (mPackageMarked == mScenes.GetCurrent())
        mPackageDisk = ReadIfPlain(mPackageMarked);
    mListDisk = ReadOrEmpty(ScenePackage::ListPath());
}

// To be called only after the set was written: its texts become both the saved and the disk marks.
// Layer files match neither path and are passed over; SaveLayers tells the layers themselves.
void PackageSave::Wrote(const std::vector<SaveFile::Change>& set) {
    const std::string current = mScenes.GetCurrent();
    for (const SaveFile::Change& change : set) {
        if (change.remove)
            continue;
        if (!current.empty() && change.path == ScenePackage::PackagePath(current)) {
            mPackageSaved = change.text;
            mPackageMarked = current;
            mPackageDisk = change.text;
        } else if (change.path == ScenePackage::ListPath()) {
            mListSaved = change.text;
            mListDisk = change.text;
        }
    }
}

// With a mark the file is not read at all. Without one the file decides, and a file that cannot be
// read counts as different.
bool PackageSave::Differs(const std::string& path, std::string_view text, const std::string& mark) {
    if (!mark.empty())
        return text != mark;
    std::string onDisk;
    Report unread;
    return !SceneFiles::ReadWhole(path, onDisk, unread) || onDisk != text;
}

bool PackageSave::SerializePaths(Report& report) {
    std::vector<SaveFile::Change> set;
    const bool result = PathChanges(set, report);
    // Tells whether the set holds the package, for the wording of a failure: package and list make
    // two changes, so true; one change with the list's path gives false, and so does an empty set.
    const bool withPackage = set.size() > 1 || (set.size() == 1 && set[0].path != ScenePackage::ListPath());
    const bool written =
        WriteSet(set,
                 withPackage ? "Package list not saved, nor " + ScenePackage::PackagePath(mScenes.GetCurrent())
                             : "Package list not saved",
                 report);
    if (written)
        Wrote(set);
    // False may still mean that the list was written, when only the package was refused.
    return written && result;
}

// Collects everything before the first write, so a conflict found on the way leaves the files
// untouched. The chosen layers go in first, then other edited ones, then the package and the list,
// and one WriteSet writes them together. A false result does not prove that nothing was written: a
// layer that could not be added to the set makes it false while the rest goes on.
bool PackageSave::SaveLayers(const std::vector<Scene*>& chosen, Report& report) {
    const std::vector<Scene*>& layers = mScenes.GetSceneList();
    const std::string current = mScenes.GetCurrent();
    bool result = true;
    std::vector<SaveFile::Change> set;
    std::vector<Scene*> taken;
    // Each layer's text, built at most once in this save.
    std::map<const Scene*, Scene::SaveText> texts;
    // A layer enters `taken` only when its change is in the set, so the later steps can treat
    // `taken` as the layers this save writes. Null and repeated layers are ignored.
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
    // A layer renamed or edited since its file was read or written goes with the package that names it.
    for (Scene* layer : layers)
        if (layer != nullptr && layer->Loaded() && ContentName::IsPlain(layer->GetName()) &&
            layer->Edited(&texts[layer]))
            take(layer);
    // A file something else changed since the editor read it is not written over without a word.
    std::string changed;
    for (const Scene* layer : taken)
        if (layer->ChangedOnDisk())
            changed += (changed.empty() ? "" : ", ") + Scene::LayerPath(layer->GetName(), false);
    for (const std::string& path : PathsChangedOnDisk())
        changed += (changed.empty() ? "" : ", ") + path;
    // Nothing has been written yet, so returning here drops the whole save, including the layers
    // that had no conflict.
    if (!changed.empty())
        return report.Fail("Layers and package files not saved: " + changed +
                           " changed on disk since the editor read it; the files are left as they are");
    // Finds layers that this save does not write and that have no file either. With layers A and
    // B, where B could not be added and was never saved, the package would name a file that does
    // not exist. So the package is held back, while A and the list are still written.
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
    // PathChanges stands on the left so that it runs even when result is already false.
    result = PathChanges(set, report, missing.empty()) && result;
    // The old file of a renamed layer stays while another layer now writes it or another package
    // names it.
    std::vector<std::string> kept;
    for (const Scene* layer : taken) {
        // FileName still holds the name the layer's file had, so a difference from GetName means a
        // rename. Without a rename there is no old file to think about.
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
            // The current package is left out because this save deals with it. The search through
            // `naming` keeps a package that the list holds twice from being named twice.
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
        // Joins the names as in a sentence: a, b, c gives "a, b and c", and two names give "a and
        // b".
        for (size_t i = 0; i < naming.size(); ++i)
            packages += (i == 0 ? "" : i + 1 == naming.size() ? " and " : ", ") + naming[i];
        Log::Line() << "Layer renamed: " << Scene::LayerPath(old, false) << " is kept, the package"
                    << (naming.size() == 1 ? " " : "s ") << packages << (naming.size() == 1 ? " names" : " name")
                    << " it";
        kept.push_back(Scene::LayerPath(old, false));
    }
    // Drops removals that would lose a file still needed. If A is renamed to B and B to A in one
    // save, the set may hold a write and a removal for both paths; both removals go, and both new
    // files stay.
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
        Wrote(set);
    // The layers take over their new saved text only after a successful write; after a failure
    // they still count as edited. The text comes from `texts`, so it is the one that was built for
    // this save.
    if (written)
        for (Scene* layer : taken) {
            const rapidjson::StringBuffer& text = texts[layer].buffer;
            layer->Written(std::string_view(text.GetString(), text.GetSize()));
        }
    return written && result;
}

// Changes nothing and writes nothing. A text that cannot be built counts as unsaved, for the
// package and the list alike.
std::vector<std::string> PackageSave::UnsavedFiles() {
    const std::vector<Scene*>& layers = mScenes.GetSceneList();
    const std::string current = mScenes.GetCurrent();
    std::vector<std::string> unsaved;
    for (Scene* layer : layers) {
        if (layer == nullptr || !ContentName::IsPlain(layer->GetName()))
            continue;
        if (!layer->Loaded()) {
            // Its file is not written over: an edit to it is named as one that Save cannot keep.
            std::string text;
            // RefusedText is compared with what the layer would write now, so a layer that failed
            // to load and was not touched since is not listed.
            if (Report reason; !layer->WriteText(text, reason) || text != layer->RefusedText())
                unsaved.push_back(Scene::LayerPath(layer->GetName(), false) + " (did not load: Save cannot write it)");
        } else if (layer->Edited()) {
            unsaved.push_back(Scene::LayerPath(layer->GetName(), false));
        }
    }
    rapidjson::StringBuffer buffer;
    // A mark that belongs to another package is passed as empty, which makes Differs read the file
    // instead.
    if (!current.empty() && mScenes.PackageLoaded() && ContentName::IsPlain(current) &&
        (!ScenePackage::PackageText(layers, buffer) ||
         Differs(ScenePackage::PackagePath(current), std::string_view(buffer.GetString(), buffer.GetSize()),
                 mPackageMarked == current ? mPackageSaved : std::string())))
        unsaved.push_back(ScenePackage::PackagePath(current));
    buffer.Clear();
    if (mScenes.ListLoaded() &&
        (!ScenePackage::PackageListText(mScenes.ScenePackages(), buffer) ||
         Differs(ScenePackage::ListPath(), std::string_view(buffer.GetString(), buffer.GetSize()), mListSaved)))
        unsaved.push_back(ScenePackage::ListPath());
    return unsaved;
}

// Looks at the layers SaveLayers would take for the same choice, the chosen ones and the loaded
// ones with edits, so a conflict can be seen before saving. The package file and the list are not
// part of it; PathsChangedOnDisk answers for those.
std::vector<Scene*> PackageSave::ChangedOnDisk(const std::vector<Scene*>& chosen) {
    std::vector<Scene*> changed;
    auto check = [&](Scene* layer) {
        if (layer != nullptr && std::find(changed.begin(), changed.end(), layer) == changed.end() &&
            layer->ChangedOnDisk())
            changed.push_back(layer);
    };
    for (Scene* layer : chosen)
        check(layer);
    for (Scene* layer : mScenes.GetSceneList())
        if (layer != nullptr && layer->Loaded() && ContentName::IsPlain(layer->GetName()) && layer->Edited())
            check(layer);
    return changed;
}

// Creates the package from the template when its file does not exist, adds it to the list,
// switches to it and saves. For a package that already has a file nothing is copied, and the call
// amounts to opening it. A refusal before the copy leaves disk and scenes as they were.
void PackageSave::NewScene(std::string package) {
    if (!ContentName::IsPlain(package)) {
        Log::Line() << "New scene refused: invalid package name \"" << ContentName::Shown(package) << "\"";
        return;
    }
    // The package file and the list it writes are not written over when something else changed them.
    std::string changed;
    for (const std::string& path : PathsChangedOnDisk())
        changed += (changed.empty() ? "" : ", ") + path;
    if (!changed.empty()) {
        Log::Line() << "New scene refused: " << changed
                    << " changed on disk since the editor read it; nothing is written";
        return;
    }
    const std::string target = ScenePackage::PackagePath(package);
    // symlink_status looks at the link itself, while exists would follow it and call a link to
    // nothing a free name.
    std::error_code ec;
    // A link that names nothing yet is no free name: the copy would go where it leads.
    if (std::filesystem::symlink_status(target, ec).type() == std::filesystem::file_type::not_found) {
        if (Report refused; !ContentName::KeptInData(target, "written", refused))
            return;
        std::filesystem::copy_file(ScenePackage::TemplatePath(), target, ec);
        if (ec) {
            Log::Line() << "New scene refused: could not copy " << ScenePackage::TemplatePath() << " to " << target
                        << ": " << ec.message();
            return;
        }
        // Its layers exist as soon as it does, so the switch reads them without a missing file.
        Report unwritten;
        ScenePackage::WriteMissingLayers(package, unwritten);
    }
    const std::vector<std::string>& packages = mScenes.ScenePackages();
    // Keeps the list free of duplicates when the package is opened through here a second time.
    if (std::find(packages.begin(), packages.end(), package) == packages.end())
        mScenes.AddPackage(package);
    mScenes.SwitchScene(package, false, -1.0f);
    Report unsaved;
    SerializePaths(unsaved);
}

// Keeps the layers as they are in memory, edits included, with the flags and marks needed to put
// them back. Not a save: no file is written.
bool PackageSave::HoldPlayCopy(Report& report) {
    // The fields are filled by position, here and for HeldLayer below, so both lists have to
    // follow the order of the members. Marks of another package are held as empty text.
    PlayCopy copy{mScenes.GetCurrent(),
                  mScenes.PackageLoaded(),
                  mPackageMarked == mScenes.GetCurrent() ? mPackageSaved : std::string(),
                  mPackageMarked == mScenes.GetCurrent() ? mPackageDisk : std::string(),
                  {}};
    for (Scene* layer : mScenes.GetSceneList()) {
        if (layer == nullptr)
            continue;
        HeldLayer held{layer->GetName(),     layer->mActive,    layer->mMainGame,   layer->Loaded(),  std::string(),
                       layer->RefusedText(), layer->FileName(), layer->SavedText(), layer->DiskText()};
        Report reason;
        // Returning here leaves an earlier held copy in place, because the new one is only moved
        // in after the last layer succeeded.
        if (!layer->WriteText(held.text, reason))
            return report.Fail("Play refused: layer \"" + held.name + "\" cannot be kept: " + reason.Text());
        copy.layers.push_back(std::move(held));
    }
    mPlayCopy = std::move(copy);
    return true;
}

// Holds the play copy, but with the named layers as their files have them now. All the files are
// read and checked first; one bad file refuses the whole call and leaves the held copy as it was.
bool PackageSave::HoldWithFilesOf(const std::vector<std::string>& reloaded, Report& report) {
    std::map<std::string, std::string> texts;
    for (const std::string& layer : reloaded) {
        const std::string path = Scene::LayerPath(layer, false);
        std::string text;
        if (Report unread; !ContentName::IsPlain(layer) || !SceneFiles::ReadWhole(path, text, unread))
            return report.Fail("Layers not reloaded: cannot open " + path);
        rapidjson::Document doc;
        doc.Parse(text.c_str(), text.size());
        // HasMember has to come before doc["list"], since rapidjson asserts when the member is not
        // there.
        if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("list") || !doc["list"].IsArray())
            return report.Fail("Layers not reloaded: " + path +
                               " is not a layer file; the layers are left as they are");
        texts[layer] = std::move(text);
    }
    if (!HoldPlayCopy(report))
        return false;
    for (HeldLayer& held : mPlayCopy->layers) {
        auto found = texts.find(held.name);
        // Layers that were not named keep their text from memory, with their edits. A named layer
        // that is not in the scene list has no effect.
        if (found == texts.end())
            continue;
        // Makes the layer look as if just read from its file: loaded, with no refused text, under
        // its own file name, and with the file's bytes as both its content and its disk mark. The
        // old saved text is cleared because it described the content being replaced.
        held.loaded = true;
        held.refusedText.clear();
        held.fileName = held.name;
        held.savedText.clear();
        held.diskText = found->second;
        held.text = found->second;
    }
    return true;
}

// Gives the copy out once; a second call returns nothing. Asked for another package, it returns
// nothing and keeps the copy for its own.
std::optional<PackageSave::PlayCopy> PackageSave::TakePlayCopy(const std::string& package) {
    if (!mPlayCopy.has_value() || mPlayCopy->package != package)
        return std::nullopt;
    std::optional<PlayCopy> taken = std::move(mPlayCopy);
    // A moved-from optional still has a value, so without the reset the next call would hand out
    // an emptied copy or compare against one.
    mPlayCopy.reset();
    return taken;
}
