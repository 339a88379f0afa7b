// The machinery behind the key tables of the access by key name: one row per
// key binding it to a member, how the value is read from a text or a typed
// value, and the table walk. Internal to the model's sources.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "PropertyValue.h"

class GameData;
class Tactic;

namespace model::props {

// What a write does besides storing.
enum class Route : uint8_t {
    kStore,          // the member takes the value
    kWriteOnly,      // stored, but has no read
    kIncEnthusiasm,  // the owner's IncEnthusiasm by (value - current)
    kIncFear,        // the owner's IncFear by (value - current)
    kTargetSupport,  // SupportSet::SetTargetSupport(supportKind, value); reads the current value
};

template <class T>
struct Row {
    const char* key = nullptr;
    int32_t kind = PropertyValue::kError;
    std::string T::*text = nullptr;
    int32_t T::*integer = nullptr;
    float T::*real = nullptr;
    bool T::*flag = nullptr;
    Route route = Route::kStore;
    int32_t supportKind = 0;
};

template <class T>
constexpr Row<T> Text(const char* key, std::string T::*m)
{
    Row<T> r;
    r.key = key;
    r.kind = PropertyValue::kText;
    r.text = m;
    return r;
}
template <class T>
constexpr Row<T> Int(const char* key, int32_t T::*m, Route route = Route::kStore)
{
    Row<T> r;
    r.key = key;
    r.kind = PropertyValue::kInteger;
    r.integer = m;
    r.route = route;
    return r;
}
template <class T>
constexpr Row<T> Real(const char* key, float T::*m, Route route = Route::kStore, int32_t supportKind = 0)
{
    Row<T> r;
    r.key = key;
    r.kind = PropertyValue::kReal;
    r.real = m;
    r.route = route;
    r.supportKind = supportKind;
    return r;
}
template <class T>
constexpr Row<T> Flag(const char* key, bool T::*m, Route route = Route::kStore)
{
    Row<T> r;
    r.key = key;
    r.kind = PropertyValue::kFlag;
    r.flag = m;
    r.route = route;
    return r;
}

// The first row whose key equals `key` exactly; null when none does.
template <class T, size_t N>
const Row<T>* FindRow(const std::array<Row<T>, N>& table, const std::string& key)
{
    for (const Row<T>& row : table) {
        if (key == row.key)
            return &row;
    }
    return nullptr;
}

inline int32_t Saturate(int64_t v)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The integer reading of a text as the C library's atoi reads it (leading
// blanks, a sign, digits; 0 without digits), saturating at the int32 ends
// instead of overflowing.
inline int32_t ReadInteger(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > int64_t{1} << 32)
            value = int64_t{1} << 32;  // far enough past either end to saturate
    }
    return Saturate(negative ? -value : value);
}

// True when the integer reading is not 0 or the text begins with "true".
inline bool ReadTruth(const std::string& text)
{
    return ReadInteger(text) != 0 || text.compare(0, 4, "true") == 0;
}

// The decimal reading of a text (atof); false when it is not a finite float.
inline bool ReadReal(const std::string& text, float& out)
{
    const double d = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        return false;
    out = static_cast<float>(d);
    return true;
}

// The member's address as a read hands it out; error for write-only rows.
template <class T>
PropertyValue ReadRow(T& obj, const Row<T>& row)
{
    if (row.route == Route::kWriteOnly)
        return {};
    switch (row.kind) {
    case PropertyValue::kText:
        return {&(obj.*row.text), row.kind};
    case PropertyValue::kInteger:
        return {&(obj.*row.integer), row.kind};
    case PropertyValue::kReal:
        return {&(obj.*row.real), row.kind};
    case PropertyValue::kFlag:
        return {&(obj.*row.flag), row.kind};
    default:
        return {};
    }
}

