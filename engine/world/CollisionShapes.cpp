/*
 * Decides whether two collider shapes touch, and gives a box by which distant pairs can be ruled
 * out cheaply. ShapesOverlap picks the exact test from the two types, swapping the arguments where
 * a helper takes them in a fixed order; a pairing without a test, such as two lines, does not
 * overlap. ShapeBounds has to enclose whatever those tests can reach, or a touching pair could be
 * lost before its test. The functions work on their arguments alone and keep no state.
 */
#include "world/CollisionShapes.h"

#include <algorithm>
#include <cmath>

namespace {

bool CircleCircle(const CollisionShape& a, const CollisionShape& b) {
    const float dx = a.centre.x - b.centre.x;
    const float dy = a.centre.y - b.centre.y;
    const float r = a.scale.x + b.scale.x;
    return dx * dx + dy * dy <= r * r;
}

// The square grown by the circle's radius on every side; near a corner the grown corner is the
// reference point.
bool CircleBox(const CollisionShape& circle, const CollisionShape& box) {
    const float r = circle.scale.x / 2.0f;
    const float qx = std::fabs(circle.centre.x - box.centre.x) - box.scale.x / 2.0f - r;
    const float qy = std::fabs(circle.centre.y - box.centre.y) - box.scale.y / 2.0f - r;
    // Inside the grown square neither distance is positive, so length is 0 and m makes the test
    // pass: a circle of scale 4 level with a 10 by 10 square, 6 apart, has qx = 6 - 5 - 2 = -1.
    const float m = std::min(std::max(qx, qy), 0.0f);
    const float length = (qx > 0.0f || qy > 0.0f) ? std::sqrt(qx * qx + qy * qy) : 0.0f;
    return length + m - r <= 0.0f;
}

// Edges that just meet count as overlap: squares 4 and 6 wide overlap on x up to 5 apart.
bool BoxBox(const CollisionShape& a, const CollisionShape& b) {
    return std::fabs(a.centre.x - b.centre.x) - (a.scale.x / 2.0f + b.scale.x / 2.0f) <= 0.0f &&
           std::fabs(a.centre.y - b.centre.y) - (a.scale.y / 2.0f + b.scale.y / 2.0f) <= 0.0f;
}

// Strict on all four sides: a point exactly on the limit is outside.
bool BoxPoint(const CollisionShape& box, const CollisionShape& point) {
    const vector2D& c = box.centre;
    const vector2D& s = box.scale;
    const vector2D& p = point.centre;
    return c.x - s.x < p.x && p.x < c.x + s.x && c.y - s.y < p.y && p.y < c.y + s.y;
}

bool PointCircle(const CollisionShape& point, const CollisionShape& circle) {
    const float dx = point.centre.x - circle.centre.x;
    const float dy = point.centre.y - circle.centre.y;
    // Compares squares to save a root; a quarter of the squared scale is half the scale, squared.
    return dx * dx + dy * dy <= 0.25f * circle.scale.x * circle.scale.x;
}

// A segment touches the square when it crosses one horizontal and one vertical edge.
bool BoxLine(const CollisionShape& box, const vector2D& start, const vector2D& end) {
    const float right = box.centre.x + box.scale.x / 2.0f;
    const float left = box.centre.x - box.scale.x / 2.0f;
    const float top = box.centre.y + box.scale.y / 2.0f;
    const float bottom = box.centre.y - box.scale.y / 2.0f;
    const bool rightEdge = SegmentCrossesEdge(start, end, {right, top}, {right, bottom});
    const bool leftEdge = SegmentCrossesEdge(start, end, {left, top}, {left, bottom});
    const bool topEdge = SegmentCrossesEdge(start, end, {left, top}, {right, top});
    const bool bottomEdge = SegmentCrossesEdge(start, end, {left, bottom}, {right, bottom});
    return (topEdge || bottomEdge) && (rightEdge || leftEdge);
}

} // namespace

