#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/vector2D.h"
#include "ecs/Component.h"
#include "world/NavigationGrid.h"

// A circular coloured light on an entity. As a point light it submits one record a frame to the
// point-light buffer; with a polymap it only animates its radius (grow, shrink and switch off,
// pulse); otherwise it lights the navigation grid around it as debug tiles.
class LightSource : public Component {
public:
    explicit LightSource(unsigned entityId) : Component(entityId) {}
    // Copies leave point-light mode, a pending implode and the configured radius at their start
    // values; Init takes the radius from the current one.
    LightSource(const LightSource& other);
    LightSource& operator=(const LightSource& other);
    // The stored settings; the radius it has grown to and the siren's clock are not compared.
    bool operator==(const LightSource& other) const {
        return mIsOn == other.mIsOn && mHasOffset == other.mHasOffset && mExplode == other.mExplode &&
               mColor == other.mColor && mRadius == other.mRadius && mIntensity == other.mIntensity &&
               mSiren == other.mSiren;
    }

    static std::string_view TypeName() { return "LightSource"; }
    std::string_view Name() const override { return TypeName(); }
    LightSource* Clone() const { return new LightSource(*this); }

    void Read(rapidjson::Value& object) override;
    void Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer);
    void Init() override;
    void Update(float dt) override;

    bool& IsOn() { return mIsOn; }
    bool& HasOffset() { return mHasOffset; }
    bool& PointLight() { return mPointLight; }
    float& Radius() { return mRadius; }
    float& CurrentRadius() { return mCurrentRadius; }
    std::int32_t& Intensity() { return mIntensity; }
    bool& Explode() { return mExplode; }
    bool& Implode() { return mImplode; }
    bool& Siren() { return mSiren; }
    glm::vec4& Color() { return mColor; }
    void SetPointLight(bool on) { mPointLight = on; }
    void SetSiren(bool on) { mSiren = on; }
    void ResetRadius() { mCurrentRadius = 0.0f; }

    // The cells a light at `point` with a reach of `reach` world units lights on the grid, in the
    // order they are reached: the window around the light's cell sampled on a 32-unit lattice and
    // filled from the sample nearest the light's cell centre, stopped by obstacles and by the reach in
    // lattice steps.
    static std::vector<NavNode> LitCells(const NavigationGrid& grid, glm::vec2 point, int reach);

private:
    void Animate(float dt);
    void DrawTiles();

    bool mIsOn = true;
    bool mHasOffset = false;
    bool mPointLight = false;
    float mCurrentRadius = 1.25f;
    float mRadius = 0.0f;
    std::int32_t mIntensity = 1;
    bool mExplode = false;
    bool mImplode = false;
    bool mSiren = false;
    float mSirenTime = 0.0f;
    glm::vec4 mColor{1.0f, 1.0f, 1.0f, 1.0f};
};

// True when the squared distance of a and b is at most r squared.
bool InRange(vector2D a, vector2D b, float r);
// r minus the distance of a and b.
float Falloff(vector2D a, vector2D b, float r);
