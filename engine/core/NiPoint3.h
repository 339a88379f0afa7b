// The 3-vector and the two colour types. Operations with two operands write
// into a caller's output and return it; the output may not alias an input.
#pragma once

#include <cstdint>
#include <string>

class BinaryStream;
class Matrix3x3;

class NiPoint3 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static const NiPoint3 ZERO;

    constexpr NiPoint3() = default;
    constexpr NiPoint3(float fx, float fy, float fz) : x(fx), y(fy), z(fz) {}

    const NiPoint3& Add(NiPoint3& out, const NiPoint3& b) const;
    const NiPoint3& Subtract(NiPoint3& out, const NiPoint3& b) const;
    // s·v and v·s.
    static const NiPoint3& ScaledBy(NiPoint3& out, float s, const NiPoint3& v);
    const NiPoint3& TimesScalar(NiPoint3& out, float s) const;
    // Multiplies by 1/d, with no test for 0.
    const NiPoint3& DividedBy(NiPoint3& out, float d) const;
    float Dot(const NiPoint3& b) const { return x * b.x + y * b.y + z * b.z; }
    float SquaredLength() const { return x * x + y * y + z * z; }
    float Length() const;
    // The length; a vector of length 1e-6 or less becomes zero and answers 0.
    float NormalizeInPlace();
    const NiPoint3& CrossProduct(NiPoint3& out, const NiPoint3& b) const;
    // Zero when the cross product's length is 1e-6 or less.
    const NiPoint3& NormalizedCrossProduct(NiPoint3& out, const NiPoint3& b) const;
    // Table-driven, about 7 bits of mantissa; zero stays zero.
    void FastNormalize();
    void ScaleInPlace(float s);
    bool Equals(const NiPoint3& b) const { return x == b.x && y == b.y && z == b.z; }
    bool NotEqual(const NiPoint3& b) const { return !Equals(b); }
    // vᵀ·A, that is Aᵀ·v.
    static const NiPoint3& TimesMatrix(NiPoint3& out, const NiPoint3& v, const Matrix3x3& a);

    std::string FormatDebug(const char* label) const;
    bool LoadFromStream(BinaryStream& stream);
    bool SaveToStream(BinaryStream& stream) const;
};

class ColorRGB {
public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;

    constexpr ColorRGB() = default;
    constexpr ColorRGB(float fr, float fg, float fb) : r(fr), g(fg), b(fb) {}

    std::string FormatDebug(const char* label) const;
    bool LoadFromStream(BinaryStream& stream);
    bool SaveToStream(BinaryStream& stream) const;
};

class NiColorA {
public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr NiColorA() = default;
    constexpr NiColorA(float fr, float fg, float fb, float fa) : r(fr), g(fg), b(fb), a(fa) {}

    const NiColorA& Add(NiColorA& out, const NiColorA& c) const;
    static const NiColorA& ScaledBy(NiColorA& out, float s, const NiColorA& c);

    std::string FormatDebug(const char* label) const;
    bool LoadFromStream(BinaryStream& stream);
    bool SaveToStream(BinaryStream& stream) const;
};
