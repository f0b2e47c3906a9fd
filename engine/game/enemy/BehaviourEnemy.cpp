/*
 * Runs an enemy's body and senses while a behaviour tree makes the decisions. Init offers the
 * enemy to the tree's blackboard, stores its starting place and subscribes the restart handler,
 * which Shutdown removes again. Each update picks the sprite sheet, the idle animation and the
 * facing from the current velocity; map contacts change that velocity by turning the enemy at
 * walls and platform ends. The player tests start from FindPlayer, directly or through PlayerDx,
 * so a missing player makes them false. Read and Write go through the same key tables, which keeps
 * loaded and saved keys in step.
 */
#include "game/enemy/BehaviourEnemy.h"

#include <cmath>
#include <limits>
#include <string>

#include "behaviour_tree/BehaviourTree.h"
#include "core/EventList.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "core/SaveFile.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/enemy/EnemyLookup.h"
#include "game/QWLevelManager.h"
#include "game/pools/HealthPool.h"
#include "graphics/Animator.h"
#include "graphics/TileLight.h"
#include "world/ColliderPlatforming.h"
#include "world/MapFault.h"
#include "world/Physics.h"
#include "world/QWNavigationMesh.h"

namespace {

constexpr std::string_view kResetCallback = "ResetEnemy";

// Weights of the next element before "TransformChance..." keys are read.
constexpr int kDefaultNoneChance = 85;
constexpr int kDefaultElementChance = 5;

// Pairs a JSON key with the member it fills. Read and WriteEnemyKeys both loop over the table, so
// a new tuning number needs one row here and no other change to loading or saving.
struct NumberKey {
    const char* key;
    float BehaviourEnemy::*field;
};

constexpr NumberKey kNumberKeys[] = {
    {"Speed", &BehaviourEnemy::mPatrolSpeed},       {"ChaseSpeed", &BehaviourEnemy::mChaseSpeed},
    {"DetectRange", &BehaviourEnemy::mDetectRange}, {"ChaseRange", &BehaviourEnemy::mChaseRange},
    {"AttackRange", &BehaviourEnemy::mAttackRange}, {"Damage", &BehaviourEnemy::mDamage},
    {"Strength", &BehaviourEnemy::mStrength},       {"AttackSpeed", &BehaviourEnemy::mAttackSpeed},
};

struct ChanceKey {
    const char* key;
    BehaviourUnit::Elements element;
};

// The row order is also the order in which the weights are written.
constexpr ChanceKey kChanceKeys[] = {
    {"TransformChanceNone", BehaviourUnit::Powerless},
    {"TransformChanceFire", BehaviourUnit::Fire},
    {"TransformChanceEarth", BehaviourUnit::Earth},
    {"TransformChanceLightning", BehaviourUnit::Lightning},
};

// A number from content as a weight: truncated toward zero, within the int range (not a number: 0).
int ToWeight(double value) {
    // Only NaN differs from itself. It has to be caught first, because both range tests below are
    // false for it and the cast would be undefined.
    if (!(value == value))
        return 0;
    // Limits are tested before the cast, since converting a double outside the int range is
    // undefined. So 1e12 gives the largest int, while 12.9 gives 12 and -3.7 gives -3.
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

bool IsPlayingAnyOf(const Animator& animator, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names)
        if (animator.IsCurrentAnim(name))
            return true;
    return false;
}

} // namespace

std::string_view BehaviourEnemy::ElementSetName(Elements element) {
    switch (element) {
    case Fire:
        return "Fire";
    case Lightning:
        return "Lightning";
    case Earth:
        return "Earth";
    default:
        return "Powerless";
    }
}

BehaviourEnemy::BehaviourEnemy(unsigned entityId)
    : BehaviourUnit(entityId), mMultipliers(ElementMultipliers::EnemyTable()) {}

// The base copy constructor brings over the unit's own state, which the assignment leaves out
// because it calls Behaviour's operator= and not BehaviourUnit's.
BehaviourEnemy::BehaviourEnemy(const BehaviourEnemy& other) : BehaviourUnit(other) { *this = other; }

