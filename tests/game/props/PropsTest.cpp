#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LootWorld.h"
#include "game/props/BehaviourProps.h"
#include "graphics/Animation.h"
#include "world/ColliderHurt.h"

using namespace loottest;

namespace {

// A vase at the spot, read from the layer file as the game's vases are, and things that hit it.
class PropsTest : public LootWorld {
protected:
    void LoadVase(const std::string& timer) {
        world.Object(
            "Pot", R"({"components": [{"type": "Transform", "ScaleX": 64, "ScaleY": 64}, {"type": "Tag", "Tag": "Vase"},
            {"type": "Sprite"}, {"type": "ColliderHurt", "cType": 2, "cRidgidBody": 0, "Width": 48, "Height": 56, "Active": true},
            {"type": "BehaviourProps", "Curr": -1, "Next": 0, "Timer": )" +
                       timer + "}]}");
        extraEntries = R"({"name": "Vase", "archetype": "Pot", "components": [
            {"type": "Transform", "PosX": 0, "PosY": 500, "ScaleX": 64, "ScaleY": 64}]},)";
        LoadLoot();
        vase = Named("Vase");
        ASSERT_NE(vase, 0u);
    }
    // A moving hurt box with the tag, on the vase.
    unsigned Hitter(const std::string& tag) {
        const unsigned id = Thing(tag, vector2D(kSpotX, kSpotY));
        Box<ColliderHurt>(id);
        return id;
    }
    // The player on the vase, in the middle of `move` on the sheet.
    void PlayerHits(const std::string& move, const std::string& sheet) {
        ecs->GetComponent<Animator>(Hero()).Play(move, true, sheet);
        At("Player") = vector2D(kSpotX, kSpotY);
    }
    BehaviourProps& Prop() { return ecs->GetComponent<BehaviourProps>(vase); }
    Sprite& Picture() { return ecs->GetComponent<Sprite>(vase); }

    unsigned vase = 0;
};

} // namespace

// What breaks a vase: a fireball, the lightning beam and the wisp always; the player only in its
// attack release, dash or dodge, or on a hitting frame of its air attack. A break shows the broken
// picture and posts "PLAY_VASE_BREAK" once.
TEST_F(PropsTest, OnlyAttacksAndMissilesBreakAVase) {
    struct Case {
        const char* tag;
        const char* move;  // the player's, else ""
        const char* sheet; // "Hit": the air attack's frame hits
        bool breaks;
    };
    const Case kCases[] = {
        {"Fireball", "", "", true},
        {"Lightning", "", "", true},
        {"Wisp", "", "", true},
        {"Enemy", "", "", false},
        {"Player", "Idle", "Hit", false},
        {"Player", "Attack_Release", "Hit", true},
        {"Player", "Dash", "Miss", true},
        {"Player", "Dodge", "Miss", true},
        {"Player", "Air_Attack_Impact", "Hit", true},
        {"Player", "Air_Attack_Impact", "Miss", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.tag) + " " + c.move + " " + c.sheet);
        LoadVase("0.35");
        if (std::string(c.tag) == "Player")
            PlayerHits(c.move, c.sheet);
        else
            Hitter(c.tag);
        Frame();
        EXPECT_EQ(Prop().Broken(), c.breaks);
        EXPECT_EQ(Picture().FrameIndex(), c.breaks ? 1u : 0u);
        EXPECT_EQ(QWSound::CountPosted("PLAY_VASE_BREAK", QWSound::UniversalGOID()), c.breaks ? 1u : 0u);
        TearDown();
    }
}