// Stores an integer through the row's route.
template <class T>
bool StoreInteger(T& obj, const Row<T>& row, int32_t value)
{
    switch (row.route) {
    case Route::kIncEnthusiasm:
        if constexpr (requires { obj.IncEnthusiasm(0); }) {
            obj.IncEnthusiasm(Saturate(int64_t{value} - obj.Enthusiasm));
            return true;
        }
        return false;
    case Route::kIncFear:
        if constexpr (requires { obj.IncFear(0); }) {
            obj.IncFear(Saturate(int64_t{value} - obj.Fear));
            return true;
        }
        return false;
    case Route::kTargetSupport:
        if constexpr (requires { obj.SetTargetSupport(0, 0); }) {
            obj.SetTargetSupport(row.supportKind, value);
            return true;
        }
        return false;
    default:
        if (!row.integer)
            return false;
        obj.*row.integer = value;
        return true;
    }
}

// The text form of a write (characters, groups, regions).
template <class T>
bool WriteText(T& obj, const Row<T>& row, const std::string& value)
{
    if (row.route != Route::kStore && row.route != Route::kWriteOnly)
        return StoreInteger(obj, row, ReadInteger(value));
    switch (row.kind) {
    case PropertyValue::kText:
        obj.*row.text = value;
        return true;
    case PropertyValue::kInteger:
        return StoreInteger(obj, row, ReadInteger(value));
    case PropertyValue::kFlag:
        obj.*row.flag = ReadTruth(value);
        return true;
    case PropertyValue::kReal: {
        float f = 0.0f;
        if (!ReadReal(value, f))
            return false;
        obj.*row.real = f;
        return true;
    }
    default:
        return false;
    }
}

// The typed form of a write: the value's alternative must be the member's.
template <class T>
bool WriteTyped(T& obj, const Row<T>& row, const PropertyInput& value)
{
    if (row.route == Route::kTargetSupport || row.route == Route::kIncEnthusiasm || row.route == Route::kIncFear) {
        const int32_t* v = std::get_if<int32_t>(&value);
        return v && StoreInteger(obj, row, *v);
    }
    switch (row.kind) {
    case PropertyValue::kText:
        if (const std::string* v = std::get_if<std::string>(&value)) {
            obj.*row.text = *v;
            return true;
        }
        return false;
    case PropertyValue::kInteger:
        if (const int32_t* v = std::get_if<int32_t>(&value))
            return StoreInteger(obj, row, *v);
        return false;
    case PropertyValue::kFlag:
        if (const bool* v = std::get_if<bool>(&value)) {
            obj.*row.flag = *v;
            return true;
        }
        return false;
    case PropertyValue::kReal:
        if (const float* v = std::get_if<float>(&value); v && std::isfinite(*v)) {
            obj.*row.real = *v;
            return true;
        }
        return false;
    default:
        return false;
    }
}

template <class T, size_t N>
PropertyValue ReadByKey(T* obj, const std::array<Row<T>, N>& table, const std::string& key)
{
    const Row<T>* row = obj ? FindRow(table, key) : nullptr;
    return row ? ReadRow(*obj, *row) : PropertyValue{};
}

template <class T, size_t N>
bool WriteTextByKey(T* obj, const std::array<Row<T>, N>& table, const std::string& key, const std::string& value)
{
    const Row<T>* row = obj ? FindRow(table, key) : nullptr;
    return row && WriteText(*obj, *row, value);
}

template <class T, size_t N>
bool WriteTypedByKey(T* obj, const std::array<Row<T>, N>& table, const std::string& key,
                     const PropertyInput& value)
{
    const Row<T>* row = obj ? FindRow(table, key) : nullptr;
    return row && WriteTyped(*obj, *row, value);
}

template <class T>
bool Holds(const std::vector<T*>& list, const void* p)
{
    return std::find(list.begin(), list.end(), p) != list.end();
}

// The handle's object when it is of the kind; a null handle of any kind
// clears. False for another kind.
template <class T>
bool TakeHandle(const PropertyHandle& h, PropertyHandle::Kind kind, T*& out)
{
    if (h.pointer == nullptr) {
        out = nullptr;
        return true;
    }
    if (h.kind != kind)
        return false;
    out = static_cast<T*>(h.pointer);
    return true;
}

// Whether a character (queue, current, completed), the prototypes or the
// removed records hold the tactic (GameDataProperties.cpp).
bool TacticHeld(const GameData& game, const Tactic* tactic);

}  // namespace model::props
