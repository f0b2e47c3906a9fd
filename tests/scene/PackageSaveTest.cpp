/*
 * Checks how saving a package builds, compares and writes the text of its layers, and what it
 * reports when it refuses. A counting component writer in each layer reveals how often a text was
 * built, and the files on disk are compared with a freshly written text. The second test spoils
 * two layers and compares the report with the log.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "scene/PackageSave.h"
#include "scene/QWSceneManager.h"
#include "support/LogCapture.h"

using namespace scenetest;

namespace {

constexpr const char* kLayers[] = {"Field", "Menu", "HUD"};

// A package of three layers, each holding an entity with a "Counted" component whose writer counts,
// per layer store, how often a layer text was built.
struct CountedPackage {
    // The files must exist before Init loads the package. The writer captures this, so the object
    // must stay where it is.
    CountedPackage() {
        world.dir.Write("Data/Scenes/paths.json", R"({"list": [{"path": "Pkg"}]})");
        world.dir.Write("Data/Scenes/ScenePkg/Pkg.scene",
                        R"({"list": [{"path": "Field", "active": 1}, {"path": "Menu"}, {"path": "HUD"}]})");
        for (const char* name : kLayers)
            world.Layer(name, R"({"list": []})");
        world.factory.AddComponentWriteFunction("Counted",
                                                [this](Writer* writer, PrettyWriter& json, unsigned, unsigned) {
                                                    // The key is the store being written, the same
                                                    // pointer GetECS returns, so builds are counted per
                                                    // layer.
                                                    ++builds[writer->first];
                                                    json.StartObject();
                                                    json.Key("type");
                                                    json.String("Counted");
                                                    json.EndObject();
                                                });
        manager.Init();
        // Added after loading, so at first each layer differs from its empty file on disk.
        for (Scene* layer : manager.GetSceneList())
            layer->GetECS()->EManager().Add(layer->GetECS()->EManager().Create(), "Counter", "Counted");
    }
    ~CountedPackage() { manager.Shutdown(); }

    std::vector<Scene*> Layers(const std::vector<std::string>& names) {
        std::vector<Scene*> layers;
        for (const std::string& name : names)
            layers.push_back(manager.GetScene(name));
        return layers;
    }

    // Declared before the manager so that it is destroyed after it.
    SceneWorld world;
    QWSceneManager manager;
    std::map<const ECS*, int> builds;
};

} // namespace

// A save builds each layer's text once, whether the layer was chosen, changed since its file was
// written, or neither, and writes that text.
TEST(PackageSaving, EachLayerTextIsBuiltOncePerSave) {
    struct Case {
        const char* what;
        bool savedBefore;
        std::vector<std::string> chosen;
        std::vector<std::string> edited;
    };
    const Case kCases[] = {
        {"every layer chosen, none on disk as it is", false, {"Field", "Menu", "HUD"}, {}},
        {"one chosen, one other edited, one as on disk", true, {"Field"}, {"Menu"}},
        {"the edited layer chosen", true, {"Menu"}, {"Menu"}},
        {"none chosen, none edited", true, {}, {}},
    };
    for (const Case& c : kCases) {
        // A new package per case keeps files and counts from carrying over.
        CountedPackage package;
        Report report;
        // This first save brings all three files up to date, so afterwards only the edited layers
        // differ from disk.
        if (c.savedBefore) {
            ASSERT_TRUE(package.manager.Saving().SaveLayers(package.manager.GetSceneList(), report)) << c.what;
        }
        for (const std::string& name : c.edited) {
            EntityManager& entities = package.manager.GetScene(name)->GetECS()->EManager();
            entities.UpdateName(entities.GetIDByName("Counter"), "Counter Edited");
        }
        package.builds.clear();

        EXPECT_TRUE(package.manager.Saving().SaveLayers(package.Layers(c.chosen), report)) << c.what;

        for (const char* name : kLayers) {
            Scene& layer = *package.manager.GetScene(name);
            // A layer neither chosen nor edited is still built once. A layer never built would
            // read as 0, since the lookup inserts a zero.
            EXPECT_EQ(package.builds[layer.GetECS()], 1) << c.what << ": " << name;
            std::string text;
            Report reason;
            // WriteText runs the counting writer too, so the count has to be checked before this
            // call.
            ASSERT_TRUE(layer.WriteText(text, reason)) << reason.Text();
            // Holds for layers that were not chosen as well: with Field chosen and Menu edited,
            // Menu's file must carry the new name.
            EXPECT_EQ(package.world.LayerText(name), text) << c.what << ": " << name;
        }
    }
}

// A save refused for several reasons keeps every line it wrote, in the order written, for the
// editor's console.
TEST(PackageSaving, ARefusedSaveKeepsEveryLineItWrote) {
    CountedPackage package;
    package.manager.GetScene("Menu")->SetLoaded(false);
    package.manager.GetScene("HUD")->AddName("a/HUD");
    // Starts after the package is set up, so the log holds only the lines of the refused save.
    qwtest::LogCapture logCapture;
    Report report;
    EXPECT_FALSE(package.manager.Saving().SaveLayers(package.manager.GetSceneList(), report));
    const std::string out = logCapture.Take();
    // The report has no newline after its last line while the log does, hence the one added here.
    EXPECT_EQ(report.Text() + "\n", out);
    // One line for the layer marked as not loaded, one for the name with a slash and one for the
    // package: the save doesn't stop at the first problem.
    for (const char* line : {"Layer not saved: ./Data/Scenes/Layers/Menu.qws did not load",
                             "Layer not saved: invalid layer name \"a/HUD\"", "Package not saved: it would name"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}
