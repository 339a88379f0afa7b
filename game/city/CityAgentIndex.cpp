#include "CityAgentIndex.h"

#include <cmath>
#include <limits>

namespace {

// Halves away from zero; values past the int range become 0, which the grid
// refuses.
int32_t Nearest(float v)
{
    const double r = v >= 0.0f ? std::floor(double(v) + 0.5) : -std::floor(0.5 - double(v));
    if (!(r >= double(std::numeric_limits<int32_t>::min()) && r <= double(std::numeric_limits<int32_t>::max())))
        return 0;
    return static_cast<int32_t>(r);
}

}  // namespace

CPointIndex::CPointIndex(const NiPoint3& centre, const NiPoint3& size, const NiPoint3& divisions)
    : m_pkGrid(SpatialGridCreate(centre.x - size.x / 2.0f, centre.y - size.y / 2.0f, centre.z - size.z / 2.0f, size.x,
                                 size.y, size.z, Nearest(divisions.x), Nearest(divisions.y), Nearest(divisions.z)))
{
}

CPointIndex::~CPointIndex()
{
    SpatialGridDestroy(m_pkGrid);
}

CCityAgentIndex::~CCityAgentIndex()
{
    Clear();
}

void CCityAgentIndex::Rebuild(const NiPoint3& centre, const NiPoint3& size, const NiPoint3& divisions)
{
    Clear();
    m_pkAgents = new CPointIndex(centre, size, divisions);
}

void CCityAgentIndex::Clear()
{
    delete m_pkAgents;
    m_pkAgents = nullptr;
}
