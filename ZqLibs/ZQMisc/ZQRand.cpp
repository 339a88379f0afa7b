// The saved pseudo-random generator and its reseeding guard.
#include "ZQRand.h"

#include "ZQArchive.h"

// 1 is the only version.
ZQ_IMPLEMENT_SERIAL(CZQRand, ZQSerializeBase, 1)

void CZQRand::Reinit(uint32_t seed)
{
    if (m_bHasReinit == 0 || m_bPermit != 0) {
        m_bHasReinit = 1;
        m_Seed = seed;
    }
}

uint32_t CZQRand::Next(uint32_t n)
{
    if (n == 0)
        return 0;
    // Unsigned overflow wraps, so this is arithmetic modulo 2^32.
    m_Seed = m_Seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat soonest, so four are dropped; the 28 left keep
    // results below 2^28.
    return (m_Seed >> 4) % n;
}

bool CZQRand::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeULong(ar, &m_Seed, "m_Seed");
    SerializeInt(ar, &m_bPermit, "m_bPermit");
    // Saved as well, so a used-up reseed stays used up after loading.
    SerializeInt(ar, &m_bHasReinit, "m_bHasReinit");
    ZQ_SERIALIZE_END(ar);
    return true;
}
