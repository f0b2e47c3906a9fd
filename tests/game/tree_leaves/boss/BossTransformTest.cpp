#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BossActionWorld.h"
#include "game/tree_leaves/boss/BossIsTransforming.h"
#include "core/EventList.h"
#include "ecs/ECSArchetype.h"
#include "particles/LifetimeMod.h"
#include "particles/TransformMod.h"
#include "support/LogCapture.h"

using namespace bosstree;

namespace {

// An emitter with the three particle components the change sets up, and one without them.
const std::map<std::string, std::string> kEffects = {
    {"VFX_LightningTransform", R"([{"type": "Transform"}, {"type": "Tag", "Tag": "Effect"},
        {"type": "ParticleEmitter", "Particle Filename": "TestChange"}])"},
    {"VFX_FireTransform", R"([{"type": "Transform"}, {"type": "Tag", "Tag": "Effect"}])"},
    {"VFX_EarthTransform", R"([{"type": "Transform"}, {"type": "Tag", "Tag": "Effect"},
        {"type": "ParticleEmitter", "Particle Filename": "TestStill"}])"},
};

constexpr const char* kTestChange = R"({"ParticleComponents": [
    {"type": "ParticleSettings", "EmitRate": 10, "MaxParticles": 4, "EmitLimit": 1},
    {"type": "LifetimeMod", "MaxLifetime": 9, "MinLifetime": 9},
    {"type": "TransformMod", "EmitterType": "Donut", "Radius1": 5, "Radius2": 7},
    {"type": "PhysicsMod", "StartSpeed": 10}]})";

constexpr const char* kTestStill = R"({"ParticleComponents": [
    {"type": "ParticleSettings", "EmitRate": 10, "MaxParticles": 4, "EmitLimit": 1},
    {"type": "LifetimeMod", "MaxLifetime": 9, "MinLifetime": 9},
    {"type": "TransformMod", "EmitterType": "Donut", "Radius1": 5, "Radius2": 7}]})";

class Change : public BossActionWorld {
public:
    explicit Change(const std::string& params) : BossActionWorld(WrappedLeaf("BossIsTransforming", params), kEffects) {
        dir.Write("Data/ParticleBehaviours/TestChange.json", kTestChange);
        dir.Write("Data/ParticleBehaviours/TestStill.json", kTestStill);
        // The layer loaded its archetypes before the particle files were here: the emitters read them now.
        ECSArchetype& archetypes = *layer.GetArchetypeECS();
        auto* emitters = archetypes.FindComponentManager<ParticleEmitter>();
        for (const char* name : {"VFX_LightningTransform", "VFX_EarthTransform"})
            if (ParticleEmitter* emitter = emitters ? emitters->Find(archetypes.TemplateId(name)) : nullptr)
                emitter->SwitchParticle(emitter->GetParticleFilename());
        // One frame without a request: the colliders know where they are.
        Frame();
    }

    BossIsTransforming& Node() { return dynamic_cast<BossIsTransforming&>(BossLeaf()); }
    // Asks for a change of element as the spell choice does.
    void Request(Elements from, Elements to) {
        Boss().SetElement(from);
        BossAnim().SetSpriteSheet(BehaviourEnemy::ElementSetName(from));
        Boss().mNextElement = to;
        Boss().mIsTransforming = true;
    }
    // "<cycle> on <sheet>" after each frame, each change once, until the node succeeds.
    std::vector<std::string> RunChange(int limit = 600) {
        std::vector<std::string> seen;
        for (int i = 0; i < limit && Tick() != kSuccess; ++i) {
            const std::string now = BossPlaying() + " on " + BossAnim().CurrentSheet();
            if (seen.empty() || seen.back() != now)
                seen.push_back(now);
        }
        return seen;
    }
};

} // namespace

// From Fire to Powerless the boss plays "Fire_OFF", then "Transform_Reverse", both on the "Powerless"
// sheet and each spread over "TransformTimer"; then the request is cleared. No sound, no effect.
TEST(BossIsTransforming, FromFireToPowerlessPlaysFireOffThenTransformReverse) {
    Change f(R"({"TransformTimer": 0.8})");
    f.Request(BehaviourUnit::Fire, BehaviourUnit::Powerless);
    f.BossBody().Velocity() = vector2D(50.0f, 20.0f);
    EXPECT_EQ(f.Tick(), kRunning);
    EXPECT_EQ(f.BossPlaying(), "Fire_OFF");
    EXPECT_FLOAT_EQ(f.BossBody().Velocity().x, 0.0f);
    EXPECT_EQ(f.OnBoss<Sprite>().GetTint(), glm::vec4(1.0f, 1.0f, 1.0f, 0.0f))
        << "its own colours, not a white silhouette";
    EXPECT_FLOAT_EQ(f.BossAnim().FindCycle("Powerless", "Fire_OFF")->duration, 0.2f);
    const std::vector<std::string> seen = f.RunChange();
    EXPECT_EQ(seen, (std::vector<std::string>{"Fire_OFF on Powerless", "Transform_Reverse on Powerless"}));
    EXPECT_FLOAT_EQ(f.BossAnim().FindCycle("Powerless", "Transform_Reverse")->duration, 0.2f);
    EXPECT_EQ(f.BossStatus(), kSuccess);
    EXPECT_FALSE(f.Boss().mIsTransforming);
    EXPECT_EQ(f.Boss().mElement, BehaviourUnit::Powerless);
    EXPECT_TRUE(f.PostedNames().empty());
    EXPECT_TRUE(f.Named("VFX_FireTransform").empty());
    // Nothing more to do.
    EXPECT_EQ(f.Tick(), kSuccess);
}

