// Members a control's record owns (a scroll bar's thumb, a list's inner
// list, a combo box's parts): written as any object pointer, read back only
// as a new object of the expected class made right there.
#pragma once

#include <string>
#include <string_view>

#include "ZQArchive.h"

// Reading: a back reference, a forward reference or an object of another
// class fails the read; so does null when `required`. The object read
// leaves the archive's map, so no later record can refer to it and the
// layout does not free it: the caller owns it. On failure *member is left
// as it was and the archive keeps what it made.
template <class T>
bool gbuiSerializeOwned(ZQArchive& ar, T** member, std::string_view name, bool required)
{
    if (ar.IsStoring()) {
        ar.WriteObjectPointer(*member, name);
        return ar.IsOk();
    }
    if (!ar.IsOk())
        return false;
    const size_t before = ar.LoadMap().Size();
    bool forward = false;
    int32_t id = -1;
    ZQSerializeBase* obj = ar.ReadObject(&T::s_classInfo, name, &forward, &id);
    if (!ar.IsOk())
        return false;
    if (forward || (obj && ar.LoadMap().Size() <= before)) {
        ar.SetError(std::string("a reference where ") + std::string(name) + " must be read as its own object");
        return false;
    }
    if (!obj) {
        if (required) {
            ar.SetError(std::string("no object where ") + std::string(name) + " must be read");
            return false;
        }
        *member = nullptr;
        return true;
    }
    T* typed = dynamic_cast<T*>(obj);
    if (!typed) {
        ar.SetError(std::string("object of another class where ") + T::s_classInfo.m_pcName + " was expected");
        return false;
    }
    ar.ReleaseReadObject(id);
    *member = typed;
    return true;
}
