/*
 * Builds a two-vertex line between the lowest and highest corners of two points, and recolours it
 * by rewriting both vertex colours in place.
 */
#include "CDebugLine.h"

#include <algorithm>

// The points (0, 5, 0) and (5, 0, 0) give a line from (0, 0, 0) to (5, 5, 0).
CDebugLine::CDebugLine(float x0, float y0, float z0, float x1, float y1, float z1)
    : m_kMin(std::min(x0, x1), std::min(y0, y1), std::min(z0, z1)),
      m_kMax(std::max(x0, x1), std::max(y0, y1), std::max(z0, z1))
{
    auto* points = new NiPoint3[2]{m_kMin, m_kMax};
    auto* colours = new NiColorA[2]{m_kColor, m_kColor};
    m_spLines = new NiLines(2, points, colours, nullptr, 0, 0, new uint8_t[2]{1, 0});
    m_spLines->UpdateAtTime(0.0f, false);
}

void CDebugLine::SetColor(float r, float g, float b, float a)
{
    m_kColor = NiColorA(r, g, b, a);
    NiGeometryData* data = m_spLines->GetModelData();
    std::fill(data->GetColors(), data->GetColors() + 2, m_kColor);
    data->MarkAsChanged(NiGeometryData::COLOR_MASK);
}
