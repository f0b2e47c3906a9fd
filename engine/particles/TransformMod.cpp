/*
 * Chooses where particles are born and stores that choice in particle files. Spawn hands
 * FollowParent to the emitter, takes a point from ShapePoint, adds Offset and sets the particle's
 * spawn point and position from it. EmitterType steers the rest: it selects the random draw, the
 * keys that are read and written, and the row of the name table.
 */
#include "particles/TransformMod.h"

#include <cmath>

#include "core/Random.h"
#include "ecs/Transform.h"
#include "particles/ParticleEmitter.h"

namespace {

// Read accepts both spellings and Write uses only `written`. The match is exact, so "CIRCLE" names
// no shape.
struct ShapeName {
    TransformMod::Shape shape;
    const char* written;
    const char* lower;
};

// Write indexes this table with the Shape value, so the rows must stay in enum order: Donut is 2
// and finds the third row. A new shape needs its row at the matching place.
constexpr ShapeName kShapeNames[] = {
    {TransformMod::Line, "Line", "line"},    {TransformMod::Circle, "Circle", "circle"},
    {TransformMod::Donut, "Donut", "donut"}, {TransformMod::Rect, "Rect", "rect"},
    {TransformMod::Point, "Point", "point"},
};

} // namespace

void TransformMod::Read(const rapidjson::Value& object) {
    ReadBool(object, "FollowParent", FollowParent);
    ReadVec2(object, "Offset", Offset);
    std::string type;
    ReadString(object, "EmitterType", type);
    // An unknown shape name keeps the shape; only the keys of a named shape are read.
    for (const ShapeName& name : kShapeNames) {
        if (type != name.written && type != name.lower)
            continue;
        // Must be set before ReadShapeKeys, which switches on it to pick the keys.
        EmitterType = name.shape;
        ReadShapeKeys(object);
        return;
    }
}

void TransformMod::ReadShapeKeys(const rapidjson::Value& object) {
    switch (EmitterType) {
    case Line:
        ReadVec2(object, "Point1", Point1);
        ReadVec2(object, "Point2", Point2);
        break;
    case Circle:
        ReadNumber(object, "Radius", Radius);
        break;
    case Donut:
        ReadNumber(object, "Radius1", Radius1);
        ReadNumber(object, "Radius2", Radius2);
        break;
    case Rect:
        ReadNumber(object, "x1", x1);
        ReadNumber(object, "x2", x2);
        ReadNumber(object, "y1", y1);
        ReadNumber(object, "y2", y2);
        break;
    case Point:
        ReadVec2(object, "Point", PointPosition);
        break;
    }
}

void TransformMod::Write(Writer& writer) const {
    WriteType(writer);
    WriteBool(writer, "FollowParent", FollowParent);
    WriteVec2(writer, "Offset", Offset);
    WriteString(writer, "EmitterType", kShapeNames[EmitterType].written);
    // Only the current shape's values are written, so values set for another shape do not survive
    // saving and loading.
    switch (EmitterType) {
    case Line:
        WriteVec2(writer, "Point1", Point1);
        WriteVec2(writer, "Point2", Point2);
        break;
    case Circle:
        WriteNumber(writer, "Radius", Radius);
        break;
    case Donut:
        WriteNumber(writer, "Radius1", Radius1);
        WriteNumber(writer, "Radius2", Radius2);
        break;
    case Rect:
        WriteNumber(writer, "x1", x1);
        WriteNumber(writer, "x2", x2);
        WriteNumber(writer, "y1", y1);
        WriteNumber(writer, "y2", y2);
        break;
    case Point:
        WriteVec2(writer, "Point", PointPosition);
        break;
    }
}

glm::vec2 TransformMod::ShapePoint() const {
    switch (EmitterType) {
    case Point:
        return PointPosition;
    case Circle: {
        // The two axes are drawn independently, which fills the square: with Radius 10 the point
        // (9, 9) is possible, about 12.7 from the centre.
        const float x = Random::RangeFloat(-Radius, Radius);
        const float y = Random::RangeFloat(-Radius, Radius);
        return {x, y};
    }
    case Donut: {
        // The draw only supplies a direction; its length is divided out and the distance is drawn
        // separately. A draw of (0.3, 0.4) has length 0.5 and becomes (0.6, 0.8), and a distance
        // of 10 then gives (6, 8).
        const float dx = Random::RangeFloat(-1.0f, 1.0f);
        const float dy = Random::RangeFloat(-1.0f, 1.0f);
        const float length = std::sqrt(dx * dx + dy * dy);
        // A draw of exactly (0, 0) has no direction: the particle starts on the centre.
        const glm::vec2 direction = length > 0.0f ? glm::vec2(dx, dy) / length : glm::vec2(0.0f);
        return direction * Random::RangeFloat(Radius1, Radius2);
    }
    case Line:
        // One factor serves both axes, which keeps the point on the segment: 0.25 between (0, 0)
        // and (8, 4) gives (2, 1).
        return Point1 + Random::RangeFloat(0.0f, 1.0f) * (Point2 - Point1);
    case Rect: {
        const float x = Random::RangeFloat(x1, x2);
        const float y = Random::RangeFloat(y1, y2);
        return {x, y};
    }
    }
    // Reached only if EmitterType holds a value outside the enum.
    return glm::vec2(0.0f);
}

void TransformMod::Spawn(Particle& particle) {
    ParticleEmitter* owner = Owner();
    if (owner == nullptr)
        return;
    // Comes before the Transform check, so the emitter gets the flag even when the particle is not
    // placed. PulseMod::Spawn sets the same flag to true, so the later of the two spawns decides.
    owner->SetFollowParent(FollowParent);
    Transform* transform = owner->EntityTransform();
    if (transform == nullptr)
        return;
    const vector2D& translation = transform->Translation();
    const glm::vec2 at = ShapePoint() + Offset;
    // Stays relative to the entity in both modes; PulseMod takes its direction and base distance
    // from it.
    particle.spawnPoint = at;
    // With the entity at (100, 50) and a point of (5, 0), a free particle starts at (105, 50) and
    // a following one at (5, 0).
    particle.position = FollowParent ? at : glm::vec2(translation.x, translation.y) + at;
}
