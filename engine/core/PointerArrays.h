// Growable arrays of pointers with holes: PlainPointerArray of plain
// pointers (also function pointers and texts) and PointerArray of counted
// pointers. The used size is the highest used index + 1; the count is the
// number of non-null entries.
#pragma once

#include <cstdint>
#include <memory>

#include "NiPointer.h"

// --- Plain pointers

template <class T>
class PlainPointerArray {
public:
    explicit PlainPointerArray(uint32_t capacity = 0, uint32_t growBy = 1) : m_uiGrowBy(growBy)
    {
        SetBuffer(capacity);
    }
    PlainPointerArray(const PlainPointerArray&) = delete;
    PlainPointerArray& operator=(const PlainPointerArray&) = delete;
    // The elements are the caller's: nothing is done to them.
    ~PlainPointerArray() = default;

    uint32_t GetCapacity() const { return m_uiCapacity; }
    uint32_t GetSize() const { return m_uiSize; }
    uint32_t GetCount() const { return m_uiCount; }
    uint32_t GetGrowBy() const { return m_uiGrowBy; }
    void SetGrowBy(uint32_t growBy) { m_uiGrowBy = growBy; }
    T GetAt(uint32_t index) const { return index < m_uiCapacity ? m_pBase[index] : nullptr; }

    // Ignored at or past the capacity.
    void PutAt(uint32_t index, T element)
    {
        if (index >= m_uiCapacity)
            return;
        if (index >= m_uiSize) {
            m_uiSize = index + 1;
            if (element)
                ++m_uiCount;
        } else if (m_pBase[index] && !element) {
            --m_uiCount;
        } else if (!m_pBase[index] && element) {
            ++m_uiCount;
        }
        m_pBase[index] = element;
    }
    // The index it went to.
    uint32_t Add(T element)
    {
        if (m_uiSize >= m_uiCapacity)
            SetCapacity(m_uiSize + m_uiGrowBy);
        const uint32_t index = m_uiSize;
        PutAt(index, element);
        return index;
    }
    // The first hole below the used size, else appended; -1 for null.
    int32_t InsertInFirstHole(T element)
    {
        if (!element)
            return -1;
        for (uint32_t i = 0; i < m_uiSize; ++i) {
            if (!m_pBase[i]) {
                m_pBase[i] = element;
                ++m_uiCount;
                return static_cast<int32_t>(i);
            }
        }
        return static_cast<int32_t>(Add(element));
    }
    // Null at or past the used size. The size shrinks by one only when the
    // last used entry goes; holes below it are not skipped.
    T RemoveAt(uint32_t index)
    {
        if (index >= m_uiSize)
            return nullptr;
        T element = m_pBase[index];
        m_pBase[index] = nullptr;
        if (element)
            --m_uiCount;
        if (index == m_uiSize - 1)
            --m_uiSize;
        return element;
    }
    void RemoveAll()
    {
        for (uint32_t i = 0; i < m_uiSize; ++i)
            m_pBase[i] = nullptr;
        m_uiSize = 0;
        m_uiCount = 0;
    }
    void SetCapacity(uint32_t capacity)
    {
        if (capacity == m_uiCapacity)
            return;
        if (capacity < m_uiSize) {
            for (uint32_t i = capacity; i < m_uiSize; ++i) {
                if (m_pBase[i])
                    --m_uiCount;
            }
            m_uiSize = capacity;
        }
        std::unique_ptr<T[]> old = std::move(m_pBase);
        SetBuffer(capacity);
        for (uint32_t i = 0; i < m_uiSize; ++i)
            m_pBase[i] = old[i];
    }

private:
    void SetBuffer(uint32_t capacity)
    {
        m_pBase = capacity ? std::make_unique<T[]>(capacity) : nullptr;
        m_uiCapacity = capacity;
    }

    std::unique_ptr<T[]> m_pBase;
    uint32_t m_uiCapacity = 0;
    uint32_t m_uiSize = 0;
    uint32_t m_uiCount = 0;
    uint32_t m_uiGrowBy = 1;
};

// --- Counted pointers
// T is an engine object (NiRefObject) or any class with a count of its own
// behind IncRefCount and DecRefCount; every operation treats both alike.

template <class T>
class PointerArray {
public:
    explicit PointerArray(uint32_t capacity = 0, uint32_t growBy = 1) : m_uiGrowBy(growBy)
    {
        SetBuffer(capacity);
    }
    PointerArray(const PointerArray&) = delete;
    PointerArray& operator=(const PointerArray&) = delete;
    // Releases every element, from the last entry of the buffer to the first.
    ~PointerArray() { ReleaseBuffer(); }

