/*
 * Turns all drawables of a static by one angle that is stored with the control. Rebuild lets the
 * base class do its work and then applies the stored angle again through SetRotation, which gives
 * each existing node the same matrix.
 */
#include "gbuiRotatableStatic.h"

#include <cmath>

#include "Matrix3x3.h"
#include "ZQArchive.h"

// -23 first version of the rotatable static's own record.
ZQ_IMPLEMENT_SERIAL(gbuiRotatableStatic, gbuiStatic, gbuiRotatableStatic::kVersion)

bool gbuiRotatableStatic::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiStatic);
    SerializeFloat(ar, &m_rotationAngleInRadians, "m_rotationAngleInRadians");
    ZQ_SERIALIZE_END(ar);
    return true;
}

void gbuiRotatableStatic::Rebuild(gbuiGUIPartition* partition)
{
    gbuiStatic::Rebuild(partition);
    gbuiDrawable* drawables[5] = {m_pForegroundGlyph, m_pBackgroundGlyph, m_pRectangle, m_pBorder, m_pText};
    for (gbuiDrawable* d : drawables) {
        if (d)
            d->SetUnitFilter(1);
    }
    // Forced, because the angle equals the stored one and SetRotation would otherwise return
    // before reaching the nodes.
    SetRotation(m_rotationAngleInRadians, true);
}

void gbuiRotatableStatic::SetRotation(float angle, bool force)
{
    if (!force && angle == m_rotationAngleInRadians)
        return;
    m_rotationAngleInRadians = angle;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // About Z only: a quarter turn gives c = 0 and s = 1, so x and y swap with one sign changed
    // and z stays.
    const Matrix3x3 rotation(c, s, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 1.0f);
    gbuiDrawable* drawables[5] = {m_pForegroundGlyph, m_pBackgroundGlyph, m_pRectangle, m_pBorder, m_pText};
    for (gbuiDrawable* d : drawables) {
        if (d && d->GetNode())
            d->GetNode()->SetRotate(rotation);
    }
    if (m_spScreenNode)
        m_spScreenNode->UpdateAtTime(0.0f, false);
}