bool SegmentCrossesEdge(const vector2D& a, const vector2D& b, const vector2D& c, const vector2D& d) {
    const float den = (a.x - b.x) * (c.y - d.y) - (c.x - d.x) * (a.y - b.y);
    // Parallel or zero-length segments give 0, so even two that lie along the same line do not
    // cross here.
    if (den == 0.0f || !std::isfinite(den))
        return false;
    // t is the crossing's place along a-b and u along c-d, both from 0 to 1 with the ends
    // included. For (0,0)-(4,0) and (1,-1)-(1,1), den is 8, t is 2/8 and u is 4/8: they cross at
    // (1,0).
    const float t = ((a.x - c.x) * (c.y - d.y) - (c.x - d.x) * (a.y - c.y)) / den;
    const float u = ((a.y - b.y) * (a.x - c.x) - (a.y - c.y) * (a.x - b.x)) / den;
    return t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f;
}

bool ShapesOverlap(const CollisionShape& a, const CollisionShape& b) {
    using T = ColliderType;
    // Pairs with a circle or a point need both shapes placed. A line is tested by its own end
    // points, so only its square must be placed, and two squares are compared without the flag.
    const bool placed = a.placed && b.placed;
    switch (a.type) {
    case T::Circle:
        if (b.type == T::Circle)
            return placed && CircleCircle(a, b);
        if (b.type == T::Square)
            return placed && CircleBox(a, b);
        if (b.type == T::Point)
            return placed && PointCircle(b, a);
        return false;
    case T::Square:
        if (b.type == T::Circle)
            return placed && CircleBox(b, a);
        if (b.type == T::Point)
            return placed && BoxPoint(a, b);
        if (b.type == T::Square)
            return BoxBox(a, b);
        if (b.type == T::Line)
            return a.placed && BoxLine(a, b.start, b.end);
        return false;
    case T::Point:
        if (b.type == T::Square)
            return placed && BoxPoint(b, a);
        if (b.type == T::Circle)
            return placed && PointCircle(a, b);
        return false;
    case T::Line:
        if (b.type == T::Square)
            return b.placed && BoxLine(b, a.start, a.end);
        return false;
    default:
        return false;
    }
}

BoundingBox ShapeBounds(const CollisionShape& shape) {
    using T = ColliderType;
    float halfX = 0.0f;
    float halfY = 0.0f;
    BoundingBox box;
    switch (shape.type) {
    case T::Circle:
        // The whole scale, not half: two circles of scale 10 touch up to 20 apart, so each box
        // must reach 10 from its centre.
        halfX = halfY = std::fabs(shape.scale.x);
        break;
    case T::Square:
        halfX = std::fabs(shape.scale.x);
        halfY = std::fabs(shape.scale.y);
        break;
    case T::Point:
        break;
    case T::Line:
        box = {std::min(shape.start.x, shape.end.x), std::min(shape.start.y, shape.end.y),
               std::max(shape.start.x, shape.end.x), std::max(shape.start.y, shape.end.y)};
        break;
    default:
        return box;
    }
    if (shape.type != T::Line)
        box = {shape.centre.x - halfX, shape.centre.y - halfY, shape.centre.x + halfX, shape.centre.y + halfY};
    const float values[] = {box.minX, box.minY, box.maxX, box.maxY};
    // A box with a NaN or infinite edge cannot be compared usefully, so it becomes unbounded and
    // the exact test decides.
    for (float value : values)
        if (!std::isfinite(value))
            return {-INFINITY, -INFINITY, INFINITY, INFINITY};
    // A margin for rounding in the exact tests.
    const float margin =
        1e-3f + 1e-5f * std::max({std::fabs(box.minX), std::fabs(box.minY), std::fabs(box.maxX), std::fabs(box.maxY)});
    // The margin grows with the coordinates, as float rounding does: at 1000 it is 0.001 + 0.01 =
    // 0.011 on each side.
    return {box.minX - margin, box.minY - margin, box.maxX + margin, box.maxY + margin};
}
