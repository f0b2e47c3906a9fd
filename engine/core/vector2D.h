#pragma once
#include <glm/vec2.hpp>

// The 2D float vector of game logic. Angles are counter-clockwise with y up; every angle operation
// has a degree and a radian form.
class vector2D {
public:
    float x = 0.0f;
    float y = 0.0f;

    vector2D() = default;
    vector2D(float x_, float y_) : x(x_), y(y_) {}
    vector2D(const vector2D&) = default;
    vector2D& operator=(const vector2D&) = default;

    glm::vec2 glm() const { return {x, y}; }

    vector2D& operator+=(const vector2D& v);
    vector2D& operator-=(const vector2D& v);
    vector2D& operator*=(float s);
    // Negates this vector itself and returns it.
    vector2D& operator-();
    vector2D operator+(const vector2D& v) const { return {x + v.x, y + v.y}; }
    vector2D operator-(const vector2D& v) const { return {x - v.x, y - v.y}; }
    vector2D operator*(float s) const { return {x * s, y * s}; }
    // Dot product.
    float operator*(const vector2D& v) const { return x * v.x + y * v.y; }
    bool operator==(const vector2D& v) const { return x == v.x && y == v.y; }

    bool Zero() const { return x == 0.0f && y == 0.0f; }
    float SquareLength() const;
    float Length() const;
    // The zero vector stays (0, 0).
    vector2D& Normalize();
    vector2D& Lerp(const vector2D& to, float t);
    vector2D& ScaleAdd(const vector2D& v, float s);
    vector2D& Scale(float s);
    vector2D& Set(float x_, float y_);
    vector2D& Square();
    float Distance(const vector2D& v) const;
    float SquareDistance(const vector2D& v) const;

    vector2D& VecFromAngleDeg(float degrees);
    vector2D& VecFromAngleRad(float radians);
    // atan2(y, x), from -180 to 180 degrees.
    float VectorToAngleDeg() const;
    float VectorToAngleRad() const;
    // (y, -x): a quarter turn clockwise.
    vector2D NormalVecX() const { return {y, -x}; }
    // (-y, x): a quarter turn counter-clockwise.
    vector2D NormalVecY() const { return {-y, x}; }
    // Turned counter-clockwise by `degrees`.
    vector2D Rotate(float degrees) const;

    // A random direction of length 1 (not uniformly spread: the square's corners are favoured).
    static vector2D RandomUnitVector();

    // 1 mostly +y, 2 mostly +x, 3 mostly -y, 4 mostly -x; ties go to the y axis.
    int VectorQuadrant() const;
    // 0..7 clockwise from the positive y axis.
    int VectorOctrant() const;
    bool VectorInSameDir(const vector2D& v) const;

    static constexpr float DegToRad = 0.017453294f;
    static constexpr float RadToDeg = 57.29578f;
};
