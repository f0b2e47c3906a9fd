/*
 * Holds what the enemy nodes share: the lookup of the unit and its components, the opening checks
 * of an attack, and small helpers for movement, sound, marker text and animation. A node calls
 * Resolve first and uses the parts only if it succeeds; attack nodes go through Prepare, which
 * adds the player's Transform and chooses the result to return when something is missing. The
 * EnemyMoves helpers keep no state and look up optional components themselves, doing nothing when
 * one is absent.
 */
#include "behaviour_tree/enemy/EnemyLeaf.h"

#include <iostream>

#include "audio/Audio.h"
#include "audio/QWSound.h"
#include "core/JsonHelper.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/enemy/EnemyLookup.h"
#include "graphics/Animator.h"
#include "ui/TextManager.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"
#include "world/QWNavigationMesh.h"

namespace {

template <class T>
bool Need(const Branch& node, T*& out) {
    out = BranchContext::ComponentOf<T>(node);
    return out != nullptr;
}

} // namespace

bool EnemyLeaf::Resolve(unsigned needs, EnemyParts& parts) {
    // The parts must come in with `missing` null, since success is judged by it. The chain stops
    // at the first gap, so the fields after it are not filled.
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

// An absent key keeps the value silently; a key of the wrong type keeps it too, with a line in the
// log.
void EnemyLeaf::ReadString(const rapidjson::Value& object, const char* key, std::string& value) const {
    if (!JsonHelper::Has(object, key))
        return;
    if (JsonHelper::IsString(object, key))
        value = JsonHelper::GetString(object, key, value);
    else
        std::cout << "Behaviour tree: " << GetName() << " \"" << key << "\" is not a string; it is ignored"
                  << std::endl;
}

// Null when there is no player or the player has no Transform; callers need not tell the two
// apart.
Transform* EnemyLeaf::PlayerTransform(ECS& store) {
    const unsigned player = mPlayer.Find(store);
    return player != 0 ? FindOn<Transform>(store, player) : nullptr;
}

void EnemyAttackLeaf::Read(rapidjson::Value& value) { ReadString(value, "SFX_Attacking", mAttackSound); }

Branch* EnemyAttackLeaf::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* attack = dynamic_cast<EnemyAttackLeaf*>(copy))
        attack->mAttackSound = mAttackSound;
    return copy;
}

// `result` is written only when this returns false, and is then what the node should return.
bool EnemyAttackLeaf::Prepare(EnemyParts& parts, Transform*& player, BranchStatus& result) {
    if (!Resolve(kAnimator, parts)) {
        // No attack without a place to attack from.
        const bool noTransform = parts.store != nullptr && parts.transform == nullptr;
        // The store is looked up before the Transform, so a store without a Transform means that
        // exactly the Transform was missing: Failure. A missing unit, layer, Physics or Animator
        // gives Success.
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

namespace EnemyMoves {

bool Grounded(Physics& body) { return body.GetVerticalDispalcement() == Physics::Grounded; }

void StopHorizontally(Physics& body) { body.Velocity().x = 0.0f; }

void SetMarker(ECS& store, unsigned entity, std::string_view text) {
    if (TextManager* marker = FindOn<TextManager>(store, entity))
        if (marker->Text() != text)
            marker->UpdateText(text);
}

void PostOnAudio(ECS& store, unsigned entity, const std::string& event) {
    // An empty name means that no sound was set, so nothing is looked up or posted.
    if (event.empty())
        return;
    if (Audio* audio = FindOn<Audio>(store, entity))
        QWSound::PostEvent(event, audio->GO_ID());
}

bool HasTag(ECS& store, unsigned entity, std::string_view tag) {
    const Tag* found = FindOn<Tag>(store, entity);
    return found != nullptr && found->HasTag(tag);
}

int WallContact(ColliderPlatforming& collider) { return collider.GetCollisionRecord().horizontal; }

bool FloorEndsAhead(ColliderPlatforming& feet, float direction) {
    QWNavigationMesh* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
    // Without a grid or a direction there is nothing to probe, and the floor counts as going on.
    if (navigation == nullptr || direction == 0.0f)
        return false;
    const NavigationGrid& grid = navigation->Grid();
    const glm::vec2 centre = feet.Translation().glm();
    const glm::vec2 half = feet.Scale().glm() / 2.0f;
    // The probe lies under the leading edge, half a cell below the feet. With centre (10, 5), size
    // (2, 4), cell height 1 and a positive direction it is (11, 2.5); a negative one gives x 9.
    const glm::vec2 below(centre.x + (direction > 0.0f ? half.x : -half.x), centre.y - half.y - grid.CellHeight() / 2.0f);
    const NavNode cell = grid.CellFromPosition(below, glm::vec2(0.0f));
    const NavNode* floor = grid.Find(cell.x, cell.y);
    // Floor is a cell marked as an obstacle; a cell that the grid does not find counts as no
    // floor.
    return floor == nullptr || !floor->obstacle;
}

// Can be called every tick: a cycle already running on the right sheet is left alone and gives
// true. Otherwise the result is Play's.
bool Request(Animator& animator, std::string_view cycle, bool restartWhenNew) {
    if (!animator.IsCurrentAnim(cycle))
        return animator.Play(cycle, restartWhenNew, "");
    // The sheet a request would pick: the Animator's own, else the current one.
    if (animator.SpriteSheet().empty() || animator.SpriteSheet() == animator.CurrentSheet())
        return true;
    // The right cycle on the wrong sheet is asked for again without a restart, whatever
    // `restartWhenNew` says.
    return animator.Play(cycle, false, "");
}

} // namespace EnemyMoves
