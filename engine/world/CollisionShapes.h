#pragma once
#include "core/vector2D.h"
#include "ecs/BroadPhase.h"
#include "graphics/RenderData.h"

// What the shape tests read of one collider: world centre, size, shape, the line segment, and
// whether its entity has a Transform.
struct CollisionShape {
    ColliderType type = ColliderType::None;
    vector2D centre;
    vector2D scale;
    vector2D start;
    vector2D end;
    bool placed = false;
};

// True when the shapes overlap. Only circle, square, point and line shapes meet, in the pairs
// circle-circle, circle-square, square-point, square-square, point-circle and square-line; every
// other pair never does. A circle is its full scale x in radius against a circle but half of it
// against a point or a square; a square reaches its full scale to each side against a point but
// half of it against a square or a line. Every test but square-square and square-line needs both
// entities placed (square-line only the square's).
bool ShapesOverlap(const CollisionShape& a, const CollisionShape& b);

// True when the segment a -> b crosses the edge from c through d within both segments. Parallel
// lines never cross.
bool SegmentCrossesEdge(const vector2D& a, const vector2D& b, const vector2D& c, const vector2D& d);

// Bounds that hold every point where the shape can meet another under ShapesOverlap: a circle its
// full scale x around the centre, a square its full scale, a point its centre, a line its segment.
// A shape with a value that is no number is unbounded; one that meets nothing is empty.
BoundingBox ShapeBounds(const CollisionShape& shape);
