// Huge pages for the C library's heap: the heap is grown once by the
// reservation, and the part of it on 2 MB boundaries is marked for huge
// pages. Later growth of the heap keeps that much spare above its top, so
// the marked part stays mapped.
#include "platform/crt/HeapPages.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

// The block that fills the heap up to its first huge page; kept so that a
// leak checker sees it reachable.
void* g_belowHugePages = nullptr;

}  // namespace

bool ReserveHugePageHeap(size_t bytes)
{
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    constexpr size_t kBlock = 64 << 10;  // below the size the library maps on its own
    constexpr int kMaxBlocks = 8;
    if (g_belowHugePages || bytes < 2 * kHuge || bytes > (size_t(1) << 30))
        return false;
    const uintptr_t before = reinterpret_cast<uintptr_t>(::sbrk(0));
    if (mallopt(M_TOP_PAD, int(bytes)) == 0)
        return false;
    // Blocks until the heap grows: the library then adds the reservation.
    void* volatile blocks[kMaxBlocks] = {};
    int count = 0;
    while (count < kMaxBlocks && reinterpret_cast<uintptr_t>(::sbrk(0)) == before)
        blocks[count++] = std::malloc(kBlock);
    for (int i = count; i-- > 0;)
        std::free(blocks[i]);
    const uintptr_t after = reinterpret_cast<uintptr_t>(::sbrk(0));
    const uintptr_t first = (before + kHuge - 1) & ~(kHuge - 1);
    if (after <= first + kHuge)
        return false;  // not the C library's heap, or it did not grow
    if (::madvise(reinterpret_cast<void*>(first), (after - first) & ~(kHuge - 1), MADV_HUGEPAGE) != 0)
        return false;
    // The heap's next blocks come from its top, which lies below the first
    // boundary: one block, never touched past its header, takes that space
    // (blocks of this size come from the heap, not a mapping of their own).
    mallopt(M_MMAP_THRESHOLD, int(2 * kHuge));
    void* probe = std::malloc(kBlock);  // too big for the free lists: from the top
    const uintptr_t top = reinterpret_cast<uintptr_t>(probe);
    std::free(probe);
    if (top < first && first - top > 4096)
        g_belowHugePages = std::malloc(first - top - 64);
    return true;
#else
    (void)bytes;
    return false;
#endif
}

}  // namespace platform
