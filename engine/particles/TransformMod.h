#pragma once
#include "particles/ParticleComponent.h"

// Places each new particle on a shape around the entity (a point, a line, a square, a ring or a
// rectangle) and decides whether the particles follow the entity.
class TransformMod : public ParticleComponentOf<TransformMod> {
public:
    enum Shape : int { Line = 0, Circle = 1, Donut = 2, Rect = 3, Point = 4 };

    static std::string_view TypeName() { return "TransformMod"; }

    void Write(Writer& writer) const override;
    void Read(const rapidjson::Value& object) override;
    void Spawn(Particle& particle) override;
    void Update(Particle&) override {}

    // The shape point of one spawn, relative to the entity, before the offset.
    glm::vec2 ShapePoint() const;

    // Added to every spawn position.
    glm::vec2 Offset{0.0f};
    Shape EmitterType = Line;
    glm::vec2 Point1{0.0f};
    glm::vec2 Point2{0.0f};
    // Half-width of the Circle shape (which fills a square).
    float Radius = 0.0f;
    // Radius range of the Donut shape.
    float Radius1 = 0.0f;
    float Radius2 = 0.0f;
    glm::vec2 PointPosition{0.0f};
    float x1 = 0.0f;
    float x2 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;
    // Given to the emitter at each spawn.
    bool FollowParent = false;

private:
    void ReadShapeKeys(const rapidjson::Value& object);
};
