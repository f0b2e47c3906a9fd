/*
 * Edits cells of the shared navigation grid on behalf of a level object and undoes the edits
 * later. onUpdate picks the work by type: a hazard marks cells again on each update until its time
 * is up, a wall makes a strip of cells solid, and a laser column waits for RequestClose before it
 * closes. Walls and columns keep cell positions in two lists, which Open walks to free the cells.
 * Columns also keep the ids of the entities they build, so that Open can remove them. Column cells
 * must be recorded before the column closes, or there is nothing to fill.
 */
#include "game/barriers/BehaviourMapModifier.h"

#include <string>

#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/BehaviourSupport.h"
#include "game/barriers/TriggerArea.h"
#include "graphics/Animator.h"
#include "particles/ParticleEmitter.h"
#include "scene/QWEntityFactory.h"
#include "world/ColliderEnvironment.h"
#include "world/QWNavigationMesh.h"

namespace {

constexpr const char* kLazer = "TrapBarrierMiddle";
constexpr const char* kBottomRight = "TrapBarrierBottomRightVFX";
constexpr const char* kBottomLeft = "TrapBarrierBottomLeftVFX";
constexpr const char* kTop = "TrapBarrierTopVFX";
constexpr const char* kGateSheet = "TrapBarrierSkull";

// The largest value a uint8_t can hold. Hazard cells carry it until they are freed, when their
// cost goes back to 1.
constexpr std::uint8_t kBlockedCost = 255;

using BehaviourSupport::Find;

// Builds a fresh node from the coordinates alone, so a record carries no old flags. The live cell
// is looked up in the grid whenever it is needed.
NavNode Position(const NavNode& cell) { return NavNode(cell.x, cell.y); }

// Where the collider is this frame: its entity's position plus its offset. The collider itself moves
// there only in its own update, which may come after this behaviour's, and a modifier built this
// frame would otherwise take its cells at the world origin.
glm::vec2 ColliderCentre(Collider& collider) {
    if (auto* transform = collider.FindComponent<Transform>())
        return glm::vec2(transform->Translation().x + collider.Offset().x,
                         transform->Translation().y + collider.Offset().y);
    // Without a Transform, the collider's own position is the only one left to use.
    return glm::vec2(collider.Translation().x, collider.Translation().y);
}

void PlaceAt(ECS& ecs, unsigned id, glm::vec2 at) {
    if (auto* transform = Find<Transform>(ecs, id))
        transform->Translation() = vector2D(at.x, at.y);
}

} // namespace

// The laser and effect ids are left out because Open destroys what it finds in those lists: a copy
// holding them would remove the lasers of the original.
BehaviourMapModifier::BehaviourMapModifier(const BehaviourMapModifier& other)
    : Behaviour(other), mLifeTime(other.mLifeTime), mType(other.mType), mExistingCells(other.mExistingCells),
      mAddedCells(other.mAddedCells), mApplied(other.mApplied) {}

BehaviourMapModifier& BehaviourMapModifier::operator=(const BehaviourMapModifier& other) {
    if (this == &other)
        return *this;
    Behaviour::operator=(other);
    mLifeTime = other.mLifeTime;
    mType = other.mType;
    mExistingCells = other.mExistingCells;
    mAddedCells = other.mAddedCells;
    mLazers.clear();
    mEffects.clear();
    mApplied = other.mApplied;
    return *this;
}

void BehaviourMapModifier::Read(rapidjson::Value& object) {
    Behaviour::Read(object);
    BehaviourSupport::ReadFloat(*this, object, "lifeTimer", mLifeTime);
    if (const rapidjson::Value* type = JsonHelper::Find(object, "Type")) {
        if (type->IsInt())
            mType = type->GetInt();
        else
            Log::Line() << Name() << " of entity " << ID() << ": \"Type\" is not an integer; ignored";
    }
}

void BehaviourMapModifier::Write(PrettyWriter& writer) const {
    writer.StartObject();
    BehaviourSupport::WriteType(writer, Name());
    BehaviourSupport::WriteFloat(writer, "lifeTimer", mLifeTime);
    writer.Key("Type");
    writer.Int(mType);
    writer.EndObject();
}

