/*
 * Drives the editor's component views with scripted input and checks what the component then
 * holds, what the view shows and what the change log recorded. A test typically makes an entity,
 * builds its component from JSON, sets `view` to a lambda that draws it and runs a frame before it
 * works widgets through Type, Press, DragRight or DropOn. Those helpers run frames themselves, so
 * whatever `view` captures must stay alive until `view` is replaced. Sprite field, animation cycle
 * and button edits are expected on the undo stack, while sheet, light, audio, managed text, pool
 * name and emitter edits must leave it empty.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MediaViewsFixture.h"
#include "audio/Audio.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "graphics/Mesh.h"
#include "graphics/Polymap.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSource.h"
#include "particles/ParticleEmitter.h"
#include "ui/Button.h"
#include "ui/ButtonFunction.h"
#include "ui/StatBar.h"
#include "ui/TextManager.h"
#include "world/LightSource.h"
#include "world/QWNavigationMesh.h"
#include "world/Tileset.h"
#include "support/LogCapture.h"

using mediaviews::MediaViewsTest;

namespace {

// Keeps the order of the bars, so comparing the result checks their positions as well as which
// ones are left.
std::vector<std::string> PoolNames(const StatBar& bars) {
    std::vector<std::string> names;
    for (const StatBar::StatViewBar& bar : bars.Bars())
        names.push_back(bar.statPoolName);
    return names;
}

} // namespace

// --- Sprite ---

TEST_F(MediaViewsTest, TintIsShownAsSetButItsNextChangeClampsAllFourInOneEntryAndADragStopsAtOne) {
    const unsigned id = Entity();
    Sprite& sprite = qwtest::AddFromJson<Sprite>(ecs, id);
    // Alpha 1.5 lies above the range the view allows, which lets the test tell showing a value
    // from changing it.
    const glm::vec4 outside(0.5f, 0.25f, 0.75f, 1.5f);
    sprite.SetTint(outside);
    view = [&] { views.SpriteView("Sprite", &ecs, id); };
    Frame();
    Frame();
    // Drawing alone neither clamps nor writes back: the view holds 1.5, the sprite keeps its tint
    // and nothing is recorded.
    EXPECT_FLOAT_EQ(views.mTint[3], 1.5f);
    EXPECT_EQ(sprite.GetTint(), outside);
    EXPECT_TRUE(ChangeLog::UndoStack().empty());

    // Typing green clamps the whole colour, not just the edited channel: (0.5, 0.25, 0.75, 1.5)
    // becomes (0.5, 0.5, 0.75, 1.0). It has to be one entry, so that a single undo brings back the
    // old green and the out-of-range alpha together.
    Type("##gValue", "0.5", false);
    EXPECT_EQ(sprite.GetTint(), glm::vec4(0.5f, 0.5f, 0.75f, 1.0f));
    ASSERT_EQ(ChangeLog::UndoStack().size(), 1u);
    EXPECT_EQ(NewestLabel(), "Change Entity Sprite Tint Color");
    ChangeLog::Undo();
    EXPECT_EQ(sprite.GetTint(), outside);

    // The undo has put alpha back to 1.5, so this drag must clamp it again while red runs from 0.5
    // up to its limit of 1.
    DragRight("##rValue", 300.0f);
    EXPECT_FLOAT_EQ(sprite.GetTint().r, 1.0f);
    EXPECT_FLOAT_EQ(sprite.GetTint().a, 1.0f);
    // A drag spans several frames, so the number of entries is left open and only their labels are
    // checked.
    for (const ChangeLogEntry& entry : ChangeLog::UndoStack())
        EXPECT_EQ(entry.label, "Change Entity Sprite Tint Color");
}

TEST_F(MediaViewsTest, ADroppedPngKeepsTheRowsAndColumnsAndFourRowsGiveTheMatchingSheetAndMesh) {
    const unsigned id = Entity();
    Sprite& sprite = qwtest::AddFromJson<Sprite>(ecs, id);
    // The arguments are columns, then rows: a blank sheet of 2 columns and 3 rows, whose shape the
    // dropped texture has to take over.
    sprite.SetSpriteSource(sources.GetBlankSpriteSource(2, 3));
    view = [&] { views.SpriteView("Sprite", &ecs, id); };
    Frame();

    // The sheet is looked up by the file name without its extension, "Hero", and the texture path
    // is built from that name under Data/Textures. Nothing here needs a real image, as the
    // fixture's texture task runner discards its tasks.
    DropOn("Drop texture", "Hero.png");
    SpriteSource* sheet = sprite.GetSpriteSource();
    // The manager's own sheet (it owns it and its texture).
    EXPECT_EQ(sheet, sources.GetSpriteSource("Hero", 2, 3));
    ASSERT_NE(sheet->GetTexture(), nullptr);
    EXPECT_EQ(sheet->GetTexture()->GetPath(), "Data/Textures/Hero.png");
    // The mesh is compared by address: the sprite must use the mesh manager's shared 2 by 3 mesh
    // and not one of its own.
    EXPECT_EQ(&sprite.GetMesh(), meshes.GetMesh(2, 3));
    EXPECT_EQ(views.mTexture, sheet->GetTexture());
    EXPECT_TRUE(QWMessageBoxRecord().empty());

    // Only the rows change, so the sprite moves from the (2, 3) sheet to the (2, 4) one and its
    // mesh must follow. If the two differed in shape, the frames would no longer match the
    // geometry.
    Type("##rows", "4", false);
    EXPECT_EQ(sprite.GetSpriteSource(), sources.GetSpriteSource("Hero", 2, 4));
    EXPECT_EQ(sprite.GetSpriteSource()->GetRows(), 4);
    EXPECT_EQ(&sprite.GetMesh(), meshes.GetMesh(2, 4));
    EXPECT_EQ(meshes.GetMesh(2, 4)->GetRows(), 4);
    // Neither the drop nor the new row count is an undoable action.
    EXPECT_TRUE(ChangeLog::UndoStack().empty());
}

TEST_F(MediaViewsTest, ASpriteWithoutASheetKeepsNoneUntilADropTakenByTypeAndName) {
    struct Case {
        const char* file;
        const char* box; // the "File Type" text, or null for none
        bool taken;
    };
    // The three outcomes of a drop: a wrong extension is refused with a message box, a name that
    // leads out of the folder is refused silently, and a plain .png name is taken.
    const Case cases[] = {
        {"Hero.jpg", "The file type you submitted was not a .png\nPlease try again", false},
        {"../Hero.png", nullptr, false},
        {"Hero.png", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The record outlives a pass of the loop, so it is emptied here to let the count below
        // cover this drop alone.
        QWMessageBoxClearRecord();
        const unsigned id = Entity();
        Sprite& sprite = qwtest::AddFromJson<Sprite>(ecs, id);
        ASSERT_EQ(sprite.GetSpriteSource(), nullptr);
        view = [&] { views.SpriteView("Sprite", &ecs, id); };
        Frame();
        // Drawing must not give the sprite a sheet as a side effect. The view shows 1 row and 1
        // column meanwhile, and a taken drop uses that shape.
        EXPECT_EQ(sprite.GetSpriteSource(), nullptr);
        EXPECT_EQ(views.mRows, 1);
        EXPECT_EQ(views.mCols, 1);

        DropOn("Drop texture", c.file);
        const auto boxes = QWMessageBoxRecord();
        // Being an ASSERT, this ends the test before boxes[0] could be read from an empty record.
        ASSERT_EQ(boxes.size(), c.box != nullptr ? 1u : 0u);
        if (c.box != nullptr) {
            EXPECT_EQ(boxes[0].caption, "File Type");
            EXPECT_EQ(boxes[0].text, c.box);
        }
        EXPECT_EQ(sprite.GetSpriteSource() != nullptr, c.taken);
        if (c.taken) {
            EXPECT_EQ(sprite.GetSpriteSource(), sources.GetSpriteSource("Hero", 1, 1));
        }
    }
    // Two columns for a sprite without a texture: a blank sheet of that shape, the manager's.
    const unsigned id = Entity();
    // The same `views` object has just shown the sprite that took "Hero", so this fresh sprite
    // also checks that the earlier texture does not carry over into its blank sheet.
    Sprite& sprite = qwtest::AddFromJson<Sprite>(ecs, id);
    view = [&] { views.SpriteView("Sprite", &ecs, id); };
    Frame();
    Type("##cols", "2", false);
    EXPECT_EQ(sprite.GetSpriteSource(), sources.GetBlankSpriteSource(2, 1));
    EXPECT_EQ(sprite.GetSpriteSource()->GetTexture(), nullptr);
    EXPECT_EQ(&sprite.GetMesh(), meshes.GetMesh(2, 1));
}

TEST_F(MediaViewsTest, SpriteFieldsRecordOneUndoableEntryEach) {
    struct Case {
        const char* id;
        // Typed into the field; the box is pressed when null.
        const char* typed;
        // Whether Enter follows the typing. The "##text" field appears with both values, because
        // it applies its text on Enter alone.
        bool enter;
        // An empty label means that the input must change nothing and record nothing.
        const char* label;
        // Reads the field as text so that numbers, flags and strings share one table.
        // std::to_string writes a float with six decimals, hence "0.250000", and a bool as "0" or
        // "1".
        std::function<std::string(Sprite&)> read;
        const char* before;
        const char* after;
    };
    // Some rows show limits: -3 as frame index leaves 0 and no entry, and 7 as draw order ends as
    // 2. The "##Hide" to "##transparent" rows type nothing and toggle a box, with `before` giving
    // the sprite's starting state.
    const Case cases[] = {
        {"##alpha", "0.25", false, "Change Entity Sprite Alpha", [](Sprite& s) { return std::to_string(s.Alpha()); },
         "1.000000", "0.250000"},
        {"##frameIndex", "-3", false, "", [](Sprite& s) { return std::to_string(s.FrameIndex()); }, "0", "0"},
        {"##frameIndex", "5", false, "Change Entity Sprite FrameIndex",
         [](Sprite& s) { return std::to_string(s.FrameIndex()); }, "0", "5"},
        {"##drawOrder", "7", false, "Change Entity Sprite DrawOrder",
         [](Sprite& s) { return std::to_string(s.GetDrawOrder()); }, "0", "2"},
        {"##text", "Boo", false, "", [](Sprite& s) { return s.Text(); }, "", ""},
        {"##text", "Boo", true, "Change Entity Sprite Text", [](Sprite& s) { return s.Text(); }, "", "Boo"},
        {"##UILayer", "3", false, "Change Entity Sprite UILayer",
         [](Sprite& s) { return std::to_string(s.GetUILayer()); }, "0", "3"},
        {"##DrawDepthOffset", "2.5", false, "Change Entity Sprite DrawDepthOffset",
         [](Sprite& s) { return std::to_string(s.GetDrawDepthOffset()); }, "0.000000", "2.500000"},
        {"##Hide", nullptr, false, "Change Entity Sprite Hide", [](Sprite& s) { return std::to_string(s.Hide()); }, "0",
         "1"},
        {"##IsUI", nullptr, false, "Change Entity Sprite isUi", [](Sprite& s) { return std::to_string(s.GetIsUI()); },
         "1", "0"},
        {"##HasLight", nullptr, false, "Change Entity Sprite HasLight",
         [](Sprite& s) { return std::to_string(s.GetHasLighting()); }, "1", "0"},
        {"##transparent", nullptr, false, "Change Entity Sprite Transparent",
         [](Sprite& s) { return std::to_string(s.Transparent()); }, "0", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " <- " + (c.typed != nullptr ? c.typed : "press"));
        ChangeLog::ClearForTests();
        const unsigned id = Entity();
        Sprite& sprite = qwtest::AddFromJson<Sprite>(ecs, id, R"({"Alpha": 1.0})");
        // The lambda refers to locals of this pass, so each pass must set `view` again before it
        // runs a frame.
        view = [&] { views.SpriteView("Sprite", &ecs, id); };
        Frame();
        // Confirms the starting value first; otherwise a default equal to `after` would let the
        // case pass without any edit.
        ASSERT_EQ(c.read(sprite), c.before);
        if (c.typed != nullptr)
            Type(c.id, c.typed, c.enter);
        else
            Press(c.id);
        EXPECT_EQ(c.read(sprite), c.after);
        if (*c.label == '\0') {
            EXPECT_TRUE(ChangeLog::UndoStack().empty());
            continue;
        }
        ASSERT_EQ(ChangeLog::UndoStack().size(), 1u);
        EXPECT_EQ(NewestLabel(), c.label);
        // Undo and redo are both read back from the sprite itself, which proves that the entry
        // carries the old and the new value.
        ChangeLog::Undo();
        EXPECT_EQ(c.read(sprite), c.before);
        ChangeLog::Redo();
        EXPECT_EQ(c.read(sprite), c.after);
    }
}

// --- Animator ---

namespace {

// An entity with a sprite, an animation and an animator of the file "Hero" (sheet "HeroSheet": "Run"
// of 4 looping frames, "Jump" of 3) and, for the stale-choice test, a second one of the file "Bat".
class AnimatorViewTest : public MediaViewsTest {
protected:
    // The order matters. The base set-up comes first, then the files are written, because the
    // animators made afterwards name them. `shown` gets its value before the first frame, since
    // the view reads it on every draw; a test can therefore switch entities by assigning `shown`
    // alone.
    void SetUp() override {
        MediaViewsTest::SetUp();
        dir.Write("Data/Animations/Hero.json", R"({"SpriteSheet": "HeroSheet", "Animation": [
            {"Name": "Run", "StartingFrame": 2, "FrameCount": 4, "Duration": 0.1, "Loop": true},
            {"Name": "Jump", "StartingFrame": 6, "FrameCount": 3, "Duration": 0.2}]})");
        dir.Write("Data/Animations/Bat.json", R"({"SpriteSheet": "BatSheet", "Animation": [
            {"Name": "Flap", "FrameCount": 2, "Duration": 0.1, "Loop": true}]})");
        hero = Make("Hero");
        view = [this] { views.AnimatorView("Animator", &ecs, shown); };
        shown = hero;
        Frame();
    }
    // For "Hero" the animator's JSON becomes {"filename": ["Hero"]}, the name of the file without
    // folder or extension. The entity also gets an Animation, the component whose frame count the
    // tests read after Play.
    unsigned Make(const char* file) {
        const unsigned id = Entity();
        qwtest::AddFromJson<Sprite>(ecs, id);
        qwtest::AddFromJson<Animation>(ecs, id);
        qwtest::AddFromJson<Animator>(ecs, id, std::string(R"({"filename": [")") + file + "\"]}");
        return id;
    }
    Animator& AnimatorOf(unsigned id) { return ecs.GetComponent<Animator>(id); }

    // Opens the combo `combo` and chooses its item `item` (the items carry their index as an ID).
    void Choose(const char* combo, const std::string& item, int index) {
        // Pressing the combo opens its popup, whose window is then the last one on the popup
        // stack. The item's ID is built as ImGui does it for a label inside PushID(index): the
        // index is hashed with the popup window's ID as seed, then the label with that result. A
        // wrong index thus activates nothing, even if the label is right.
        Press(combo);
        ImGuiContext& g = *ImGui::GetCurrentContext();
        ASSERT_FALSE(g.OpenPopupStack.empty());
        const ImGuiID scope = ImHashData(&index, sizeof(index), g.OpenPopupStack.back().Window->ID);
        ImGui::ActivateItem(ImHashStr(item.c_str(), 0, scope));
        Frame();
        Frame();
    }
    // Finds the position of `name` in the table's own iteration order, which the combo's item
    // indices follow, so the tests need not assume where "Run" falls. Returns -1 when the name is
    // absent, an index that no item carries.
    int IndexOf(const Animator::CycleTable& table, const std::string& name) {
        int index = 0;
        for (const auto& entry : table) {
            if (entry.first == name)
                return index;
            ++index;
        }
        return -1;
    }
    // The sheet has to come first, as the animation combo is not drawn until one is chosen. A
    // failing ASSERT leaves just this helper, and the calling test goes on.
    void ChooseRun() {
        Choose("##Sheet", "HeroSheet", 0);
        ASSERT_EQ(views.mSheetName, "HeroSheet");
        Choose("##Anis", "Run", IndexOf(AnimatorOf(hero).Animations().at("HeroSheet"), "Run"));
        ASSERT_EQ(views.mAnimationName, "Run");
    }
    // Looks the cycle up anew on every call, so a check after an edit or undo sees the current
    // table. The cycle must exist, because the result is dereferenced unchecked.
    const Animator::AnimationCycle& Run() { return *AnimatorOf(hero).FindCycle("HeroSheet", "Run"); }

    unsigned hero = 0;
    unsigned shown = 0;
};

} // namespace

TEST_F(AnimatorViewTest, NoSheetChosenShowsNoAnimationComboAndChoosingOneNamesItOnTheSheetCombo) {
    EXPECT_EQ(views.mSheetName, "None");
    EXPECT_TRUE(Drawn("##Sheet"));
    // Neither the animation combo nor the frame count field may appear before there is a choice
    // for them to act on.
    EXPECT_FALSE(Drawn("##Anis"));
    EXPECT_FALSE(Drawn("##fc"));
    ChooseRun();
    EXPECT_TRUE(Drawn("##Anis"));
    EXPECT_TRUE(Drawn("##fc"));
}

TEST_F(AnimatorViewTest, AFrameCountChangeIsRecordedPlayedAndUndone) {
    ChooseRun();
    Type("##fc", "7", false);
    EXPECT_EQ(Run().frameCount, 7u);
    ASSERT_EQ(ChangeLog::UndoStack().size(), 1u);
    EXPECT_EQ(NewestLabel(), "Change Entity Animation Frame");
    // Playing the cycle shows that the edit reaches playback: the Animation component must take
    // over 7 frames from the table, not the 4 of the file.
    ASSERT_TRUE(AnimatorOf(hero).Play("Run", true, "HeroSheet"));
    EXPECT_EQ(ecs.GetComponent<Animation>(hero).FrameCount(), 7u);

    ChangeLog::Undo();
    EXPECT_EQ(Run().frameCount, 4u);
    // Started afresh (a running cycle may be followed only by its listed next ones).
    AnimatorOf(hero).ResetCurrentAnim();
    ASSERT_TRUE(AnimatorOf(hero).Play("Run", true, "HeroSheet"));
    EXPECT_EQ(ecs.GetComponent<Animation>(hero).FrameCount(), 4u);
}

TEST_F(AnimatorViewTest, PingPongUndoneLeavesLoopAlone) {
    ChooseRun();
    // Loop is already true in the file, so an undo that reset both flags, or put the old pingPong
    // value into loop, would show up below.
    ASSERT_TRUE(Run().loop);
    Press("##pp");
    EXPECT_TRUE(Run().pingPong);
    ASSERT_EQ(ChangeLog::UndoStack().size(), 1u);
    EXPECT_EQ(NewestLabel(), "Change Entity Animation PingPong");
    ChangeLog::Undo();
    EXPECT_FALSE(Run().pingPong);
    EXPECT_TRUE(Run().loop);
    ChangeLog::Redo();
    EXPECT_TRUE(Run().pingPong);
    EXPECT_TRUE(Run().loop);
}

TEST_F(AnimatorViewTest, AChoiceTheViewedAnimatorLacksGoesBackToNone) {
    ChooseRun();
    // "Bat" has the sheet "BatSheet" with "Flap", so neither "HeroSheet" nor "Run" can be found in
    // it. One frame must be enough to drop the choice, before any field could edit a cycle that is
    // not there.
    const unsigned bat = Make("Bat");
    shown = bat;
    Frame();
    EXPECT_EQ(views.mSheetName, "None");
    EXPECT_EQ(views.mAnimationName, "None");
    EXPECT_FALSE(Drawn("##fc"));
    // Back on the first animator the choice stays cleared; nothing was recorded on either.
    shown = hero;
    Frame();
    EXPECT_EQ(views.mSheetName, "None");
    EXPECT_FALSE(Drawn("##fc"));
    EXPECT_TRUE(ChangeLog::UndoStack().empty());
}

TEST_F(AnimatorViewTest, ADroppedAnimationFileIsLoadedByItsStem) {
    // The widget's label starts with the current file name and ImGui hashes the whole label, so
    // its ID changes with the file. After "Bat.json" has replaced "Hero", the second drop must
    // therefore aim at "Bat##animationsFile".
    DropOn("Hero##animationsFile", "Bat.json");
    EXPECT_EQ(AnimatorOf(hero).Filenames(), std::vector<std::string>{"Bat"});
    EXPECT_NE(AnimatorOf(hero).FindCycle("BatSheet", "Flap"), nullptr);
    QWMessageBoxClearRecord();
    DropOn("Bat##animationsFile", "Bat.png");
    ASSERT_EQ(QWMessageBoxRecord().size(), 1u);
    EXPECT_EQ(QWMessageBoxRecord()[0].text, "The file type you submitted was not a .json\nPlease try again");
}

// --- Button ---

TEST_F(MediaViewsTest, UntickingBFromHoverAAndBRecordsOneEntryAndLeavesA) {
    // Fills the list of function names, which the next line reads. The test takes the first two
    // entries instead of fixed names, so it does not depend on what they are called.
    ButtonFunction::Init();
    const std::vector<std::string>& names = ButtonFunction::GetFuncNames();
    ASSERT_GE(names.size(), 2u);
    const std::string a = names[0], b = names[1];
    const unsigned id = Entity();
    Button& button = qwtest::AddFromJson<Button>(ecs, id, R"({"OnHover": ")" + a + ", " + b + R"("})");
    view = [&] { views.ButtonView("Button", &ecs, id); };
    Frame();
    EXPECT_EQ(views.mHoverNames, a + ", " + b);
    // The ticks run parallel to the list of names, one per function, so indices 0 and 1 stand for
    // a and b.
    ASSERT_EQ(views.mHoverTicks.size(), names.size());
    EXPECT_TRUE(views.mHoverTicks[0] && views.mHoverTicks[1]);

    // The combo's label is a single space. Pressing it opens the popup, and the tick for b is then
    // looked up in the popup's window instead of the view's.
    Press(" ");
    Press(b.c_str(), true);
    EXPECT_EQ(button.GetOnHoverFuncNamesVec(), std::vector<std::string>{a});
    // The hold list must stay empty: an edit of the hover functions may not spill into another
    // event's list.
    EXPECT_TRUE(button.GetOnHoldFuncNamesVec().empty());
    ASSERT_EQ(ChangeLog::UndoStack().size(), 1u);
    EXPECT_EQ(NewestLabel(), "Change Entity Button On Hover Funcs");
    EXPECT_EQ(views.mHoverNames, a);
    ChangeLog::Undo();
    EXPECT_EQ(button.GetOnHoverFuncNamesVec(), (std::vector<std::string>{a, b}));
}

// --- LightSource ---

TEST_F(MediaViewsTest, LightFieldsEditInPlaceAndTheAmbienceShowsOnlyWithALightPolymap) {
    const unsigned id = Entity();
    LightSource& light = qwtest::AddFromJson<LightSource>(ecs, id);
    view = [&] { views.LightSourceView("LightSource", &ecs, id); };
    Frame();
    EXPECT_FALSE(Drawn("##Ambience"));
    ASSERT_FALSE(light.PointLight());
    Press("Point##PointLightButton");
    EXPECT_TRUE(light.PointLight());
    // 5000 is cut to the upper limit of 1000.
    Type("##PointLightRadius", "5000", false);
    EXPECT_FLOAT_EQ(light.Radius(), 1000.0f);
    Press("##Siren");
    EXPECT_TRUE(light.Siren());

    // The navigation module's light polymap: one ambience for every light.
    QWNavigationMesh& navigation = engine.Add<QWNavigationMesh>();
    Tileset tileset;
    // GetPolymap returns a reference to the module's pointer, so assigning to it installs the map.
    // The 16 zeros fill its 4 by 4 cells.
    navigation.GetPolymap() = new Polymap(std::vector<int>(16, 0), 4, 4, tileset.GetOffset());
    Frame();
    Type("##Ambience", "0.25", false);
    EXPECT_FLOAT_EQ(navigation.GetPolymap()->mAmbience, 0.25f);
    EXPECT_TRUE(ChangeLog::UndoStack().empty());
    // The test created the map, so it deletes it and clears the module's pointer, which would
    // otherwise dangle.
    delete navigation.GetPolymap();
    navigation.GetPolymap() = nullptr;

    // An entity without a light draws nothing.
    const unsigned bare = Entity();
    view = [&] { views.LightSourceView("LightSource", &ecs, bare); };
    Frame();
    EXPECT_FALSE(Drawn("Point##PointLightButton"));
}

// --- StatBar ---

TEST_F(MediaViewsTest, DeletingTheFirstOfThreeBarsDrawsTheFormerSecondAtIndexZeroInTheSameFrame) {
    const unsigned id = Entity();
    StatBar& bars = qwtest::AddFromJson<StatBar>(ecs, id, R"({"StatBars": [{"StatPoolName": "HealthPool"},
        {"StatPoolName": "ShieldPool"}, {"StatPoolName": "ManaPool"}]})");
    view = [&] { views.StatBarView("StatBar", &ecs, id); };
    Frame();
    Frame();
    // The lowest point the view's content reached serves as a measure of how many bars a frame
    // drew.
    const float threeBars = contentBottom;

    // A click: pressed on the release, in the frame that draws the bars.
    mouse = ItemRect("Delete##0").GetCenter();
    // The click is played out frame by frame, because Press would run a further frame and
    // overwrite the height of the one in which the bar is deleted.
    Frame();
    down = true;
    Frame();
    down = false;
    Frame();
    // Must be read before the next Frame(). With "HealthPool" deleted at index 0, "ShieldPool"
    // moves there and has to be drawn at once; a loop that stepped on to index 1 would skip it and
    // make this frame one bar shorter.
    const float deletionFrame = contentBottom;
    ASSERT_EQ(PoolNames(bars), (std::vector<std::string>{"ShieldPool", "ManaPool"}));
    Frame();
    const float twoBars = contentBottom;
    EXPECT_LT(twoBars, threeBars);
    // The deleted bar, then both remaining ones: as tall as three.
    EXPECT_FLOAT_EQ(deletionFrame, threeBars);

    Press("NewBar");
    ASSERT_EQ(bars.Bars().size(), 3u);
    // A new bar goes to the end with a visible size and a white, opaque tint, but is not yet tied
    // to a pool.
    EXPECT_EQ(bars.Bars()[2].scale, glm::vec2(10.0f, 5.0f));
    EXPECT_EQ(bars.Bars()[2].tint, glm::vec4(1.0f));
    EXPECT_TRUE(bars.Bars()[2].statPoolName.empty());
}

// --- Text fields of the unrecorded views ---

TEST_F(MediaViewsTest, TextFieldsApplyByTheirRules) {
    struct Case {
        const char* name;
        std::function<unsigned()> make;
        std::function<void(unsigned)> draw;
        const char* field;
        const char* typed;
        bool enter;
        std::function<std::string(unsigned)> read;
        const char* expected;
    };
    ECS& store = ecs;
    // Returns a maker instead of an entity: audio("{}") in the table creates nothing until the
    // loop calls `make`. The JSON is captured as a pointer, which is fine for string literals
    // because they live as long as the program.
    auto audio = [&store](const char* json) {
        return [&store, json] {
            const unsigned id = store.EManager().Create();
            qwtest::AddFromJson<Audio>(store, id, json);
            return id;
        };
    };
    auto drawAudio = [this](unsigned id) { views.AudioView("Audio", &ecs, id); };
    auto frames = [&store](unsigned id) { return store.GetComponent<Audio>(id).GetPlayFrames(); };
    auto text = [&store](unsigned id) {
        const unsigned made = id;
        return std::string(store.GetComponent<TextManager>(made).Text());
    };
    auto makeText = [&store] {
        const unsigned id = store.EManager().Create();
        qwtest::AddFromJson<TextManager>(store, id, R"({"Text": "Old"})");
        return id;
    };
    auto drawText = [this](unsigned id) { views.TextManagerView("TextManager", &ecs, id); };
    auto makeBars = [&store] {
        const unsigned id = store.EManager().Create();
        qwtest::AddFromJson<StatBar>(store, id, R"({"StatBars": [{"StatPoolName": "HealthPool"}]})");
        return id;
    };
    auto drawBars = [this](unsigned id) { views.StatBarView("StatBar", &ecs, id); };
    auto pool = [&store](unsigned id) { return store.GetComponent<StatBar>(id).Bars()[0].statPoolName; };
    auto makeEmitter = [&store] {
        const unsigned id = store.EManager().Create();
        qwtest::AddFromJson<ParticleEmitter>(store, id, R"({"Particle Filename": "Sparks"})");
        return id;
    };
    auto drawEmitter = [this](unsigned id) { views.ParticleEmitterView("ParticleEmitter", &ecs, id); };
    auto particle = [&store](unsigned id) { return store.GetComponent<ParticleEmitter>(id).GetParticleFilename(); };

    // Pairs of rows differ in one condition to pin down its rule. "1, 3" is taken as play frames
    // only with an animation sound and Enter, managed text applies without Enter, and a single
    // space counts as blank and leaves the old text.
    const Case cases[] = {
        {"frames without an animation sound", audio("{}"), drawAudio, "##playOn", "1, 3", true, frames, ""},
        {"frames with an animation sound", audio(R"({"AnimationAudioName": "Step"})"), drawAudio, "##playOn", "1, 3",
         true, frames, "1, 3"},
        {"frames without Enter", audio(R"({"AnimationAudioName": "Step"})"), drawAudio, "##playOn", "1, 3", false,
         frames, ""},
        {"managed text needs no Enter", makeText, drawText, "##managedText", "New", false, text, "New"},
        {"a blank managed text is not taken", makeText, drawText, "##managedText", " ", false, text, "Old"},
        {"pool name on Enter", makeBars, drawBars, "##StatPoolName0", "ManaPool", true, pool, "ManaPool"},
        {"a blank pool name is not taken", makeBars, drawBars, "##StatPoolName0", " ", true, pool, "HealthPool"},
        {"emitter name on Enter", makeEmitter, drawEmitter, "##EmitterName", "Smoke", true, particle, "Smoke"},
        {"emitter name without Enter", makeEmitter, drawEmitter, "##EmitterName", "Smoke", false, particle, "Sparks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned id = c.make();
        view = [&] { c.draw(id); };
        Frame();
        Type(c.field, c.typed, c.enter);
        EXPECT_EQ(c.read(id), c.expected);
    }
    EXPECT_TRUE(ChangeLog::UndoStack().empty());
}

// --- Recorded actions outlive their components safely ---

TEST_F(MediaViewsTest, AnUndoAfterTheComponentsRemovalOrItsStoresEndDoesNothingAndSaysSo) {
    for (bool wholeStore : {false, true}) {
        SCOPED_TRACE(wholeStore ? "store destroyed" : "component removed");
        // Removes the entry of the previous pass, which refers to a component or store that is
        // gone and would spoil the count below.
        ChangeLog::ClearForTests();
        // The store belongs to this pass rather than the fixture, so it can be destroyed while the
        // change log still holds an entry about it.
        auto store = std::make_unique<ECS>();
        const unsigned id = store->EManager().Create();
        Sprite& sprite = qwtest::AddFromJson<Sprite>(*store, id, R"({"Alpha": 1.0})");
        view = [&] { views.SpriteView("Sprite", store.get(), id); };
        Frame();
        Type("##alpha", "0.5", false);
        ASSERT_FLOAT_EQ(sprite.Alpha(), 0.5f);
        ASSERT_EQ(ChangeLog::UndoStack().size(), 1u);
        // The view draws from the store, so it is dropped before the store or the component goes.
        // From here on `sprite` must not be read either.
        view = nullptr;
        if (wholeStore)
            store.reset();
        else
            store->RemoveComponentFrommanager(id, "Sprite");

        // Capturing starts after the removal, so the log holds what Undo and Redo write and
        // nothing from the steps before.
        qwtest::LogCapture logCapture;
        ChangeLog::Undo();
        ChangeLog::Redo();
        const std::string out = logCapture.Take();
        // One line for each call: the redo has to report the missing component too, not just the
        // undo.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
        EXPECT_NE(out.find("no longer exists"), std::string::npos) << out;
    }
}
