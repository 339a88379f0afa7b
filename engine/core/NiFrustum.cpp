// Debug lines of the frustum and the viewport rectangle.
#include "NiFrustum.h"

#include "DebugText.h"

// Formats the frustum and the viewport rectangle as one debug line each. A null label becomes
// empty text, because %s must not be given a null pointer.
std::string NiFrustum::FormatDebug(const char* label) const
{
    return FormatDebugPrintf("%s = (N=%g,F=%g,L=%g,R=%g,T=%g,B=%g,O=%u)", label ? label : "", m_fNear, m_fFar,
                             m_fLeft, m_fRight, m_fTop, m_fBottom, m_bOrtho ? 1u : 0u);
}

std::string ViewportRect::FormatDebug(const char* label) const
{
    return FormatDebugPrintf("%s = (L=%g,R=%g,T=%g,B=%g)", label ? label : "", m_fLeft, m_fRight, m_fTop,
                             m_fBottom);
}
