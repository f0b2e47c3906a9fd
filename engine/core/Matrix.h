#pragma once

// A row-major 3x3 matrix for 2D affine transforms. Points are column vectors (x, y, 1): the
// translation lives in the last column. A new matrix is the identity.
class Matrix {
public:
    float m[9];

    Matrix() { Identity(); }
    Matrix(const Matrix&) = default;
    Matrix& operator=(const Matrix&) = default;
    Matrix& operator=(Matrix&&) = default;

    float& operator()(int row, int col) { return m[row * 3 + col]; }
    float operator()(int row, int col) const { return m[row * 3 + col]; }

    void Identity();
    void Transpose();
    // This matrix becomes the transpose of `source` (which may be this matrix).
    void Transpose(const Matrix* source);
    // Overwrites this matrix with the pure translation by (x, y).
    Matrix& Translate(float x, float y);
    // this = a * b; unchanged when either is null. Either may be this matrix.
    Matrix& Concat(const Matrix* a, const Matrix* b);
    // this = this * other.
    Matrix& operator*=(const Matrix& other);
};
