// Helpers shared by the game-state records.
#include "ModelTypes.h"

namespace model {

namespace {

// Stores or loads one list: a count, then each item through the callback. The callback's own
// result is ignored, so failures are noticed only through ar.IsOk().
template <class T, class Fn>
bool SerializeList(ZQArchive& ar, std::vector<T>& list, int64_t minBytes, Fn&& one)
{
    int32_t count = static_cast<int32_t>(list.size());
    if (!SerializeInt(ar, &count, "count"))
        return false;
    if (ar.IsStoring()) {
        for (T& item : list)
            one(&item);
        return ar.IsOk();
    }
    // Must come before assign, which allocates whatever the file's count asks for; minBytes is the
    // least space one item can take.
    if (!ar.CheckCount(count, minBytes))
        return false;
    // Items start at their default, so a read that fails midway leaves the full length with
    // defaults at the end.
    list.assign(static_cast<size_t>(count), T{});
    for (int32_t i = 0; i < count && ar.IsOk(); ++i)
        one(&list[static_cast<size_t>(i)]);
    return ar.IsOk();
}

}  // namespace

bool SerializeIntList(ZQArchive& ar, std::vector<int32_t>& list, std::string_view name)
{
    return SerializeList(ar, list, 4, [&](int32_t* v) { SerializeInt(ar, v, name); });
}

bool SerializeFloatList(ZQArchive& ar, std::vector<float>& list, std::string_view name)
{
    return SerializeList(ar, list, 4, [&](float* v) { SerializeFloat(ar, v, name); });
}

bool SerializeStringList(ZQArchive& ar, std::vector<std::string>& list, std::string_view name)
{
    return SerializeList(ar, list, 4, [&](std::string* v) { SerializeString(ar, v, name); });
}

bool SerializeBoolList(ZQArchive& ar, std::vector<uint8_t>& list, std::string_view name)
{
    // Passing through a real bool normalises each byte: a 5 in memory is stored as 1 and becomes 1
    // in the list too.
    return SerializeList(ar, list, 1, [&](uint8_t* v) {
        bool b = *v != 0;
        SerializeBool(ar, &b, name);
        *v = b ? 1 : 0;
    });
}

}  // namespace model
