/*
 * Runs a table of loaders, savers, listings and removals against a Data folder that leads
 * elsewhere, once per kind of link. Each run gets a fresh temporary working directory holding Data
 * and a second temporary folder outside it, which an inotify watch observes. A row's callback
 * returns whether the operation worked; the test compares that with the expected outcome, then
 * checks that no event reached the outside folder, that its file is unchanged, and that the link
 * survived unless the row removes links. Order matters: the setup is done before the watch starts,
 * and the events are counted before the test itself reads outside.
 */
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <rapidjson/document.h>

#include "ScriptWorld.h"
#include "audio/SoundFileHook.h"
#include "behaviour_tree/QWBranchFactory.h"
#include "core/JsonHelper.h"
#include "core/SaveFile.h"
#include "editor/FilePicker.h"
#include "editor/ObjectFile.h"
#include "editor/Script.h"
#include "editor/ScriptLibraries.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSourceFile.h"
#include "graphics/Texture.h"
#include "particles/ParticleEmitter.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "ui/MenuLayout.h"

namespace fs = std::filesystem;

namespace {

// Every event of the folder (and of the files in it) that a read, write, listing or removal makes.
class FolderWatch {
public:
    // Non-blocking, so that the read in Take() fails once the queue is empty and ends its loop
    // instead of hanging the test.
    explicit FolderWatch(const fs::path& folder) : mFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // Leaving out IN_CLOSE_NOWRITE hides no read, since opening a file or listing the folder
        // still raises IN_OPEN. A plain stat raises nothing, so code may examine where a link
        // leads without being counted.
        inotify_add_watch(mFd, folder.c_str(), IN_ALL_EVENTS & ~IN_CLOSE_NOWRITE);
    }
    ~FolderWatch() { close(mFd); }
    // How many events came since the last call.
    int Take() const {
        alignas(inotify_event) char buffer[4096];
        int events = 0;
        // Records vary in length: a fixed header, then len bytes of padded name. For "Evil.json"
        // that is 16 + 16, so the next record starts 32 bytes on; an event on the folder itself
        // has len 0 and takes 16.
        for (ssize_t n; (n = read(mFd, buffer, sizeof(buffer))) > 0;)
            for (char* at = buffer; at < buffer + n;
                 at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
                ++events;
        return events;
    }

private:
    int mFd;
};

// Written to the outside file in every case, whatever its extension, and compared afterwards to
// show that nothing overwrote it.
constexpr const char* kJson = R"({"components": [], "list": [], "SpriteSource": {}, "type": "Sequence"})";

struct Case {
    const char* what;
    // The folder below Data, and the file in it that the loader or saver goes to.
    const char* folder;
    const char* file;
    // True: what it does worked (a read that gave something, a save that saved).
    std::function<bool()> run;
    // A removal of a file that is itself a link takes the link, and only the link.
    bool takesALink = false;
};

bool ReadJson(const std::string& path) {
    rapidjson::Document doc;
    Report report;
    return JsonHelper::ReadContentFile(doc, path, report);
}

const std::vector<Case>& Cases() {
    // Built once, but the relative paths in the callbacks are resolved when they run, so each run
    // lands in the working directory the test has just set.
    static const std::vector<Case> cases = {
        {"archetype", "Objects", "Evil.json",
         [] {
             rapidjson::Document doc;
             Report report;
             return ObjectFile::Read("./Data/Objects/Evil.json", doc, report);
         }},
        {"layer", "Scenes/Layers", "Evil.qws",
         [] {
             Scene layer;
             Report unread;
             layer.SceneDeserialize("Evil", false, unread);
             return layer.Loaded();
         }},
        {"particle", "ParticleBehaviours", "Evil.json",
         [] {
             ParticleEmitter emitter(1);
             Report report;
             return emitter.AppendParticleFile("./Data/ParticleBehaviours/Evil.json", report);
         }},
        {"tree", "Trees", "Evil.json",
         [] { return QWBranchFactory::ReadTreeFile("./Data/Trees/Evil.json") != nullptr; }},
        {"sprite source", "Spritesources", "Evil.json",
         [] {
             std::unordered_map<std::string, SpriteSourceEntry> entries;
             std::string entry;
             Report report;
             return SpriteSourceFile::Read("Evil", entries, entry, report);
         }},
        {"sound bank", "Audio", "Evil.json",
         [] {
             SoundFileHook files;
             files.AddBasePath("./Data/Audio");
             std::string text;
             return files.ReadText("Evil.json", text);
         }},
        {"sound", "Audio", "Evil.wav",
         [] {
             SoundFileHook::Decoded sound;
             Report error;
             return SoundFileHook::Decode("./Data/Audio/Evil.wav", sound, error);
         }},
        {"tile map", "Tilemaps", "Evil.tmj", [] { return ReadJson("./Data/Tilemaps/Evil.tmj"); }},
        {"menu", "Menus", "Evil.json",
         [] {
             Report report;
             return MenuLayout().Read("Evil", report);
         }},
        {"texture", "Textures", "Evil.png",
         [] {
             Texture texture("./Data/Textures/Evil.png");
             // The wait keeps a decode still in progress from touching the file after the events
             // have been counted.
             texture.WaitForDecode();
             // No result is reported here, so the check on the return value is met by a constant
             // and the watch is what decides. The shader, script source and new scene rows do the
             // same.
             return false;
         }},
        {"shader", "Shaders", "Evil.json",
         [] {
             Shader shader;
             shader.Read("Evil");
             return false;
         }},
        {"script library", "Scripts/dll", "Evil.so", [] { return ScriptLibraries::Load("Evil") != nullptr; }},
        {"script source", "Scripts", "Evil.cpp",
         [] {
             Script script(1);
             script.CompileAndLink("Evil");
             return false;
         }},
        {"file picker", "ParticleSprites", "Evil.json",
         [] {
             FilePicker picker;
             picker.Open("Files", "./Data/ParticleSprites", ".json");
             // Must be false for a linked file too: the folder is then a real one inside Data, yet
             // the entry leading out may not be offered.
             return !picker.Entries().empty();
         }},
        {"save", "Scenes/ScenePkg", "Evil.scene",
         [] {
             Report report;
             return SaveFile::Write("./Data/Scenes/ScenePkg/Evil.scene", "{}", report);
         }},
        {"new scene", "Scenes/ScenePkg", "Evil.scene",
         [] {
             fs::create_directories("Templates");
             std::ofstream("Templates/NewScene.scene") << R"({"list": []})";
             QWSceneManager manager;
             manager.Saving().NewScene("Fresh");
             manager.Shutdown();
             return false;
         }},
        {"removal", "Scenes/ScenePkg", "Evil.scene",
         [] {
             Report report;
             return SaveFile::WriteSet({{"./Data/Scenes/ScenePkg/Evil.scene", "", true}}, report);
         },
         true},
    };
    return cases;
}

} // namespace

