// Every content loader fed malformed versions of a shipped file: a deep nest, a truncated file, each
// value replaced by each other JSON type, and names that lead out of their folder. None may crash or
// throw; each says what it could not read, and the good parts still load.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/pointer.h>
#include <rapidjson/writer.h>

#include "SceneFixture.h"
#include "core/QWOptions.h"
#include "graphics/Animator.h"
#include "graphics/QWShaderManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSourceFile.h"
#include "scene/QWSceneManager.h"
#include "scene/ScenePackage.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"

namespace fs = std::filesystem;
using namespace scenetest;

namespace {

// The shipped content, copied into a temporary working folder.
class ContentLoaders : public qwtest::GLTest {
protected:
    // The base fixture goes first, then the content is laid out in the temporary folder, so the
    // tests can overwrite files without touching the source tree.
    void SetUp() override {
        qwtest::GLTest::SetUp();
        const fs::path shipped = fs::path(qwtest::SourceDir()) / "Data";
        // The copy is recursive because layers and packages lie in subfolders of Scenes. Files
        // already present in the temporary folder are overwritten instead of making the copy fail.
        for (const char* folder : {"Scenes", "Objects", "Spritesources", "Animations"})
            fs::copy(shipped / folder, world.dir.Path() / "Data" / folder,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // The whole shader list, but only one program to build: the others have no description.
        for (const char* file :
             {"Shaders/paths.json", "Shaders/default.json", "Shaders/Data/defaultV.glsl", "Shaders/Data/defaultF.glsl"})
            Write(std::string("Data/") + file, fs::exists(shipped / file) ? ReadShipped(shipped / file) : "");
    }
    // Runs while the fixture's members still exist, so the sheets are shut down before the engine
    // that holds them is destroyed.
    void TearDown() override { sheets.Shutdown(); }

    // Binary mode keeps the bytes as they are, without newline translation. A file that cannot be
    // opened gives an empty string.
    static std::string ReadShipped(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Paths are relative to the temporary folder, the same form that Loader::file uses.
    std::string Read(const std::string& file) const { return world.dir.Read(file); }
    void Write(const std::string& file, const std::string& text) const { world.dir.Write(file, text); }

    // Must be declared before sheets, whose initialiser already uses the engine inside it.
    SceneWorld world;
    QWSpriteSourceManager& sheets = world.engine.Add<QWSpriteSourceManager>();
};

// Entities of the store that hold at least one component.
size_t FilledEntities(ECS& ecs) {
    size_t count = 0;
    // An entity that was created but lost all its components adds 0, so a bare id does not pass
    // for loaded content.
    for (const auto& [id, types] : ecs.EManager().ID())
        count += types.empty() ? 0 : 1;
    return count;
}

// Layers of the first level that hold at least one entity with a component, as the scene manager
// loads them.
size_t FilledLayersOfLevelOne() {
    // A new manager for each call means that nothing loaded from an earlier version of the files
    // can be counted again.
    QWSceneManager scenes;
    scenes.Init();
    scenes.LoadScene("Level One");
    // Counts layers, not entities: a layer with ten filled entities adds 1. That matches the
    // package's list, where one element is one layer.
    size_t count = 0;
    for (Scene* scene : scenes.GetSceneList())
        count += FilledEntities(*scene->GetECS()) != 0 ? 1 : 0;
    // The layers are counted before this call, while the scenes are still loaded.
    scenes.Shutdown();
    return count;
}

// Describes one loader to the tests, which overwrite its file, call run and compare the number of
// good parts with that of the shipped file.
struct Loader {
    const char* name;
    const char* file;               // the shipped file, read by the loader at the same place below the working folder
    // Left empty when the file has no such array; the test of replaced values then checks only
    // that nothing is thrown.
    const char* parts;              // pointer to the array whose elements are the loader's parts
    // Each pointer has to lead to a string in the shipped file. An empty list leaves the loader
    // out of the test of refused names.
    std::vector<const char*> names; // pointers to values that name other files
    // May not exceed the shipped file's count of good parts, since it is subtracted from that
    // unsigned number. It is 0 where a part survives without the file it names.
    size_t lostToNames;             // good parts lost once those names are refused
    // Has to read the file afresh on each call, because the tests change it between calls.
    std::function<size_t()> run;    // runs the real loader; how many good parts it loaded
};

// Also called while the parameterised tests are being set up, before a fixture exists, so building
// the list must not touch files or the engine; only the run functions do. A loader's position here
// is its test parameter.
std::vector<Loader> Loaders() {
    return {
        {"package list",
         "Data/Scenes/paths.json",
         "/list",
         {"/list/0/path", "/list/1/path"},
         2,
         [] { return ScenePackage::ReadPackageList().size(); }},
        {"package",
         "Data/Scenes/ScenePkg/Level One.scene",
         "/list",
         {"/list/0/path", "/list/1/path"},
         2,
         [] { return FilledLayersOfLevelOne(); }},
        // The player and the crate keep their own Transform.
        {"layer",
         "Data/Scenes/Layers/Level One Field.qws",
         "/list",
         {"/list/0/archetype", "/list/1/archetype"},
         0,
         [] {
             // Reads the layer directly, without a package or scene manager, so the count is of
             // this file's entities alone.
             Scene layer;
             Report unread;
             layer.SceneDeserialize("Level One Field", false, unread);
             return FilledEntities(*layer.GetECS());
         }},
        {"archetype",
         "Data/Objects/Player.json",
         "/components",
         {"/components/1/SpriteSources", "/components/3/filename/0"},
         0,
         [] {
             Scene layer;
             Entity player(layer.GetECS()->EManager().Create(), "Player", layer.GetECS());
             player.Read(layer.GetECS(), layer.GetArchetypeECS(), "Player");
             // Counts the component types the store lists for this one entity, which corresponds
             // to the elements of the archetype's components array.
             return layer.GetECS()->EManager().Components(player.ID()).size();
         }},
        {"sprite source",
         "Data/Spritesources/Player.json",
         "/SpriteSource",
         {"/SpriteSource/0/Texture"},
         1,
         [] {
             std::unordered_map<std::string, SpriteSourceEntry> entries;
             std::string entry;
             Report report;
             SpriteSourceFile::Read("Player", entries, entry, report);
             // An entry can be present without a sheet, so the size of the map would count too
             // much; only entries with a sheet are good.
             size_t good = 0;
             for (const auto& [name, sheet] : entries)
                 good += sheet.sheet != nullptr ? 1 : 0;
             return good;
         }},
        {"animation",
         "Data/Animations/Player.json",
         "/Animation",
         {},
         0,
         [] {
             Animator animator(1);
             animator.ResetAnimator("Player");
             // Cycles are grouped by sheet, so the good parts are the sum over all groups.
             size_t good = 0;
             for (const auto& [sheet, cycles] : animator.Animations())
                 good += cycles.size();
             return good;
         }},
        {"shader list",
         "Data/Shaders/paths.json",
         "/list",
         {"/list/0/path", "/list/1/path", "/list/2/path"},
         3,
         [] {
             QWShaderManager shaders;
             shaders.Init();
             // Taken before Shutdown, while the list is still filled.
             const size_t good = shaders.GetShaderList().size();
             shaders.Shutdown();
             return good;
         }},
        {"shader description",
         "Data/Shaders/default.json",
         "",
         {"/vertex", "/fragment"},
         2,
         [] {
             Shader shader;
             shader.Read("default");
             // OpenGL leaves this variable alone when the program id is invalid, so a shader that
             // failed to build counts as 0. The intact description gives 2, one vertex and one
             // fragment shader.
             GLint attached = 0;
             glGetProgramiv(shader.GetID(), GL_ATTACHED_SHADERS, &attached);
             return static_cast<size_t>(attached);
         }},
    };
}

std::string Text(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// Pointers to every value of the document, the root ("") first.
// A key as a JSON Pointer token: "~" and "/" (as in "ManaGain/Second") are escaped.
std::string Token(const std::string& key) {
    // Escaping one character at a time keeps the two rules apart: "ManaGain/Second" becomes
    // "ManaGain~1Second". Replacing "/" first and "~" afterwards over the whole string would turn
    // that "~1" into "~01".
    std::string token;
    for (char c : key)
        token += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
    return token;
}

// Containers are listed before their contents: {"list": [{"path": "a"}]} gives "", "/list",
// "/list/0" and "/list/0/path".
void Pointers(const rapidjson::Value& value, const std::string& at, std::vector<std::string>& out) {
    out.push_back(at);
    if (value.IsObject())
        for (const auto& member : value.GetObject())
            Pointers(member.value, at + "/" + Token(member.name.GetString()), out);
    if (value.IsArray())
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
            Pointers(value[i], at + "/" + std::to_string(i), out);
}

// The shipped text with the value at `pointer` replaced by `replacement` (JSON text).
std::string Replaced(const std::string& shipped, const std::string& pointer, const std::string& replacement) {
    rapidjson::Document doc;
    doc.Parse(shipped.c_str());
    // Shares the allocator of doc, because the parsed value becomes part of doc and its memory has
    // to live as long.
    rapidjson::Document value(&doc.GetAllocator());
    value.Parse(replacement.c_str());
    // The empty pointer is the root, so the replacement becomes the entire file.
    if (pointer.empty())
        return replacement;
    rapidjson::Pointer(pointer.c_str()).Set(doc, value);
    return Text(doc);
}

struct LoadRun {
    // Stays 0 when the loader throws, as the assignment in Load is then never reached.
    size_t good = 0;
    std::string out;
    bool threw = false;
};

LoadRun Load(const Loader& loader) {
    LoadRun run;
    // Starts before the loader runs and is read after the catch, so the lines logged ahead of an
    // exception are kept too.
    qwtest::LogCapture logCapture;
    try {
        run.good = loader.run();
    } catch (...) {
        // The exception becomes a result instead of ending the test, so the remaining cases still
        // run.
        run.threw = true;
    }
    run.out = logCapture.Take();
    return run;
}

} // namespace

TEST_F(ContentLoaders, BrokenFilesAreSkippedWithALineNamingThem) {
    for (const Loader& loader : Loaders()) {
        SCOPED_TRACE(loader.name);
        const std::string shipped = Read(loader.file);
        const LoadRun fine = Load(loader);
        // Without a good part from the intact file, the zeros expected below would prove nothing.
        ASSERT_GT(fine.good, 0u) << fine.out;

        // The first text is well-formed JSON whose only trouble is its depth; the others are not
        // complete documents. The truncated one keeps the first half of the shipped bytes.
        const struct {
            const char* what;
            std::string text;
        } broken[] = {{"100,000-deep nest", std::string(100000, '[') + std::string(100000, ']')},
                      {"100,000-deep objects", std::string(100000, '{')},
                      {"truncated", shipped.substr(0, shipped.size() / 2)},
                      {"empty", ""}};
        for (const auto& b : broken) {
            SCOPED_TRACE(b.what);
            Write(loader.file, b.text);
            const LoadRun run = Load(loader);
            EXPECT_FALSE(run.threw);
            // Nothing may be kept from a broken file, not even parts that stand whole before the
            // place where it is cut off.
            EXPECT_EQ(run.good, 0u);
            EXPECT_NE(run.out.find(loader.file), std::string::npos) << run.out;
        }
        // Loaders read one another's files, so each is put back before the next loader has its
        // turn.
        Write(loader.file, shipped);
    }
}

// One test per loader: some loaders take a while per file.
class EveryLoader : public ContentLoaders, public testing::WithParamInterface<size_t> {};

TEST_P(EveryLoader, ValuesOfEveryOtherTypeLeaveTheOtherPartsLoaded) {
    // One sample for each JSON type, with false standing for both flags.
    const std::vector<std::string> replacements = {"null", "false", "7", "\"x\"", "[]", "{}"};
    size_t runs = 0;
    {
        const Loader loader = Loaders()[GetParam()];
        const std::string shipped = Read(loader.file);
        const size_t baseline = Load(loader).good;
        rapidjson::Document doc;
        doc.Parse(shipped.c_str());
        ASSERT_FALSE(doc.HasParseError());
        std::vector<std::string> pointers;
        Pointers(doc, "", pointers);
        // With "/list" as the array, "/list/0" and "/list/0/path" lie inside a part, but "/list"
        // itself does not: replacing the whole array may lose every part.
        const std::string parts = loader.parts;
        for (const std::string& pointer : pointers) {
            const rapidjson::Value* original = rapidjson::Pointer(pointer.c_str()).Get(doc);
            // Fails if the escaping in Token and the pointer parser disagree about a key.
            ASSERT_NE(original, nullptr) << pointer;
            // One bad value costs at most the part that holds it.
            const bool insidePart = !parts.empty() && pointer.size() > parts.size() + 1 &&
                                    pointer.compare(0, parts.size() + 1, parts + "/") == 0;
            for (const std::string& replacement : replacements) {
                rapidjson::Document probe;
                probe.Parse(replacement.c_str());
                // RapidJSON gives true and false separate types, so flags need the extra test. One
                // of the six samples always matches the original's type, which leaves five runs
                // for each value.
                if (probe.GetType() == original->GetType() || (probe.IsBool() && original->IsBool()))
                    continue;
                SCOPED_TRACE(pointer + " = " + replacement);
                // Starts from the shipped text each time, so exactly one value is wrong in any
                // run.
                Write(loader.file, Replaced(shipped, pointer, replacement));
                const LoadRun run = Load(loader);
                ++runs;
                EXPECT_FALSE(run.threw);
                if (insidePart) {
                    // The 1 is added on the left because baseline is unsigned and baseline - 1
                    // would wrap at 0. With a baseline of 5, a count of 4 passes and 3 fails.
                    EXPECT_GE(run.good + 1, baseline) << run.out;
                }
            }
        }
        Write(loader.file, shipped);
    }
    // At five runs for each value, this takes at least three values in the file, so a document
    // that yields hardly any pointers cannot pass unnoticed.
    EXPECT_GT(runs, 10u);
}

// The end of the range is exclusive, so the parameters are exactly the valid indexes into
// Loaders().
INSTANTIATE_TEST_SUITE_P(ContentLoaders, EveryLoader, testing::Range<size_t>(0, Loaders().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                             std::string name = Loaders()[info.param].name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names: "package list" becomes "package_list".
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(ContentLoaders, NamesThatLeaveTheirFolderAreRefused) {
    for (const Loader& loader : Loaders()) {
        if (loader.names.empty())
            continue;
        SCOPED_TRACE(loader.name);
        const std::string shipped = Read(loader.file);
        const size_t baseline = Load(loader).good;
        // Keeps the unsigned subtraction below from wrapping.
        ASSERT_GE(baseline, loader.lostToNames);
        rapidjson::Document doc;
        doc.Parse(shipped.c_str());
        std::vector<std::string> refused;
        for (const char* pointer : loader.names) {
            rapidjson::Value* value = rapidjson::Pointer(pointer).Get(doc);
            // Stops the test when the shipped file no longer has a name at this place, since there
            // would be nothing to refuse.
            ASSERT_TRUE(value != nullptr && value->IsString()) << pointer;
            refused.push_back("../" + std::string(value->GetString()));
            // Passing the allocator makes the document copy the text, so it stays valid when the
            // vector grows and moves its strings.
            value->SetString(refused.back().c_str(), doc.GetAllocator());
        }
        // Decoys one folder up: a loader that followed the name would load them.
        for (const fs::path& folder :
             {fs::path("Data/Scenes/ScenePkg"), fs::path("Data/Scenes/Layers"), fs::path("Data/Objects"),
              fs::path("Data/Spritesources"), fs::path("Data/Animations"), fs::path("Data/Shaders"),
              fs::path("Data/Shaders/Data")})
            for (const auto& file : fs::directory_iterator(world.dir.Path() / folder))
                if (file.is_regular_file())
                    fs::copy_file(file.path(), file.path().parent_path().parent_path() / file.path().filename(),
                                  fs::copy_options::skip_existing);
        // Written only after the decoys were copied, so a decoy of this file holds the shipped
        // text. For example, Data/Objects/Player.json has its copy at Data/Player.json, where
        // "../Player" would lead.
        Write(loader.file, Text(doc));
        const LoadRun run = Load(loader);
        EXPECT_FALSE(run.threw);
        // The match is exact, so following a name to its decoy fails as well as losing too much.
        // Where lostToNames is 0 the count cannot tell these apart, and the log check below
        // decides.
        EXPECT_EQ(run.good, baseline - loader.lostToNames) << run.out;
        for (const std::string& name : refused)
            EXPECT_NE(run.out.find(name), std::string::npos) << name << " in:\n" << run.out;
        Write(loader.file, shipped);
    }
}

// The volume comes before the nest in the text, so a reader that applied values while still
// parsing would already have changed it. A refused text has to leave the options as they were.
TEST_F(ContentLoaders, OptionsTextNestedTooDeepIsRefused) {
    QWOptions options;
    const float volume = options.volumeMusic;
    EXPECT_FALSE(options.ReadText(R"({"volumeMusic": 0.1, "x": )" + std::string(100000, '[')));
    EXPECT_EQ(options.volumeMusic, volume);
}
