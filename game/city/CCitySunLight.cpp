/*
 * Turns a directional light from a heading and an elevation given in degrees. The setters only
 * record a wanted angle and raise flags; Update takes over the recorded angles, brings them into
 * range and writes one rotation to the light. SetLight and Update both end by dropping what is
 * pending, so an angle set before SetLight is lost unless Update ran in between.
 */
#include "CCitySunLight.h"

#include <cmath>

#include "Matrix3x3.h"

CCitySunLight::CCitySunLight()
{
    SetLight(new NiDirectionalLight);
}

CCitySunLight::~CCitySunLight() = default;

void CCitySunLight::ClearPending()
{
    m_bDirty = false;
    m_bSetHeading = false;
    m_bSetElevation = false;
    m_fNewHeading = 0.0f;
    m_fNewElevation = 0.0f;
}

void CCitySunLight::SetLight(NiDirectionalLight* light)
{
    m_spLight = light;
    if (m_spLight) {
        uint16_t flags = m_spLight->GetFlags();
        flags |= NiAVObject::SELECTIVE_UPDATE | NiAVObject::SELECTIVE_XFORMS | NiAVObject::SELECTIVE_RIGID;
        flags &= static_cast<uint16_t>(~NiAVObject::SELECTIVE_PROP_CTLR);
        m_spLight->SetFlags(flags);
        m_spLight->UpdateSelectedAtTime(0.0f);
    }
    ClearPending();
}

void CCitySunLight::SetElevation(float degrees)
{
    m_fNewElevation = degrees;
    m_bSetElevation = true;
    m_bDirty = true;
}

void CCitySunLight::SetHeading(float degrees)
{
    m_fNewHeading = degrees;
    m_bSetHeading = true;
    m_bDirty = true;
}

void CCitySunLight::Update(float time)
{
    if (!m_bDirty)
        return;
    if (m_bSetElevation && std::isfinite(m_fNewElevation))
        m_fElevation = m_fNewElevation;
    if (m_bSetHeading && std::isfinite(m_fNewHeading))
        m_fHeading = m_fNewHeading;
    // Only the lower end is bounded: -10 becomes 0.
    m_fElevation = m_fElevation > 0.0f ? m_fElevation : 0.0f;
    // fmod keeps the sign of the heading, so -450 gives -90 here and 270 after the next step.
    m_fHeading = std::fmod(m_fHeading, 360.0f);
    if (m_fHeading < 0.0f)
        m_fHeading += 360.0f;
    // A tiny negative heading rounds up to 360 when 360 is added.
    if (m_fHeading >= 360.0f)
        m_fHeading = 0.0f;
    // Without a light the angles are still stored and can be read back.
    if (m_spLight) {
        const float pi = 4.0f * std::atan(1.0f);
        Matrix3x3 heading;
        heading.RotationAboutZ(pi * m_fHeading / 180.0f);
        Matrix3x3 elevation;
        elevation.RotationAboutY(-pi * m_fElevation / 180.0f);
        Matrix3x3 rotation;
        // The product lands in rotation, which is what the light receives.
        heading.Multiply(rotation, elevation);
        m_spLight->SetRotate(rotation);
        m_spLight->UpdateSelectedAtTime(time);
    }
    ClearPending();
}
