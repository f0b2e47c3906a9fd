/*
 * Implements 2D vector arithmetic, conversion to and from angles, and coarse classes of direction.
 * Methods that return a reference change the vector itself and can be chained, while the const
 * ones leave it alone. Lengths and distances are roots of their squared forms, which are cheaper
 * when values are only compared.
 */
#include "core/vector2D.h"

#include <cmath>

#include "core/Random.h"

vector2D& vector2D::operator+=(const vector2D& v) {
    x += v.x;
    y += v.y;
    return *this;
}

vector2D& vector2D::operator-=(const vector2D& v) {
    x -= v.x;
    y -= v.y;
    return *this;
}

vector2D& vector2D::operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
}

vector2D& vector2D::operator-() {
    x = -x;
    y = -y;
    return *this;
}

float vector2D::SquareLength() const { return std::fabs(x * x + y * y); }

float vector2D::Length() const { return std::sqrt(SquareLength()); }

vector2D& vector2D::Normalize() {
    const float length = Length();
    // Dividing by a zero length would turn both components into NaN.
    if (length != 0.0f) {
        const float inv = 1.0f / length;
        x *= inv;
        y *= inv;
    }
    return *this;
}

// t is not clamped: from x = 2 to 10, 0.25 gives 4 and 1.5 overshoots to 14.
vector2D& vector2D::Lerp(const vector2D& to, float t) {
    x += t * (to.x - x);
    y += t * (to.y - y);
    return *this;
}

vector2D& vector2D::ScaleAdd(const vector2D& v, float s) {
    x += v.x * s;
    y += v.y * s;
    return *this;
}

vector2D& vector2D::Scale(float s) { return *this *= s; }

vector2D& vector2D::Set(float x_, float y_) {
    x = x_;
    y = y_;
    return *this;
}

vector2D& vector2D::Square() {
    x *= x;
    y *= y;
    return *this;
}

float vector2D::SquareDistance(const vector2D& v) const {
    const float dx = x - v.x;
    const float dy = y - v.y;
    return std::fabs(dx * dx + dy * dy);
}

float vector2D::Distance(const vector2D& v) const { return std::sqrt(SquareDistance(v)); }

vector2D& vector2D::VecFromAngleDeg(float degrees) { return VecFromAngleRad(degrees * DegToRad); }

vector2D& vector2D::VecFromAngleRad(float radians) {
    x = std::cos(radians);
    y = std::sin(radians);
    return *this;
}

float vector2D::VectorToAngleRad() const { return std::atan2(y, x); }

float vector2D::VectorToAngleDeg() const { return VectorToAngleRad() * RadToDeg; }

vector2D vector2D::Rotate(float degrees) const {
    const float a = degrees * DegToRad;
    const float c = std::cos(a);
    const float s = std::sin(a);
    // The standard rotation matrix: (1, 0) turned by 90 degrees gives about (0, 1).
    return {x * c - y * s, x * s + y * c};
}

vector2D vector2D::RandomUnitVector() {
    constexpr float k = 1.0f / 32767.0f;
    // Two statements fix the order of the draws, which constructor arguments would not. The first
    // draw becomes y and the second x, so swapping them changes the result for a given sequence.
    const int d1 = Random::Draw();
    const int d2 = Random::Draw();
    // Maps a draw of 0 to -1 and one of 32767 to about 1.
    vector2D v(2.0f * static_cast<float>(d2) * k - 1.0f, 2.0f * static_cast<float>(d1) * k - 1.0f);
    if (!v.Zero())
        v.Normalize();
    return v;
}

int vector2D::VectorQuadrant() const {
    // The strict comparison sends ties to the y test: (3, -3) gives 3, and so does the zero
    // vector.
    if (std::fabs(x) > std::fabs(y))
        return x > 0.0f ? 2 : 4;
    return y > 0.0f ? 1 : 3;
}

int vector2D::VectorOctrant() const {
    const float ax = std::fabs(x);
    const float ay = std::fabs(y);
    // -0 counts as not negative.
    const bool xNeg = x < 0.0f;
    const bool yNeg = y < 0.0f;
    // The signs pick a quarter and the larger component picks its half: (1, 2) gives 0, (2, -1)
    // gives 2 and (-1, 2) gives 7. On the diagonals, (1, 1) gives 1, (1, -1) gives 3, (-1, -1)
    // gives 4 and (-1, 1) gives 6.
    if (!yNeg) {
        if (!xNeg)
            return ay <= ax ? 1 : 0;
        return ay > ax ? 7 : 6;
    }
    if (!xNeg)
        return ay >= ax ? 3 : 2;
    return ay >= ax ? 4 : 5;
}

// Compares signs only, not angles or lengths; two positive x or two negative y are enough on their
// own.
bool vector2D::VectorInSameDir(const vector2D& v) const {
    if (x > 0.0f && v.x > 0.0f)
        return true;
    if (x < 0.0f && v.x < 0.0f && y > 0.0f && v.y > 0.0f)
        return true;
    return y < 0.0f && v.y < 0.0f;
}
