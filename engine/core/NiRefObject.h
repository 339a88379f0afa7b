// The reference-counted root of every engine object and the process-wide
// count of live engine objects.
#pragma once

#include <atomic>
#include <cstdint>

class NiRefObject {
public:
    NiRefObject();
    // A copy is a new object: it starts unreferenced.
    NiRefObject(const NiRefObject&);
    NiRefObject& operator=(const NiRefObject&) { return *this; }
    virtual ~NiRefObject();

    void IncRefCount() { m_uiRefCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release deletes the object.
    void DecRefCount()
    {
        if (m_uiRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    uint32_t GetRefCount() const { return m_uiRefCount.load(std::memory_order_relaxed); }

    // Engine objects alive now, of every class (read by the leak report).
    static uint32_t GetTotalObjectCount();

private:
    std::atomic<uint32_t> m_uiRefCount{0};
};
