/*
 * Drives the settings windows of the particle editor through their widgets and checks the effect
 * on one emitter. Each test starts with a new, selected emitter; it finds widgets by hashing their
 * labels with the ids of the scopes around them, steps frames so that the panel reacts, and then
 * reads the emitter's data. The tests cover restarts after an edit, the file pickers, opening a
 * shader's source through an outside program, and the fields that go with each shape. Edits within
 * a test pile up on the same emitter, so later checks can rest on earlier ones.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "ParticleEditorFixture.h"
#include "editor/FileOpener.h"
#include "graphics/SpriteSource.h"
#include "particles/TransformMod.h"
#include "support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

using ptest::ParticleEditorTest;

// The emitter of a fresh "Add Emitter", selected, with "Extra Settings" placed clear of the others.
class ParticleSettingsTest : public ParticleEditorTest {
protected:
    void SetUp() override {
        ParticleEditorTest::SetUp();
        id = AddEmitter();
        Panel().Select(id);
        // The window has to be drawn once before it can be placed: ImGui's setters by window name
        // do nothing for a window it does not know yet.
        Frame();
        Place("Extra Settings", ImVec2(1500.0f, 60.0f), ImVec2(420.0f, 1000.0f));
        Frame();
    }
    ParticleEmitter& Emitter() { return Store().GetComponent<ParticleEmitter>(id); }
    // Whether the widget of the window is drawn.
    bool Shown(const char* window, ImGuiID item) {
        // Gives the id keyboard focus and runs a frame. ImGui marks the focused id alive only if a
        // widget with that id is submitted, so an id left over from a hidden field gives false.
        ImGuiWindow* found = ImGui::FindWindowByName(window);
        ImGui::FocusWindow(found);
        ImGui::SetFocusID(item, found);
        Frame();
        return ImGui::GetCurrentContext()->NavIdIsAlive;
    }
    // Chooses `item` of the combo `combo` of the window (an id inside the window's own scope).
    void Choose(const char* window, ImGuiID combo, const char* item) {
        // The press leaves the combo's popup on top of the popup stack, and the ids of its items
        // are hashed from that popup's window. A failed ASSERT here leaves only this helper, not
        // the test that called it.
        Press(window, combo);
        ImGuiContext& g = *ImGui::GetCurrentContext();
        ASSERT_FALSE(g.OpenPopupStack.empty()) << item;
        ImGui::ActivateItem(ImHashStr(item, 0, g.OpenPopupStack.back().Window->ID));
        Frame();
        Frame();
    }

    unsigned id = 0;
};

// A restart makes a new pool, every slot able to live again.
bool Restarted(const ParticleEmitter& emitter) {
    // Tells a restart only if the caller has disabled the slots beforehand, as the loop over the
    // cases does; one enabled slot is then proof of a new pool. An empty pool counts as not
    // restarted.
    for (const Particle& particle : emitter.GetSettings().ParticlePool)
        if (particle.enabled)
            return true;
    return false;
}

} // namespace

TEST_F(ParticleSettingsTest, EmitterAndSpriteSettingsRestartTheEmitterWhereTheyShould) {
    struct Case {
        const char* field;
        const char* typed;  // typed into the field, or null
        const char* chosen; // chosen from the combo, or null (a check box is pressed)
        bool restarts;
    };
    const Case cases[] = {
        {"##EmmitRate", "12", nullptr, false},      {"##MaxParticles", "30", nullptr, true},
        {"##Burst", nullptr, nullptr, true},        {"##UILayer", "2", nullptr, true},
        {"##Transparent", nullptr, nullptr, false}, {"##DO", nullptr, "FOREGROUND", true},
    };
    for (const Case& c : cases) {
        // Slots that cannot live again until the emitter starts anew.
        for (Particle& particle : Emitter().GetSettings().ParticlePool)
            particle.enabled = false;
        const ImGuiID field = ItemId("Extra Settings", c.field);
        // The filled member picks the way to drive the widget: "##MaxParticles" is typed into,
        // "##DO" is chosen from, and "##Burst", with both null, is pressed.
        if (c.typed != nullptr)
            Type("Extra Settings", c.field, c.typed);
        else if (c.chosen != nullptr)
            Choose("Extra Settings", field, c.chosen);
        else
            Press("Extra Settings", field);
        EXPECT_EQ(Restarted(Emitter()), c.restarts) << c.field;
    }
    const EmitterData& settings = Emitter().GetSettings();
    EXPECT_EQ(settings.EmitRate, 12.0f);
    EXPECT_EQ(settings.MaxParticles, 30);
    EXPECT_TRUE(settings.Burst);
    EXPECT_EQ(settings.UILayer, 2);
    EXPECT_EQ(Emitter().GetSprite().DrawOrder, 2);

    // The cycle fields start their counters over.
    EmitterData& running = Emitter().GetSettings();
    // Set above the new cooldown of 3, so that the check below can tell a timer started over from
    // one left alone.
    running.CooldownTimer = 5.0f;
    Type("Extra Settings", "##EmitCycleCooldown", "3");
    EXPECT_EQ(running.EmitCooldown, 3.0f);
    // Started over from 0, the emitter emitted and waits one new cooldown at most.
    EXPECT_LE(running.CooldownTimer, 3.0f);
    // Any count but 0 would do; it makes the 0 expected below the work of the edit.
    running.CycleCount = 4;
    Type("Extra Settings", "##EmitCycleLimit", "9");
    EXPECT_EQ(running.EmitLimit, 9);
    EXPECT_EQ(running.CycleCount, 0);
}

TEST_F(ParticleSettingsTest, SpriteAndTexturePickersTakeTheNameOfTheChosenFile) {
    // The dot inside the name matters: only the last extension may be dropped, giving "Smoke.v2"
    // and not "Smoke". The texture is named "Smoke" in the data, which keeps the two apart in the
    // checks.
    editor.dir.Write("Data/ParticleSprites/Smoke.v2.json",
                     R"({"Texture": "Smoke", "Rows": 2, "Cols": 3, "FrameIndex": 4})");
    ImGuiWindow* extra = ImGui::FindWindowByName("Extra Settings");
    // The button's label is the name of the sprite in use, hashed inside the "SpriteDataSource"
    // scope, so this id fits only until another sprite is chosen.
    const ImGuiID spriteButton = ImHashStr("TemplateParticleSprite", 0, ImHashStr("SpriteDataSource", 0, extra->ID));
    Press("Extra Settings", spriteButton);
    ASSERT_TRUE(Panel().Picker().IsOpen());
    EXPECT_EQ(Panel().Picking(), ParticleEditorPannel::Pick::SpriteFile);
    EXPECT_EQ(Panel().Picker().Entries(), (std::vector<std::string>{"Smoke.v2.json", "TemplateParticleSprite.json"}));
    // Choosing only hands the picker a path; the frame after it lets the panel apply the choice to
    // the emitter.
    Panel().Picker().Choose((editor.dir.Path() / "Data/ParticleSprites/Smoke.v2.json").string());
    Frame();
    EXPECT_EQ(Emitter().GetSpriteFilename(), "Smoke.v2");
    EXPECT_EQ(Emitter().GetSprite().Texture, "Smoke");
    EXPECT_EQ(Emitter().GetSprite().Rows, 2);
    EXPECT_EQ(Emitter().GetSprite().Cols, 3);
    EXPECT_EQ(Emitter().GetSprite().FrameIndex, 4);

    editor.dir.Write("Data/Textures/Embers.big.png", "");
    Press("Extra Settings", "##Texture");
    ASSERT_TRUE(Panel().Picker().IsOpen());
    EXPECT_EQ(Panel().Picking(), ParticleEditorPannel::Pick::Texture);
    Panel().Picker().Choose((editor.dir.Path() / "Data/Textures/Embers.big.png").string());
    Frame();
    const SpriteData& sprite = Emitter().GetSprite();
    EXPECT_EQ(sprite.Texture, "Embers.big");
    // The sheet keeps its columns and rows.
    ASSERT_NE(sprite.Source, nullptr);
    EXPECT_EQ(sprite.Source->GetName(), "Embers.big");
    // The 3 columns and 2 rows come from the Smoke.v2 sprite chosen above, so this half of the
    // test depends on the first.
    EXPECT_EQ(sprite.Source->GetCols(), 3);
    EXPECT_EQ(sprite.Source->GetRows(), 2);
}

TEST_F(ParticleSettingsTest, OpenSourceOpensTheShadersFragmentFileAndRefusesAPath) {
    const fs::path opened = editor.dir.Path() / "opened.txt";
    // Stands in for the program that opens files: it writes its first argument to opened.txt with
    // no newline, so the text read back is exactly the path.
    const fs::path opener =
        editor.dir.Write("opener.sh", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + opened.string() + "\"\n");
    fs::permissions(opener, fs::perms::owner_all);
    FileOpener::SetProgram(opener.string());
    Press("Extra Settings", "Open Source");
    // Waits at most 200 times 10 ms, about two seconds, for the launched script to end. Pending is
    // also 0 if nothing was launched, which is why the file is checked as well.
    for (int wait = 0; wait < 200 && FileOpener::Pending() != 0; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        FileOpener::Poll();
    }
    EXPECT_EQ(FileOpener::Pending(), 0u);
    ASSERT_TRUE(fs::exists(opened));
    const fs::path path(Read("opened.txt"));
    EXPECT_TRUE(path.is_absolute());
    // Both sides are resolved first, since the same file can be spelled differently through links
    // or dot segments.
    EXPECT_EQ(fs::weakly_canonical(path), fs::weakly_canonical(editor.dir.Path() / "Data/Shaders/Data/defaultF.glsl"));

    // A shader name that leaves the folder launches nothing.
    fs::remove(opened);
    Emitter().GetSettings().ShaderName = "../../secret";
    qwtest::LogCapture logCapture;
    Press("Extra Settings", "Open Source");
    const std::string out = logCapture.Take();
    EXPECT_EQ(FileOpener::Pending(), 0u);
    EXPECT_FALSE(fs::exists(opened));
    EXPECT_NE(out.find("../../secret"), std::string::npos) << out;
    FileOpener::SetProgram("");
}

TEST_F(ParticleSettingsTest, TheShapeComboSetsTheTypeAndShowsOnlyItsFields) {
    // Leaves the new TransformMod as the only component, which makes index 0 and the cast further
    // down right.
    Emitter().ClearParticleComponents();
    Emitter().AddParticleComponent(new TransformMod());
    Frame();
    ImGuiWindow* window = ImGui::FindWindowByName("Emitter Settings");
    // Rebuilds the id scope of the first component: ImGui hashes an integer id from its bytes,
    // seeded with the window's id.
    const int scope = 0;
    const ImGuiID header = ImHashData(&scope, sizeof(scope), window->ID);
    auto item = [&](const char* label) { return ImHashStr(label, 0, header); };
    struct Case {
        const char* choice;
        TransformMod::Shape shape;
        // A field that belongs to this shape and to none of the other four.
        const char* field;
    };
    const Case cases[] = {
        {"Circle", TransformMod::Circle, "##Radius"}, {"Point", TransformMod::Point, "##Pointx"},
        {"Line", TransformMod::Line, "##Lengthx2"},   {"Donut", TransformMod::Donut, "##radius2"},
        {"Rect", TransformMod::Rect, "##y2"},
    };
    const auto& mod = *static_cast<TransformMod*>(Emitter().Components()[0]);
    for (const Case& c : cases) {
        Choose("Emitter Settings", item("##Type"), c.choice);
        EXPECT_EQ(mod.EmitterType, c.shape) << c.choice;
        // With Circle chosen, "##Radius" must be there and the other four fields must not; over
        // five choices that makes 25 checks.
        for (const Case& other : cases)
            EXPECT_EQ(Shown("Emitter Settings", item(other.field)), other.shape == c.shape) << c.choice << other.field;
    }
}
