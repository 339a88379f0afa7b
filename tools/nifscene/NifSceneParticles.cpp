// What nifscene animate prints of a particle system: each live particle's
// position, velocity and age.
#include "NifSceneParticles.h"

#include <cstdio>

#include "NiParticleSystem.h"
#include "NifSceneAnimate.h"

namespace {
// Prints one line per active particle for objects that are particle systems and have both
// positions and particle records; other objects add nothing.
void DescribeParticles(std::string& out, const NiAVObject& object)
{
    const auto* system =
        static_cast<const NiParticleSystem*>(NiObject::CastIfKindOf(&NiParticleSystem::ms_RTTI, &object));
    const NiPSysData* data = system ? system->GetPSysData() : nullptr;
    if (!data || !data->GetVertices() || !data->GetParticleInfo())
        return;
    // Only the active count is walked, and index i picks the same particle in both arrays.
    for (uint16_t i = 0; i < data->GetActiveVertexCount(); ++i) {
        const NiPoint3& p = data->GetVertices()[i];
        const ParticleRecord& r = data->GetParticleInfo()[i];
        char line[256];
        const int n = std::snprintf(line, sizeof(line), "  particle %u position %g %g %g velocity %g %g %g age %g\n",
                                    static_cast<unsigned>(i), p.x, p.y, p.z, r.m_kVelocity.x, r.m_kVelocity.y,
                                    r.m_kVelocity.z, r.m_fAge);
        if (n > 0)
            out.append(line, static_cast<size_t>(n) < sizeof(line) ? static_cast<size_t>(n) : sizeof(line) - 1);
    }
}
}  // namespace

// Must run before the scene is animated. Calling it again is harmless, because
// AddNifSceneDescriber ignores a function it already holds.
void AddParticleDescriber() { AddNifSceneDescriber(DescribeParticles); }
