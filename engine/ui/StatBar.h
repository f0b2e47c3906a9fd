#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "ecs/Component.h"

class Mesh;
class SpriteSource;

// Draws one or more plain rectangles, each as long as the fill of a stat pool of the same entity
// ("HealthPool", "ShieldPool", ...). A bar keeps its left end (its lower end when rotated) as it
// shortens. Drawing clamps the pool into 0..max and writes it back.
class StatBar : public Component {
public:
    // One bar.
    struct StatViewBar {
        // "Offset": bar centre relative to the entity's translation.
        glm::vec2 offset{0.0f, 0.0f};
        // "Scale": x the length when full, y the thickness.
        glm::vec2 scale{10.0f, 5.0f};
        // "TintColor": colour and alpha of the rectangle.
        glm::vec4 tint{1.0f, 1.0f, 1.0f, 1.0f};
        // "IsRotated": the bar runs vertically.
        bool isRotated = false;
        // "StatPoolName": type name of the pool component the bar shows.
        std::string statPoolName;

        bool operator==(const StatViewBar& other) const = default;
    };

    explicit StatBar(unsigned entityId) : Component(entityId) {}
    StatBar(const StatBar& other) = default;
    // Copies the bars, both pointers, the entity id and the manager.
    StatBar& operator=(const StatBar& other) = default;
    // The same bars, in the same order.
    bool operator==(const StatBar& other) const;

    static std::string_view TypeName() { return "StatBar"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new StatBar(*this); }

    // Empties the list, then reads one bar per element of the "StatBars" array.
    void Read(rapidjson::Value& object) override;
    void Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) const;
    // Fetches the "debugRect" sheet and the 1 by 1 mesh.
    void Init() override;
    // Queues one rectangle per bar whose pool the entity has.
    void Draw() const override;
    // Take part in the update and shut-down passes with nothing to do there.
    void Update(float) override {}
    void Shutdown() override {}

    // The first bar showing that pool, or null; callers change it in place.
    StatViewBar* GetStatbarData(std::string_view statPoolName);
    const std::vector<StatViewBar>& Bars() const { return mBars; }
    // The editor edits, adds and deletes bars in place.
    std::vector<StatViewBar>& Bars() { return mBars; }

private:
    // The component type index of a bar's pool name, kept per bar so that drawing never looks a
    // type up by its name while the name stays the same.
    struct PoolType {
        std::string name;
        std::uint32_t index = static_cast<std::uint32_t>(-1);
        bool known = false;
    };

    static StatViewBar ReadBar(rapidjson::Value& object);
    static void WriteBar(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer, const StatViewBar& bar);
    std::uint32_t PoolTypeOf(std::size_t bar) const;

    std::vector<StatViewBar> mBars;
    SpriteSource* mSpriteSource = nullptr;
    Mesh* mMesh = nullptr;
    mutable std::vector<PoolType> mPoolTypes;
    // A pool name that names a component which is not a pool is reported once.
    mutable bool mReportedNotPool = false;
};
