/*
 * Detects a player who has entered a trap and come out on the other side, then announces the
 * barrier group. The first update snaps the entity to the grid and records a column of cells with
 * the map modifier beside it. OnCollide notes the side the player came from and starts a timer;
 * when it runs out, onUpdate compares sides and either waits again or invokes the event. Closing
 * and opening are passed on to the modifier, and ResetTrap arms the trap again.
 */
#include "game/barriers/BehaviourTrapBarrier.h"

#include "core/EventList.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "game/BehaviourSupport.h"
#include "game/barriers/BehaviourMapModifier.h"
#include "game/barriers/TriggerArea.h"
#include "world/QWNavigationMesh.h"

void BehaviourTrapBarrier::Write(PrettyWriter& writer) const {
    writer.StartObject();
    BehaviourSupport::WriteType(writer, Name());
    writer.EndObject();
}

void BehaviourTrapBarrier::Place() {
    auto* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
    auto* transform = FindComponent<Transform>();
    if (navigation == nullptr || transform == nullptr)
        return;
    NavigationGrid& grid = navigation->GridLocation();
    const NavNode cell =
        grid.CellFromPosition(glm::vec2(transform->Translation().x, transform->Translation().y), glm::vec2(1.0f, 1.0f));
    if (cell.IsNull())
        return;
    const glm::vec2 centre = grid.CellCentre(cell);
    transform->Translation() = vector2D(centre.x, centre.y);

    auto* modifier = FindComponent<BehaviourMapModifier>();
    if (modifier == nullptr)
        return;
    // The column stands one cell beside the entity: to the right when flipped, otherwise to the
    // left.
    const int column = mFlip ? cell.x + 1 : cell.x - 1;
    int recorded = 0;
    for (int i = 0; i < kColumnCells; ++i) {
        const NavNode at(column, cell.y - i);
        if (const NavNode* existing = grid.Find(at.x, at.y)) {
            // A solid cell ends the column, except at i = 0, so at least the starting cell is
            // recorded.
            if (existing->obstacle && i > 0)
                break;
            modifier->RecordExistingCell(at);
        } else {
            // Gaps in the grid are filled so the column has a cell to close. They are recorded
            // separately because the modifier's Shutdown removes them again.
            grid.AddNode(at);
            modifier->RecordAddedCell(at);
        }
        ++recorded;
    }
    if (Collider* trigger = TriggerArea::Find(*this)) {
        const float h = trigger->Scale().y;
        const float n = static_cast<float>(recorded);
        trigger->Scale().y = n * h;
        // Moves the centre by half the growth, so one edge stays in place. With h = 64 and n = 4
        // the height becomes 256 and the offset grows by 128 - 32 = 96.
        trigger->Offset().y += n * h / 2.0f - h / 2.0f;
    }
}

void BehaviourTrapBarrier::onUpdate(float dt) {
    // Must run once only: a second Place would record the cells again and stretch the trigger
    // further.
    if (!mPlaced) {
        Place();
        mPlaced = true;
    }
    if (mTimer > 0.0f) {
        mTimer -= dt;
        // With a delay of 0.5 and a dt of 0.2, the timer goes 0.3, 0.1, -0.1, and the third update
        // makes the check.
        if (mTimer > 0.0f)
            return;
    } else if (mCheckDelay > 0.0f || mEntrySide == 2) {
        // Side 2 means nobody has entered. With a positive delay, a timer at or below zero is
        // idle; with a delay of zero, the check runs on every update once a side is noted.
        return;
    }

    ECS* ecs = ParentECS();
    const unsigned player = ecs != nullptr ? mPlayer.Find(*ecs) : 0;
    if (player == 0) {
        // Nobody to check (the player is being rebuilt, say): look again after the delay.
        mTimer = mCheckDelay;
        return;
    }
    auto* colliders = ecs->FindComponentManager<Collider>();
    Collider* body = colliders != nullptr ? colliders->Find(player) : nullptr;
    if (body == nullptr) {
        mTimer = -1.0f;
        Log::Line() << "Player unable to trigger trap because it has no collider component";
        return;
    }
    if (SideOf(*body) == mEntrySide)
        mTimer = mCheckDelay;
    else
        EventList::BarrierTriggered().Invoke(mBarrierGroup);
}

int BehaviourTrapBarrier::SideOf(Collider& other) {
    auto* own = FindComponent<Transform>();
    auto* theirs = other.FindComponent<Transform>();
    if (own == nullptr || theirs == nullptr)
        return 0;
    // 1 when the other entity is to the left, 0 when it is to the right, level, or lacks a
    // Transform. It never returns 2, so a noted side cannot be taken for the reset value.
    return theirs->Translation().x < own->Translation().x ? 1 : 0;
}

void BehaviourTrapBarrier::OnCollide(Collider* other) {
    if (other == nullptr)
        return;
    auto* tag = other->FindComponent<Tag>();
    // mTriggered keeps further contact from restarting the timer or replacing the side first
    // noted.
    if (tag == nullptr || !tag->HasTag("Player") || mTriggered)
        return;
    mTimer = mCheckDelay;
    mEntrySide = SideOf(*other);
    mTriggered = true;
}

void BehaviourTrapBarrier::CloseBarrier() {
    // Only a request: the cells turn solid in the modifier's next update, whereas Open below acts
    // at once.
    if (auto* modifier = FindComponent<BehaviourMapModifier>())
        modifier->RequestClose();
}

void BehaviourTrapBarrier::OpenBarrier() {
    if (auto* modifier = FindComponent<BehaviourMapModifier>())
        modifier->Open();
}

void BehaviourTrapBarrier::ResetTrap() {
    mTriggered = false;
    mTimer = -1.0f;
    mEntrySide = 2;
}
