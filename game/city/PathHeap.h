// The open set of the path search: a 1-based binary min-heap of node
// indices by key, with decrease-key. Equal keys never pass each other:
// sifting moves a node only past a strictly greater key.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CPathHeap {
public:
    struct Slot {
        float key;
        int32_t node;
    };

    // Empties the heap for nodes 0..capacity-1. Buffers are kept between
    // searches and grow only when a larger graph needs them.
    void Reset(int capacity);
    void Push(int32_t node, float key);
    // Lowers the key of a node in the heap and moves it up.
    void Decrease(int32_t node, float key);
    void SiftUp(int slot);
    void SiftDown(int slot, int last);
    // The caller does not pop an empty heap.
    int32_t PopMin();
    void FreeBuffers();

    bool IsEmpty() const { return m_slots.size() <= 1; }
    int Size() const { return static_cast<int>(m_slots.size()) - 1; }
    // The key of a node that is in the heap.
    float KeyOf(int32_t node) const { return m_slots[static_cast<size_t>(m_position[node])].key; }
    // Slots 1..Size(), slot 1 the minimum.
    const Slot& At(int slot) const { return m_slots[static_cast<size_t>(slot)]; }

private:
    std::vector<Slot> m_slots;  // slot 0 unused
    // Slot of each node. Written whenever a node moves and read only for
    // nodes in the heap, so it is never cleared.
    std::unique_ptr<int32_t[]> m_position;
    int m_capacity = 0;
};
