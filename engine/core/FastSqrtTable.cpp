// The square-root mantissa table, filled once on first use.
#include "FastSqrtTable.h"

#include <atomic>
#include <bit>
#include <cmath>

namespace {

// Approximates inverse square roots by table lookup. Readers take the shared table while this
// pointer is set and a function-local static copy otherwise, so a lookup works before creation and
// after release.
std::atomic<uint32_t*> g_puiTable{nullptr};

const uint32_t* BuiltInTable()
{
    static const struct Table {
        Table() { BuildSqrtMantissaTable(entries); }
        uint32_t entries[NI_SQRT_TABLE_SIZE];
    } table;
    return table.entries;
}

}  // namespace

void BuildSqrtMantissaTable(uint32_t* table)
{
    // The bit patterns step through 1 to just below 2, then 2 to just below 4. Both ranges have
    // roots in [1, 2), so the exponent is constant and the mantissa is enough.
    for (uint32_t i = 0; i < 128; ++i) {
        const float low = std::bit_cast<float>((0x3F80u + i) << 16);
        const float high = std::bit_cast<float>((0x4000u + i) << 16);
        table[i] = std::bit_cast<uint32_t>(std::sqrt(low)) & 0x7FFFFFu;
        table[128 + i] = std::bit_cast<uint32_t>(std::sqrt(high)) & 0x7FFFFFu;
    }
}

void CreateSqrtTable()
{
    if (g_puiTable.load(std::memory_order_acquire))
        return;
    uint32_t* table = new uint32_t[NI_SQRT_TABLE_SIZE];
    BuildSqrtMantissaTable(table);
    uint32_t* expected = nullptr;
    // If another thread published its table first, this one is discarded.
    if (!g_puiTable.compare_exchange_strong(expected, table, std::memory_order_acq_rel))
        delete[] table;
}

// Pointers obtained earlier from GetSqrtTable to the shared table are dead after this.
void FreeSqrtTable()
{
    delete[] g_puiTable.exchange(nullptr, std::memory_order_acq_rel);
}

const uint32_t* GetSqrtTable()
{
    const uint32_t* table = g_puiTable.load(std::memory_order_acquire);
    return table ? table : BuiltInTable();
}

// Halves the exponent and looks up the root's mantissa. For 4 the exponent is 2 and the index 0,
// so the root is 2 and the result 0.5.
float FastInverseSqrt(float s)
{
    const uint32_t bits = std::bit_cast<uint32_t>(s);
    if (bits == 0)
        return 0.0f;
    const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFFu) - 127;
    uint32_t mantissa = bits & 0x7FFFFFu;
    // An odd exponent leaves a factor of 2 under the root, so it selects the upper half: 2 has
    // exponent 1 and index 128.
    if (exponent & 1)
        mantissa |= 0x800000u;
    const uint32_t index = mantissa >> 16;
    const uint32_t rootExponent = static_cast<uint32_t>((exponent >> 1) + 127);
    const float root = std::bit_cast<float>(GetSqrtTable()[index] | rootExponent << 23);
    return 1.0f / root;
}
