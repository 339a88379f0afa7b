// The process-wide pool of list and map nodes: nodes of three pointer-sized
// words, carved from blocks of 2048 whose first node chains the blocks.
#pragma once

#include <cstddef>
#include <cstdint>

struct NiTPointerNodeStorage {
    void* m_apvWords[3];
};

class NiTPointerAllocator {
public:
    static constexpr uint32_t NODES_PER_BLOCK = 2048;
    static constexpr size_t NODE_SIZE = sizeof(NiTPointerNodeStorage);

    // A node with its three words cleared, under the pool lock.
    static void* Allocate();
    // Back to the free list; the caller has cleared or released the element.
    static void Free(void* node);
    // Frees every block; no list or map may still hold a node.
    static void FreeAllBlocks();

    // For tests and the leak report.
    static uint32_t GetBlockCount();
    static uint32_t GetFreeCount();
};

// Lists and maps lay their own three-word node over the pool's storage.
template <class Node>
constexpr bool FitsPoolNode = sizeof(Node) <= NiTPointerAllocator::NODE_SIZE &&
                              alignof(Node) <= alignof(NiTPointerNodeStorage);
