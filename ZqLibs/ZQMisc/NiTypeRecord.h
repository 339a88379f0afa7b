// The run-time type record: a class name and the record of its base class.
// One static record per class; records are compared by address, never by name.
#pragma once

struct NiTypeRecord {
    constexpr NiTypeRecord(const char* name, const NiTypeRecord* base) : m_pcName(name), m_pkBase(base) {}

    const char* GetName() const { return m_pcName; }
    const NiTypeRecord* GetBase() const { return m_pkBase; }

    // Whether this record is `wanted` or derives from it, walking the base
    // records. A root record is kind-of itself only.
    constexpr bool IsKindOf(const NiTypeRecord* wanted) const
    {
        for (const NiTypeRecord* r = this; r; r = r->m_pkBase) {
            if (r == wanted)
                return true;
        }
        return false;
    }

    const char* m_pcName;
    const NiTypeRecord* m_pkBase;
};