// Broken with "Timer" 0.35, the vase flashes every tenth of a second (alpha 1 while the tenths left
// are odd, 0.5 while even), ignores further hits, and after 0.35 seconds is removed and drops what
// the table draws, where it stood.
TEST_F(PropsTest, ABrokenVaseFlashesThenGoesAndDrops) {
    LoadVase("0.35");
    const unsigned fireball = Hitter("Fireball");
    Frame();
    ASSERT_TRUE(Prop().Broken());
    ecs->GetComponent<Transform>(fireball).Translation() = vector2D(4000.0f, 4000.0f);
    Hitter("Lightning"); // hits again during the flash
    sDraws = {5, 0};     // the drop: a health flask
    std::vector<float> alphas;
    int frames = 0;
    while (ecs->EManager().EntityExists(vase) && !ecs->EManager().IsDestroyed(vase) && frames < 60) {
        const float left = Prop().BreakCountdown();
        Frame();
        ++frames;
        if (!ecs->EManager().EntityExists(vase) || ecs->EManager().IsDestroyed(vase) || Prop().BreakCountdown() <= 0.0f)
            break;
        const float now = Prop().BreakCountdown();
        const float alpha = Picture().GetTint().a;
        SCOPED_TRACE(now);
        if (now >= 0.3f || (now >= 0.1f && now < 0.2f))
            EXPECT_EQ(alpha, 1.0f);
        else
            EXPECT_EQ(alpha, 0.5f);
        EXPECT_LT(now, left);
        alphas.push_back(alpha);
    }
    // 0.35 s of frames of 1/60 s: 21 frames, one more for rounding.
    EXPECT_GE(frames, 21);
    EXPECT_LE(frames, 22);
    EXPECT_EQ(QWSound::CountPosted("PLAY_VASE_BREAK"), 1u);
    ASSERT_EQ(Tagged("Drop").size(), 1u);
    EXPECT_EQ(ecs->EManager().GetNameByID(Tagged("Drop")[0]), "HealthFlask");
    // Where the vase stood (a flask bobs from its first update on).
    const vector2D flask = ecs->GetComponent<Transform>(Tagged("Drop")[0]).Translation();
    EXPECT_EQ(flask.x, kSpotX);
    EXPECT_NEAR(flask.y, kSpotY, 0.5f);
    // Both shades were shown.
    EXPECT_NE(std::find(alphas.begin(), alphas.end(), 0.5f), alphas.end());
    EXPECT_NE(std::find(alphas.begin(), alphas.end(), 1.0f), alphas.end());
    Frame();
    EXPECT_FALSE(ecs->EManager().EntityExists(vase) && !ecs->EManager().IsDestroyed(vase));
}

// With "Timer" 0 a broken vase shows its broken picture but never flashes, goes or drops.
TEST_F(PropsTest, ATimerOfZeroKeepsTheBrokenVase) {
    LoadVase("0");
    Hitter("Wisp");
    sDraws = {5, 0};
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_TRUE(Prop().Broken());
    EXPECT_EQ(Picture().FrameIndex(), 1u);
    EXPECT_TRUE(ecs->EManager().EntityExists(vase));
    EXPECT_TRUE(Tagged("Drop").empty());
}

// One object in layer files: "type", the states and "Timer". Read back, and from the older form that
// held the component twice, the vase has its timer.
TEST_F(PropsTest, WritesOneObjectAndReadsTheOldDoubleForm) {
    BehaviourProps prop(1);
    rapidjson::Document doc;
    doc.Parse(R"({"type": "BehaviourProps", "Timer": 0.5})");
    prop.Read(doc);
    rapidjson::StringBuffer buffer;
    Behaviour::PrettyWriter writer(buffer);
    prop.Write(writer);
    rapidjson::Document written;
    written.Parse(buffer.GetString());
    ASSERT_TRUE(written.IsObject()) << buffer.GetString();
    EXPECT_EQ(written["type"].GetString(), std::string("BehaviourProps"));
    EXPECT_EQ(written["Curr"].GetInt(), -1);
    EXPECT_EQ(written["Next"].GetInt(), 0);
    EXPECT_EQ(written["Timer"].GetFloat(), 0.5f);
    EXPECT_EQ(written.MemberCount(), 4u);

    world.Object("Pot", R"({"components": [{"type": "Transform"}, {"type": "Sprite"},
        {"type": "BehaviourProps", "Curr": -1, "Next": 0}, {"type": "BehaviourProps", "Timer": 0.75}]})");
    extraEntries = R"({"name": "Vase", "archetype": "Pot"},)";
    LoadLoot();
    EXPECT_EQ(ecs->GetComponent<BehaviourProps>(Named("Vase")).Timer(), 0.75f);
    EXPECT_EQ(ecs->GetComponent<BehaviourProps>(Named("Vase")).StateCurr(), 0); // entered its state
}
