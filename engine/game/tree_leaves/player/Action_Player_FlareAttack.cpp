#include "game/tree_leaves/player/Action_Player_FlareAttack.h"

#include <algorithm>

#include "core/QWEngine.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/QWCheckpointManager.h"
#include "game/ability/BehaviourFireball.h"
#include "game/ability/BehaviourWispVolley.h"
#include "game/effects/BehaviourRideAlong.h"
#include "game/enemy/EnemyLookup.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ManaPool.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "world/ColliderHurt.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"
#include "world/QWNavigationMesh.h"

namespace {

constexpr const char* kSheet = "Flare";

bool AttackCycle(const Animator& animator) {
    return animator.IsCurrentAnim("Attack_Windup") || animator.IsCurrentAnim("Attack_Hold") ||
           animator.IsCurrentAnim("Attack_Charged");
}

// The level's grid, once it has a cell size; null otherwise.
NavigationGrid* LevelGrid() {
    QWNavigationMesh* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
    if (navigation == nullptr)
        return nullptr;
    NavigationGrid& grid = navigation->GridLocation();
    return grid.CellWidth() > 0.0f && grid.CellHeight() > 0.0f ? &grid : nullptr;
}

// A cell that stands in the way or carries: an obstacle, or a tile with a collision type. Levels mark
// open air with cells of their own (no obstacle, type 0); those count as empty.
bool Solid(const NavigationGrid& grid, int x, int y) {
    const NavNode* cell = grid.Find(x, y);
    return cell != nullptr && (cell->obstacle || cell->tileType != 0);
}

// A health pool's current value clamped into its range (written back); 0 without a pool.
float Health(ECS& ecs, unsigned id) {
    HealthPool* health = FindOn<HealthPool>(ecs, id);
    return health != nullptr ? health->PoolCurr() : 0.0f;
}

} // namespace

void Action_Player_FlareAttack::Read(rapidjson::Value& value) {
    ReadVolley(value);
    ReadFloat(value, "ChargeDelay", mChargeDelay);
    mHoldCountdown = mChargeDelay;
}

BranchStatus Action_Player_FlareAttack::Tick() {
    if (mCooldown > 0.0f) {
        mCooldown -= Time::DeltaTime();
        return mStatus = BranchStatus::Success;
    }
    mCooldown = 0.0f;
    PlayerParts parts;
    if (!Resolve(kAnimator | kAnimation, parts))
        return mStatus = BranchStatus::Success;
    Animator& animator = *parts.animator;
    ECS& ecs = *BranchContext::StoreOf(*this);

    if (mActive && !AttackCycle(animator)) {
        // Cut short (a hit, or a cycle that would not play): the player falls again and the
        // barrages start over next time.
        Stop(parts);
        return mStatus = BranchStatus::Success;
    }
    if (PlayerAttack::AttackPressed() && !mActive && !Start(parts, ecs))
        return mStatus = BranchStatus::Success;
    if (!mActive)
        return mStatus = BranchStatus::Success;

    parts.body->HasGravity() = false;
    if (animator.IsCurrentAnim("Attack_Windup")) {
        if (!parts.animation->IsDone())
            return mStatus = BranchStatus::Running;
        PlayerAttack::Spawn("ScreenShaker2");
        animator.Play("Attack_Hold", false, kSheet);
    }
    if (animator.IsCurrentAnim("Attack_Hold")) {
        if (mHoldCountdown > 0.0f) {
            mHoldCountdown -= Time::UnscaledDt();
            return mStatus = BranchStatus::Running;
        }
        animator.Play("Attack_Charged", false, kSheet);
        mHoldCountdown = mChargeDelay;
        PlayerAttack::ReleaseSlowdown();
    }
    // The barrages wait for the attack's own cycles; without them the next tick ends the attack.
    if (!AttackCycle(animator))
        return mStatus = BranchStatus::Running;
    const bool finished = Barrage(mLightningDelay, mLightningWaves, [&] { LightningWave(parts, ecs); }) ||
                          Barrage(mFireballDelay, mFireballWaves, [&] { FireballWave(parts, ecs); }) ||
                          SpikeBarrage(parts, ecs);
    if (finished)
        Finish(parts);
    return mStatus = BranchStatus::Running;
}

