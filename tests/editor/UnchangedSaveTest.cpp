#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "ShippedEditorFixture.h"
#include "core/JsonHelper.h"
#include "platform/MessageBox.h"
#include "ecs/ComponentTypes.h"
#include "editor/ExitGuard.h"
#include "graphics/Sprite.h"
#include "support/LogCapture.h"
#include "support/ShippedLevel.h"

using edtest::ShippedEditorTest;

namespace {

// Frames of the editor as it shows a package while editing: the scene manager's update (the layers
// update and draw with the clock frozen), then the editor's own frame.
constexpr int kShownFrames = 180;

class ShownLevel : public ShippedEditorTest {
protected:
    void Show(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            editor.scenes.Update();
            Frame();
        }
    }
};

class ShownAndSaved : public ShownLevel, public ::testing::WithParamInterface<const char*> {};

std::string Compact(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

} // namespace

// A shipped package opened in the editor and shown for a while, then closed and saved without an
// edit: the editor closes without asking, and "Save Scene" leaves every layer file, the package file
// and the package list byte for byte as shipped.
TEST_P(ShownAndSaved, ChangesNoByteOfTheShippedFiles) {
    const std::string package = GetParam();
    const std::string out = Open(package);
    ASSERT_EQ(editor.scenes.GetCurrent(), package) << out;
    Show(kShownFrames);

    std::vector<std::string> files = {PackageFile(package), "Data/Scenes/paths.json"};
    for (const std::string& layer : LayerNames())
        files.push_back(LayerFile(layer));
    ASSERT_GT(files.size(), 2u);

    qwtest::LogCapture logCapture;
    EXPECT_TRUE(editor.layer.MayClose());
    EXPECT_EQ(Questions(), 0u) << (QWMessageBoxRecord().empty() ? "" : QWMessageBoxRecord().back().text);
    Press("Scene Hierarchy", {}, "Save Scene");
    const std::string saved = logCapture.Take();
    EXPECT_EQ(saved.find("not saved:"), std::string::npos) << saved;

    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::string shipped = qwtest::ShippedText(file);
        ASSERT_FALSE(shipped.empty());
        EXPECT_EQ(FileText(file), shipped);
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedPackages, ShownAndSaved, ::testing::ValuesIn(qwtest::ShippedPackages()),
                         qwtest::PackageTestName);

namespace {

class OneFieldEdited : public ShownLevel {};

} // namespace

// Level One's field layer, shown for a while, with one value edited in the "Components" window (the
// crate's sprite alpha, which its archetype gives): closing asks, and once saved with Ctrl+S the file
// differs from the shipped one only in that the crate now lists its sprite.
TEST_F(OneFieldEdited, OnlyThatComponentIsAddedToTheLayerFile) {
    const std::string field = LayerFile("Level One Field");
    Open("Level One");
    Show(kShownFrames);
    Scene* layer = editor.scenes.GetScene("Level One Field");
    ASSERT_NE(layer, nullptr);
    ECS& store = *layer->GetECS();
    const unsigned crate = store.EManager().GetIDByName("Crate");
    ASSERT_NE(crate, 0u);

    editor.Host().mSelectedLayerName = "Level One Field";
    editor.Host().mSelectedLayer = layer;
    editor.Host().mSelectedEntity = crate;
    Frame();
    ImGui::SetWindowPos("Components", ImVec2(0.0f, 600.0f));
    ImGui::SetWindowSize("Components", ImVec2(900.0f, 340.0f));
    ImGui::SetWindowFocus("Components");
    Frame();
    ImGui::SetWindowFocus("Components");
    TypeInto(FieldId("Components", "Sprite", "##alpha"), "0.5", true);
    ImGui::ClearActiveID();
    Show(10);
    ASSERT_FLOAT_EQ(store.GetComponent<Sprite>(crate).Alpha(), 0.5f);

    EXPECT_FALSE(editor.layer.MayClose());
    EXPECT_EQ(Questions(), 1u);
    Answer("Cancel");

    editor.Host().mSelectedLayerName = "Level One Field";
    SaveWithCtrlS();

    // Saved: closing asks nothing more.
    EXPECT_TRUE(editor.layer.MayClose());
    EXPECT_EQ(Questions(), 1u);

    const std::string shippedText = qwtest::ShippedText(field);
    const std::string savedText = FileText(field);
    ASSERT_NE(savedText, shippedText) << "the edit was saved";
    EXPECT_LT(savedText.size(), shippedText.size() + 1200) << "only one component was added";
    rapidjson::Document shipped, saved;
    shipped.Parse(shippedText.c_str());
    saved.Parse(savedText.c_str());
    ASSERT_FALSE(shipped.HasParseError() || saved.HasParseError());
    const rapidjson::Value& before = shipped["list"];
    const rapidjson::Value& after = saved["list"];
    ASSERT_EQ(before.Size(), after.Size());
    for (rapidjson::SizeType i = 0; i < before.Size(); ++i) {
        const std::string name = JsonHelper::GetString(before[i], "name");
        SCOPED_TRACE(name);
        if (name != "Crate") {
            EXPECT_EQ(Compact(after[i]), Compact(before[i]));
            continue;
        }
        const rapidjson::Value& was = before[i]["components"];
        const rapidjson::Value& now = after[i]["components"];
        ASSERT_EQ(now.Size(), was.Size() + 1);
        std::vector<std::string> added;
        for (const rapidjson::Value& component : now.GetArray()) {
            bool old = false;
            for (const rapidjson::Value& other : was.GetArray())
                old = old || Compact(other) == Compact(component);
            if (!old)
                added.push_back(Compact(component));
        }
        ASSERT_EQ(added.size(), 1u);
        rapidjson::Document sprite;
        sprite.Parse(added.front().c_str());
        EXPECT_EQ(JsonHelper::GetString(sprite, "type"), "Sprite");
        EXPECT_DOUBLE_EQ(JsonHelper::GetDouble(sprite, "Alpha"), 0.5);
    }
}