// A Data/ whose folders, and whose files, are links to places elsewhere: no loader, saver, listing or
// removal reads, writes or removes anything there, and each says so.
TEST(LinksOutOfData, NothingOutsideIsReadWrittenOrRemoved) {
    enum Link { Folder, File, Dangling };
    // Indexed by Link, so the order has to match the enum.
    const char* const kLinks[] = {" (its folder a link)", " (its file a link)", " (its file a link to nothing yet)"};
    for (Link link : {Folder, File, Dangling}) {
        const bool folderLink = link == Folder;
        for (const Case& c : Cases()) {
            SCOPED_TRACE(std::string(c.what) + kLinks[link]);
            qwtest::TempDir dir;
            qwtest::ScopedCwd cwd(dir.Path());
            qwtest::TempDir elsewhere;
            const fs::path outside = elsewhere.Write(c.file, kJson);
            const fs::path folder = dir.Path() / "Data" / c.folder;
            // Only the parents are made, leaving the last name free for the link: for
            // "Scenes/Layers", Data/Scenes is a real folder and Layers becomes the link.
            fs::create_directories(folder.parent_path());
            if (folderLink) {
                fs::create_directory_symlink(elsewhere.Path(), folder);
            } else {
                fs::create_directories(folder);
                // Nothing named "new" exists outside, so a writer that followed the dangling link
                // would create it there.
                fs::create_symlink(link == File ? outside : elsewhere.Path() / "new", folder / c.file);
            }
            FolderWatch watch(elsewhere.Path());
            qwtest::LogCapture logCapture;
            // The removal row expects success for a linked or dangling file, where the link itself
            // goes, but failure for a linked folder, where the file named is really the one
            // outside.
            const bool linkGoes = c.takesALink && !folderLink;
            EXPECT_EQ(c.run(), linkGoes);
            const std::string out = logCapture.Take();
            // Has to precede the Read below, which opens the outside file and would raise events
            // of its own.
            EXPECT_EQ(watch.Take(), 0) << out;
            EXPECT_EQ(elsewhere.Read(c.file), kJson);
            EXPECT_FALSE(fs::exists(elsewhere.Path() / "new"));
            // symlink_status does not follow the link, so a dangling one still counts as present;
            // after a removal the path is not found and this gives false.
            EXPECT_EQ(fs::is_symlink(fs::symlink_status(folderLink ? folder : folder / c.file)), !linkGoes);
        }
    }
}