    uint32_t GetCapacity() const { return m_uiCapacity; }
    uint32_t GetSize() const { return m_uiSize; }
    uint32_t GetCount() const { return m_uiCount; }
    uint32_t GetGrowBy() const { return m_uiGrowBy; }
    void SetGrowBy(uint32_t growBy) { m_uiGrowBy = growBy; }
    T* GetAt(uint32_t index) const { return index < m_uiCapacity ? m_pBase[index].Get() : nullptr; }

    void PutAt(uint32_t index, T* element)
    {
        if (index >= m_uiCapacity)
            return;
        if (index >= m_uiSize) {
            m_uiSize = index + 1;
            if (element)
                ++m_uiCount;
        } else if (m_pBase[index] && !element) {
            --m_uiCount;
        } else if (!m_pBase[index] && element) {
            ++m_uiCount;
        }
        m_pBase[index] = element;
    }
    uint32_t Add(T* element)
    {
        if (m_uiSize >= m_uiCapacity)
            SetCapacity(m_uiSize + m_uiGrowBy);
        const uint32_t index = m_uiSize;
        PutAt(index, element);
        return index;
    }
    int32_t InsertInFirstHole(T* element)
    {
        if (!element)
            return -1;
        for (uint32_t i = 0; i < m_uiSize; ++i) {
            if (!m_pBase[i]) {
                m_pBase[i] = element;
                ++m_uiCount;
                return static_cast<int32_t>(i);
            }
        }
        return static_cast<int32_t>(Add(element));
    }
    // The entry moves into the returned pointer, reference and all.
    NiPointer<T> RemoveAt(uint32_t index)
    {
        if (index >= m_uiSize)
            return nullptr;
        NiPointer<T> element = std::move(m_pBase[index]);
        if (element)
            --m_uiCount;
        if (index == m_uiSize - 1)
            --m_uiSize;
        return element;
    }
    // Takes the entry at the highest used index (reference and all) and
    // lowers the used size by one, even past holes below it; null for an
    // empty array.
    NiPointer<T> RemoveLast()
    {
        if (m_uiSize == 0)
            return nullptr;
        NiPointer<T> element = std::move(m_pBase[m_uiSize - 1]);
        if (element)
            --m_uiCount;
        --m_uiSize;
        return element;
    }
    // Stores the element and hands back the one it replaced (reference and
    // all). Past the used size the capacity grows to index + the grow step
    // when needed, and the answer is null.
    NiPointer<T> SetAtReturningOld(uint32_t index, T* element)
    {
        if (index < m_uiSize) {
            NiPointer<T> old = std::move(m_pBase[index]);
            if (old)
                --m_uiCount;
            if (element)
                ++m_uiCount;
            m_pBase[index] = element;
            return old;
        }
        if (index >= m_uiCapacity)
            SetCapacity(index + (m_uiGrowBy ? m_uiGrowBy : 1));
        PutAt(index, element);
        return nullptr;
    }
    // Releases every used entry; the capacity stays.
    void ReleaseAll()
    {
        for (uint32_t i = 0; i < m_uiSize; ++i)
            m_pBase[i] = nullptr;
        m_uiSize = 0;
        m_uiCount = 0;
    }
    void SetCapacity(uint32_t capacity)
    {
        if (capacity == m_uiCapacity)
            return;
        if (capacity < m_uiSize) {
            for (uint32_t i = capacity; i < m_uiSize; ++i) {
                if (m_pBase[i]) {
                    m_pBase[i] = nullptr;
                    --m_uiCount;
                }
            }
            m_uiSize = capacity;
        }
        std::unique_ptr<NiPointer<T>[]> old = std::move(m_pBase);
        const uint32_t oldCapacity = m_uiCapacity;
        SetBuffer(capacity);
        // Moved, not copied: no count changes hands.
        for (uint32_t i = 0; i < m_uiSize; ++i)
            m_pBase[i] = std::move(old[i]);
        ReleaseEntries(old.get(), oldCapacity);
    }

private:
    void SetBuffer(uint32_t capacity)
    {
        m_pBase = capacity ? std::make_unique<NiPointer<T>[]>(capacity) : nullptr;
        m_uiCapacity = capacity;
    }
    static void ReleaseEntries(NiPointer<T>* entries, uint32_t capacity)
    {
        for (uint32_t i = capacity; i-- > 0;)
            entries[i] = nullptr;
    }
    void ReleaseBuffer()
    {
        if (m_pBase)
            ReleaseEntries(m_pBase.get(), m_uiCapacity);
        m_pBase.reset();
    }

    std::unique_ptr<NiPointer<T>[]> m_pBase;
    uint32_t m_uiCapacity = 0;
    uint32_t m_uiSize = 0;
    uint32_t m_uiCount = 0;
    uint32_t m_uiGrowBy = 1;
};
