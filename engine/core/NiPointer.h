// The engine's smart pointer. It holds exactly one reference of a non-null
// object through the object's IncRefCount and DecRefCount: engine objects
// count with interlocked operations, a few classes (shader passes and stage
// setups) keep a plain count of their own and release themselves at 0.
#pragma once

#include <cstddef>
#include <utility>

template <class T>
class NiPointer {
public:
    NiPointer(T* object = nullptr) : m_pObject(object)
    {
        if (m_pObject)
            m_pObject->IncRefCount();
    }
    NiPointer(const NiPointer& other) : NiPointer(other.m_pObject) {}
    template <class U>
    NiPointer(const NiPointer<U>& other) : NiPointer(static_cast<T*>(other.Get()))
    {
    }
    NiPointer(NiPointer&& other) noexcept : m_pObject(std::exchange(other.m_pObject, nullptr)) {}
    ~NiPointer() { ReleaseReference(); }

    // Assigning the object already held changes nothing, even at count 1.
    NiPointer& operator=(T* object)
    {
        if (object != m_pObject) {
            if (object)
                object->IncRefCount();
            T* old = m_pObject;
            m_pObject = object;
            if (old)
                old->DecRefCount();
        }
        return *this;
    }
    NiPointer& operator=(const NiPointer& other) { return *this = other.m_pObject; }
    NiPointer& operator=(NiPointer&& other) noexcept
    {
        if (this != &other) {
            T* old = m_pObject;
            m_pObject = std::exchange(other.m_pObject, nullptr);
            if (old)
                old->DecRefCount();
        }
        return *this;
    }

    T* Get() const { return m_pObject; }
    operator T*() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    T& operator*() const { return *m_pObject; }

private:
    void ReleaseReference()
    {
        if (m_pObject)
            m_pObject->DecRefCount();
    }

    T* m_pObject;
};
