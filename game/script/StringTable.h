// The scenario's script variables: named, typed values that scripts keep
// from day to day and that are saved with the game.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ZQSerialize.h"

class ZQArchive;

// One variable. Only the value field that matches vtype carries the value.
struct StringTableItem {
    std::string name;
    std::string sItem;
    int32_t iItem = 0;
    float fItem = 0.0f;
    bool bItem = false;
    int32_t vtype = 4;
    bool initalized = false;
};

class StringTable : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(StringTable)

public:
    // Type codes.
    static constexpr int32_t kInt = 0;
    static constexpr int32_t kString = 1;
    static constexpr int32_t kFloat = 2;
    static constexpr int32_t kBool = 3;
    static constexpr int32_t kError = 4;  // no such variable

    StringTable() = default;
    ~StringTable() override = default;

    // Appends a record; an existing record of the same name is not looked
    // at, so the new one stays hidden behind it. Always true.
    bool Add(std::string_view name, int32_t type);
    // Removes the first record of that name; false when there is none.
    bool Remove(std::string_view name);
    void Clear();

    // A copy of the first record of that name, or the error record.
    StringTableItem Find(std::string_view name) const;
    StringTableItem GetItem(std::string_view name) const { return Find(name); }
    // kError when there is no such record.
    int32_t GetType(std::string_view name) const;
    bool Exists(std::string_view name) const { return GetType(name) != kError; }
    bool IsInitialised(std::string_view name) const;

    // Each replaces the first record of that name by a fresh one holding the
    // value, its type and `initalized`; false and no change when there is
    // no such record.
    bool SetInt(std::string_view name, int32_t value);
    bool SetString(std::string_view name, std::string_view value);
    bool SetFloat(std::string_view name, float value);
    bool SetBool(std::string_view name, bool value);
    // Overwrites the first record of the item's name, keeping its place.
    bool Replace(const StringTableItem& item);

    // "int", "string", "float", "bool", "error"; "unknown" otherwise.
    static const char* TypeName(int32_t type);

    // The names the rest of the game knows these operations by.
    bool AddVariable(std::string_view name, int32_t type) { return Add(name, type); }
    bool RemoveVariable(std::string_view name) { return Remove(name); }
    StringTableItem FindVariable(std::string_view name) const { return Find(name); }
    int32_t GetVariableType(std::string_view name) const { return GetType(name); }
    bool HasVariable(std::string_view name) const { return Exists(name); }
    static const char* GetTypeName(int32_t type) { return TypeName(type); }

    int32_t GetCount() const { return static_cast<int32_t>(m_items.size()); }
    // Records in table order.
    const std::vector<StringTableItem>& Items() const { return m_items; }

private:
    std::vector<StringTableItem>::iterator FindFirst(std::string_view name);
    std::vector<StringTableItem>::const_iterator FindFirst(std::string_view name) const;

    std::vector<StringTableItem> m_items;
};

// The game state's table pointer as an object-pointer member: written with
// the object the first time, read back through the class registry.
bool SerializeStringTablePointer(ZQArchive& ar, StringTable** table, std::string_view name);
