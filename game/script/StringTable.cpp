// The scenario's script variables and their saved form.
#include "StringTable.h"

#include <utility>

#include "ZQArchive.h"

// Files hold version 4; the reader reads every version alike (no member depends on it).
ZQ_IMPLEMENT_SERIAL(StringTable, ZQSerializeBase, 4)

namespace {

// Smallest stored record: two empty texts (their lengths), two flags and
// three 4-byte numbers.
constexpr int64_t kMinRecordBytes = 4 + 1 + 4 + 1 + 4 + 4 + 4;

// Starts a record with default values, of which the setter then fills one. Since Replace swaps in
// the whole record, a set also resets the other value members: SetInt on a string variable turns
// it into an int and drops its text.
StringTableItem MakeSetRecord(std::string_view name, int32_t type)
{
    StringTableItem item;
    item.name.assign(name);
    item.vtype = type;
    item.initalized = true;
    return item;
}

}  // namespace

// Names may repeat, and the earliest record wins in every lookup. The const overload below must
// search the same way, or reads and writes would reach different records.
std::vector<StringTableItem>::iterator StringTable::FindFirst(std::string_view name)
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it)
        if (it->name == name)
            return it;
    return m_items.end();
}

std::vector<StringTableItem>::const_iterator StringTable::FindFirst(std::string_view name) const
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it)
        if (it->name == name)
            return it;
    return m_items.end();
}

bool StringTable::Add(std::string_view name, int32_t type)
{
    // No search for an existing name: a second Add of "a" puts another record behind the first,
    // where lookups by name do not see it until the first is removed.
    StringTableItem item;
    item.name.assign(name);
    item.vtype = type;
    m_items.push_back(std::move(item));
    return true;
}

bool StringTable::Remove(std::string_view name)
{
    auto it = FindFirst(name);
    if (it == m_items.end())
        return false;
    // Only the first match goes. With two records called "a", the second becomes the visible one.
    m_items.erase(it);
    return true;
}

void StringTable::Clear()
{
    // Swapping with an empty temporary also frees the storage, which clear() would keep.
    std::vector<StringTableItem>().swap(m_items);
}

StringTableItem StringTable::Find(std::string_view name) const
{
    auto it = FindFirst(name);
    // A copy is returned, so changing it leaves the table alone. A missing name gives a default
    // record; GetType tells the two apart.
    return it == m_items.end() ? StringTableItem() : *it;
}

int32_t StringTable::GetType(std::string_view name) const
{
    auto it = FindFirst(name);
    // kError doubles as the answer for a missing name, and SetVariable relies on it to decide
    // whether to add the variable first.
    return it == m_items.end() ? kError : it->vtype;
}

bool StringTable::IsInitialised(std::string_view name) const
{
    auto it = FindFirst(name);
    return it != m_items.end() && it->initalized;
}

bool StringTable::SetInt(std::string_view name, int32_t value)
{
    // Name and value are copied into the new record before the table is touched, so the setters
    // can take views of the table's own texts.
    StringTableItem item = MakeSetRecord(name, kInt);
    item.iItem = value;
    return Replace(item);
}

bool StringTable::SetString(std::string_view name, std::string_view value)
{
    StringTableItem item = MakeSetRecord(name, kString);
    item.sItem.assign(value);
    return Replace(item);
}

bool StringTable::SetFloat(std::string_view name, float value)
{
    StringTableItem item = MakeSetRecord(name, kFloat);
    item.fItem = value;
    return Replace(item);
}

bool StringTable::SetBool(std::string_view name, bool value)
{
    StringTableItem item = MakeSetRecord(name, kBool);
    item.bItem = value;
    return Replace(item);
}

bool StringTable::Replace(const StringTableItem& item)
{
    auto it = FindFirst(item.name);
    // Replacing never adds: setting a name that was not added returns false and stores nothing. A
    // match keeps its place in the order.
    if (it == m_items.end())
        return false;
    *it = item;
    return true;
}

// Scripts see these words through GetVariableType, and CreateVariable accepts the first four, so
// the spellings must stay the same in both places.
const char* StringTable::TypeName(int32_t type)
{
    switch (type) {
    case kInt:
        return "int";
    case kString:
        return "string";
    case kFloat:
        return "float";
    case kBool:
        return "bool";
    case kError:
        return "error";
    default:
        return "unknown";
    }
}

bool StringTable::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    if (ar.IsStoring()) {
        int32_t count = static_cast<int32_t>(m_items.size());
        SerializeInt(ar, &count, "count");
        // The fields carry no separate layout description here, so the reading loop must take them
        // in exactly this order and with the same types.
        for (StringTableItem& item : m_items) {
            SerializeString(ar, &item.name, "item.name");
            SerializeBool(ar, &item.initalized, "item.initalized");
            SerializeInt(ar, &item.vtype, "vtype");
            SerializeBool(ar, &item.bItem, "item.bItem");
            SerializeFloat(ar, &item.fItem, "item.fItem");
            SerializeInt(ar, &item.iItem, "item.iItem");
            SerializeString(ar, &item.sItem, "item.sItem");
        }
    } else {
        // The records read replace the old ones only when the whole table
        // was read, so a damaged save leaves the table as it was.
        int32_t count = 0;
        // The count is checked against the smallest record, 4 + 1 + 4 + 1 + 4 + 4 + 4 = 22 bytes,
        // before any record is read. A field added to the record must be added to that sum too.
        if (SerializeInt(ar, &count, "count") && ar.CheckCount(count, kMinRecordBytes)) {
            std::vector<StringTableItem> read;
            // The loop ends at the first archive failure instead of running through the rest of
            // the count.
            for (int32_t i = 0; i < count && ar.IsOk(); ++i) {
                StringTableItem item;
                // The stored flag is read into a throwaway so that the fields after it line up.
                bool storedInitialised = false;
                SerializeString(ar, &item.name, "item.name");
                SerializeBool(ar, &storedInitialised, "item.initalized");
                SerializeInt(ar, &item.vtype, "vtype");
                SerializeBool(ar, &item.bItem, "item.bItem");
                SerializeFloat(ar, &item.fItem, "item.fItem");
                SerializeInt(ar, &item.iItem, "item.iItem");
                SerializeString(ar, &item.sItem, "item.sItem");
                // Every loaded variable counts as assigned, whatever was stored.
                item.initalized = true;
                // A record cut short by a failure is dropped.
                if (ar.IsOk())
                    read.push_back(std::move(item));
            }
            // After the swap the old records sit in the local vector and are freed with it.
            if (ar.IsOk())
                m_items.swap(read);
        }
    }
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool SerializeStringTablePointer(ZQArchive& ar, StringTable** table, std::string_view name)
{
    return SerializePointer<StringTable>(ar, table, name);
}
