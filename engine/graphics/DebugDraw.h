#pragma once
#include <vector>

#include <glm/glm.hpp>

// Immediate debug drawing outside the render queues, with whatever shader program is current.
// Line endpoints are pixels from the window centre, y down; a point is in clip space. Without a
// current context nothing is drawn.
void DrawDebugLine(const glm::vec2& from, const glm::vec2& to, float width);
void DrawDebugPoint(const glm::vec2& point, float width);

// Where DrawDebugLine puts a point: the x and y rows of `projectionTimesCamera` applied to
// (q.x, q.y, 0, 0), so the camera's translation takes no part.
glm::vec2 DebugLinePoint(const glm::vec2& q, const glm::mat4& projectionTimesCamera);

// A cubic Bezier curve that draws itself with DrawDebugLine from its first four points, optionally
// with its normals, and its control segments.
class DebugBezier {
public:
    struct Segment {
        glm::vec2 from;
        glm::vec2 to;
        float width;
    };

    DebugBezier() = default;

    void SetPoints(std::vector<glm::vec2> points);
    void SetPoints(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3);
    const std::vector<glm::vec2>& GetPoints() const { return mPoints; }

    glm::vec4 GetColor() const { return mColor; }
    void SetColor(glm::vec4 color) { mColor = color; }
    float GetWidth() const { return mWidth; }
    void SetWidth(float width) { mWidth = width; }
    bool GetFirst() const { return mFirst; }
    void SetFirst(bool first) { mFirst = first; }
    bool GetDrawCurve() const { return mCurve; }
    void SetDrawCurve(bool curve) { mCurve = curve; }
    bool GetDrawNormals() const { return mNormals; }
    void SetDrawNormals(bool normals) { mNormals = normals; }

    // The lines Draw draws, in order: curve, normals, control segments.
    std::vector<Segment> Segments() const;
    void Draw() const;

private:
    std::vector<glm::vec2> mPoints;
    glm::vec4 mColor{1.0f, 1.0f, 1.0f, 1.0f};
    float mWidth = 1.0f;
    bool mFirst = true;
    bool mCurve = true;
    bool mNormals = false;
};
