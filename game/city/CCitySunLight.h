// The city's directional light, turned by a heading about the world z axis
// and an elevation about the y axis, both in degrees.
#pragma once

#include "NiLight.h"
#include "NiPointer.h"

class CCitySunLight {
public:
    // Makes its own light.
    CCitySunLight();
    virtual ~CCitySunLight();
    CCitySunLight(const CCitySunLight&) = delete;
    CCitySunLight& operator=(const CCitySunLight&) = delete;

    // Holds the light (dropping the old one), sets its selective-update
    // and rigid bits, clears the controller bit, updates it and forgets
    // anything pending.
    void SetLight(NiDirectionalLight* light);
    // Pending until the next Update.
    void SetElevation(float degrees);
    void SetHeading(float degrees);
    // Applies what is pending: the elevation is never below 0, the heading
    // is wrapped into [0, 360); a value that is not finite is ignored.
    // Nothing happens when nothing is pending.
    void Update(float time);

    NiDirectionalLight* GetLight() const { return m_spLight; }
    float GetHeading() const { return m_fHeading; }
    float GetElevation() const { return m_fElevation; }

private:
    void ClearPending();

    NiPointer<NiDirectionalLight> m_spLight;
    float m_fHeading = 0.0f;
    float m_fElevation = 0.0f;
    bool m_bDirty = false;
    bool m_bSetHeading = false;
    bool m_bSetElevation = false;
    float m_fNewHeading = 0.0f;
    float m_fNewElevation = 0.0f;
};
