#pragma once
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "ecs/Component.h"
#include "world/NavigationGrid.h"

// A field of view on the navigation grid: while moving, a cone of +-30 degrees around the direction
// of motion up to 10 cells; standing, all around up to 5 cells. Computed by shadowcasting over eight
// octants with a grid line-of-sight test per cell. Seen cells become `visible`, lose their influence,
// and the open ones are listed. Computed on the main thread, once per update while switched on.
class Sight : public Component {
public:
    explicit Sight(unsigned entityId = 0) : Component(entityId) {}
    // Copies the switch, the refresh value, the debug flag and the active flag; not the seen cells.
    Sight(const Sight& other);
    Sight& operator=(const Sight& other);
    bool operator==(const Sight&) const { return true; }

    static std::string_view TypeName() { return "Sight"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new Sight(*this); }

    // The component keeps nothing in files.
    void Read(rapidjson::Value&) override {}
    void Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>&) const {}
    void Init() override;
    void Update(float dt) override;
    void Draw() const override;

    bool& UpdateFOV() { return mUpdate; }
    // Copies of the open cells the last computation saw (a cell may appear more than once).
    std::span<const NavNode> SeenCells() const { return {mSeen.data(), mSeenCount}; }
    bool Stationary() const { return mStationary; }
    float GetOrientation() const { return mOrientation; }

    void CalculateFoV();
    void CastLight(const NavNode& origin, int radius, int row, float startSlope, float endSlope, glm::ivec2 m1,
                   glm::ivec2 m2);

private:
    float Orientation();
    // Appends a copy of the cell, reusing the storage of earlier computations.
    void See(const NavNode& cell);

    bool mUpdate = false;
    // Only [0, mSeenCount) is live; the rest keeps its storage for the next computation.
    std::vector<NavNode> mSeen;
    size_t mSeenCount = 0;
    float mRefresh = 1.0f;
    bool mStationary = false;
    bool mDebugDraw = false;
    float mOrientation = 0.0f;
    bool mActive = false;
    bool mReportedNoCollider = false;
};
