/*
 * Checks the arithmetic of vector2D and Matrix against values worked out by hand, within a small
 * tolerance where rounding can enter. Several operations change the object they are called on, so
 * the tests work on temporary copies where the operand is needed again, and look at the operand
 * afterwards where its state is the point. Random vectors are tested with a scripted draw source
 * first and with the seeded generator after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "core/Matrix.h"
#include "core/Random.h"
#include "core/vector2D.h"

namespace {

// The default tolerance is fine enough to tell a component of 0.0001 from 0, which the Zero test
// needs.
void ExpectVec(const vector2D& v, float x, float y, float eps = 1e-5f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
}

// Negation works in place: v itself is turned round and w receives the same value. Code that needs
// the old vector must copy it first.
TEST(Vector2D, UnaryMinusNegatesItsOperand) {
    vector2D v(1.0f, -2.0f);
    vector2D w = -v;
    ExpectVec(v, -1.0f, 2.0f);
    ExpectVec(w, -1.0f, 2.0f);
}

TEST(Vector2D, Arithmetic) {
    vector2D a(1.0f, 2.0f), b(3.0f, -4.0f);
    ExpectVec(a + b, 4.0f, -2.0f);
    ExpectVec(a - b, -2.0f, 6.0f);
    ExpectVec(a * 2.0f, 2.0f, 4.0f);
    // The product of two vectors is the dot product: 1 * 3 + 2 * -4 = -5.
    EXPECT_FLOAT_EQ(a * b, -5.0f);
    ExpectVec(vector2D(a) += b, 4.0f, -2.0f);
    ExpectVec(vector2D(a) -= b, -2.0f, 6.0f);
    ExpectVec(vector2D(a) *= 3.0f, 3.0f, 6.0f);
    ExpectVec(vector2D(0.0f, 0.0f).Lerp(vector2D(10.0f, -10.0f), 0.25f), 2.5f, -2.5f);
    // Adds the scaled argument: (1, 2) + 2 * (3, -4) = (7, -6).
    ExpectVec(vector2D(a).ScaleAdd(b, 2.0f), 7.0f, -6.0f);
    ExpectVec(vector2D(a).Scale(-1.0f), -1.0f, -2.0f);
    ExpectVec(vector2D(-3.0f, 2.0f).Square(), 9.0f, 4.0f);
    ExpectVec(vector2D().Set(5.0f, 6.0f), 5.0f, 6.0f);
    EXPECT_FLOAT_EQ(a.Distance(b), std::sqrt(40.0f));
    EXPECT_FLOAT_EQ(a.SquareDistance(b), 40.0f);
    EXPECT_FLOAT_EQ(b.Length(), 5.0f);
    EXPECT_FLOAT_EQ(b.SquareLength(), 25.0f);
    EXPECT_TRUE(a == vector2D(1.0f, 2.0f));
    EXPECT_FALSE(a == b);
    EXPECT_EQ(a.glm().x, 1.0f);
    EXPECT_EQ(a.glm().y, 2.0f);
}

TEST(Vector2D, ZeroAndNormalize) {
    vector2D zero;
    EXPECT_TRUE(zero.Zero());
    vector2D tiny(0.0f, 0.0001f);
    EXPECT_FALSE(tiny.Zero());
    // Zero is a question, not a setter, so the vector must come through it unchanged.
    ExpectVec(tiny, 0.0f, 0.0001f);
    // A vector without length stays zero instead of becoming a division by zero.
    ExpectVec(zero.Normalize(), 0.0f, 0.0f);
    ExpectVec(vector2D(3.0f, 4.0f).Normalize(), 0.6f, 0.8f);
}

TEST(Vector2D, Angles) {
    ExpectVec(vector2D().VecFromAngleDeg(90.0f), 0.0f, 1.0f);
    ExpectVec(vector2D().VecFromAngleRad(3.14159265f), -1.0f, 0.0f);
    EXPECT_NEAR(vector2D(0.0f, -1.0f).VectorToAngleDeg(), -90.0f, 1e-4);
    EXPECT_NEAR(vector2D(-1.0f, 0.0f).VectorToAngleDeg(), 180.0f, 1e-4);
    EXPECT_NEAR(vector2D(0.0f, 1.0f).VectorToAngleRad(), 1.5707964f, 1e-6);
    vector2D v(1.0f, 0.0f);
    ExpectVec(v.Rotate(90.0f), 0.0f, 1.0f);
    // Unlike unary minus, Rotate returns the turned vector and leaves its operand alone.
    ExpectVec(v, 1.0f, 0.0f);
    ExpectVec(vector2D(1.0f, 2.0f).NormalVecX(), 2.0f, -1.0f);
    ExpectVec(vector2D(1.0f, 2.0f).NormalVecY(), -2.0f, 1.0f);
}

TEST(Vector2D, QuadrantOctantAndDirection) {
    // The quadrant follows the longer component: 1 for up, 2 for right, 3 for down, 4 for left,
    // with y pointing up. When both are equally long y decides, so (-5, 5) is in 1. Octants count
    // clockwise from straight up. The zero vector gives 3 and 1, and negative zeros must not
    // change that.
    const struct {
        float x, y;
        int quadrant, octant;
    } cases[] = {
        {1, 1, 1, 1},  {-1, -1, 3, 4}, {0, 5, 1, 0},  {5, 5, 1, 1},         {0, -5, 3, 3},
        {-5, 5, 1, 6}, {5, 1, 2, 1},   {-5, 1, 4, 6}, {-1, 5, 1, 7},        {1, -5, 3, 3},
        {5, -1, 2, 2}, {-5, -1, 4, 5}, {0, 0, 3, 1},  {-0.0f, -0.0f, 3, 1},
    };
    for (const auto& c : cases) {
        vector2D v(c.x, c.y);
        EXPECT_EQ(v.VectorQuadrant(), c.quadrant) << c.x << "," << c.y;
        EXPECT_EQ(v.VectorOctrant(), c.octant) << c.x << "," << c.y;
    }
    EXPECT_TRUE(vector2D(1, 5).VectorInSameDir(vector2D(2, -5)));
    EXPECT_FALSE(vector2D(-1, 0).VectorInSameDir(vector2D(-2, 0)));
    EXPECT_TRUE(vector2D(3, -1).VectorInSameDir(vector2D(-3, -1)));
    EXPECT_TRUE(vector2D(-1, 1).VectorInSameDir(vector2D(-2, 3)));
    EXPECT_FALSE(vector2D(1, 1).VectorInSameDir(vector2D(-1, 1)));
}

// Draws still to be handed out, oldest first. A test must queue as many as the code takes, since
// front() on an empty deque is undefined.
std::deque<int> gDraws;
int ScriptedDraw() {
    const int d = gDraws.front();
    gDraws.pop_front();
    return d;
}

TEST(Vector2D, RandomUnitVector) {
    Random::SetDrawSource(&ScriptedDraw);
    gDraws = {32767, 0}; // y from the first draw, x from the second
    ExpectVec(vector2D::RandomUnitVector(), -std::sqrt(0.5f), std::sqrt(0.5f));
    gDraws = {16383, 16383}; // just off the centre: still normalised
    EXPECT_NEAR(vector2D::RandomUnitVector().Length(), 1.0f, 1e-5);
    // Ends the scripted draws, whose queue is empty by now, so that the loop below uses the seeded
    // generator.
    Random::SetDrawSource(nullptr);
    Random::Seed(3);
    for (int i = 0; i < 100; ++i)
        EXPECT_NEAR(vector2D::RandomUnitVector().Length(), 1.0f, 1e-5);
}

void ExpectMatrix(const Matrix& m, std::initializer_list<float> expected) {
    int i = 0;
    for (float e : expected) {
        EXPECT_NEAR(m.m[i], e, 1e-5) << "element " << i;
        ++i;
    }
}

TEST(Matrix, IdentityAndTranslate) {
    Matrix m;
    ExpectMatrix(m, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    m.Translate(3, 4);
    ExpectMatrix(m, {1, 0, 3, 0, 1, 4, 0, 0, 1});
    // Translate sets the offset, elements 2 and 5, and does not add to it: after (3, 4) and (1, 1)
    // the offset is (1, 1).
    m.Translate(1, 1);
    ExpectMatrix(m, {1, 0, 1, 0, 1, 1, 0, 0, 1});
}

TEST(Matrix, ConcatAppliesTheRightOperandFirst) {
    Matrix scale;
    scale.m[0] = 2.0f;
    scale.m[4] = 3.0f;
    Matrix move;
    move.Translate(5, 7);
    Matrix result;
    // With the move applied last its offset stays (5, 7); with the scale applied last the offset
    // is scaled too, to (2 * 5, 3 * 7) = (10, 21).
    result.Concat(&move, &scale); // scale, then move
    ExpectMatrix(result, {2, 0, 5, 0, 3, 7, 0, 0, 1});
    result.Concat(&scale, &move); // move, then scale
    ExpectMatrix(result, {2, 0, 10, 0, 3, 21, 0, 0, 1});
    // A null operand on either side leaves the earlier result standing.
    result.Concat(nullptr, &move);
    ExpectMatrix(result, {2, 0, 10, 0, 3, 21, 0, 0, 1});
    result.Concat(&move, nullptr);
    ExpectMatrix(result, {2, 0, 10, 0, 3, 21, 0, 0, 1});
}

// The product must be complete before it is stored, or later elements would be computed from
// overwritten ones. The first element is 1 * 1 + 2 * 4 + 3 * 7 = 30.
TEST(Matrix, OperandMayBeTheResult) {
    Matrix m;
    for (int i = 0; i < 9; ++i)
        m.m[i] = static_cast<float>(i + 1);
    Matrix square = m;
    square *= square;
    ExpectMatrix(square, {30, 36, 42, 66, 81, 96, 102, 126, 150});
    Matrix viaConcat = m;
    viaConcat.Concat(&viaConcat, &viaConcat);
    ExpectMatrix(viaConcat, {30, 36, 42, 66, 81, 96, 102, 126, 150});
}

TEST(Matrix, Transpose) {
    Matrix m;
    for (int i = 0; i < 9; ++i)
        m.m[i] = static_cast<float>(i);
    Matrix t;
    t.Transpose(&m);
    ExpectMatrix(t, {0, 3, 6, 1, 4, 7, 2, 5, 8});
    // The source may be the matrix itself, so no element may be overwritten before it has been
    // read.
    m.Transpose(&m);
    ExpectMatrix(m, {0, 3, 6, 1, 4, 7, 2, 5, 8});
    m.Transpose();
    ExpectMatrix(m, {0, 1, 2, 3, 4, 5, 6, 7, 8});
}

} // namespace
