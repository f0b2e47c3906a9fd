#pragma once
#include <string_view>
#include <vector>

#include "game/Behaviour.h"
#include "world/NavigationGrid.h"

// Changes the navigation grid at run time, so that path search, the flow field and the map collision
// see a level object. "Type" 1 is a hazard: while its "lifeTimer" runs, its cell and the eight around
// it are blocked; then they are freed and the entity goes. 2 is a wall: the cells under its environment
// collider become solid. 3 is a trap barrier's laser column: on request the recorded cells become
// solid and fill with lasers and effects; Open frees them again. Any other type does nothing.
class BehaviourMapModifier : public Behaviour {
public:
    enum Kind : int { Hazard = 1, Wall = 2, LazerColumn = 3 };

    explicit BehaviourMapModifier(unsigned entityId = 0) : Behaviour(entityId, BehaviourType::MapModifier) {}
    // Copies the Behaviour fields, lifetime, type, applied flag and both cell lists; a copy holds no
    // lasers or effects.
    BehaviourMapModifier(const BehaviourMapModifier& other);
    BehaviourMapModifier& operator=(const BehaviourMapModifier& other);

    static std::string_view TypeName() { return "BehaviourMapModifier"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourMapModifier(*this); }

    // The Behaviour keys, then "lifeTimer" (a number) and "Type" (an integer).
    void Read(rapidjson::Value& object) override;
    void Write(PrettyWriter& writer) const override;
    // A laser column starts open.
    void Init() override;
    // Opens the column and takes the cells added for it out of the grid.
    void Shutdown() override;

    void onUpdate(float dt) override;
    void OnPlatformCollide(Collider*) override {}
    void OnEnvironmentCollide(Collider*) override {}

    // Only the cell's position is kept.
    void RecordExistingCell(const NavNode& cell);
    void RecordAddedCell(const NavNode& cell);
    // The column closes on the next update.
    void RequestClose() { mApplied = false; }
    // Frees the column's cells, removes its lasers, lets its effects fade and plays "Off".
    void Open();
    // Open, and the trigger collider listens again.
    void Reset();

    float LifeTime() const { return mLifeTime; }
    int Type() const { return mType; }
    bool Applied() const { return mApplied; }
    const std::vector<NavNode>& ExistingCells() const { return mExistingCells; }
    const std::vector<NavNode>& AddedCells() const { return mAddedCells; }
    const std::vector<unsigned>& Lazers() const { return mLazers; }
    const std::vector<unsigned>& Effects() const { return mEffects; }

    // World units per covered cell of a wall, whatever the grid's cell size.
    static constexpr float kWallStep = 64.0f;

private:
    void UpdateHazard(float dt);
    void UpdateWall();
    void CloseLazerColumn();
    // Null (and one line, once) without a ColliderEnvironment.
    Collider* EnvironmentCollider();
    // The grid of the navigation module, or null.
    static NavigationGrid* Grid();

    float mLifeTime = 0.0f;
    int mType = 0;
    std::vector<NavNode> mExistingCells;
    std::vector<NavNode> mAddedCells;
    std::vector<unsigned> mLazers;
    std::vector<unsigned> mEffects;
    bool mApplied = false;
    bool mFaultReported = false;
};
