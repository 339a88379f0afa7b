// Localisation tables: UTF-16 files of id TAB text rows, indexed by id, owned
// and shared by the library's table manager; and the couple (a table and an
// id) through which controls and text drawables name a text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "StringHashTable.h"
#include "ZQSerialize.h"

class CatalogArchive;

class gbuiLocTable {
public:
    static constexpr uint32_t kBuckets = 255;

    // Null when the file cannot be read any of the three ways.
    static gbuiLocTable* Create(const char* name, const char* path, CatalogArchive* catalog = nullptr);
    // A table over bytes already in memory.
    static gbuiLocTable* CreateFromMemory(const char* name, const uint8_t* bytes, size_t size);
    ~gbuiLocTable();
    gbuiLocTable(const gbuiLocTable&) = delete;
    gbuiLocTable& operator=(const gbuiLocTable&) = delete;

    // The name as a file, then the path, then the path's file name in the
    // catalog. Texts of an earlier load stay until the table goes.
    bool Load(const char* name, const char* path, CatalogArchive* catalog = nullptr);
    bool Reload(const char* name, const char* path, CatalogArchive* catalog = nullptr);
    // The first row's text for the id; the empty text for an unknown id.
    // The text belongs to the table.
    const char16_t* GetText(const char* id) const;

    void SetName(const char* name) { m_name = name ? name : ""; }
    const std::string& GetFileName() const { return m_name; }

    // Rows of UTF-16 little-endian bytes: the first line is skipped; each
    // row is an id, a TAB and a text up to LF (a CR before it dropped). An
    // odd last byte is ignored.
    void Parse(const uint8_t* bytes, size_t size);

private:
    gbuiLocTable() = default;

    std::string m_name;
    StringHashTable m_index;
    std::vector<std::unique_ptr<char16_t[]>> m_texts;
};

class GBUILocCouple : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(GBUILocCouple)
public:
    GBUILocCouple() = default;
    // Gives the table back to the manager.
    ~GBUILocCouple() override;
    GBUILocCouple(const GBUILocCouple&) = delete;
    GBUILocCouple& operator=(const GBUILocCouple&) = delete;

    virtual bool operator==(const GBUILocCouple& other) const;
    virtual bool operator!=(const GBUILocCouple& other) const { return !(*this == other); }

    // Through the library's table manager, which loads it on first use.
    void SetTableByName(const char* name);
    // The manager's table of that file name (one more use), or none.
    void SetTable(const gbuiLocTable* table);
    void SetId(const char* id) { m_id = id ? id : ""; }
    gbuiLocTable* GetTable() const { return m_pTable; }
    const std::string& GetId() const { return m_id; }
    // The table's text for the id; the empty text without a table.
    const char16_t* GetText() const;

private:
    void ReleaseTable();

    gbuiLocTable* m_pTable = nullptr;
    // The name given, kept when that table could not be loaded.
    std::string m_tableName;
    std::string m_id;
};
