/*
 * Fills, transposes and multiplies the nine floats of a row-major matrix in place, where index 3 *
 * row + column finds an element.
 */
#include "core/Matrix.h"

#include <utility>

void Matrix::Identity() {
    for (int i = 0; i < 9; ++i)
        m[i] = (i % 4 == 0) ? 1.0f : 0.0f;
}

void Matrix::Transpose() {
    std::swap(m[1], m[3]);
    std::swap(m[2], m[6]);
    std::swap(m[5], m[7]);
}

void Matrix::Transpose(const Matrix* source) {
    if (source == nullptr)
        return;
    Matrix copy = *source;
    copy.Transpose();
    *this = copy;
}

Matrix& Matrix::Translate(float x, float y) {
    Identity();
    m[2] = x;
    m[5] = y;
    return *this;
}

Matrix& Matrix::Concat(const Matrix* a, const Matrix* b) {
    if (a == nullptr || b == nullptr)
        return *this;
    // The product is built apart because a or b may be this matrix, as in operator*=; writing into
    // m at once would change factors still to be read.
    float out[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[r * 3 + c] = a->m[r * 3] * b->m[c] + a->m[r * 3 + 1] * b->m[3 + c] + a->m[r * 3 + 2] * b->m[6 + c];
    for (int i = 0; i < 9; ++i)
        m[i] = out[i];
    return *this;
}

Matrix& Matrix::operator*=(const Matrix& other) { return Concat(this, &other); }