void BehaviourMapModifier::Init() {
    SubscribeEvent();
    // For a column, mApplied means that no close is pending. Starting with true keeps onUpdate
    // from closing it until RequestClose clears the flag.
    if (mType == LazerColumn)
        mApplied = true;
}

void BehaviourMapModifier::Shutdown() {
    UnSubscribeEvent();
    // Open goes first because it looks the added cells up in the grid, which must still hold them.
    // Only nodes from mAddedCells are then removed; cells that were there before stay, freed. A
    // wall's cells are in mExistingCells, so they are freed here too.
    Open();
    if (NavigationGrid* grid = Grid())
        for (const NavNode& cell : mAddedCells)
            grid->RemoveNode(cell);
}

void BehaviourMapModifier::onUpdate(float dt) {
    switch (mType) {
    case Hazard:
        UpdateHazard(dt);
        break;
    case Wall:
        UpdateWall();
        break;
    case LazerColumn:
        if (!mApplied)
            CloseLazerColumn();
        break;
    default:
        break;
    }
}

void BehaviourMapModifier::RecordExistingCell(const NavNode& cell) { mExistingCells.push_back(Position(cell)); }

void BehaviourMapModifier::RecordAddedCell(const NavNode& cell) { mAddedCells.push_back(Position(cell)); }

// Fetched anew on each call instead of being stored, so callers must test for null each time.
NavigationGrid* BehaviourMapModifier::Grid() {
    auto* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
    return navigation != nullptr ? &navigation->GridLocation() : nullptr;
}

Collider* BehaviourMapModifier::EnvironmentCollider() {
    if (auto* collider = FindComponent<ColliderEnvironment>())
        return collider;
    // The hazard and wall updates call this every frame, so the flag keeps a badly set up entity
    // from filling the log.
    if (!mFaultReported) {
        mFaultReported = true;
        Log::Line() << Name() << " of entity " << ID() << " (type " << mType
                    << ") needs a ColliderEnvironment to find its cells; it changes nothing";
    }
    return nullptr;
}

void BehaviourMapModifier::UpdateHazard(float dt) {
    Collider* collider = EnvironmentCollider();
    NavigationGrid* grid = Grid();
    if (collider == nullptr || grid == nullptr)
        return;
    // The collider only supplies position and size here, and it is switched off again on every
    // update.
    collider->IsActive() = false;
    const NavNode cell =
        grid->CellFromPosition(ColliderCentre(*collider), glm::vec2(collider->Scale().x, collider->Scale().y));
    const NavNode* under = grid->Find(cell.x, cell.y);
    // With no usable cell, or a solid one, the update ends before the timer is touched, so the
    // hazard's time does not run.
    if (cell.IsNull() || under == nullptr || under->obstacle)
        return;
    glm::ivec2 around[9];
    grid->NeighbourPositions(cell, around);
    if (mLifeTime > 0.0f) {
        // The cells are marked after this subtraction, even if it used up the time. With 0.01 s
        // left and a dt of 0.016, the timer becomes -0.006, and the block below frees the cells in
        // the same update.
        mLifeTime -= dt;
        for (const glm::ivec2& at : around)
            if (NavNode* near = grid->Find(at.x, at.y)) {
                near->blocked = true;
                near->cost = kBlockedCost;
            }
    }
    // Tested separately from the block above, not as its else, so the hazard ends in the update in
    // which its time runs out. One that starts at zero or less ends on its first update with a
    // usable cell.
    if (mLifeTime <= 0.0f) {
        for (const glm::ivec2& at : around)
            if (NavNode* near = grid->Find(at.x, at.y)) {
                near->blocked = false;
                near->cost = 1;
            }
        if (ECS* ecs = ParentECS())
            ecs->SetToDestroyEntity(ID(), true);
    }
}

