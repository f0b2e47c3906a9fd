#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ButtonWorld.h"
#include "core/QWControllerInput.h"
#include "graphics/Sprite.h"
#include "world/Collider.h"

namespace {

using buttontest::ButtonWorld;

// Counts what a button's events do, through callbacks of its own on the button's events: each call
// counts the event and registers one one-frame and one delayed reversal that count their runs.
struct Probe {
    int hovers = 0, holds = 0, releases = 0;
    int modRuns = 0, delayedRuns = 0;

    void Attach(Button& button) {
        button.OnHoverEvent().Subscribe([this](Collider*, Component& c) { Hit(c, hovers); }, "Probe");
        button.OnHoldEvent().Subscribe([this](Collider*, Component& c) { Hit(c, holds); }, "Probe");
        button.OnReleaseEvent().Subscribe([this](Collider*, Component& c) { Hit(c, releases); }, "Probe");
    }
    void Hit(Component& component, int& counter) {
        ++counter;
        auto& button = static_cast<Button&>(component);
        button.AddModUndo([this] { ++modRuns; }, "count");
        button.AddDelayedModUndo([this] { ++delayedRuns; }, "count later");
    }
    std::string Events() const {
        return std::to_string(hovers) + "/" + std::to_string(holds) + "/" + std::to_string(releases);
    }
};

class ButtonTest : public ButtonWorld, public ::testing::Test {};

// Hovered for three frames, then left: each update runs the reversals of the frame before; the
// delayed reversal runs once, in the second update without contact, when the hover state falls from
// Expiring to Inactive. The real "Grow" shows the one-frame change and its reversal on the scale.
TEST_F(ButtonTest, HoveredThreeFramesThenLeft) {
    Load(ButtonEntry("Play", R"("OnHover": "Grow")"));
    Probe probe;
    probe.Attach(ButtonOf("Play"));
    const vector2D scale = ScaleOf("Play");

    struct Step {
        bool contact;
        int modRuns, delayedRuns;
        Button::ActiveState hover;
        float scaleX;
    };
    const float grown = static_cast<float>(scale.x * 1.1);
    const Step steps[] = {
        {true, 0, 0, Button::Active, grown},      {true, 1, 0, Button::Active, grown},
        {true, 2, 0, Button::Active, grown},      {false, 3, 0, Button::Expiring, scale.x},
        {false, 3, 1, Button::Inactive, scale.x}, {false, 3, 1, Button::Inactive, scale.x},
        {false, 3, 1, Button::Inactive, scale.x},
    };
    int frame = 0;
    for (const Step& step : steps) {
        ++frame;
        if (step.contact)
            CursorAt(10.0f, 5.0f);
        else
            CursorAway();
        Frame();
        EXPECT_EQ(probe.modRuns, step.modRuns) << "frame " << frame;
        EXPECT_EQ(probe.delayedRuns, step.delayedRuns) << "frame " << frame;
        EXPECT_EQ(ButtonOf("Play").ButtonState("Hover"), step.hover) << "frame " << frame;
        EXPECT_FLOAT_EQ(ScaleOf("Play").x, step.scaleX) << "frame " << frame;
    }
    EXPECT_EQ(probe.Events(), "3/0/0");
    EXPECT_EQ(ButtonOf("Play").ButtonState("Nonsense"), Button::Inactive);
}

// Away for a single frame counts as leaving: the second update without contact is the update of
// the frame in which the cursor is back, and it runs the delayed reversal before the new contact.
TEST_F(ButtonTest, OneFrameAwayCountsAsLeaving) {
    Load(ButtonEntry("Play", ""));
    Probe probe;
    probe.Attach(ButtonOf("Play"));
    const bool contacts[] = {true, false, true, false, false};
    const int delayedAfter[] = {0, 0, 1, 1, 2};
    for (size_t i = 0; i < std::size(contacts); ++i) {
        if (contacts[i])
            CursorAt(0.0f);
        else
            CursorAway();
        Frame();
        EXPECT_EQ(probe.delayedRuns, delayedAfter[i]) << "frame " << i + 1;
    }
    EXPECT_EQ(probe.hovers, 2);
}

// In one frame the button raises one event: release before hold before hover.
TEST_F(ButtonTest, ReleaseBeatsHoldBeatsHover) {
    Load(ButtonEntry("Play", ""));
    Probe probe;
    probe.Attach(ButtonOf("Play"));
    ConnectPad();
    auto mouse = [this](bool down) {
        return std::function<void()>([this, down] {
            if (down)
                backend.buttons.insert(0);
            else
                backend.buttons.erase(0);
        });
    };
    auto pad = [this](bool down) {
        return std::function<void()>([this, down] { backend.joysticks[0].state.buttons[0] = down ? 1 : 0; });
    };
    auto both = [](std::function<void()> a, std::function<void()> b) {
        return std::function<void()>([a, b] {
            a();
            b();
        });
    };

    struct Case {
        const char* what;
        std::function<void()> before; // the frame before
        bool beforeOnButton;          // whether the cursor touches the button in that frame
        std::function<void()> now;    // the frame looked at, cursor on the button
        const char* events;           // hovers/holds/releases in that frame
    };
    const Case cases[] = {
        {"nothing pressed", {}, false, {}, "1/0/0"},
        {"mouse held", mouse(true), false, mouse(true), "0/1/0"},
        {"mouse goes up", mouse(true), false, mouse(false), "0/0/1"},
        {"mouse goes up while the pad button goes down", mouse(true), false, both(mouse(false), pad(true)), "0/0/1"},
        {"pad button goes down, mouse up", {}, false, pad(true), "0/1/0"},
        {"pad button goes up after a press on the button", pad(true), true, pad(false), "0/0/1"},
        {"mouse goes down as the pad button goes up", pad(true), true, both(mouse(true), pad(false)), "0/0/1"},
    };
    for (const Case& c : cases) {
        // Everything up, cursor away, states settled, no pad press pending.
        CursorAway();
        Frame([&] {
            backend.buttons.clear();
            backend.joysticks[0].state.buttons[0] = 0;
        });
        Frame();
        Frame();
        QWControllerInput::ResetButttonState();
        if (c.beforeOnButton)
            CursorAt(0.0f);
        Frame(c.before);
        probe = Probe{};
        CursorAt(0.0f);
        Frame(c.now);
        EXPECT_EQ(probe.Events(), c.events) << c.what;
    }
}

// Only a primary tag of exactly "Cursor" counts: three other movers touch three buttons and raise
// nothing; the cursor itself does.
TEST_F(ButtonTest, OnlyTheCursorTagCounts) {
    const char* tags[] = {
        R"({"type": "Tag", "Tag": "Pointer", "SecondaryTags": {"Tag0": "Cursor"}})",
        R"({"type": "Tag", "Tag": "cursor"})",
        "", // no Tag at all
    };
    std::string entries;
    for (size_t i = 0; i < std::size(tags); ++i) {
        const std::string x = std::to_string(1000 * (i + 1));
        entries += ButtonEntry("B" + std::to_string(i), R"("OnHover": "Grow")", 1000.0f * (i + 1)) + ", ";
        entries += R"({"name": "Mover)" + std::to_string(i) + R"(", "components": [
            {"type": "Transform", "PosX": )" +
                   x + R"(, "PosY": 0, "ScaleX": 4, "ScaleY": 4}, )" + (*tags[i] ? std::string(tags[i]) + ", " : "") +
                   R"(
            {"type": "Collider", "cType": 2, "cRidgidBody": 1, "Width": 4, "Height": 4, "Active": true}]}, )";
    }
    Load(entries + ButtonEntry("Control", R"("OnHover": "Grow")"));
    std::vector<Probe> probes(std::size(tags) + 1);
    for (size_t i = 0; i < std::size(tags); ++i)
        probes[i].Attach(ButtonOf("B" + std::to_string(i)));
    probes.back().Attach(ButtonOf("Control"));
    CursorAt(0.0f);
    Frame();
    Frame([&] { backend.buttons.insert(0); });
    for (size_t i = 0; i < std::size(tags); ++i) {
        const std::string name = "B" + std::to_string(i);
        EXPECT_EQ(probes[i].Events(), "0/0/0") << tags[i];
        EXPECT_EQ(ScaleOf(name), vector2D(200.0f, 80.0f)) << tags[i];
        EXPECT_EQ(ButtonOf(name).ButtonState("Hover"), Button::Inactive) << tags[i];
    }
    EXPECT_EQ(probes.back().Events(), "1/1/0");
}

