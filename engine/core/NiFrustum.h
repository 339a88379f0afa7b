// A camera's projection (the view frustum) and the part of the render
// target it draws into (the viewport rectangle).
#pragma once

#include <string>

// Perspective: left, right, top and bottom are offsets on the view plane at
// distance 1. Orthographic: world distances from the eye along the
// camera's right and up axes.
class NiFrustum {
public:
    float m_fLeft = -0.5f;
    float m_fRight = 0.5f;
    float m_fTop = 0.5f;
    float m_fBottom = -0.5f;
    float m_fNear = 1.0f;
    float m_fFar = 2.0f;
    bool m_bOrtho = false;

    constexpr NiFrustum() = default;
    constexpr NiFrustum(float left, float right, float top, float bottom, float nearPlane, float farPlane,
                        bool ortho)
        : m_fLeft(left), m_fRight(right), m_fTop(top), m_fBottom(bottom), m_fNear(nearPlane), m_fFar(farPlane),
          m_bOrtho(ortho)
    {
    }

    std::string FormatDebug(const char* label) const;
};

// Target units from 0 to 1; top above bottom (0 is the bottom edge).
class ViewportRect {
public:
    float m_fLeft = 0.0f;
    float m_fRight = 1.0f;
    float m_fTop = 1.0f;
    float m_fBottom = 0.0f;

    constexpr ViewportRect() = default;
    constexpr ViewportRect(float left, float right, float top, float bottom)
        : m_fLeft(left), m_fRight(right), m_fTop(top), m_fBottom(bottom)
    {
    }

    std::string FormatDebug(const char* label) const;
};

// The engine's default far distance.
constexpr float NI_DEFAULT_FAR_DISTANCE = 10000.0f;