bool Action_Player_FlareAttack::Start(PlayerParts& parts, ECS& ecs) {
    ManaPool* mana = BranchContext::ComponentOf<ManaPool>(*this);
    if (mana == nullptr) {
        mNoMana.Report(*this, "ManaPool; the Flare attack cannot start");
        return false;
    }
    // Half the pool, whatever is left: a cost is a loss, which stops at 0 (the player then ends the
    // Flare once the attack is over).
    mana->Lose(0.5f * mana->PoolMax());
    PlayerAttack::SpreadCycle(*parts.animator, "Attack_Windup", kSheet, 0.5f);
    parts.animator->Play("Attack_Windup", true, kSheet);
    const unsigned screen = PlayerAttack::Build(ecs, "VFX_TransformScreen");
    if (BehaviourRideAlong* ride = FindOn<BehaviourRideAlong>(ecs, screen)) {
        ride->SetDriver(BranchContext::EntityOf(*this));
        ride->SetTimeLeft(1.5f);
        ride->SetUnscaledTime();
    }
    PlayerAttack::SlowClock();
    mActive = true;
    PlayerMoves::PostSound("PLAY_FLARE_WINDUP");
    if (QWCheckpointManager* checkpoints = QWEngine::Instance().Get<QWCheckpointManager>())
        checkpoints->AddToRuneflareCount();
    return true;
}

void Action_Player_FlareAttack::Finish(PlayerParts& parts) {
    Stop(parts);
    mCooldown = mCooldownDelay;
}

void Action_Player_FlareAttack::Stop(PlayerParts& parts) {
    mActive = false;
    parts.body->HasGravity() = true;
    mLightningDelay = mFireballDelay = mSpikeDelay = 0.0f;
    mLightningWaves = mFireballWaves = mSpikeWaves = 0;
    mFloorFound = false;
    mSpikesStopped = false;
}

template <class Wave>
bool Action_Player_FlareAttack::Barrage(float& delay, int& waves, Wave fire) {
    if (delay > 0.0f) {
        delay -= Time::DeltaTime();
        if (delay > 0.0f)
            return false;
    }
    delay = 0.0f;
    if (waves >= mAttackMax) {
        waves = 0;
        return true;
    }
    fire();
    ++waves;
    delay = mAttackDelay;
    return false;
}

bool Action_Player_FlareAttack::SpikeBarrage(PlayerParts& parts, ECS& ecs) {
    FindFloor(parts);
    if (!Barrage(mSpikeDelay, mSpikeWaves, [&] { SpikeWave(parts, ecs); }))
        return false;
    mFloorFound = false;
    return true;
}

unsigned Action_Player_FlareAttack::ChooseTarget(PlayerParts& parts, ECS& ecs) {
    mScreen.Refresh();
    const vector2D& player = parts.transform->Translation();
    if (!mTargets.Gather(ecs, mScreen, player, parts.transform->Scale().y * 0.5f, player))
        return mTargets.FirstBoss(ecs, mScreen);
    const auto& list = mTargets.List();
    if (list.empty())
        return 0;
    // The nearest and the second nearest; of equal distances the first found comes first.
    const PlayerAttack::Candidate* nearest = nullptr;
    const PlayerAttack::Candidate* second = nullptr;
    for (const PlayerAttack::Candidate& candidate : list) {
        if (nearest == nullptr || candidate.distance < nearest->distance) {
            second = nearest;
            nearest = &candidate;
        } else if (second == nullptr || candidate.distance < second->distance) {
            second = &candidate;
        }
    }
    if (second == nullptr || second->distance - nearest->distance >= mAttackRange)
        return nearest->id;
    // Two close together: the one with more health left.
    const float nearestHealth = Health(ecs, nearest->id);
    const float secondHealth = Health(ecs, second->id);
    return nearestHealth > secondHealth ? nearest->id : second->id;
}

void Action_Player_FlareAttack::LightningWave(PlayerParts& parts, ECS& ecs) {
    parts.body->Velocity().x = 0.0f;
    unsigned target = ChooseTarget(parts, ecs);
    const unsigned volley = PlayerAttack::Build(ecs, "FlareLightning");
    if (target == 0)
        target = mLastTarget.Alive(ecs);
    mLastTarget.Set(ecs, target);
    // A volley without its behaviour is left where it was built.
    BehaviourWispVolley* shot = FindOn<BehaviourWispVolley>(ecs, volley);
    if (shot == nullptr)
        return;
    shot->SetTarget(target);
    if (target == 0)
        shot->SetLifetime(true);
    const bool right = parts.player->mFacing == 1;
    PlayerAttack::PlaceAt(ecs, volley, parts.transform->Translation(), right ? 32.0f : -32.0f, 2.0f);
    if (Physics* body = FindOn<Physics>(ecs, volley))
        body->Velocity() = vector2D::RandomUnitVector() * mAttackSpeed;
}

