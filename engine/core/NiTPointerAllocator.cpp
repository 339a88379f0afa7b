// The shared node pool: blocks carved into nodes, a free list, and the
// release of every block at shut-down.
#include "NiTPointerAllocator.h"

#include <cstring>
#include <new>

#include "OwnedCriticalSection.h"

namespace {

// Hands out three-word nodes carved from large heap blocks, so that most requests cost a list pop
// instead of a heap call. While free, a node's first word links the free list; once handed out,
// its memory is the caller's. Allocate carves a new block when the list is empty, and Free only
// pushes nodes back, so blocks return to the heap in FreeAllBlocks alone. One lock guards the
// list, the block chain and both counts.
struct FreeNode {
    FreeNode* m_pkNext;
    void* m_pvPrevious;
    void* m_pvUnused;
};
static_assert(sizeof(FreeNode) == sizeof(NiTPointerNodeStorage));

struct Pool {
    OwnedCriticalSection m_kLock;
    FreeNode* m_pkFree = nullptr;
    FreeNode* m_pkBlocks = nullptr;  // each block's first node, chained
    uint32_t m_uiBlocks = 0;
    uint32_t m_uiFree = 0;
};

Pool& GetPool()
{
    static Pool pool;
    return pool;
}

}  // namespace

void* NiTPointerAllocator::Allocate()
{
    Pool& pool = GetPool();
    OwnedLockGuard guard(pool.m_kLock);
    if (!pool.m_pkFree) {
        FreeNode* block = new FreeNode[NODES_PER_BLOCK];
        block[0].m_pkNext = pool.m_pkBlocks;
        pool.m_pkBlocks = block;
        ++pool.m_uiBlocks;
        // Node 0 stays off the free list because its link chains the blocks, so a block yields
        // 2047 nodes. Going from 2047 down to 1 leaves node 1 at the head.
        for (uint32_t i = NODES_PER_BLOCK - 1; i >= 1; --i) {
            block[i].m_pkNext = pool.m_pkFree;
            pool.m_pkFree = &block[i];
        }
        pool.m_uiFree += NODES_PER_BLOCK - 1;
    }
    FreeNode* node = pool.m_pkFree;
    pool.m_pkFree = node->m_pkNext;
    --pool.m_uiFree;
    std::memset(static_cast<void*>(node), 0, sizeof(*node));
    return node;
}

void NiTPointerAllocator::Free(void* node)
{
    if (!node)
        return;
    Pool& pool = GetPool();
    OwnedLockGuard guard(pool.m_kLock);
    pool.m_pkFree = new (node) FreeNode{pool.m_pkFree, nullptr, nullptr};
    ++pool.m_uiFree;
}

void NiTPointerAllocator::FreeAllBlocks()
{
    Pool& pool = GetPool();
    OwnedLockGuard guard(pool.m_kLock);
    while (pool.m_pkBlocks) {
        FreeNode* block = pool.m_pkBlocks;
        pool.m_pkBlocks = block->m_pkNext;
        delete[] block;
    }
    pool.m_pkFree = nullptr;
    pool.m_uiBlocks = 0;
    pool.m_uiFree = 0;
}

uint32_t NiTPointerAllocator::GetBlockCount()
{
    Pool& pool = GetPool();
    OwnedLockGuard guard(pool.m_kLock);
    return pool.m_uiBlocks;
}

uint32_t NiTPointerAllocator::GetFreeCount()
{
    Pool& pool = GetPool();
    OwnedLockGuard guard(pool.m_kLock);
    return pool.m_uiFree;
}
