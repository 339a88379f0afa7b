// A set of object addresses in one flat table: sorting out what a read made
// meets every object once or more, and a node per entry cost more than the
// read itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class ZQPointerSet {
public:
    // Enters `p`; .second is false when it was there already.
    std::pair<const void*, bool> insert(const void* p)
    {
        if (!p) {
            const bool added = !m_hasNull;
            m_hasNull = true;
            return {p, added};
        }
        if ((m_count + 1) * 4 > m_slots.size() * 3)
            Grow(m_slots.empty() ? 64 : m_slots.size() * 2);
        for (size_t i = SlotOf(p);; i = (i + 1) & m_mask) {
            if (m_slots[i] == p)
                return {p, false};
            if (!m_slots[i]) {
                m_slots[i] = p;
                ++m_count;
                return {p, true};
            }
        }
    }
    size_t count(const void* p) const
    {
        if (!p)
            return m_hasNull ? 1 : 0;
        if (m_slots.empty())
            return 0;
        for (size_t i = SlotOf(p);; i = (i + 1) & m_mask) {
            if (m_slots[i] == p)
                return 1;
            if (!m_slots[i])
                return 0;
        }
    }
    // Room for `n` entries without growing.
    void reserve(size_t n)
    {
        size_t size = 64;
        while (size * 3 < n * 4)
            size *= 2;
        if (size > m_slots.size())
            Grow(size);
    }
    size_t size() const { return m_count + (m_hasNull ? 1 : 0); }
    bool empty() const { return size() == 0; }

private:
    size_t SlotOf(const void* p) const
    {
        // Fibonacci hashing: addresses differ mostly in their middle bits.
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(p) * UINT64_C(0x9E3779B97F4A7C15)) >> m_shift) &
               m_mask;
    }
    void Grow(size_t size)
    {
        std::vector<const void*> old(size, nullptr);
        old.swap(m_slots);
        m_mask = size - 1;
        m_shift = 64;
        for (size_t s = size; s > 1; s >>= 1)
            --m_shift;
        for (const void* p : old) {
            if (!p)
                continue;
            size_t i = SlotOf(p);
            while (m_slots[i])
                i = (i + 1) & m_mask;
            m_slots[i] = p;
        }
    }

    std::vector<const void*> m_slots;
    size_t m_mask = 0;
    unsigned m_shift = 64;
    size_t m_count = 0;
    bool m_hasNull = false;
};
