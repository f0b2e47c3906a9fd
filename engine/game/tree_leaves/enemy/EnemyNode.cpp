/*
 * Gives the enemy nodes their common ground: checked reading of JSON keys, small actions on an
 * entity, and the base classes that find the enemy and its components. The helpers that take a
 * node resolve its store and entity, or its component, and then act; several pass on to an
 * overload that takes the store and id. The bases look the parts up afresh when called and keep no
 * component pointers between ticks. RestartLeaf is tied to the restart event from Init to
 * Shutdown.
 */
#include "game/tree_leaves/enemy/EnemyNode.h"

#include "audio/Audio.h"
#include "audio/QWSound.h"
#include "core/EventList.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/enemy/EnemyLookup.h"
#include "graphics/Animator.h"
#include "graphics/Sprite.h"
#include "ui/TextManager.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"
#include "world/QWNavigationMesh.h"

namespace EnemyNode {

namespace {

// The key is present; when it is not of the wanted type, one line says so and false is returned.
bool Readable(const Branch& node, const char* key, bool rightType, const char* wanted) {
    if (rightType)
        return true;
    Log::Line() << "Behaviour tree: " << node.GetName() << " \"" << key << "\" is not " << wanted << "; it is ignored";
    return false;
}

} // namespace

// The presence test comes first, so an absent key is silent and only one of the wrong type reaches
// the log. The getter also receives the old value as its fallback.
void ReadFloat(const Branch& node, const rapidjson::Value& object, const char* key, float& value) {
    if (JsonHelper::Has(object, key) && Readable(node, key, JsonHelper::IsNumber(object, key), "a number"))
        value = JsonHelper::GetFloat(object, key, value);
}

void ReadInt(const Branch& node, const rapidjson::Value& object, const char* key, int& value) {
    if (JsonHelper::Has(object, key) && Readable(node, key, JsonHelper::IsNumber(object, key), "a number"))
        value = JsonHelper::GetInt(object, key, value);
}

void ReadString(const Branch& node, const rapidjson::Value& object, const char* key, std::string& value) {
    if (JsonHelper::Has(object, key) && Readable(node, key, JsonHelper::IsString(object, key), "a string"))
        value = JsonHelper::GetString(object, key, value);
}

// Unlike the readers above, a present key of another type is not ignored: 1 or "true" in quotes
// sets the value to false.
void ReadLiteralTrue(const rapidjson::Value& object, const char* key, bool& value) {
    if (const rapidjson::Value* found = JsonHelper::Find(object, key))
        value = found->IsTrue();
}

// Nodes may ask for the same text on every tick; the comparison keeps UpdateText to real changes.
void SetMarker(ECS& store, unsigned entity, std::string_view text) {
    if (TextManager* marker = FindOn<TextManager>(store, entity))
        if (marker->Text() != text)
            marker->UpdateText(text);
}

void SetMarker(const Branch& node, std::string_view text) {
    if (ECS* store = BranchContext::StoreOf(node))
        SetMarker(*store, BranchContext::EntityOf(node), text);
}

void StopHorizontally(Physics& body) { body.Velocity().x = 0.0f; }

void StopHorizontally(const Branch& node) {
    if (Physics* body = BranchContext::ComponentOf<Physics>(node))
        StopHorizontally(*body);
}

bool HasTag(ECS& store, unsigned entity, std::string_view tag) {
    const Tag* tags = FindOn<Tag>(store, entity);
    return tags != nullptr && tags->HasTag(tag);
}

// A node without a store counts as having no tag.
bool HasTag(const Branch& node, std::string_view tag) {
    ECS* store = BranchContext::StoreOf(node);
    return store != nullptr && HasTag(*store, BranchContext::EntityOf(node), tag);
}

void Tint(const Branch& node, const glm::vec4& colour) {
    if (Sprite* sprite = BranchContext::ComponentOf<Sprite>(node))
        sprite->SetTint(colour);
}

void PostOnAudio(ECS& store, unsigned entity, std::string_view event) {
    if (event.empty())
        return;
    if (Audio* audio = FindOn<Audio>(store, entity))
        QWSound::PostEvent(event, audio->GO_ID());
}

void PostOnAudio(const Branch& node, std::string_view event) {
    if (ECS* store = BranchContext::StoreOf(node))
        PostOnAudio(*store, BranchContext::EntityOf(node), event);
}

void PostByName(std::string_view event) {
    if (!event.empty())
        QWSound::PostEvent(event, QWSound::UniversalGOID());
}

bool Grounded(Physics& body) { return body.GetVerticalDispalcement() == Physics::Grounded; }

int WallContact(ColliderPlatforming& collider) { return collider.GetCollisionRecord().horizontal; }

// Worked example: feet centred at (10, 5), 2 wide and 4 high, with cells 1 high and a direction to
// the right, probe the point (11, 2.5), which is 10 + 1 across and 5 - 2 - 0.5 down.
bool FloorEndsAhead(ColliderPlatforming& feet, float direction) {
    QWNavigationMesh* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
    if (navigation == nullptr || direction == 0.0f)
        return false;
    const NavigationGrid& grid = navigation->Grid();
    const glm::vec2 centre = feet.Translation().glm();
    const glm::vec2 half = feet.Scale().glm() / 2.0f;
    const glm::vec2 below(centre.x + (direction > 0.0f ? half.x : -half.x),
                          centre.y - half.y - grid.CellHeight() / 2.0f);
    const NavNode cell = grid.CellFromPosition(below, glm::vec2(0.0f));
    const NavNode* floor = grid.Find(cell.x, cell.y);
    // A place for which the grid has no cell counts as the end of the floor, just like a cell that
    // is no obstacle.
    return floor == nullptr || !floor->obstacle;
}

bool Request(Animator& animator, std::string_view cycle, bool restartWhenNew) {
    if (!animator.IsCurrentAnim(cycle))
        return animator.Play(cycle, restartWhenNew, "");
    // The sheet a request would pick: the Animator's own, else the current one.
    if (animator.SpriteSheet().empty() || animator.SpriteSheet() == animator.CurrentSheet())
        return true;
    // The cycle is right but runs on another sheet, so it is asked for again without a restart,
    // whatever `restartWhenNew` says.
    return animator.Play(cycle, false, "");
}

} // namespace EnemyNode

