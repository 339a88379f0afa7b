// The archive's object maps: object to id while storing, id to object while loading.
#include "ZQArchiveMaps.h"

void ZQStoreMap::Set(const ZQSerializeBase* object, int32_t id)
{
    // At most three quarters full, so probes stay short.
    if ((m_count + 1) * 4 > m_slots.size() * 3)
        Grow();
    for (size_t i = SlotOf(object);; i = (i + 1) & m_mask) {
        Slot& s = m_slots[i];
        if (s.key == object) {
            s.id = id;
            return;
        }
        if (!s.key) {
            s.key = object;
            s.id = id;
            ++m_count;
            return;
        }
    }
}

int32_t ZQStoreMap::FindOrAdd(const ZQSerializeBase* object, int32_t id)
{
    if ((m_count + 1) * 4 > m_slots.size() * 3)
        Grow();
    for (size_t i = SlotOf(object);; i = (i + 1) & m_mask) {
        Slot& s = m_slots[i];
        if (s.key == object)
            return s.id;
        if (!s.key) {
            s.key = object;
            s.id = id;
            ++m_count;
            return -1;
        }
    }
}

std::vector<ZQStoreMap::Slot>& ZQStoreMap::Spare()
{
    thread_local std::vector<Slot> spare;
    return spare;
}

void ZQStoreMap::Grow()
{
    std::vector<Slot> old;
    old.swap(m_slots);
    size_t size = old.empty() ? 256 : old.size() * 2;
    // A new map starts as large as the kept table, so that a save like the
    // last one grows no further.
    while (old.empty() && size * 2 <= Spare().capacity())
        size *= 2;
    if (Spare().capacity() >= size)
        m_slots.swap(Spare());
    m_slots.assign(size, Slot());
    m_mask = size - 1;
    m_shift = 64;
    for (size_t s = size; s > 1; s >>= 1)
        --m_shift;
    m_count = 0;
    for (const Slot& s : old) {
        if (!s.key)
            continue;
        size_t i = SlotOf(s.key);
        while (m_slots[i].key)
            i = (i + 1) & m_mask;
        m_slots[i] = s;
        ++m_count;
    }
    if (old.capacity() > Spare().capacity())
        old.swap(Spare());
}

void ZQStoreMap::Clear()
{
    if (m_slots.capacity() > Spare().capacity())
        m_slots.swap(Spare());
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_mask = 0;
    m_shift = 64;
    m_count = 0;
}

std::vector<std::pair<const ZQSerializeBase*, int32_t>> ZQStoreMap::Entries() const
{
    std::vector<std::pair<const ZQSerializeBase*, int32_t>> out;
    out.reserve(m_count);
    for (const Slot& s : m_slots)
        if (s.key)
            out.emplace_back(s.key, s.id);
    return out;
}

bool ZQLoadMap::Set(int32_t id, ZQSerializeBase* object)
{
    if (id < 0)
        return false;
    const auto at = static_cast<size_t>(id);
    if (at >= m_objects.size()) {
        if (static_cast<int64_t>(id) >= 2 * static_cast<int64_t>(m_count) + kIdSlack)
            return false;
        if (!object)
            return true;
        m_objects.resize(at + 1);
    }
    Entry& slot = m_objects[at];
    if (slot.object == object)
        return true;
    if (!slot.object)
        ++m_count;
    else if (!object)
        --m_count;
    slot.object = object;
    slot.tag = 0;
    return true;
}
