// A small saved pseudo-random generator with an optional guard against
// reseeding.
#pragma once

#include <cstdint>

#include "ZQSerialize.h"

class CZQRand : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(CZQRand)

public:
    static constexpr uint32_t kDefaultSeed = 0x2545F491u;

    explicit CZQRand(int32_t permit = 1) : m_bPermit(permit) {}

    // Reseeds; with permit 0 only the first call takes effect.
    virtual void Reinit(uint32_t seed);
    // A value in 0 .. n - 1; 0 without a draw when n is 0.
    virtual uint32_t Next(uint32_t n);

    uint32_t GetSeed() const { return m_Seed; }
    int32_t HasReinit() const { return m_bHasReinit; }

private:
    // An unseeded generator starts from a fixed state, so its sequence is
    // arbitrary but repeatable.
    uint32_t m_Seed = kDefaultSeed;
    int32_t m_bPermit = 1;
    int32_t m_bHasReinit = 0;
};