void BehaviourMapModifier::UpdateWall() {
    Collider* collider = EnvironmentCollider();
    NavigationGrid* grid = Grid();
    if (collider == nullptr || grid == nullptr)
        return;
    collider->IsActive() = false;
    if (mApplied)
        return;
    const vector2D size = collider->Scale();
    const NavNode first = grid->CellFromPosition(ColliderCentre(*collider), glm::vec2(size.x, size.y));
    if (first.IsNull())
        return;
    // The strip follows the longer side; a square collider counts as vertical.
    const bool horizontal = size.x > size.y;
    // The division rounds down and the loop includes n, so n + 1 cells are visited. A collider 256
    // wide and 64 high gives n = 4 and five cells, from first.x to first.x + 4.
    const int n = static_cast<int>((horizontal ? size.x : size.y) / kWallStep);
    for (int i = 0; i <= n; ++i) {
        const NavNode at = horizontal ? NavNode(first.x + i, first.y) : NavNode(first.x, first.y + i);
        NavNode* cell = grid->Find(at.x, at.y);
        // Cells that are already solid are not recorded, so Open does not free ground that was
        // solid before, and another pass over the same strip adds no duplicates.
        if (cell == nullptr || cell->obstacle)
            continue;
        cell->obstacle = true;
        mExistingCells.push_back(at);
    }
}

void BehaviourMapModifier::CloseLazerColumn() {
    NavigationGrid* grid = Grid();
    ECS* ecs = ParentECS();
    const size_t count = mExistingCells.size() + mAddedCells.size();
    for (size_t i = 0; i < count && ecs != nullptr; ++i) {
        // One index runs through both lists, existing cells first. With three existing and two
        // added cells, i = 3 reads mAddedCells[0].
        const NavNode& record = i < mExistingCells.size() ? mExistingCells[i] : mAddedCells[i - mExistingCells.size()];
        NavNode* cell = grid != nullptr ? grid->Find(record.x, record.y) : nullptr;
        // A cell that is no longer in the grid gets no laser, and none of the effects tied to its
        // index.
        if (cell == nullptr)
            continue;
        cell->obstacle = true;
        cell->edge = false;
        cell->tileType = 3;
        const glm::vec2 centre = grid->CellCentre(record);
        const Entity lazer = QWEntityFactory::Build(ecs, kLazer, "BarrierLazer" + std::to_string(i));
        PlaceAt(*ecs, lazer.ID(), centre);
        mLazers.push_back(lazer.ID());
        // The first record carries the two bottom effects and the last one the top effect; a
        // column of one cell gets all three.
        if (i == 0)
            for (const char* effect : {kBottomRight, kBottomLeft}) {
                const Entity built = QWEntityFactory::Build(ecs, effect);
                PlaceAt(*ecs, built.ID(), centre);
                mEffects.push_back(built.ID());
            }
        if (i + 1 == count) {
            const Entity built = QWEntityFactory::Build(ecs, kTop);
            PlaceAt(*ecs, built.ID(), centre);
            mEffects.push_back(built.ID());
        }
    }
    if (Collider* trigger = TriggerArea::Find(*this))
        trigger->IsActive() = false;
    if (auto* animator = FindComponent<Animator>())
        animator->Play("On", false, kGateSheet);
    // Set even if no cell was filled, so one request leads to one attempt.
    mApplied = true;
}

void BehaviourMapModifier::Open() {
    if (NavigationGrid* grid = Grid()) {
        // The lists are read but not cleared, so the same cells can be closed again by a later
        // RequestClose.
        for (const auto* list : {&mExistingCells, &mAddedCells})
            for (const NavNode& record : *list)
                if (NavNode* cell = grid->Find(record.x, record.y)) {
                    cell->obstacle = false;
                    cell->edge = false;
                }
    }
    ECS* ecs = ParentECS();
    if (ecs != nullptr) {
        for (unsigned lazer : mLazers)
            if (lazer != 0 && ecs->EManager().EntityExists(lazer) && !ecs->EntityIsDestroyed(lazer))
                ecs->SetToDestroyEntity(lazer, true);
        for (unsigned effect : mEffects)
            if (auto* emitter = Find<ParticleEmitter>(*ecs, effect))
                emitter->DestroyOnEmpty();
    }
    // Emptied so that a second Open, such as the one in Shutdown, does not act on old ids.
    mLazers.clear();
    mEffects.clear();
    if (auto* animator = FindComponent<Animator>())
        animator->Play("Off", false, kGateSheet);
}

void BehaviourMapModifier::Reset() {
    Open();
    if (Collider* trigger = TriggerArea::Find(*this))
        trigger->IsActive() = true;
}
