// A coloured segment between two corners, drawn by the grid's line display.
#pragma once

#include "CCityRenderBase.h"
#include "NiLines.h"
#include "NiPointer.h"

class CDebugLine : public CCityRenderBase {
public:
    // From the minimum to the maximum corner of the two points, per axis.
    CDebugLine(float x0, float y0, float z0, float x1, float y1, float z1);
    ~CDebugLine() override = default;

    // Both ends take the colour; the renderer is told the colours changed.
    void SetColor(float r, float g, float b, float a);

    NiLines* GetLines() const { return m_spLines; }
    const NiPoint3& GetMin() const { return m_kMin; }
    const NiPoint3& GetMax() const { return m_kMax; }
    const NiColorA& GetColor() const { return m_kColor; }

private:
    NiPointer<NiLines> m_spLines;
    NiPoint3 m_kMin;
    NiPoint3 m_kMax;
    NiColorA m_kColor{0.7f, 0.7f, 0.7f, 1.0f};
};