// Callers must test the result on every tick, since the unit is looked up anew each time.
BehaviourEnemy* EnemyDecorator::Enemy() {
    BehaviourEnemy* enemy = BranchContext::UnitOf<BehaviourEnemy>(*this);
    if (enemy == nullptr)
        mMissing.Report(*this, "BehaviourEnemy unit");
    return enemy;
}

// The test makes a repeated Init harmless: a second subscription under the same name and node
// would run OnRestart twice for one restart.
void RestartLeaf::Init() {
    Action<int>& restart = EventList::RestartMainGameEvent();
    if (!restart.HasCallback(RestartCallback(), this))
        restart.SubscribeMethod<&RestartLeaf::Restarted>(this, RestartCallback());
}

// Name and node must match those given in Init. A subscription left behind would keep pointing at
// this node after its end.
void RestartLeaf::Shutdown() { EventList::RestartMainGameEvent().Unsubscribe(RestartCallback(), this); }

using BranchContext::Need;

// The chain stops at the first missing part, so the fields after it stay null. Prepare relies on
// this order: a store without a transform means that the Transform was the part not found. `needs`
// is a bit set, so kAnimator | kCollider asks for both.
bool EnemyLeaf::Resolve(unsigned needs, EnemyParts& parts) {
    const char*& missing = parts.missing;
    if ((parts.enemy = BranchContext::UnitOf<BehaviourEnemy>(*this)) == nullptr)
        missing = "BehaviourEnemy unit";
    else if ((parts.store = BranchContext::StoreOf(*this)) == nullptr)
        missing = "layer";
    else if (!Need(*this, parts.transform))
        missing = "Transform";
    else if (!Need(*this, parts.body))
        missing = "Physics";
    else if ((needs & kAnimator) && !Need(*this, parts.animator))
        missing = "Animator";
    else if ((needs & kCollider) && !Need(*this, parts.collider))
        missing = "ColliderPlatforming";
    if (missing == nullptr)
        return true;
    mMissing.Report(*this, missing);
    return false;
}

// An id of 0 means that no player was found, and no component is looked up for it.
Transform* EnemyLeaf::PlayerTransform(ECS& store) {
    const unsigned player = mPlayer.Find(store);
    return player != 0 ? FindOn<Transform>(store, player) : nullptr;
}

void EnemyAttackLeaf::Read(rapidjson::Value& value) {
    EnemyNode::ReadString(*this, value, "SFX_Attacking", mAttackSound);
}

// The cast is needed to reach the sound key through the base pointer. A new setting of this struct
// has to be carried over here as well.
Branch* EnemyAttackLeaf::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* attack = dynamic_cast<EnemyAttackLeaf*>(copy))
        attack->mAttackSound = mAttackSound;
    return copy;
}

// `player` and `result` are each set only on some paths: use `player` after true and `result`
// after false. In both cases `parts` holds what was found so far.
bool EnemyAttackLeaf::Prepare(EnemyParts& parts, Transform*& player, BranchStatus& result) {
    if (!Resolve(kAnimator, parts)) {
        // No attack without a place to attack from.
        const bool noTransform = parts.store != nullptr && parts.transform == nullptr;
        result = noTransform ? BranchStatus::Failure : BranchStatus::Success;
        return false;
    }
    player = PlayerTransform(*parts.store);
    if (player == nullptr) {
        result = BranchStatus::Failure;
        return false;
    }
    return true;
}