// Towards an element the boss plays "Transform" with the element's effect at its feet (shaped by the
// change), sets the element, lets the effect run out, then plays the new element's own "Transform"
// with its sound ("PLAY_TRANSFORM_lIGHTNING" as the banks name it) before the request is cleared.
TEST(BossIsTransforming, ToAnElementPlaysTheEffectThenTheElementsOwnTransformAndSound) {
    Change f(R"({"TransformTimer": 0.4})");
    f.Request(BehaviourUnit::Powerless, BehaviourUnit::Lightning);
    EXPECT_EQ(f.Tick(), kRunning);
    ASSERT_EQ(f.Named("VFX_LightningTransform").size(), 1u);
    const unsigned effect = f.Named("VFX_LightningTransform")[0];
    EXPECT_EQ(f.Node().mEffect, effect);
    ParticleEmitter& emitter = *f.On<ParticleEmitter>(effect);
    auto* shape = dynamic_cast<TransformMod*>(emitter.GetParticleComponent("TransformMod"));
    auto* life = dynamic_cast<LifetimeMod*>(emitter.GetParticleComponent("LifetimeMod"));
    ASSERT_NE(shape, nullptr);
    ASSERT_NE(life, nullptr);
    // The platforming collider is 128 high around the boss's centre (200, 50).
    EXPECT_FLOAT_EQ(shape->Radius1, 128.0f);
    EXPECT_FLOAT_EQ(shape->Radius2, 0.0f);
    EXPECT_FLOAT_EQ(life->MaxLifetime, 0.4f);
    EXPECT_FLOAT_EQ(life->MinLifetime, 0.4f);
    EXPECT_EQ(f.At(effect), vector2D(200.0f, -14.0f));

    const std::vector<std::string> seen = f.RunChange();
    EXPECT_EQ(seen, (std::vector<std::string>{"Transform on Powerless", "Transform on Lightning"}));
    EXPECT_EQ(f.Boss().mElement, BehaviourUnit::Lightning);
    EXPECT_FALSE(f.Boss().mIsTransforming);
    EXPECT_EQ(f.PostedNames(), std::vector<std::string>{"PLAY_TRANSFORM_lIGHTNING"});
    // The effect is hidden and kept for the next change to the element, which starts it again.
    ASSERT_NE(f.On<ParticleEmitter>(effect), nullptr);
    EXPECT_FALSE(f.On<ParticleEmitter>(effect)->shouldUpdate());
    EXPECT_EQ(f.Node().mEffect, 0u);
}

// An effect without an emitter, or whose emitter lacks one of the particle components, is said once
// and not shaped; at the change it goes, or its emitter runs out alone.
TEST(BossIsTransforming, AnEffectWithoutItsParticlesIsNotShaped) {
    Change f(R"({"TransformTimer": 0.2})");
    f.Request(BehaviourUnit::Earth, BehaviourUnit::Fire);
    qwtest::LogCapture logCapture;
    EXPECT_EQ(f.Tick(), kRunning);
    std::string said = logCapture.Take();
    EXPECT_NE(said.find("transformation effect"), std::string::npos) << said;
    EXPECT_NE(said.find("ParticleEmitter, TransformMod, PhysicsMod and LifetimeMod"), std::string::npos) << said;
    ASSERT_EQ(f.Named("VFX_FireTransform").size(), 1u);
    f.RunChange();
    EXPECT_EQ(f.Boss().mElement, BehaviourUnit::Fire);
    EXPECT_TRUE(f.Named("VFX_FireTransform").empty());
    EXPECT_EQ(f.PostedNames(), std::vector<std::string>{"PLAY_TRANSFORM_FIRE"});

    f.Request(BehaviourUnit::Fire, BehaviourUnit::Earth);
    EXPECT_EQ(f.Tick(), kRunning);
    ASSERT_EQ(f.Named("VFX_EarthTransform").size(), 1u);
    const unsigned still = f.Named("VFX_EarthTransform")[0];
    ParticleEmitter& emitter = *f.On<ParticleEmitter>(still);
    EXPECT_FLOAT_EQ(dynamic_cast<TransformMod&>(*emitter.GetParticleComponent("TransformMod")).Radius1, 5.0f);
    EXPECT_FLOAT_EQ(dynamic_cast<LifetimeMod&>(*emitter.GetParticleComponent("LifetimeMod")).MaxLifetime, 9.0f);
}

