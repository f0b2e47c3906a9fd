#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/SaveFile.h"

class QWSceneManager;
class Scene;

// The files of the scene manager's packages: the layer files, the current package's file and the
// package list as a save writes them, what a save would change, a new package from the template, and
// the editor's play copy of the current package.
class PackageSave {
public:
    // One layer of the play copy.
    struct HeldLayer {
        std::string name;
        bool active = false;
        bool mainGame = false;
        bool loaded = true;
        std::string text;
        // The text it held when read, for a layer that did not load.
        std::string refusedText;
        // The name its file was read or last saved under.
        std::string fileName;
        // What its file held and what a save would have written, when read or last saved.
        std::string savedText;
        std::string diskText;
    };
    struct PlayCopy {
        std::string package;
        // Whether the package's file had loaded.
        bool packageLoaded = true;
        // The package file's text as last read or saved, and what the file held then.
        std::string packageSaved;
        std::string packageDisk;
        std::vector<HeldLayer> layers;
    };

    explicit PackageSave(QWSceneManager& scenes) : mScenes(scenes) {}
    PackageSave(const PackageSave&) = delete;
    PackageSave& operator=(const PackageSave&) = delete;

    // Writes the current package's file from the live layers, then the package list. False on
    // failure, with each of its lines written and kept in `report`. With no current package (after a
    // switch to the empty name) only the list is written; a package file or list that exists but did
    // not load is never written over.
    bool SerializePaths(Report& report);
    // The package file and the package list as changes of a save set, with the same checks and lines
    // as SerializePaths; `withPackage` false leaves the package file out.
    bool PathChanges(std::vector<SaveFile::Change>& set, Report& report, bool withPackage = true);
    // Saves the `chosen` layers, every other loaded layer whose file would change (a renamed one among
    // them), the package file and the package list as one set: all of it or none, also when the
    // process is killed. The package is left as it was while it names a layer whose file is not on disk
    // and is not written with it. Each layer's text is built once for the whole save. False on
    // failure, with lines as SerializePaths.
    bool SaveLayers(const std::vector<Scene*>& chosen, Report& report);
    // The files a save would change: the layer files of the current layers, the package file and the
    // package list whose saved text would differ from what is on disk (or that are not on disk), by
    // name. A layer whose file did not load, which no save writes, is named (with a note saying so)
    // only once it has been edited since it was read.
    std::vector<std::string> UnsavedFiles();
    // The layers that saving `chosen` would write whose files something else changed since they were
    // read or written (SaveLayers then writes nothing).
    std::vector<Scene*> ChangedOnDisk(const std::vector<Scene*>& chosen);
    // The package file and the package list, of those a save writes, that something else changed
    // since the editor read or wrote them (SaveLayers then writes nothing), by path.
    std::vector<std::string> PathsChangedOnDisk();
    // What the package file and the list hold now is taken as read: a save writes over them.
    void AcceptPathsOnDisk();
    // What a save of the current package's file, or of the package list, writes now is what they hold
    // as read: a file in another layout than a save writes is not unsaved.
    void MarkPackageRead();
    void MarkListRead();
    // The package file's marks brought back with a play copy.
    void KeepPackageMark(std::string text, std::string disk);
    // Adds the package (once) from the template without overwriting an existing file, requests a switch
    // to it and writes the package files. A name that cannot be a file name is refused, and so is any
    // new scene while the package file or the list changed on disk (PathsChangedOnDisk): nothing is
    // written then.
    void NewScene(std::string package);

    // The editor's play copy: the current package as it is being edited (its layers in order, their
    // names, flags and entities as layer text), taken when play starts. The next kept switch back to
    // that package (SwitchScene with keepTemp) builds the layers from it instead of from the files,
    // and lets it go. False, with the line written and kept in `report`, when a layer cannot be
    // written; nothing is held then.
    bool HoldPlayCopy(Report& report);
    bool HoldsPlayCopy() const { return mPlayCopy.has_value(); }
    // Holds the play copy with the `reloaded` layers as their files hold them now, read as if never
    // edited. False, with the line written and kept in `report` and nothing held, when one of the
    // files is not a layer file.
    bool HoldWithFilesOf(const std::vector<std::string>& reloaded, Report& report);
    // The held copy when it is of `package`, handed over and let go; empty otherwise.
    std::optional<PlayCopy> TakePlayCopy(const std::string& package);

private:
    // The package file and the package list were written with the texts of `set`.
    void Wrote(const std::vector<SaveFile::Change>& set);
    // Whether the text differs from the mark (from the file while no mark is known).
    static bool Differs(const std::string& path, std::string_view text, const std::string& mark);

    QWSceneManager& mScenes;
    // The texts of the package file (of the package named) and of the list as last read or written;
    // empty when not known.
    std::string mPackageSaved;
    std::string mPackageMarked;
    std::string mListSaved;
    // What the package file (of the package named) and the list held when read or written; empty
    // when not known.
    std::string mPackageDisk;
    std::string mListDisk;
    std::optional<PlayCopy> mPlayCopy;
};
