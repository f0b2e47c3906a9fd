/*
 * Steers the boss's pose and turns contacts into flags. An update either asks for the idle
 * animation or locates the player and matches the angle to a facing band, whose suffix also
 * completes the idle animation's name. Contact handlers raise the hit flag, and the hurt flag at
 * zero shield, but take nothing from shield or health here. Tuning passes through two weighted
 * bins, filled and saved with the same key tables. Missing components are reported once and the
 * work is skipped.
 */
#include "game/boss/BehaviourBoss.h"

#include <cmath>

#include "behaviour_tree/BehaviourTree.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "game/enemy/EnemyLookup.h"
#include "game/hud/LinePlacement.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/ShieldPool.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "graphics/Sprite.h"
#include "scene/QWEntityFactory.h"
#include "ui/TextManager.h"
#include "world/ColliderHurt.h"
#include "world/ColliderPlatforming.h"
#include "world/MapFault.h"
#include "world/Physics.h"

namespace {

// 180 divided by pi: the facing bands are in degrees while atan2 answers in radians. A player
// straight above gives 1.5708 * 57.29578 = 90, which lies in the "_Backwards" band.
constexpr float kDegreesPerRadian = 57.29578f;

using BossState = BehaviourBoss::BossState;
using SPELL = BehaviourBoss::SPELL;

// Ties a content key to the bin item it weighs. Reading and writing walk the same table, so an
// entry added there is both loaded and saved.
template <class T>
struct WeightKey {
    const char* key;
    T item;
};

// Entries are matched by key and item, not by position, so this order need not follow the enum; it
// does set the order of the keys in a saved file.
constexpr WeightKey<BossState> kActionKeys[] = {
    {"IdleChance", BossState::Idle},
    {"HoverChance", BossState::Hover},
    {"SpellcastChance", BossState::Spellcast},
};
constexpr const char* kActionCapKey = "ActionMaxChance";

constexpr WeightKey<SPELL> kSpellKeys[] = {
    {"EarthChance", SPELL::Earth},
    {"LightningChance", SPELL::Lightning},
    {"FireChance", SPELL::Fire},
    {"PowerlessChance", SPELL::Powerless},
};
constexpr const char* kSpellCapKey = "SpellMaxChance";

// How a band of the player angle mirrors the sprite (sprites face left at positive scale x).
enum class Mirror { MakePositive, Keep, NegateWhenPositive };

// A range of player angles in degrees. Neighbouring bands share a limit, so each end says whether
// it belongs to the band; otherwise a limit could match two bands or none. For example, 110
// belongs to "_Backwards" and not to "_3/4_Backwards", while -110 belongs to "_Forward" and not to
// "_3/4".
struct FacingBand {
    float low;
    bool lowIncluded;
    float high;
    bool highIncluded;
    const char* suffix;
    Mirror mirror;

