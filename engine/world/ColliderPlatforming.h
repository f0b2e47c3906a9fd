#pragma once
#include <string_view>

#include "world/MapCollider.h"

class Physics;

// A body that stands on, bumps into and slides along the solid cells of the navigation grid. Once a
// frame its map test blends the body's external acceleration towards the level's gravity, gathers
// the solid cells around the body's corners and centre and resolves the overlapping ones nearest
// first: each is classified into the collision record and raised on CollisionEvent (with this
// collider), whose handler moves the body out before the next cell is tested.
class ColliderPlatforming : public MapCollider {
public:
    // Vertical contact codes of the record.
    static constexpr int kFloor = 1;
    static constexpr int kCeiling = 2;
    // Horizontal contact codes: the cell lies on the body's left, or on its right.
    static constexpr int kWallLeft = 4;
    static constexpr int kWallRight = 8;

    using MapCollider::MapCollider;

    static std::string_view TypeName() { return "ColliderPlatforming"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new ColliderPlatforming(*this); }

    // Refreshes the world centre and the tile position, and clears both contact codes.
    void Update(float dt) override;

    // How deep a body of size `scale` centred on `centre` would sit in the solid cells of the level:
    // the smaller overlap of the two axes, of the deepest cell. Deadly cells do not count (they are
    // met from inside), nor do ledges (passed through), and without a level every place is clear.
    static float DepthInSolid(glm::vec2 centre, glm::vec2 scale);
    // A body no deeper than this in a cell counts as clear of it: one standing on the floor sinks a
    // little into it.
    static constexpr float kClearDepth = 2.0f;

private:
    // The size of the cells the probe points are placed in.
    static constexpr float kProbeCell = 32.0f;
    // Five probes of nine cells each.
    static constexpr int kMaxCandidates = 45;

    struct Overlap {
        float key;
        const NavNode* cell;
    };

    void TestMap() override;
    void BlendGravity(Physics& physics);
    // Fills mCandidates with the probes' cells and neighbours, ordered by (x, y) and without repeats.
    void GatherCandidates(const NavigationGrid& grid);
    // Writes the record and reports an overlap of the body centred on `centre` with the cell.
    bool OverlapsCell(glm::vec2 centre, const NavNode& cell, glm::vec2 cellCentre, glm::vec2 tileSize, bool player);
    void GetCollisionType();
    // False for a ledge the body does not come down onto: it passes through it.
    bool Meets(const NavNode& cell, const NavigationGrid& grid, glm::vec2 tileSize) const;

    // Working lists of one map test, kept in the collider so the test allocates nothing.
    glm::ivec2 mCandidates[kMaxCandidates];
    int mCandidateCount = 0;
    Overlap mOverlaps[kMaxCandidates];
    int mOverlapCount = 0;
    // Of this step: the body's bottom before its move, and whether it is not rising.
    float mOldBottom = 0.0f;
    bool mFalling = true;
};
