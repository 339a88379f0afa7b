// The path search's open heap. Sifting carries the moving slot in hand and
// writes it once where it stops; the order it leaves is that of swapping.
#include "PathHeap.h"

void CPathHeap::Reset(int capacity)
{
    if (capacity > m_capacity || !m_position) {
        m_position.reset(new int32_t[static_cast<size_t>(capacity > 0 ? capacity : 1)]);
        m_capacity = capacity;
    }
    m_slots.clear();
    // The filler in slot 0 puts the children of slot i at 2i and 2i + 1, and Size() leaves it out.
    m_slots.push_back(Slot{0.0f, -1});
}

void CPathHeap::Push(int32_t node, float key)
{
    m_slots.push_back(Slot{key, node});
    const int top = Size();
    m_position[node] = top;
    SiftUp(top);
}

void CPathHeap::Decrease(int32_t node, float key)
{
    const int slot = m_position[node];
    m_slots[static_cast<size_t>(slot)].key = key;
    // Only upward sifting follows, so the new key must not exceed the old one.
    SiftUp(slot);
}

void CPathHeap::SiftUp(int i)
{
    Slot* s = m_slots.data();
    const Slot moving = s[i];
    while (i > 1 && s[i / 2].key > moving.key) {
        s[i] = s[i / 2];
        m_position[s[i].node] = i;
        i /= 2;
    }
    s[i] = moving;
    m_position[moving.node] = i;
}

void CPathHeap::SiftDown(int i, int last)
{
    Slot* s = m_slots.data();
    const Slot moving = s[i];
    while (2 * i <= last) {
        int c = 2 * i;
        // The smaller child rises, the left one on a tie; c < last keeps a lone left child from
        // being compared with a slot past the end.
        if (c < last && s[c].key > s[c + 1].key)
            c = c + 1;
        if (!(moving.key > s[c].key))
            break;
        s[i] = s[c];
        m_position[s[i].node] = i;
        i = c;
    }
    s[i] = moving;
    m_position[moving.node] = i;
}

int32_t CPathHeap::PopMin()
{
    const int top = Size();
    Slot* s = m_slots.data();
    const Slot min = s[1];
    // The minimum is parked in the last slot and the last node goes to the root; sifting stops at
    // top - 1, so pop_back removes just the minimum.
    s[1] = s[top];
    s[top] = min;
    m_position[s[1].node] = 1;
    m_position[min.node] = top;
    if (top > 2)
        SiftDown(1, top - 1);
    m_slots.pop_back();
    return min.node;
}

void CPathHeap::FreeBuffers()
{
    m_slots = std::vector<Slot>();
    m_position.reset();
    m_capacity = 0;
}