    bool Holds(float angle) const {
        const bool aboveLow = lowIncluded ? angle >= low : angle > low;
        const bool belowHigh = highIncluded ? angle <= high : angle < high;
        return aboveLow && belowHigh;
    }
};

// Angles from 0 to 30 and above 150 fit no band.
constexpr FacingBand kFacingBands[] = {
    {-180.0f, true, -150.0f, false, "_Side", Mirror::MakePositive},
    {-150.0f, true, -110.0f, false, "_3/4", Mirror::MakePositive},
    {110.0f, false, 150.0f, true, "_3/4_Backwards", Mirror::MakePositive},
    {-110.0f, true, -80.0f, false, "_Forward", Mirror::Keep},
    {80.0f, false, 110.0f, true, "_Backwards", Mirror::Keep},
    {30.0f, false, 80.0f, true, "_3/4_Backwards", Mirror::NegateWhenPositive},
    {-80.0f, true, -30.0f, false, "_3/4", Mirror::NegateWhenPositive},
    {-30.0f, true, 0.0f, false, "_Side", Mirror::NegateWhenPositive},
};

// A weight or cap from content, truncated toward zero; false for anything that is not a number in
// the integer range.
bool ReadWhole(rapidjson::Value& object, const char* key, int& out) {
    if (!JsonHelper::IsNumber(object, key))
        return false;
    const double value = object[key].GetDouble();
    // The limits lie one outside the int range because the cast drops the fraction: 2147483647.5
    // passes and becomes 2147483647, while 2147483648 is refused. Casting a value beyond the range
    // would be undefined. Written as a negated test, it refuses NaN as well.
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return false;
    out = static_cast<int>(value);
    return true;
}

// Each weight key present in `object` sets its item; a bad value is reported and leaves the item as
// it was.
template <class T, size_t N>
void ReadWeights(const BehaviourBoss& boss, rapidjson::Value& object, const WeightKey<T> (&keys)[N],
                 RandomBalancedBin<T>& bin) {
    // A missing key is passed over without a report and does not touch the bin, so reading onto a
    // boss that already has weights replaces just the ones named. A weight of 3.9 is stored as 3.
    for (const WeightKey<T>& entry : keys) {
        if (!JsonHelper::Has(object, entry.key))
            continue;
        int weight = 0;
        if (ReadWhole(object, entry.key, weight))
            bin.SetItem(entry.item, weight);
        else
            Log::Line() << boss.Name() << " of entity " << boss.ID() << ": \"" << entry.key
                        << "\" is not a whole-number weight; it is not read";
    }
}

template <class T>
void ReadCap(const BehaviourBoss& boss, rapidjson::Value& object, const char* key, RandomBalancedBin<T>& bin) {
    if (!JsonHelper::Has(object, key))
        return;
    // Stays local until the read succeeds, so a bad value never reaches the bin and the log can
    // name the cap still in force.
    int cap = 0;
    if (ReadWhole(object, key, cap))
        bin.SetMaxValue(cap);
    else
        Log::Line() << boss.Name() << " of entity " << boss.ID() << ": \"" << key
                    << "\" is not a whole number; the cap stays " << bin.GetMaxValue();
}

template <class T, size_t N>
void WriteWeights(Behaviour::PrettyWriter& writer, const WeightKey<T> (&keys)[N], const char* capKey,
                  const RandomBalancedBin<T>& bin) {
    for (const WeightKey<T>& entry : keys) {
        // An item the bin does not hold gets no key, rather than a zero, so loading the saved
        // object leaves it out again. The cap below has no such test and is written even when
        // content never gave one.
        if (!bin.HasItem(entry.item))
            continue;
        writer.Key(entry.key);
        writer.Int(static_cast<int>(bin.GetItemWeight(entry.item)));
    }
    writer.Key(capKey);
    writer.Int(bin.GetMaxValue());
}

void SpawnScreenShaker() {
    // Without a factory the hit still counts; there is just no shake.
    if (QWEntityFactory* factory = QWEngine::Instance().Get<QWEntityFactory>())
        factory->SpawnArchetype("ScreenShaker");
}

} // namespace

BehaviourBoss::BehaviourBoss(unsigned entityId) : BehaviourEnemy(entityId) {}

// The base is copied first, then the assignment fills this class's fields. What the assignment
// leaves out starts from its in-class default, so a clone has an empty spell-ready map, unreported
// faults and a speech offset still to be taken.
BehaviourBoss::BehaviourBoss(const BehaviourBoss& other) : BehaviourEnemy(other) { *this = other; }

// Copies by hand, so a new field that clones must inherit has to be added here. The spell-ready
// map, the fault flags and the speech offset are left out, and the target keeps its own.
BehaviourBoss& BehaviourBoss::operator=(const BehaviourBoss& other) {
    if (this == &other)
        return *this;
    BehaviourEnemy::operator=(other);
    mFacingSuffix = other.mFacingSuffix;
    mIdleName = other.mIdleName;
    mMoveDirection = other.mMoveDirection;
    mPlayerDistance = other.mPlayerDistance;
    mPlayerAngle = other.mPlayerAngle;
    mCurrentAction = other.mCurrentAction;
    mActiveAction = other.mActiveAction;
    mCurrentSpell = other.mCurrentSpell;
    mCastingSpell = other.mCastingSpell;
    mActionBin = other.mActionBin;
    mSpellBin = other.mSpellBin;
    return *this;
}

void BehaviourBoss::Read(rapidjson::Value& object) {
    BehaviourEnemy::Read(object);
    ReadWeights(*this, object, kActionKeys, mActionBin);
    ReadWeights(*this, object, kSpellKeys, mSpellBin);
    ReadCap(*this, object, kActionCapKey, mActionBin);
    ReadCap(*this, object, kSpellCapKey, mSpellBin);
}

