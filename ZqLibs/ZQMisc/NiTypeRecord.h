// The engine's run-time type record: a class name and the record of its base
// class. Only what the base library's classes need of it.
#pragma once

struct NiTypeRecord {
    constexpr NiTypeRecord(const char* name, const NiTypeRecord* base) : m_pcName(name), m_pkBase(base) {}

    const char* GetName() const { return m_pcName; }
    const NiTypeRecord* GetBase() const { return m_pkBase; }

    const char* m_pcName;
    const NiTypeRecord* m_pkBase;
};
