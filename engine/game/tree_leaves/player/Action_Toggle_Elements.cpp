/*
 * Turns the player's element buttons into an element change, at most one per tick. A tick first
 * drops out on a pending turn-off request or a running Flare attack, then takes one snapshot of
 * the buttons and tries them in a fixed order: the current element's own, Fire, Lightning, Earth,
 * Flare. A successful change resets the pad's button state and ends the tick; when none succeeds,
 * presses of locked elements are noted on the player. Leaving the Flare sets mTurnOffRequested,
 * which keeps this leaf idle for as long as it stays set.
 */
#include "game/tree_leaves/player/Action_Toggle_Elements.h"

#include <utility>

#include "game/tree_leaves/player/PlayerAttack.h"
#include "core/QWControllerInput.h"
#include "ecs/ECS.h"
#include "game/camera/BehaviourScreenShake.h"
#include "game/effects/BehaviourRadialForce.h"
#include "game/effects/BehaviourRideAlong.h"
#include "game/enemy/EnemyLookup.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/ManaPool.h"
#include "graphics/Animator.h"
#include "graphics/Sprite.h"

using Elements = BehaviourUnit::Elements;
using Act = QWControlsManager::InputAction;

namespace {

constexpr int kLeftStickButton = 9;
constexpr int kRightStickButton = 10;

// Without an animator no attack counts as running, so the toggle stays available.
bool FlareAttackRuns(Animator* animator) {
    return animator != nullptr && (animator->IsCurrentAnim("Attack_Windup") || animator->IsCurrentAnim("Attack_Hold") ||
                                   animator->IsCurrentAnim("Attack_Charged"));
}

// The element buttons pressed on this tick, each read once (a pad press is taken when read).
struct ElementButtons {
    bool fire = PlayerAttack::Pressed(Act::FireElement);
    bool earth = PlayerAttack::Pressed(Act::EarthElement);
    bool lightning = PlayerAttack::Pressed(Act::LightningElement);
    // When the bound Flare action is pressed, || skips the stick buttons, so their presses are not
    // read on that tick.
    bool flare = PlayerAttack::Pressed(Act::FlareElement) || Action_Toggle_Elements::SwitchButtonsPressed();

    // The button of the element the player is in; Powerless has none.
    bool Own(Elements element) const {
        switch (element) {
        case BehaviourUnit::Fire:
            return fire;
        case BehaviourUnit::Earth:
            return earth;
        case BehaviourUnit::Lightning:
            return lightning;
        case BehaviourUnit::Flare:
            return flare;
        default:
            return false;
        }
    }
};

BranchStatus Finish() {
    QWControllerInput::ResetButttonState();
    return BranchStatus::Success;
}

} // namespace

bool Action_Toggle_Elements::SwitchButtonsPressed() {
    using Pad = QWControllerInput;
    // Each press is used twice in the test below and reading a pad press takes it, so both are
    // read once into locals.
    const bool left = Pad::ButtonPressed(kLeftStickButton);
    const bool right = Pad::ButtonPressed(kRightStickButton);
    // At least one new press is required: holding both sticks down does not toggle again on the
    // following ticks.
    return (left && right) || (left && Pad::ButtonDown(kRightStickButton)) ||
           (right && Pad::ButtonDown(kLeftStickButton));
}

BranchStatus Action_Toggle_Elements::Tick() {
    mStatus = BranchStatus::Success;
    PlayerParts parts;
    // The turn-off request is the player's; without one nothing here may act.
    BehaviourPlayer* unit = BranchContext::UnitOf<BehaviourPlayer>(*this);
    if (unit != nullptr && unit->mTurnOffRequested)
        return mStatus;
    // No optional component is requested, so parts.animator stays null here; the animator and the
    // mana pool are looked up where they are used.
    if (!Resolve(0, parts))
        return mStatus;
    BehaviourPlayer& player = *parts.player;
    const Elements element = player.mElement;
    if (element == BehaviourUnit::Flare && FlareAttackRuns(BranchContext::ComponentOf<Animator>(*this)))
        return mStatus;

    // Built only after the early returns above, so a press made during a Flare attack is not taken
    // by this leaf.
    const ElementButtons pressed;
    // The own button goes first: in Fire, pressing Fire and Lightning together leads to Powerless,
    // not to Lightning.
    if (pressed.Own(element)) {
        if (element == BehaviourUnit::Flare)
            player.mTurnOffRequested = true;
        PlayerMoves::PostSound("PLAY_PLAYER_POWERLESS_SWITCH");
        player.SetElement(BehaviourUnit::Powerless);
        return Finish();
    }
    // A locked element returns false and lets the next pressed button try. With Fire locked,
    // pressing Fire and Earth together switches to Earth, and Finish returns before the locked
    // Fire is noted.
    if (pressed.fire && SwitchTo(player, BehaviourUnit::Fire, "PLAY_TRANSFORM_FIRE"))
        return Finish();
    if (pressed.lightning && SwitchTo(player, BehaviourUnit::Lightning, "PLAY_TRANSFORM_LIGHTNING"))
        return Finish();
    if (pressed.earth && SwitchTo(player, BehaviourUnit::Earth, "PLAY_TRANSFORM_EARTH"))
        return Finish();
    // EnterFlare does not check the unlock itself, so the test has to come before it.
    if (pressed.flare && player.IsElementUnlocked(BehaviourUnit::Flare) && EnterFlare(parts))
        return Finish();
    // A key of an element whose rune is not taken yet: the HUD says so.
    const std::pair<bool, Elements> keys[] = {{pressed.fire, BehaviourUnit::Fire},
                                              {pressed.lightning, BehaviourUnit::Lightning},
                                              {pressed.earth, BehaviourUnit::Earth},
                                              {pressed.flare, BehaviourUnit::Flare}};
    // A Flare refused for lack of mana is unlocked, so it gives no note here.
    for (const auto& [down, wanted] : keys)
        if (down && !player.IsElementUnlocked(wanted))
            player.NoteLockedElement(wanted);
    return mStatus;
}