// Names are split at commas and spaces; they are written back joined with ", ".
TEST_F(ButtonTest, SeparatorsAndRepeatedNames) {
    struct Case {
        const char* members;
        const char* hover;
        const char* hold;
    };
    const Case cases[] = {
        {R"("OnHover": "Grow,TintGrey")", "Grow, TintGrey", ""},
        {R"("OnHover": "Grow ,   TintGrey")", "Grow, TintGrey", ""},
        {R"("OnHover": " Grow  TintGrey ,")", "Grow, TintGrey", ""},
        {R"("OnHold": "ToDownFrame, ToDownFrame")", "", "ToDownFrame, ToDownFrame"},
    };
    std::string entries;
    for (size_t i = 0; i < std::size(cases); ++i)
        entries += (i ? ", " : "") + ButtonEntry("B" + std::to_string(i), cases[i].members, 1000.0f * i);
    Load(entries);
    for (size_t i = 0; i < std::size(cases); ++i) {
        Button& button = ButtonOf("B" + std::to_string(i));
        EXPECT_EQ(button.GetOnHoverFuncNames(), cases[i].hover) << cases[i].members;
        EXPECT_EQ(button.GetOnHoldFuncNames(), cases[i].hold) << cases[i].members;
        auto written = scenetest::Parse(QWComponentFactory::WriteText(button));
        const char* key = *cases[i].hover ? "OnHover" : "OnHold";
        ASSERT_TRUE(written[0].HasMember(key)) << cases[i].members;
        EXPECT_STREQ(written[0][key].GetString(), *cases[i].hover ? cases[i].hover : cases[i].hold);
    }
    // Both hover names bound: a hover frame grows the button and tints it grey.
    CursorAt(0.0f);
    Frame();
    EXPECT_FLOAT_EQ(ScaleOf("B0").x, static_cast<float>(200.0 * 1.1));
    EXPECT_EQ(ecs->GetComponent<Sprite>(Named("B0")).GetTint(), glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    // The repeated hold name binds once: one hold frame registers one reversal.
    Button& twice = ButtonOf("B3");
    EXPECT_EQ(twice.GetOnHoldFuncNamesVec().size(), 2u);
    CursorAt(3000.0f);
    Frame([&] { backend.buttons.insert(0); });
    EXPECT_EQ(ecs->GetComponent<Sprite>(Named("B3")).FrameIndex(), 2u);
    EXPECT_EQ(twice.PendingModUndos(), 1u);
    EXPECT_EQ(twice.GetOnHoldFuncNames(), "ToDownFrame, ToDownFrame");
}

// Write: "type" first, then only the lists that hold names.
TEST_F(ButtonTest, WriteLeavesOutEmptyLists) {
    Load(ButtonEntry("Empty", "") + ", " +
         ButtonEntry("Full", R"("OnHover": "Grow", "OnRelease": "ResumeGame NotAFunction")", 1000.0f));
    EXPECT_EQ(QWComponentFactory::WriteText(ButtonOf("Empty")), "[\n    {\n        \"type\": \"Button\"\n    }\n]");
    auto full = scenetest::Parse(QWComponentFactory::WriteText(ButtonOf("Full")));
    ASSERT_TRUE(full.IsArray());
    auto& object = full[0];
    std::vector<std::string> keys;
    for (auto& member : object.GetObject())
        keys.push_back(member.name.GetString());
    EXPECT_EQ(keys, (std::vector<std::string>{"type", "OnHover", "OnRelease"}));
    // A name no function bears stays in the list and is written back, but binds nothing.
    EXPECT_STREQ(object["OnRelease"].GetString(), "ResumeGame, NotAFunction");
    EXPECT_TRUE(ButtonOf("Full").OnReleaseEvent().HasCallback("ResumeGame"));
    EXPECT_FALSE(ButtonOf("Full").OnReleaseEvent().HasCallback("NotAFunction"));
}

TEST_F(ButtonTest, EqualityComparesTheListsInOrder) {
    Button a(1), b(2);
    a.SetOnHoverFuncsByName("Grow, TintGrey");
    b.SetOnHoverFuncsByName("TintGrey Grow");
    EXPECT_FALSE(a == b);
    b.SetOnHoverFuncsByName("Grow,TintGrey");
    EXPECT_TRUE(a == b);
    b.SetOnHoldFuncsByName("ToDownFrame");
    EXPECT_FALSE(a == b);
}

// Rebinding removes the callbacks of the old names and binds the new ones once.
TEST_F(ButtonTest, RebindingReplacesTheCallbacks) {
    Button button(1);
    button.SetOnHoverFuncsByName("Grow TintGrey");
    button.SetOnHoverFuncsByName("TintGrey, ToHoverFrame, Unknown");
    EXPECT_FALSE(button.OnHoverEvent().HasCallback("Grow"));
    EXPECT_TRUE(button.OnHoverEvent().HasCallback("TintGrey"));
    EXPECT_TRUE(button.OnHoverEvent().HasCallback("ToHoverFrame"));
    EXPECT_EQ(button.GetOnHoverFuncNames(), "TintGrey, ToHoverFrame, Unknown");
}

// A list that is not a string is reported once and ignored; the other lists are read.
TEST_F(ButtonTest, NonStringListIsIgnored) {
    Load(ButtonEntry("Odd", R"("OnHover": 5, "OnHold": ["Grow"], "OnRelease": "ResumeGame")"));
    EXPECT_NE(loadOutput.find("Button: \"OnHover\" is not a string of function names; ignored"), std::string::npos);
    EXPECT_NE(loadOutput.find("Button: \"OnHold\" is not a string of function names; ignored"), std::string::npos);
    Button& button = ButtonOf("Odd");
    EXPECT_TRUE(button.GetOnHoverFuncNamesVec().empty());
    EXPECT_TRUE(button.GetOnHoldFuncNamesVec().empty());
    EXPECT_EQ(button.GetOnReleaseFuncNames(), "ResumeGame");
}

// Shutdown takes off the button's own "Collider" callback only (a behaviour on the same collider
// uses that name too) and unbinds the named functions; the names stay.
TEST_F(ButtonTest, ShutdownRemovesOnlyItsOwnCallback) {
    Load(ButtonEntry("Play", R"("OnHover": "Grow")"));
    Collider& collider = ecs->GetComponent<Collider>(Named("Play"));
    Button& button = ButtonOf("Play");
    // Another subscriber's "Collider" callback comes first on the collider, the button's second.
    collider.CollisionEvent().Unsubscribe("Collider", &button);
    int otherCalls = 0;
    auto callback = Action<Collider*>::Callback([&](Collider*) { ++otherCalls; }, "Collider", nullptr);
    collider.CollisionEvent().Subscribe(callback);
    button.Init();
    ASSERT_TRUE(collider.CollisionEvent().HasCallback("Collider", &button));

    button.Shutdown();
    EXPECT_FALSE(collider.CollisionEvent().HasCallback("Collider", &button));
    EXPECT_TRUE(collider.CollisionEvent().HasCallback("Collider"));
    EXPECT_FALSE(button.OnHoverEvent().HasCallback("Grow"));
    EXPECT_EQ(button.GetOnHoverFuncNames(), "Grow");

    const vector2D scale = ScaleOf("Play");
    CursorAt(0.0f);
    Frame();
    EXPECT_EQ(otherCalls, 1);
    EXPECT_EQ(ScaleOf("Play"), scale);
}

// A reversal without a function is skipped; the others still run, newest first.
TEST_F(ButtonTest, EmptyReversalIsSkipped) {
    Load(ButtonEntry("Play", ""));
    Button& button = ButtonOf("Play");
    std::string order;
    button.AddModUndo([&] { order += "a"; }, "first");
    button.AddModUndo(std::function<void()>(), "nothing");
    button.AddModUndo([&] { order += "b"; }, "last");
    Frame();
    EXPECT_EQ(order, "ba");
    EXPECT_EQ(button.PendingModUndos(), 0u);
}

// A release or hold moves the pad cursor to the cursor entity; a hover does not.
TEST_F(ButtonTest, ClickMovesThePadCursor) {
    Load(ButtonEntry("Play", ""));
    CursorAt(30.0f, -20.0f);
    Frame();
    EXPECT_EQ(QWControllerInput::CursorPos, glm::vec2(0.0f, 0.0f));
    Frame([&] { backend.buttons.insert(0); });
    EXPECT_EQ(QWControllerInput::CursorPos, glm::vec2(30.0f, -20.0f));
}

// Reset puts the scale kept at Init back and clears the tint.
TEST_F(ButtonTest, ResetRestoresScaleAndClearsTint) {
    Load(ButtonEntry("Play", ""));
    ScaleOf("Play") = vector2D(7.0f, 9.0f);
    ecs->GetComponent<Sprite>(Named("Play")).SetTint(glm::vec4(1.0f));
    ButtonOf("Play").Reset();
    EXPECT_EQ(ScaleOf("Play"), vector2D(200.0f, 80.0f));
    EXPECT_EQ(ecs->GetComponent<Sprite>(Named("Play")).GetTint(), glm::vec4(0.0f));
}

} // namespace