BehaviourEnemy& BehaviourEnemy::operator=(const BehaviourEnemy& other) {
    if (this == &other)
        return *this;
    Behaviour::operator=(other);
    mDetectRange = other.mDetectRange;
    mChaseRange = other.mChaseRange;
    mAttackRange = other.mAttackRange;
    mPatrolSpeed = other.mPatrolSpeed;
    mChaseSpeed = other.mChaseSpeed;
    mAttackSpeed = other.mAttackSpeed;
    mDamage = other.mDamage;
    mStrength = other.mStrength;
    // A copy starts free to move both ways, even if the source was being held back on one side.
    mFleeLeft = true;
    mFleeRight = true;
    mHit = other.mHit;
    mEdgeTurn = other.mEdgeTurn;
    mIsTransforming = other.mIsTransforming;
    mReactionPending = other.mReactionPending;
    mActionState = other.mActionState;
    mLastSeenPlayerPos = other.mLastSeenPlayerPos;
    mIneffectiveCooldown = other.mIneffectiveCooldown;
    mTransformBin = other.mTransformBin;
    mElement = other.mElement;
    mNextElement = other.mNextElement;
    mMultipliers = other.mMultipliers;
    return *this;
}

void BehaviourEnemy::Read(rapidjson::Value& object) {
    BehaviourUnit::Read(object);
    for (const NumberKey& entry : kNumberKeys) {
        if (!JsonHelper::Has(object, entry.key))
            continue;
        float& field = this->*entry.field;
        if (JsonHelper::IsNumber(object, entry.key))
            field = JsonHelper::GetFloat(object, entry.key, field);
        else
            Log::Line() << Name() << " of entity " << ID() << ": \"" << entry.key << "\" is not a number; it keeps "
                        << field;
    }
    // The defaults are set again on every read, so an absent key means its default and not the
    // weight from an earlier read. The others are not rebalanced: with only "TransformChanceFire"
    // at 20 the weights are 85, 20, 5 and 5.
    mTransformBin.SetItem(Powerless, kDefaultNoneChance);
    mTransformBin.SetItem(Fire, kDefaultElementChance);
    mTransformBin.SetItem(Lightning, kDefaultElementChance);
    mTransformBin.SetItem(Earth, kDefaultElementChance);
    for (const ChanceKey& entry : kChanceKeys) {
        if (!JsonHelper::Has(object, entry.key))
            continue;
        if (JsonHelper::IsNumber(object, entry.key))
            mTransformBin.SetItem(entry.element, ToWeight(JsonHelper::GetDouble(object, entry.key)));
        else
            Log::Line() << Name() << " of entity " << ID() << ": \"" << entry.key
                        << "\" is not a number; the weight stays " << mTransformBin.GetItemWeight(entry.element);
    }
}

void BehaviourEnemy::Write(PrettyWriter& writer) const {
    writer.StartObject();
    WriteEnemyKeys(writer);
    writer.EndObject();
}

// Opens and closes no object itself, so a derived class can append its keys before calling
// EndObject.
void BehaviourEnemy::WriteEnemyKeys(PrettyWriter& writer) const {
    writer.Key("type");
    writer.String(Name().data(), static_cast<rapidjson::SizeType>(Name().size()));
    WriteSpeed(writer);
    for (const NumberKey& entry : kNumberKeys) {
        writer.Key(entry.key);
        SaveFile::Double(writer, this->*entry.field, std::string("BehaviourEnemy.") + entry.key);
    }
    for (const ChanceKey& entry : kChanceKeys) {
        writer.Key(entry.key);
        writer.Int(static_cast<int>(mTransformBin.GetItemWeight(entry.element)));
    }
}

void BehaviourEnemy::Init() {
    SubscribeEvent();
    if (BehaviourTree* tree = FindComponent<BehaviourTree>()) {
        // A unit already on the blackboard is kept; only an empty slot is filled.
        if (tree->GetBTBlackboard().mUnit == nullptr)
            tree->GetBTBlackboard().mUnit = this;
    }
    // Guarded so that a second Init, after the enemy has moved, does not replace the starting
    // place. Without a Transform the flag stays false and a later Init can still record it.
    if (!mHasPlace)
        if (auto* transform = FindComponent<Transform>()) {
            mPlaced = transform->Translation();
            mHasPlace = true;
        }
    // The id gives each enemy its own callback name, and Shutdown needs the same string to
    // unsubscribe.
    mResetCallback = std::string(kResetCallback) + std::to_string(ID());
    // Entities built at run time are initialised twice: one handler is enough.
    if (!EventList::RestartMainGameEvent().HasCallback(mResetCallback, this))
        EventList::RestartMainGameEvent().SubscribeMethod<&BehaviourEnemy::ResetEnemyHandler>(this, mResetCallback);
}

void BehaviourEnemy::Shutdown() {
    BehaviourUnit::Shutdown();
    // An empty name means Init never ran, so there is nothing to remove.
    if (!mResetCallback.empty())
        EventList::RestartMainGameEvent().Unsubscribe(mResetCallback, this);
}

