/*
 * Turns a UTF-16 text file into an index from id to text, and lets a couple of table and id look a
 * text up in it. Bytes come from a data file or a catalog entry, Parse splits them into rows, and
 * m_index holds plain pointers to buffers that m_texts owns, so a text lives as long as its table.
 * A couple does not own its table: it gets it from the library's manager and gives it back under
 * the table's file name.
 */
#include "gbuiLocTable.h"

#include <cstdlib>

#include "EngineFiles.h"
#include "FileHandle.h"
#include "gbuiLib.h"
#include "gbuiStreamPosition.h"
#include "platform/win32/Path.h"

// Version 0 since the class was first saved.
ZQ_IMPLEMENT_SERIAL(GBUILocCouple, ZQSerializeBase, 0)

namespace {

constexpr char16_t kTab = 0x0009;
constexpr char16_t kLineFeed = 0x000A;
constexpr char16_t kReturn = 0x000D;

// The whole file a data path names; empty when it cannot be read.
bool ReadDataFile(const char* dataPath, std::vector<uint8_t>& out)
{
    if (!dataPath || !*dataPath)
        return false;
    const auto real = ResolveEngineFile(dataPath, 0);
    if (!real)
        return false;
    FileHandle handle;
    if (!handle.Open(real->c_str()))
        return false;
    uint32_t size = 0;
    // The buffer comes back malloc'd and is ours to free, hence the copy into the vector and the
    // free below.
    uint8_t* bytes = handle.ReadAll(nullptr, 0, &size);
    if (!bytes)
        return false;
    out.assign(bytes, bytes + size);
    std::free(bytes);
    return true;
}

bool ReadCatalogEntry(CatalogArchive* catalog, const char* path, std::vector<uint8_t>& out)
{
    if (!catalog || !path)
        return false;
    // Only the file name and extension count in the catalog: "ui/text/main.txt" is looked up as
    // "main.txt".
    std::string name, extension;
    platform::SplitPath(path, nullptr, nullptr, &name, &extension);
    std::unique_ptr<FileHandle> entry(catalog->FindEntry((name + extension).c_str()));
    if (!entry)
        return false;
    uint32_t size = 0;
    uint8_t* bytes = entry->ReadAll(nullptr, 0, &size);
    if (!bytes)
        return false;
    out.assign(bytes, bytes + size);
    std::free(bytes);
    return true;
}

}  // namespace

gbuiLocTable* gbuiLocTable::Create(const char* name, const char* path, CatalogArchive* catalog)
{
    // The unique_ptr deletes the table when Load fails; on success the caller owns it.
    std::unique_ptr<gbuiLocTable> table(new gbuiLocTable);
    table->SetName(name);
    table->m_index.Create(kBuckets);
    if (!table->Load(name, path, catalog))
        return nullptr;
    return table.release();
}

gbuiLocTable* gbuiLocTable::CreateFromMemory(const char* name, const uint8_t* bytes, size_t size)
{
    auto* table = new gbuiLocTable;
    table->SetName(name);
    table->m_index.Create(kBuckets);
    // Null bytes still give a table, one without rows, where Create gives null for an unreadable
    // source.
    if (bytes)
        table->Parse(bytes, size);
    return table;
}

gbuiLocTable::~gbuiLocTable() = default;

bool gbuiLocTable::Load(const char* name, const char* path, CatalogArchive* catalog)
{
    std::vector<uint8_t> bytes;
    if (!ReadDataFile(name, bytes) && !ReadDataFile(path, bytes) && !ReadCatalogEntry(catalog, path, bytes))
        return false;
    Parse(bytes.data(), bytes.size());
    return true;
}

bool gbuiLocTable::Reload(const char* name, const char* path, CatalogArchive* catalog)
{
    // Old ids must not survive a reload, but m_texts is left alone because callers may still hold
    // pointers from GetText. If Load then fails, the index stays empty.
    m_index = StringHashTable();
    m_index.Create(kBuckets);
    return Load(name, path, catalog);
}

void gbuiLocTable::Parse(const uint8_t* bytes, size_t size)
{
    const size_t units = size / 2;
    auto unit = [bytes](size_t i) { return char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8)); };
    size_t pos = 0;
    while (pos < units && unit(pos) != kLineFeed)
        ++pos;
    ++pos;  // past the first line's LF
    while (pos < units) {
        std::string id;
        while (pos < units && unit(pos) != kTab)
            id.push_back(char(unit(pos++) & 0xFF));
        ++pos;  // the TAB
        // When the data ends before a TAB, start and end both become units + 1, so the row gets an
        // empty text and nothing is read out of range.
        const size_t start = pos;
        while (pos < units && unit(pos) != kLineFeed)
            ++pos;
        size_t end = pos;
        ++pos;  // the LF
        // Only the line end is dropped, and only what is there of it.
        if (end > start && end <= units && unit(end - 1) == kReturn)
            --end;
        const size_t length = end > start ? end - start : 0;
        auto text = std::make_unique<char16_t[]>(length + 1);
        for (size_t i = 0; i < length; ++i)
            text[i] = unit(start + i);
        text[length] = 0;
        // Moving the unique_ptr leaves the buffer where it is, so the indexed pointer stays valid
        // even when m_texts grows.
        m_index.Insert(id.c_str(), text.get());
        m_texts.push_back(std::move(text));
    }
}

const char16_t* gbuiLocTable::GetText(const char* id) const
{
    const auto* text = static_cast<const char16_t*>(m_index.Find(id));
    return text ? text : u"";
}

// --- Couple

GBUILocCouple::~GBUILocCouple() { ReleaseTable(); }

void GBUILocCouple::ReleaseTable()
{
    // Without the library there is no manager to give the table back to, and the pointer is simply
    // dropped.
    if (m_pTable && gbuiLib::Exists())
        gbuiLib::Get()->GetLocTableManager()->ReleaseTable(m_pTable->GetFileName().c_str());
    m_pTable = nullptr;
    m_tableName.clear();
}

void GBUILocCouple::SetTableByName(const char* name)
{
    ReleaseTable();
    if (name && *name) {
        m_pTable = gbuiLib::Get()->GetLocTableManager()->GetTable(name);
        m_tableName = name;
    }
}

void GBUILocCouple::SetTable(const gbuiLocTable* table)
{
    // The name is copied first, since giving back this couple's use may destroy the table the
    // argument points to.
    const std::string name = table ? table->GetFileName() : std::string();
    ReleaseTable();
    if (table)
        m_pTable = gbuiLib::Get()->GetLocTableManager()->FindTable(name.c_str());
}

const char16_t* GBUILocCouple::GetText() const { return m_pTable ? m_pTable->GetText(m_id.c_str()) : u""; }

bool GBUILocCouple::operator==(const GBUILocCouple& other) const
{
    return m_id == other.m_id && m_pTable == other.m_pTable;
}

bool GBUILocCouple::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    // A live table's own name wins; m_tableName lets a couple whose table failed to load still
    // save its reference.
    std::string fileName = !ar.IsStoring() ? std::string() : m_pTable ? m_pTable->GetFileName() : m_tableName;
    std::string id = ar.IsStoring() ? m_id : std::string();
    SerializeString(ar, &fileName, "filename");
    if (ar.IsLoading() && ar.IsOk() && !fileName.empty()) {
        // The table is loaded in the middle of this record; the keeper's scope closes before
        // idString is read.
        gbuiKeepStreamPosition keep(&ar);
        SetTableByName(fileName.c_str());
    }
    SerializeString(ar, &id, "idString");
    if (ar.IsLoading() && ar.IsOk() && !id.empty())
        SetId(id.c_str());
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}