// With "Wait" the change holds half of "TransformTimer" after it ends: the next change to an element
// sets the element that much later after its "Transform". "Wait" counts only as the literal true.
TEST(BossIsTransforming, WaitHoldsTheNextChange) {
    int frames[2] = {0, 0};
    for (bool wait : {false, true}) {
        SCOPED_TRACE(wait);
        Change f(wait ? R"({"TransformTimer": 0.6, "Wait": true})" : R"({"TransformTimer": 0.6, "Wait": 1})");
        f.Request(BehaviourUnit::Powerless, BehaviourUnit::Earth);
        f.RunChange();
        EXPECT_FLOAT_EQ(f.Node().mWaitTimer, wait ? 0.3f : 0.0f);
        f.Boss().mNextElement = BehaviourUnit::Fire;
        f.Boss().mIsTransforming = true;
        frames[wait] = f.FramesUntil([&] { return f.Boss().mElement == BehaviourUnit::Fire; }, 600);
    }
    // 0.3 s of 1/60 s frames.
    EXPECT_NEAR(frames[1] - frames[0], 18, 1);
}

// The restart zeroes the wait timer of a live node; after its Shutdown the node's own "ResetTransform"
// is gone, while another callback of that name, subscribed first, stays.
TEST(BossIsTransforming, ARestartZeroesTheWaitOfThisNodeOnly) {
    Change f(R"({"TransformTimer": 0.6, "Wait": true})");
    int others = 0;
    EventList::RestartMainGameEvent().Subscribe([&](int) { ++others; }, "ResetTransform");
    f.ReadTreeAgain();
    f.Node().mWaitTimer = 0.3f;
    EventList::RestartMainGameEvent().Invoke(0);
    EXPECT_FLOAT_EQ(f.Node().mWaitTimer, 0.0f);
    EXPECT_EQ(others, 1);

    BossIsTransforming& node = f.Node();
    node.Shutdown();
    node.mWaitTimer = 0.3f;
    EventList::RestartMainGameEvent().Invoke(0);
    EXPECT_FLOAT_EQ(node.mWaitTimer, 0.3f);
    EXPECT_EQ(others, 2);
    EventList::RestartMainGameEvent().Unsubscribe("ResetTransform");
    EXPECT_FALSE(EventList::RestartMainGameEvent().HasCallback("ResetTransform"));
}

// Without a request the node succeeds at once and touches nothing; a copy waits half of its
// "TransformTimer".
TEST(BossIsTransforming, IdleWithoutARequestAndACopyWaitsHalf) {
    Change f(R"({"TransformTimer": 0.6, "Wait": true})");
    f.BossBody().Velocity() = vector2D(50.0f, 0.0f);
    EXPECT_EQ(f.Tick(), kSuccess);
    EXPECT_EQ(f.BossPlaying(), "Idle_Side");
    EXPECT_FLOAT_EQ(f.BossBody().Velocity().x, 50.0f);
    Branch* copy = f.Node().Clone();
    auto* change = dynamic_cast<BossIsTransforming*>(copy);
    ASSERT_NE(change, nullptr);
    EXPECT_FLOAT_EQ(change->mTransformTimer, 0.6f);
    EXPECT_TRUE(change->mWait);
    EXPECT_FLOAT_EQ(change->mWaitTimer, 0.3f);
    delete copy;
}

// The effect went early and its id now holds another entity: the end of the change leaves that one be.
TEST(BossIsTransforming, AnEffectIdTakenByAnotherEntityIsLeftAlone) {
    Change f(R"({"TransformTimer": 0.2})");
    f.Request(BehaviourUnit::Powerless, BehaviourUnit::Lightning);
    EXPECT_EQ(f.Tick(), kRunning);
    ASSERT_EQ(f.Named("VFX_LightningTransform").size(), 1u);
    const unsigned effect = f.Named("VFX_LightningTransform")[0];
    f.ecs.DestroyEntity(effect);
    const unsigned other = f.Place("Other", 5.0f, 5.0f);
    ASSERT_EQ(other, effect);
    qwtest::AddFromJson<Tag>(f.ecs, other, R"({"Tag": "Other"})", "Other");
    f.RunChange();
    EXPECT_EQ(f.Boss().mElement, BehaviourUnit::Lightning);
    EXPECT_EQ(f.Named("Other"), std::vector<unsigned>{other});
    EXPECT_NE(f.On<Tag>(other), nullptr);
}
