// Red and blue exchanged while copying pixels; SSE2 moves sixteen 3-byte
// pixels (three registers) at a time.
#include "RedBlueSwap.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// Which of 48 bytes (sixteen 3-byte pixels) take the byte two places after
// them (the first of a pixel), keep their own (the middle) or take the one
// two places before (the last).
struct SwapMasks {
    alignas(16) uint8_t first[48];
    alignas(16) uint8_t middle[48];
    alignas(16) uint8_t last[48];
};

constexpr SwapMasks MakeSwapMasks()
{
    SwapMasks m{};
    for (int i = 0; i < 48; ++i) {
        m.first[i] = i % 3 == 0 ? 0xFF : 0;
        m.middle[i] = i % 3 == 1 ? 0xFF : 0;
        m.last[i] = i % 3 == 2 ? 0xFF : 0;
    }
    return m;
}

constexpr SwapMasks kSwapMasks = MakeSwapMasks();
#endif

}  // namespace

void CopySwappingRedBlue24(uint8_t* dst, const uint8_t* src, size_t count)
{
    size_t k = 0;
#if defined(__SSE2__)
    auto mask = [](const uint8_t* m) { return _mm_load_si128(reinterpret_cast<const __m128i*>(m)); };
    const SwapMasks& m = kSwapMasks;
    const __m128i f0 = mask(m.first), m0 = mask(m.middle), l0 = mask(m.last);
    const __m128i f1 = mask(m.first + 16), m1 = mask(m.middle + 16), l1 = mask(m.last + 16);
    const __m128i f2 = mask(m.first + 32), m2 = mask(m.middle + 32), l2 = mask(m.last + 32);
    for (; k + 16 <= count; k += 16, src += 48, dst += 48) {
        const __m128i* in = reinterpret_cast<const __m128i*>(src);
        __m128i* out = reinterpret_cast<__m128i*>(dst);
        // All three loads come before the stores, so in place works too.
        const __m128i x0 = _mm_loadu_si128(in);
        const __m128i x1 = _mm_loadu_si128(in + 1);
        const __m128i x2 = _mm_loadu_si128(in + 2);
        // Each byte's neighbour two places after, and two places before.
        const __m128i a0 = _mm_or_si128(_mm_srli_si128(x0, 2), _mm_slli_si128(x1, 14));
        const __m128i a1 = _mm_or_si128(_mm_srli_si128(x1, 2), _mm_slli_si128(x2, 14));
        const __m128i a2 = _mm_srli_si128(x2, 2);
        const __m128i z0 = _mm_slli_si128(x0, 2);
        const __m128i z1 = _mm_or_si128(_mm_slli_si128(x1, 2), _mm_srli_si128(x0, 14));
        const __m128i z2 = _mm_or_si128(_mm_slli_si128(x2, 2), _mm_srli_si128(x1, 14));
        _mm_storeu_si128(out, _mm_or_si128(_mm_or_si128(_mm_and_si128(a0, f0), _mm_and_si128(x0, m0)),
                                           _mm_and_si128(z0, l0)));
        _mm_storeu_si128(out + 1, _mm_or_si128(_mm_or_si128(_mm_and_si128(a1, f1), _mm_and_si128(x1, m1)),
                                               _mm_and_si128(z1, l1)));
        _mm_storeu_si128(out + 2, _mm_or_si128(_mm_or_si128(_mm_and_si128(a2, f2), _mm_and_si128(x2, m2)),
                                               _mm_and_si128(z2, l2)));
    }
#endif
    for (; k < count; ++k, src += 3, dst += 3) {
        const uint8_t first = src[0];
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = first;
    }
}

void CopySwappingRedBlue32(uint8_t* dst, const uint8_t* src, size_t count)
{
    for (size_t k = 0; k < count; ++k, src += 4, dst += 4) {
        uint32_t v;
        std::memcpy(&v, src, 4);
        if constexpr (std::endian::native == std::endian::little)
            v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
        else
            v = (v & 0x00FF00FFu) | ((v >> 16) & 0xFF00u) | ((v & 0xFF00u) << 16);
        std::memcpy(dst, &v, 4);
    }
}