bool Action_Toggle_Elements::SwitchTo(BehaviourPlayer& player, Elements element, const char* sound) {
    if (!player.IsElementUnlocked(element))
        return false;
    // Out of the Flare the switch is silent: the Flare's end animation follows.
    if (player.mElement == BehaviourUnit::Flare)
        player.mTurnOffRequested = true;
    else
        PlayerMoves::PostSound(sound);
    // Called after the test on mElement, which has to see the element being left.
    player.SetElement(element);
    return true;
}

bool Action_Toggle_Elements::EnterFlare(PlayerParts& parts) {
    ManaPool* mana = BranchContext::ComponentOf<ManaPool>(*this);
    if (mana == nullptr) {
        mNoMana.Report(*this, "ManaPool; the Flare cannot start");
        return false;
    }
    const float current = mana->PoolCurr();
    // Strictly more than a quarter: with a maximum of 100, 25 is refused and 26 is enough. Nothing
    // has been changed yet, so a refusal leaves the player as it was.
    if (!(current > mana->PoolMax() * 0.25f))
        return false;
    BehaviourPlayer& player = *parts.player;
    PlayerMoves::PostSound("PLAY_TRANSFORM_FLARE");
    player.SetElement(BehaviourUnit::Flare);
    // The animation is optional; without an Animator the player still enters the Flare.
    if (Animator* animator = BranchContext::ComponentOf<Animator>(*this)) {
        PlayerAttack::SpreadCycle(*animator, "PickUp", "Flare", 2.0f);
        animator->Play("PickUp", true, "Flare");
    }
    ECS& ecs = *BranchContext::StoreOf(*this);
    SpawnTransformation(ecs);
    PlayerAttack::SlowClock();
    if (const unsigned wisp = mWisp.Find(ecs); wisp != 0)
        if (Sprite* sprite = FindOn<Sprite>(ecs, wisp))
            sprite->Hide() = true;
    return true;
}

void Action_Toggle_Elements::SpawnTransformation(ECS& ecs) {
    const unsigned playerId = BranchContext::EntityOf(*this);
    const unsigned screen = PlayerAttack::Build(ecs, "VFX_TransformScreen");
    const unsigned explosion = PlayerAttack::Build(ecs, "TransformExplosion");
    // Spawn picks the layer the archetype belongs to, which may be another store, so the shake
    // component is looked up in shaker.store rather than in ecs.
    const PlayerAttack::Spawned shaker = PlayerAttack::Spawn("ScreenShaker2");
    if (BehaviourRadialForce* wave = FindOn<BehaviourRadialForce>(ecs, explosion))
        wave->SetHalfSecond();
    if (shaker.store != nullptr)
        if (BehaviourScreenShake* shake = FindOn<BehaviourScreenShake>(*shaker.store, shaker.id))
            shake->SetDuration(0.5f);
    if (BehaviourRideAlong* ride = FindOn<BehaviourRideAlong>(ecs, explosion))
        ride->SetDriver(playerId);
    if (BehaviourRideAlong* ride = FindOn<BehaviourRideAlong>(ecs, screen)) {
        ride->SetDriver(playerId);
        ride->SetTimeLeft(2.0f);
        // EnterFlare slows the clock right after this; at 0.3 speed, 2 scaled seconds would last
        // about 6.7 real ones.
        ride->SetUnscaledTime();
    }
}