void BehaviourBoss::Write(PrettyWriter& writer) const {
    writer.StartObject();
    // Adds its keys to the object opened above, so the enemy and boss keys share one flat object,
    // the same one Read takes them from.
    WriteEnemyKeys(writer);
    WriteWeights(writer, kActionKeys, kActionCapKey, mActionBin);
    WriteWeights(writer, kSpellKeys, kSpellCapKey, mSpellBin);
    writer.EndObject();
}

void BehaviourBoss::Init() {
    SubscribeEvent();
    if (BehaviourTree* tree = FindComponent<BehaviourTree>()) {
        // A unit already on the blackboard is left in place.
        if (tree->GetBTBlackboard().mUnit == nullptr)
            tree->GetBTBlackboard().mUnit = this;
    }
    // try_emplace adds just the missing spells, so a repeated Init does not reset the readiness of
    // one already marked ready.
    for (SPELL spell : {SPELL::Earth, SPELL::Lightning, SPELL::Fire, SPELL::Powerless})
        mSpellReady.try_emplace(spell, false);
}

void BehaviourBoss::SetFacingSuffix(std::string_view suffix) {
    if (mFacingSuffix == suffix)
        return;
    // The suffix and the idle name change together, which is why comparing the suffix alone is
    // enough above. "_Side" gives "Idle_Side".
    mFacingSuffix = suffix;
    mIdleName = "Idle";
    mIdleName += suffix;
}

void BehaviourBoss::KeepSpeechClear() {
    TextManager* speech = FindComponent<TextManager>();
    if (speech == nullptr)
        return;
    // The offset is taken once, before the first placement. Taken again on later updates, it could
    // be an offset that placement had already moved, and the line would lose its resting place.
    if (!mSpeechRestKnown) {
        mSpeechRest = speech->Offset();
        mSpeechRestKnown = true;
    }
    LinePlacement::Keep(ParentECS(), ID(), *speech, FindComponent<Transform>(), mSpeechRest);
}

void BehaviourBoss::onUpdate(float) {
    Animator* animator = FindComponent<Animator>();
    ShieldPool* shield = FindComponent<ShieldPool>();
    // All three are checked before any work, so the code below can use the animator and the shield
    // without testing them again.
    if (animator == nullptr || shield == nullptr || FindComponent<Transform>() == nullptr) {
        ReportMapFaultOnce(mBodyFault, Name(), ID(),
                           "needs an Animator, a ShieldPool and a Transform; it does nothing");
        return;
    }
    KeepSpeechClear();
    // Comes before the idle test below, which compares the running sheet with the one chosen here:
    // after an element change the two differ, and the idle pose is requested again from the new
    // sheet.
    animator->SetSpriteSheet(ElementSetName(mElement));
    const bool canIdle = CanPlayIdle(*animator);
    // Relies on the numeric order of BossState: Idle (2) is the one state above Hover (1), so a
    // state added after Idle would pose here too. The shield must also have something left.
    if (canIdle && static_cast<int>(mActiveAction) > static_cast<int>(BossState::Hover) && shield->PoolCurr() > 0.0f) {
        // The idle pose already running on the element's sheet needs no new request.
        if (!(animator->IsCurrentAnim(mIdleName) && animator->CurrentSheet() == animator->SpriteSheet()))
            animator->Play(mIdleName, false, "");
        return;
    }
    // Facing is held during a spellcast and whenever the idle pose may play. So if idling is
    // possible but the boss hovers or its shield is empty, this update changes neither pose nor
    // facing.
    if (mActiveAction != BossState::Spellcast && !canIdle) {
        LocatePlayer();
        UpdateFacingSuffix();
    }
}

bool BehaviourBoss::PlayerInAttackRange() {
    const unsigned player = FindPlayer();
    Transform* own = FindComponent<Transform>();
    Transform* theirs = player != 0 ? FindOn<Transform>(*ParentECS(), player) : nullptr;
    // FindPlayer gives 0 when there is no player, which leaves `theirs` null, so an absent player
    // counts as out of range.
    if (own == nullptr || theirs == nullptr)
        return false;
    const vector2D d = theirs->Translation() - own->Translation();
    return std::sqrt(d.x * d.x + d.y * d.y) <= mAttackRange;
}

