#pragma once
#include <string_view>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "ecs/Component.h"
#include "world/NavigationGrid.h"

// One path request and its result: the owner sets the start and destination cells, FindPath fills
// the path through the navigation module. Draws the path while the path-finder debug switch is on.
class Pathfinder : public Component {
public:
    explicit Pathfinder(unsigned entityId = 0) : Component(entityId) {}
    Pathfinder(const Pathfinder&) = default;
    Pathfinder& operator=(const Pathfinder&) = default;
    bool operator==(const Pathfinder&) const { return true; }

    static std::string_view TypeName() { return "Pathfinder"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new Pathfinder(*this); }

    // The component keeps nothing in files.
    void Read(rapidjson::Value&) override {}
    void Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>&) const {}
    // Takes part in the init pass with nothing to prepare.
    void Init() override {}
    void Update(float dt) override;
    void Draw() const override;

    // Replaces the path with the one from the position to the destination (empty when there is none).
    void FindPath();
    void CalculatePath() { FindPath(); }
    void ClearPath() { mPath.clear(); }

    NavNode& Position() { return mPosition; }
    NavNode& Destination() { return mDestination; }
    // From the destination back to the cell next to the position.
    const std::vector<NavNode>& Path() const { return mPath; }

private:
    NavNode mPosition;
    NavNode mDestination;
    std::vector<NavNode> mPath;
    bool mDebugDraw = false;
};