void BehaviourEnemy::ResetEnemyHandler(int) {
    if (HealthPool* health = FindComponent<HealthPool>())
        health->PoolCurr() = health->PoolStart();
    // With no recorded place only the health is restored; position, motion and chase state stay as
    // they are.
    if (!mHasPlace)
        return;
    if (auto* transform = FindComponent<Transform>())
        transform->Translation() = mPlaced;
    if (auto* physics = FindComponent<Physics>()) {
        // The previous position moves together with the current one, so the two do not differ by
        // the length of the jump back.
        physics->OldTranslation() = mPlaced;
        physics->Velocity() = vector2D();
    }
    // The same state a newly built enemy starts in. The element and the transform weights are not
    // touched by a restart.
    mActionState = TimedAction;
    mLastSeenPlayerPos = mPlaced;
    mHit = false;
    mReactionPending = false;
    mFleeLeft = true;
    mFleeRight = true;
}

void BehaviourEnemy::onUpdate(float) {
    // The last subtraction may leave a value slightly below zero; the next update sets it to
    // exactly 0.
    if (mIneffectiveCooldown > 0.0f)
        mIneffectiveCooldown -= Time::DeltaTime();
    else
        mIneffectiveCooldown = 0.0f;

    Physics* physics = FindComponent<Physics>();
    Transform* transform = FindComponent<Transform>();
    if (physics == nullptr || transform == nullptr) {
        ReportMapFaultOnce(mBodyFault, Name(), ID(), "needs a Physics and a Transform to move; it stands still");
        return;
    }
    Animator* animator = FindComponent<Animator>();
    // Requested on every update, so a change made by SetElement reaches the sprite without
    // SetElement touching the Animator.
    if (animator != nullptr)
        animator->SetSpriteSheet(ElementSetName(mElement));
    else
        ReportMapFaultOnce(mAnimatorFault, Name(), ID(), "has no Animator; it plays no animation");

    const vector2D& velocity = physics->Velocity();
    vector2D& scale = transform->Scale();
    // Standing still means both components are exactly zero. There is no motion to read a side
    // from, so the facing is taken from the sprite: a negative scale.x is the flipped image and
    // faces right.
    if (velocity.x == 0.0f && velocity.y == 0.0f) {
        mPlayerIsRight = scale.x <= 0.0f;
        // "Idle" already running on the element's sheet needs no new request.
        if (animator != nullptr && CanPlayIdle(*animator) &&
            !(animator->IsCurrentAnim("Idle") && animator->CurrentSheet() == animator->SpriteSheet()))
            animator->Play("Idle", false, "");
        return;
    }
    // Knocked back, the enemy keeps the side it faced.
    if (UnitIsHurt())
        return;
    if (velocity.x > 0.0f) {
        mPlayerIsRight = true;
        // Only the sign changes, so the sprite's size survives: moving right at scale 1.5 gives
        // -1.5, and the test keeps the next update from flipping it back.
        if (scale.x > 0.0f)
            scale.x = -scale.x;
    } else {
        mPlayerIsRight = false;
        if (scale.x < 0.0f)
            scale.x = -scale.x;
    }
}

bool BehaviourEnemy::CanPlayIdle(Animator& animator) {
    return !animator.IsCurrentAnim("Death") && !UnitIsHurt() && UnitIsAlive() && !mIsTransforming &&
           !IsPlayingAnyOf(animator, {"Transform", "Charge_Attack", "Stopping"});
}

unsigned BehaviourEnemy::FindPlayer() {
    ECS* ecs = ParentECS();
    // 0 stands for no player. A nonzero result also proves that ParentECS() is not null, which is
    // why callers dereference it without another test.
    return ecs != nullptr ? mPlayer.Find(*ecs) : 0u;
}

bool BehaviourEnemy::PlayerDx(float& dx) {
    const unsigned player = FindPlayer();
    if (player == 0)
        return false;
    Transform* own = FindComponent<Transform>();
    Transform* theirs = FindOn<Transform>(*ParentECS(), player);
    if (own == nullptr || theirs == nullptr)
        return false;
    // dx is written only on the path that returns true, so callers must check the result before
    // using it.
    dx = theirs->Translation().x - own->Translation().x;
    return true;
}

bool BehaviourEnemy::DetectPlayer() {
    float dx = 0.0f;
    // Written as a negated <= so that a NaN distance counts as out of range.
    if (!PlayerDx(dx) || !(std::fabs(dx) <= mDetectRange))
        return false;
    // PlayerDx has just found this same Transform, so the pointer is not null here.
    mLastSeenPlayerPos = FindOn<Transform>(*ParentECS(), FindPlayer())->Translation();
    return true;
}

