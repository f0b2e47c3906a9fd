/*
 * Draws debug lines, points and Bezier curves through one vertex buffer and one vertex array
 * shared by all of them. A curve is first broken into segments, each segment goes through
 * DrawDebugLine, and that maps both ends with the projection and camera before DrawShared uploads
 * and draws them. Each draw call overwrites the shared buffer, so nothing is kept from one shape
 * to the next.
 */
#include "graphics/DebugDraw.h"

#include <epoxy/gl.h>

#include "core/QWEngine.h"
#include "graphics/GLCall.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWRenderer.h"
#include "graphics/VertexBuffer.h"

namespace {

// Shared by every debug line and point; made on first use and kept for the whole run.
VBO* sBuffer = nullptr;
VAO* sArray = nullptr;

// The points passed here only seed the new buffer; DrawShared replaces the contents before every
// draw. The caller must have checked for a context first.
void EnsureBuffers(const std::vector<glm::vec2>& points) {
    if (sBuffer != nullptr)
        return;
    sBuffer = new VBO(points, {Layout{2, GL_FLOAT, 2 * sizeof(float)}});
    sArray = new VAO();
    sArray->AttachVBO(*sBuffer);
}

// Needs EnsureBuffers to have run. The buffer is bound before the attribute is set because
// glVertexAttribPointer records whichever array buffer is bound at that moment. A stride of 0
// means tightly packed pairs of floats.
void DrawShared(const glm::vec2* points, int count, GLenum mode) {
    glBindBuffer(GL_ARRAY_BUFFER, sBuffer->ID());
    sArray->Bind();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(glm::vec2)), points, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(mode, 0, count);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

glm::vec2 Lerp(glm::vec2 a, glm::vec2 b, float t) { return a * (1.0f - t) + b * t; }

} // namespace

// glm indexes by column first, so m[1][0] is the y column's share of x. Column 3, the translation,
// is not read.
glm::vec2 DebugLinePoint(const glm::vec2& q, const glm::mat4& m) {
    return {m[0][0] * q.x + m[1][0] * q.y, m[0][1] * q.x + m[1][1] * q.y};
}

void DrawDebugLine(const glm::vec2& from, const glm::vec2& to, float width) {
    if (!glcall::HasContext())
        return;
    // Both ends stay at the origin when there is no main camera.
    glm::vec2 mapped[2] = {glm::vec2(0.0f), glm::vec2(0.0f)};
    auto* cameras = QWEngine::Instance().Get<QWCameraController>();
    Camera* camera = cameras != nullptr ? cameras->GetMainCamera() : nullptr;
    if (camera != nullptr) {
        auto* renderer = QWEngine::Instance().Get<QWRenderer>();
        const glm::mat4 projection = renderer != nullptr ? renderer->GetProjection(false) : glm::mat4(1.0f);
        const glm::mat4 m = projection * camera->GetTranslationMat4();
        mapped[0] = DebugLinePoint(from, m);
        mapped[1] = DebugLinePoint(to, m);
    }
    glLineWidth(width);
    EnsureBuffers({from, to});
    DrawShared(mapped, 2, GL_LINES);
}

void DrawDebugPoint(const glm::vec2& point, float width) {
    if (!glcall::HasContext())
        return;
    glPointSize(10.0f);
    if (sBuffer == nullptr) {
        glLineWidth(width);
        EnsureBuffers({point});
    }
    DrawShared(&point, 1, GL_POINTS);
}

void DebugBezier::SetPoints(std::vector<glm::vec2> points) {
    if (points != mPoints)
        mPoints = std::move(points);
}

void DebugBezier::SetPoints(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3) { mPoints = {p0, p1, p2, p3}; }

std::vector<DebugBezier::Segment> DebugBezier::Segments() const {
    std::vector<Segment> segments;
    if (mPoints.size() >= 4) {
        const glm::vec2 p0 = mPoints[0], p1 = mPoints[1], p2 = mPoints[2], p3 = mPoints[3];
        // De Casteljau's construction: early and late are points on the two quadratic curves over
        // p0..p2 and p1..p3, and blending them by t gives the cubic point.
        auto early = [&](float t) { return Lerp(Lerp(p0, p1, t), Lerp(p1, p2, t), t); };
        auto late = [&](float t) { return Lerp(Lerp(p1, p2, t), Lerp(p2, p3, t), t); };
        auto at = [&](float t) { return Lerp(early(t), late(t), t); };
        if (mCurve) {
            float t = 0.0f;
            // Each piece starts at the t where the previous one ended, so the line has no gaps.
            // The last piece ends at the first t that is not below 1.
            do {
                const glm::vec2 a = at(t);
                t += 0.01f;
                segments.push_back({a, at(t), mWidth});
            } while (t < 1.0f);
        }
        if (mNormals) {
            for (float t = 0.0f; t < 1.0f; t += 0.01f) {
                // The difference of the two quadratic points is a third of the curve's derivative;
                // only its direction is used. A direction of (1, 0) gives a normal of (0, 1),
                // drawn 10 units long.
                const glm::vec2 tangent = late(t) - early(t);
                const float length = glm::length(tangent);
                // A curve with coincident control points has no direction here: no normal.
                if (!(length > 0.0f))
                    continue;
                const glm::vec2 d = tangent / length;
                const glm::vec2 b = at(t);
                segments.push_back({b, b + 10.0f * glm::vec2(-d.y, d.x), 2.0f});
            }
        }
    }
    // Joins points in pairs, 0 to 1 and 2 to 3, even when there are too few for a curve. An odd
    // last point is left out, and writing i + 1 < size keeps an empty list from wrapping around.
    if (mCurve)
        for (size_t i = 0; i + 1 < mPoints.size(); i += 2)
            segments.push_back({mPoints[i], mPoints[i + 1], 2.0f});
    return segments;
}

void DebugBezier::Draw() const {
    for (const Segment& segment : Segments())
        DrawDebugLine(segment.from, segment.to, segment.width);
}
