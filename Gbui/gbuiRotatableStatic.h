// A static whose drawables are all turned by one angle, each about its own
// node's origin, with bilinear filtering so the turned pictures stay smooth.
#pragma once

#include "gbuiStatic.h"

class gbuiRotatableStatic : public gbuiStatic {
    ZQ_DECLARE_SERIAL(gbuiRotatableStatic)
public:
    static constexpr int kVersion = -23;

    gbuiRotatableStatic() = default;
    gbuiRotatableStatic(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text)
        : gbuiStatic(id, style, x, y, w, h, text)
    {
    }

    // The base rebuild, bilinear filtering on every drawable, then the
    // stored angle (forced).
    void Rebuild(gbuiGUIPartition* partition) override;

    // Radians, about the screen's Z axis. Without force, the angle it
    // already has changes nothing.
    void SetRotation(float angle, bool force);

    float m_rotationAngleInRadians = 0.0f;
};