bool BehaviourEnemy::PlayerInDetectRange() {
    float dx = 0.0f;
    // The same distance test as DetectPlayer, but it leaves mLastSeenPlayerPos alone.
    return PlayerDx(dx) && std::fabs(dx) <= mDetectRange;
}

bool BehaviourEnemy::PlayerInAttackRange() {
    float dx = 0.0f;
    return PlayerDx(dx) && std::fabs(dx) <= mAttackRange;
}

bool BehaviourEnemy::PlayerInChaseRange() {
    float dx = 0.0f;
    // The lower bound is exclusive, so this range does not overlap the base attack range. With
    // attack 2 and chase 8, a distance of 2 is attack only and 2.5 is chase only.
    return PlayerDx(dx) && mAttackRange < std::fabs(dx) && std::fabs(dx) <= mChaseRange;
}

bool BehaviourEnemy::PlayerTooClose() {
    float dx = 0.0f;
    // With an attack range of 3 the limit is about 2.
    return PlayerDx(dx) && std::fabs(dx) <= mAttackRange * 0.6666667f;
}

bool BehaviourEnemy::PlayerInFront() {
    float dx = 0.0f;
    if (!PlayerDx(dx))
        return false;
    // A player at exactly the same x counts as being on the left.
    return dx > 0.0f ? mPlayerIsRight : !mPlayerIsRight;
}

bool BehaviourEnemy::PlayerIsAlive() {
    const unsigned player = FindPlayer();
    HealthPool* health = player != 0 ? FindOn<HealthPool>(*ParentECS(), player) : nullptr;
    // Zero health is dead, and a player without a HealthPool is treated as not alive.
    return health != nullptr && health->PoolCurr() > 0.0f;
}

bool BehaviourEnemy::PlayerInLOS() {
    const unsigned player = FindPlayer();
    if (player == 0)
        return false;
    QWNavigationMesh* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
    ColliderPlatforming* own = FindComponent<ColliderPlatforming>();
    ColliderPlatforming* theirs = FindOn<ColliderPlatforming>(*ParentECS(), player);
    if (navigation == nullptr || own == nullptr || theirs == nullptr) {
        ReportMapFaultOnce(mNavigationFault, Name(), ID(),
                           "needs the navigation module and a ColliderPlatforming on itself and the player to see; "
                           "it sees nothing");
        return false;
    }
    const NavigationGrid& grid = navigation->Grid();
    const NavNode from = grid.CellFromPosition(own->Translation().glm(), own->Scale().glm());
    const NavNode to = grid.CellFromPosition(theirs->Translation().glm(), theirs->Scale().glm());
    // Rows 4 and 5 may see each other; rows 4 and 6 may not, even if the grid line between them is
    // clear.
    if (std::abs(from.y - to.y) > 1)
        return false;
    return grid.LineOfSight(from, to);
}

void BehaviourEnemy::FacePlayer() {
    const unsigned player = FindPlayer();
    Transform* own = FindComponent<Transform>();
    Transform* theirs = player != 0 ? FindOn<Transform>(*ParentECS(), player) : nullptr;
    if (own == nullptr || theirs == nullptr)
        return;
    float& scaleX = own->Scale().x;
    if (theirs->Translation().x > own->Translation().x) {
        // Taking the absolute value first makes repeated calls harmless: 1.5 and -1.5 both end as
        // -1.5 when the player is to the right.
        scaleX = -std::fabs(scaleX);
        mPlayerIsRight = true;
    } else {
        scaleX = std::fabs(scaleX);
        mPlayerIsRight = false;
    }
}

void BehaviourEnemy::SetElement(Elements element) {
    // The element changes even when there is no light to update; the sprite sheet follows at the
    // next onUpdate that gets as far as the Animator.
    mElement = element;
    if (TileLight* light = FindComponent<TileLight>())
        light->UpdateLightData(ElementSetName(element));
    else
        ReportMapFaultOnce(mLightFault, Name(), ID(), "has no TileLight; its light does not follow its element");
}

void BehaviourEnemy::ResetTransformChances(int weight) {
    mTransformBin.SetItem(Powerless, weight);
    mTransformBin.SetItem(Fire, 0);
    mTransformBin.SetItem(Earth, 0);
    mTransformBin.SetItem(Lightning, 0);
}

bool BehaviourEnemy::IsEdgeNode(const NavNode& cell) const {
    QWNavigationMesh* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
    if (navigation == nullptr)
        return false;
    const NavigationGrid& grid = navigation->Grid();
    // Comparing the two results with != is an exclusive or. On a platform of cells 3 to 7, cell 7
    // has only its left neighbour and is an edge, cell 5 has both and is not, and a lone cell has
    // neither and is not.
    return (grid.Find(cell.x + 1, cell.y) != nullptr) != (grid.Find(cell.x - 1, cell.y) != nullptr);
}

