// An array of values that doubles when full (1 when empty).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

template <class T>
class SimpleArray {
public:
    SimpleArray() = default;
    explicit SimpleArray(uint32_t capacity) { SetCapacity(capacity); }
    SimpleArray(const SimpleArray&) = delete;
    SimpleArray& operator=(const SimpleArray&) = delete;

    uint32_t GetCapacity() const { return m_uiCapacity; }
    uint32_t GetSize() const { return m_uiSize; }
    T& operator[](uint32_t index) { return m_pBase[index]; }
    const T& operator[](uint32_t index) const { return m_pBase[index]; }
    T* GetBase() const { return m_pBase.get(); }

    uint32_t Add(const T& element)
    {
        if (m_uiSize == m_uiCapacity)
            SetCapacity(m_uiCapacity ? m_uiCapacity * 2 : 1);
        m_pBase[m_uiSize] = element;
        return m_uiSize++;
    }
    // The index of the first equal element, else the element's new index.
    uint32_t AddUnique(const T& element)
    {
        for (uint32_t i = 0; i < m_uiSize; ++i) {
            if (m_pBase[i] == element)
                return i;
        }
        return Add(element);
    }
    void RemoveAll() { m_uiSize = 0; }
    // A capacity below the size drops the entries past it.
    void SetCapacity(uint32_t capacity)
    {
        if (capacity == m_uiCapacity)
            return;
        m_uiSize = std::min(m_uiSize, capacity);
        std::unique_ptr<T[]> grown = capacity ? std::make_unique<T[]>(capacity) : nullptr;
        std::copy(m_pBase.get(), m_pBase.get() + m_uiSize, grown.get());
        m_pBase = std::move(grown);
        m_uiCapacity = capacity;
    }

private:
    std::unique_ptr<T[]> m_pBase;
    uint32_t m_uiCapacity = 0;
    uint32_t m_uiSize = 0;
};