int BehaviourBoss::PlayerBeyondDetectRange() {
    float dx = 0.0f;
    // Measures sideways distance alone, unlike the attack range: a player far above but close in x
    // is not beyond it. A distance equal to the range also gives 0.
    return PlayerDx(dx) && std::fabs(dx) > mDetectRange ? 1 : 0;
}

void BehaviourBoss::LocatePlayer() {
    const unsigned player = FindPlayer();
    Transform* own = FindComponent<Transform>();
    Transform* theirs = player != 0 ? FindOn<Transform>(*ParentECS(), player) : nullptr;
    // Leaves the last distance, angle and position as they were, so the facing stays on the last
    // known player.
    if (own == nullptr || theirs == nullptr)
        return;
    const vector2D d = theirs->Translation() - own->Translation();
    mPlayerDistance = std::sqrt(d.x * d.x + d.y * d.y);
    mLastSeenPlayerPos = theirs->Translation();
    // 0 points right and positive angles point up. A player one unit left and one unit down gives
    // atan2(-1, -1) = -135 degrees, the unmirrored "_3/4" band.
    mPlayerAngle = std::atan2(d.y, d.x) * kDegreesPerRadian;
    mPlayerIsRight = theirs->Translation().x > own->Translation().x;
}

void BehaviourBoss::UpdateFacingSuffix() {
    Transform* transform = FindComponent<Transform>();
    if (transform == nullptr)
        return;
    // A reference into the Transform, so the assignments below mirror the entity directly. They
    // change the sign and keep the size, so a boss scaled to 2 becomes -2.
    float& scaleX = transform->Scale().x;
    for (const FacingBand& band : kFacingBands) {
        if (!band.Holds(mPlayerAngle))
            continue;
        SetFacingSuffix(band.suffix);
        // Both mirrored cases can be repeated without effect: fabs leaves a positive scale alone,
        // and the negation runs only while the scale is positive. A plain flip would turn the
        // sprite back and forth on each update. Keep leaves the mirroring of the last side view.
        if (band.mirror == Mirror::MakePositive)
            scaleX = std::fabs(scaleX);
        else if (band.mirror == Mirror::NegateWhenPositive && scaleX > 0.0f)
            scaleX = -scaleX;
        return;
    }
}

void BehaviourBoss::MeetPlayer(ECS& ecs, unsigned player, float shield) {
    Animator* theirAnimator = FindOn<Animator>(ecs, player);
    BehaviourPlayer* hero = FindOn<BehaviourPlayer>(ecs, player);
    Sprite* theirSprite = FindOn<Sprite>(ecs, player);
    Physics* theirBody = FindOn<Physics>(ecs, player);
    Animator* animator = FindComponent<Animator>();
    Animation* animation = FindComponent<Animation>();
    Sprite* sprite = FindComponent<Sprite>();
    Physics* body = FindComponent<Physics>();
    // The player's Sprite is missing from this test because OnHurtBoxCollide has already turned
    // away entities without one; another caller would have to check it first.
    if (theirAnimator == nullptr || hero == nullptr || theirBody == nullptr || animator == nullptr ||
        animation == nullptr || sprite == nullptr || body == nullptr) {
        ReportMapFaultOnce(mContactFault, Name(), ID(),
                           "needs an Animator, an Animation, a Sprite and a Physics, and a \"Player\" with an "
                           "Animator, a BehaviourPlayer and a Physics, to fight; contacts are ignored");
        return;
    }
    // The boss stops when its own swing connects: the player is open to it, or the player's own hurt
    // box, told of this contact first, has just taken the hit (its invulnerability starts in full).
    const bool open = hero->mInvulnerableTime == 0.0f || hero->mInvulnerableTime == hero->InvulnerabilityTimer();
    if (animator->IsCurrentAnim("Attack") && !animation->IsDone() &&
        animator->HasCollidingFrames("Attack", sprite->FrameIndex(), "") && open)
        body->Velocity() = vector2D();

    if (theirAnimator->IsCurrentAnim("Attack_Release")) {
        // The player's swing-hit flag is the player's own to set when it lands the swing: set here
        // first, it would make the player's handler skip the swing.
        mHit = true;
        // `shield` is the pool as the caller read it at this contact. With any shield left the
        // swing raises just the hit flag; at exactly 0 the player also stops sideways, and the
        // boss is marked hurt.
        if (shield == 0.0f) {
            theirBody->Velocity().x = 0.0f;
            SetIsHurtFlag(true);
            SpawnScreenShaker();
        }
        return;
    }
    // The tail of the swing does not count as a hit.
    if (theirAnimator->IsCurrentAnim("Attack_End"))
        return;
    // A dash counts on any frame, an air attack just on the impact frames marked as colliding.
    // Neither sets the hurt flag, even with the shield at 0.
    if (theirAnimator->IsCurrentAnim("Dash")) {
        mHit = true;
    } else if (theirAnimator->IsCurrentAnim("Air_Attack_Impact") &&
               theirAnimator->HasCollidingFrames("Air_Attack_Impact", theirSprite->FrameIndex(), "")) {
        mHit = true;
        if (shield == 0.0f)
            SpawnScreenShaker();
    }
}