void Action_Player_FlareAttack::FireballWave(PlayerParts& parts, ECS& ecs) {
    parts.body->Velocity().x = 0.0f;
    const unsigned fireball = PlayerAttack::Build(ecs, "FlareFireball");
    BehaviourFireball* behaviour = FindOn<BehaviourFireball>(ecs, fireball);
    if (behaviour == nullptr)
        return;
    const bool right = parts.player->mFacing == 1;
    PlayerAttack::PlaceAt(ecs, fireball, parts.transform->Translation(), right ? 32.0f : -32.0f, 8.0f);
    behaviour->SetDirection(right ? 1 : -1);
}

void Action_Player_FlareAttack::FindFloor(PlayerParts& parts) {
    if (mFloorFound)
        return;
    NavigationGrid* grid = LevelGrid();
    ColliderPlatforming* feet = BranchContext::ComponentOf<ColliderPlatforming>(*this);
    if (grid == nullptr || feet == nullptr)
        return;
    const NavNode start = grid->CellFromPosition(feet->Translation().glm(), feet->Scale().glm());
    if (start.IsNull())
        return;
    const int rows = static_cast<int>(grid->MapHeight());
    for (int i = 0; i < rows; ++i) {
        const NavNode* cell = grid->Find(start.x, start.y + i);
        if (cell == nullptr || (cell->tileType != 1 && cell->tileType != 3))
            continue;
        mFloorFound = true;
        mSpikeDirection = parts.player->mFacing;
        mSpikeColumn = cell->x + (mSpikeDirection == 1 ? 1 : -1);
        mSpikeRow = cell->y;
        return;
    }
}

void Action_Player_FlareAttack::SpikeWave(PlayerParts& parts, ECS& ecs) {
    PlayerAttack::Spawn("ScreenShaker3");
    parts.body->Velocity().x = 0.0f;
    NavigationGrid* grid = LevelGrid();
    // Spikes stand on the floor under the player: without a grid or a floor there is none.
    if (mSpikesStopped || grid == nullptr || !mFloorFound)
        return;
    const unsigned spike = PlayerAttack::Build(ecs, "FlareEarthSpikes");
    // A spike without its hurt box is left where it was built.
    ColliderHurt* box = FindOn<ColliderHurt>(ecs, spike);
    if (box == nullptr)
        return;
    const int column = mSpikeColumn + (mSpikeDirection == 1 ? mSpikeWaves : -mSpikeWaves);
    const float tw = grid->CellWidth();
    const float th = grid->CellHeight();
    const float mapWidth = grid->MapWidth();
    const float mapHeight = grid->MapHeight();
    if (Transform* transform = FindOn<Transform>(ecs, spike)) {
        transform->Translation() =
            vector2D(static_cast<float>(column) * tw - tw * mapWidth / 2.0f + tw / 2.0f,
                     th * mapHeight / 2.0f + th / 2.0f - static_cast<float>(mSpikeRow) * th - tw + 48.0f);
    }
    box->Update(Time::DeltaTime());
    const NavNode cell = grid->CellFromPosition(box->Translation().glm(), box->Scale().glm());
    // The row ends at a wall (a solid cell where the spike stands) or a gap (no solid cell two rows
    // down); a spike outside the grid ends it too.
    if (cell.IsNull() || Solid(*grid, cell.x, cell.y) || !Solid(*grid, cell.x, cell.y + 2)) {
        ecs.DestroyEntity(spike);
        mSpikesStopped = true;
    }
}

Branch* Action_Player_FlareAttack::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* flare = dynamic_cast<Action_Player_FlareAttack*>(copy)) {
        CopyVolleyTo(*flare);
        flare->mChargeDelay = mChargeDelay;
        flare->mCooldown = mCooldown;
        flare->mHoldCountdown = mHoldCountdown;
        flare->mLightningDelay = mLightningDelay;
        flare->mFireballDelay = mFireballDelay;
        flare->mSpikeDelay = mSpikeDelay;
        flare->mLightningWaves = mLightningWaves;
        flare->mFireballWaves = mFireballWaves;
        flare->mSpikeWaves = mSpikeWaves;
        flare->mFloorFound = mFloorFound;
        flare->mSpikesStopped = mSpikesStopped;
        flare->mSpikeColumn = mSpikeColumn;
        flare->mSpikeRow = mSpikeRow;
    }
    return copy;
}