void BehaviourEnemy::OnPlatformCollide(Collider* collider) {
    ColliderPlatforming* own = FindComponent<ColliderPlatforming>();
    // Contacts of the entity's other colliders are ignored; only its platforming collider answers
    // to the map.
    if (collider == nullptr || own == nullptr || own != collider)
        return;
    Transform* transform = FindComponent<Transform>();
    Physics* physics = FindComponent<Physics>();
    if (transform == nullptr || physics == nullptr) {
        ReportMapFaultOnce(mBodyFault, Name(), ID(), "needs a Physics and a Transform to meet the map");
        return;
    }
    const Collider::CollisionRecord& record = own->GetCollisionRecord();
    // A deadly cell (the spikes of a pit) kills an enemy as it kills the player: one that followed
    // the player down does not stand there for good.
    if (record.tile.deadly) {
        // Only the health is emptied. The handler goes on, so the body is still pushed out of the
        // tile.
        if (HealthPool* health = FindComponent<HealthPool>())
            health->PoolCurr() = 0.0f;
        else
            ReportMapFaultOnce(mHealthFault, Name(), ID(), "has no HealthPool; a deadly cell cannot hurt it");
    }
    vector2D& velocity = physics->Velocity();
    // StopAtWall leaves the velocity alone, so the turn is made here. Walls come before floors
    // because one record can hold both contacts.
    if (StopAtWall(record, *transform, *physics))
        velocity.x = -velocity.x;
    // The call must stay first in the condition: it does the landing or the head bump whatever the
    // tile type is, and only a floor contact returns true.
    if (LandOrBumpHead(record, *transform, *physics) && record.tileType >= 3) {
        const NavNode& tile = own->TilePosition();
        if (tile.edge) {
            mEdgeTurn = true;
            // A tile marked as an edge turns the enemy whatever mEdgeTurn says, whereas the
            // neighbour test below respects the flag.
            velocity.x = -velocity.x;
        } else if (IsEdgeNode(tile) && !mEdgeTurn) {
            mEdgeTurn = true;
            velocity.x = -velocity.x;
        } else {
            // On a cell found by the neighbour test, the landing contact right after a turn ends
            // up here: it clears the flag and does not reverse the velocity again.
            mEdgeTurn = false;
        }
    }
    // Movement permissions are applied after the wall and edge turns, so they can override the
    // direction those chose. With left forbidden and right allowed, -2 becomes 2.
    if (velocity.x < 0.0f && !mFleeLeft)
        velocity.x = -velocity.x;
    if (velocity.x > 0.0f && !mFleeRight)
        velocity.x = -velocity.x;
    own->isCollidingWithMap() = false;
}

bool BehaviourEnemy::StopAtWall(const Collider::CollisionRecord& record, Transform& transform, Physics& physics) {
    if (record.horizontal != ColliderPlatforming::kWallLeft && record.horizontal != ColliderPlatforming::kWallRight)
        return false;
    physics.Acceleration().x = 0.0f;
    physics.ExternalAcceleration().x = 0.0f;
    // The body leaves the wall by the overlap: at x 3 with an overlap of 0.25, a left wall moves
    // it to 3.25 and a right wall to 2.75.
    transform.Translation().x +=
        record.horizontal == ColliderPlatforming::kWallLeft ? record.absPenetration.x : -record.absPenetration.x;
    return true;
}

bool BehaviourEnemy::LandOrBumpHead(const Collider::CollisionRecord& record, Transform& transform, Physics& physics) {
    if (record.vertical == ColliderPlatforming::kFloor) {
        // A rising body still touching the floor keeps its upward speed, so a jump is not
        // cancelled on its first frames. It is moved out of the floor all the same.
        if (physics.GetVerticalDispalcement() != Physics::Rising) {
            physics.Velocity().y = 0.0f;
            physics.GetVerticalDispalcement() = Physics::Grounded;
        }
        transform.Translation().y += record.absPenetration.y;
        QWLevelManager* level = QWEngine::Instance().Get<QWLevelManager>();
        // Replaces the whole vector, dropping other outside pushes; without a level manager it
        // becomes the default vector2D.
        physics.ExternalAcceleration() = level != nullptr ? level->ResetGravity() : vector2D();
        return true;
    }
    if (record.vertical == ColliderPlatforming::kCeiling) {
        physics.Velocity().y = 0.0f;
        transform.Translation().y -= record.absPenetration.y;
    }
    // A ceiling contact ends here too, so a head bump does not start the caller's platform-end
    // checks.
    return false;
}
