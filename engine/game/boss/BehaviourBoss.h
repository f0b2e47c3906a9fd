#pragma once
#include <map>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "core/RandomBin.h"
#include "core/vector2D.h"
#include "game/enemy/BehaviourEnemy.h"

// The level's boss: an enemy that spends a shield before its health (the enemy's intake does that for
// an entity tagged "Boss") and that keeps, for its behaviour tree, the weighted choice of its next
// action and spell, each spell's readiness, and where the player stands: distance, angle and the
// direction suffix of its animations ("_Side", "_3/4", "_Forward", "_3/4_Backwards", "_Backwards").
// The tree draws, times and casts; this component stores and answers.
class BehaviourBoss : public BehaviourEnemy {
public:
    // Scoped, so that the spell names do not hide the unit's element names in this class.
    enum class BossState : int {
        Spellcast = 0,
        Hover = 1,
        Idle = 2,
    };
    enum class SPELL : int {
        Earth = 0,
        Lightning = 1,
        Fire = 2,
        Powerless = 3,
    };

    explicit BehaviourBoss(unsigned entityId);
    // The enemy part, the suffix, the move direction, the distance, the angle, the four actions and
    // spells and both bins; the spell-ready map is not copied (Init fills it).
    BehaviourBoss(const BehaviourBoss& other);
    BehaviourBoss& operator=(const BehaviourBoss& other);

    static std::string_view TypeName() { return "BehaviourBoss"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourBoss(*this); }

    // The enemy's keys, then the weights "IdleChance", "HoverChance", "SpellcastChance", "EarthChance",
    // "LightningChance", "FireChance", "PowerlessChance" and the caps "ActionMaxChance" and
    // "SpellMaxChance", each truncated to an integer. An absent weight leaves its value out of the bin.
    void Read(rapidjson::Value& object) override;
    // The enemy's keys and every weight and cap the boss holds, so an editor save keeps its tuning.
    void Write(PrettyWriter& writer) const override;
    // Subscribes the collision handlers, becomes the tree's unit and marks every spell not ready. No
    // restart callback: the boss's health is its tree's business.
    void Init() override;

    void onInit() override {}
    void onUpdate(float dt) override;
    void onExit() override {}
    void OnCollide(Collider*) override {}
    void OnHurtBoxCollide(Collider* other) override;
    void OnEnvironmentCollide(Collider*) override {}
    // Runs on the collision workers: touches only this entity's collider, Transform and Physics.
    void OnPlatformCollide(Collider* collider) override;

    // The straight-line distance to the player is within "AttackRange".
    bool PlayerInAttackRange() override;
    // 1 when |dx| to the player is beyond "DetectRange", else 0 (also without a player).
    int PlayerBeyondDetectRange();
    // Distance, angle (degrees, y up), last seen position and facing of the player; nothing changes
    // without one.
    void LocatePlayer();
    // The direction suffix (and the mirroring) for the player angle; angles that fit no band keep both.
    void UpdateFacingSuffix();
    void SetSpellReady(SPELL spell, bool ready) { mSpellReady[spell] = ready; }
    // A spell not in the map is inserted as not ready.
    bool IsSpellReady(SPELL spell) { return mSpellReady[spell]; }

    // Accessors for the tree leaves, named after the fields they reach.
    // The action the tree drew last (BossAction_SetNextAction).
    BossState GetCurrentAction() const { return mCurrentAction; }
    void SetCurrentAction(BossState action) { mCurrentAction = action; }
    // The action running now (Check_Boss_Action); the boss's own update reads it.
    BossState GetActiveAction() const { return mActiveAction; }
    void SetActiveAction(BossState action) { mActiveAction = action; }
    // The spell the tree drew last (BossAction_SetNextSpell).
    SPELL GetCurrentSpell() const { return mCurrentSpell; }
    void SetCurrentSpell(SPELL spell) { mCurrentSpell = spell; }
    // The spell being cast (Check_Boss_Spell).
    SPELL GetCastingSpell() const { return mCastingSpell; }
    void SetCastingSpell(SPELL spell) { mCastingSpell = spell; }
    const vector2D& GetMoveDirection() const { return mMoveDirection; }
    void SetMoveDirection(const vector2D& direction) { mMoveDirection = direction; }
    RandomBalancedBin<BossState>& ActionBin() { return mActionBin; }
    RandomBalancedBin<SPELL>& SpellBin() { return mSpellBin; }
    const std::map<SPELL, bool>& SpellReadyMap() const { return mSpellReady; }
    float PlayerDistance() const { return mPlayerDistance; }
    float PlayerAngle() const { return mPlayerAngle; }
    const std::string& FacingSuffix() const { return mFacingSuffix; }

private:
    // Keeps the boss's words clear of the level's solid cells and of the other lines shown.
    void KeepSpeechClear();
    // Sets the suffix and the name of the idle cycle that goes with it.
    void SetFacingSuffix(std::string_view suffix);
    // The hurt box met the player's swing, dash or air attack.
    void MeetPlayer(ECS& ecs, unsigned player, float shield);

    std::string mFacingSuffix;
    // "Idle" + the suffix, kept with it so the idle pose needs no new string each frame.
    std::string mIdleName = "Idle";
    vector2D mMoveDirection;
    float mPlayerDistance = 0.0f;
    float mPlayerAngle = 0.0f;
    BossState mCurrentAction = BossState::Spellcast;
    BossState mActiveAction = BossState::Spellcast;
    SPELL mCurrentSpell = SPELL::Earth;
    SPELL mCastingSpell = SPELL::Earth;
    RandomBalancedBin<BossState> mActionBin;
    RandomBalancedBin<SPELL> mSpellBin;
    std::map<SPELL, bool> mSpellReady;

    bool mBodyFault = false;
    // The speech's offset as the archetype gave it, taken on the first update.
    glm::vec2 mSpeechRest{0.0f, 0.0f};
    bool mSpeechRestKnown = false;
    bool mContactFault = false;
};

// The enemy behaviour on the entity: an ordinary enemy's first, else the boss's (a component type of
// its own); null for neither. Creates no manager.
BehaviourEnemy* FindEnemyBehaviour(ECS& ecs, unsigned id);
