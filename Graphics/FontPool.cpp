// The block pool behind the layout records.
#include "FontPool.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace fontpool {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define FONT_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define FONT_POOL_OFF 1
#endif
#endif

#ifdef FONT_POOL_OFF

void* Allocate(size_t blockSize) { return ::operator new(blockSize); }
void Free(void* block, size_t) { ::operator delete(block); }

#else

namespace {

constexpr size_t kAlign = alignof(std::max_align_t);
constexpr size_t kClasses = 8;  // block sizes kAlign .. kClasses * kAlign
constexpr size_t kBlocksPerChunk = 256;

struct FreeBlock {
    FreeBlock* next;
};

// Every chunk ever made, so they stay reachable for the program's life.
std::mutex g_kChunkLock;
std::vector<void*>& Chunks()
{
    // Allocated once and never deleted, so no destructor at program exit takes the list away.
    static std::vector<void*>* chunks = new std::vector<void*>;
    return *chunks;
}

// One free list per size class and thread, so taking and returning blocks needs no lock; the mutex
// guards only the chunk list.
thread_local FreeBlock* t_apkFree[kClasses] = {};

// Rounds up to a class index. With an alignment of 16, sizes 1 to 16 give 0, 17 gives 1 and 128
// gives 7; 129 gives 8, which goes to the heap. Size 0 wraps to a huge index and goes there too.
size_t ClassOf(size_t blockSize) { return (blockSize + kAlign - 1) / kAlign - 1; }

} // namespace

void* Allocate(size_t blockSize)
{
    const size_t c = ClassOf(blockSize);
    if (c >= kClasses)
        return ::operator new(blockSize);
    FreeBlock*& head = t_apkFree[c];
    if (!head) {
        const size_t size = (c + 1) * kAlign;
        char* chunk = static_cast<char*>(std::malloc(size * kBlocksPerChunk));
        if (!chunk)
            throw std::bad_alloc();
        {
            std::lock_guard<std::mutex> lock(g_kChunkLock);
            Chunks().push_back(chunk);
        }
        // Threads the whole chunk onto the empty list. A free block stores the link in its own
        // first bytes, so the list costs no extra memory.
        for (size_t i = 0; i < kBlocksPerChunk; ++i) {
            auto* block = reinterpret_cast<FreeBlock*>(chunk + i * size);
            block->next = head;
            head = block;
        }
    }
    FreeBlock* block = head;
    head = block->next;
    return block;
}

void Free(void* block, size_t blockSize)
{
    if (!block)
        return;
    // The size must be the one given to Allocate, because it alone decides between heap and pool
    // and selects the list.
    const size_t c = ClassOf(blockSize);
    if (c >= kClasses) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = t_apkFree[c];
    t_apkFree[c] = b;
}

#endif

} // namespace fontpool