void BehaviourBoss::OnHurtBoxCollide(Collider* other) {
    // While the boss is transforming, contacts of all kinds are dropped, spells included.
    if (other == nullptr || mIsTransforming)
        return;
    ECS* ecs = other->ParentECS();
    if (ecs == nullptr || FindOn<Sprite>(*ecs, other->ID()) == nullptr)
        return;
    Tag* tag = FindOn<Tag>(*ecs, other->ID());
    if (tag == nullptr)
        return;
    // The tag decides how the contact is answered; a tag not named below has no effect.
    const std::string& kind = tag->ETag();
    if (kind == "Player") {
        ShieldPool* shield = FindComponent<ShieldPool>();
        if (shield == nullptr) {
            ReportMapFaultOnce(mContactFault, Name(), ID(), "has no ShieldPool; contacts are ignored");
            return;
        }
        MeetPlayer(*ecs, other->ID(), shield->PoolCurr());
    } else if (kind == "Lightning" || kind == "Wisp") {
        mHit = true;
    } else if (kind == "Fireball") {
        // The fireball stops and hits once.
        if (ColliderHurt* box = FindOn<ColliderHurt>(*ecs, other->ID()))
            box->IsActive() = false;
        if (Physics* flight = FindOn<Physics>(*ecs, other->ID()))
            flight->Velocity().x = 0.0f;
        mHit = true;
    }
}

void BehaviourBoss::OnPlatformCollide(Collider* collider) {
    ColliderPlatforming* own = FindComponent<ColliderPlatforming>();
    // The event may bring another collider; the collision record and the flag cleared at the end
    // belong to the boss's own platforming collider, so anything else is ignored.
    if (collider == nullptr || own == nullptr || own != collider)
        return;
    const Collider::CollisionRecord& record = own->GetCollisionRecord();
    // The boss is taller than a cell: its own cell (its top-left corner) stands in the air while its
    // bottom meets the ground, so the floor tile it touches counts as well. A ceiling stops it too.
    if (!own->TilePosition().isFloor && !record.tile.isFloor && record.tileType != 2 &&
        record.vertical != ColliderPlatforming::kCeiling)
        return;
    Transform* transform = FindComponent<Transform>();
    Physics* physics = FindComponent<Physics>();
    if (transform == nullptr || physics == nullptr) {
        ReportMapFaultOnce(mBodyFault, Name(), ID(), "needs a Physics and a Transform to meet the map");
        return;
    }
    // A wall stops the boss without turning it.
    StopAtWall(record, *transform, *physics);
    LandOrBumpHead(record, *transform, *physics);
    // Reached after the contact has been handled; the early returns above leave the flag as it
    // was.
    own->isCollidingWithMap() = false;
}

BehaviourEnemy* FindEnemyBehaviour(ECS& ecs, unsigned id) {
    if (BehaviourEnemy* enemy = FindOn<BehaviourEnemy>(ecs, id))
        return enemy;
    // Returned through the base pointer, so callers treat a boss as an enemy and virtual calls
    // still reach the boss's overrides.
    return FindOn<BehaviourBoss>(ecs, id);
}
