// Localised string tables: the texts the user interface shows, keyed by an
// identifier ("UI_LOADSCREEN_MSG1"), one text per language index.
//
// The game fills its one table from "Strings.txt" (a header line, then lines
// of identifier '|' text; "<CR>" stands for a line break) and reads texts
// with language -2, the table's current language.
//
// Lookups never fail, but a lookup that misses inserts the identifier (with
// a default entry) or grows the entry's language list, so a table guards its
// entries with a lock: the loading thread looks texts up while the main
// thread does.
#pragma once

#include <cstdint>
#include <mutex>
#include <string_view>

#include "ZQSerialize.h"
#include "ZQString.h"
#include "ZqSerialContainers.h"

class CsvTable;

// One text in one language.
class ZqStringLangPair : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(ZqStringLangPair)

public:
    ZqStringLangPair() { ZqStringLangPair::Reset(); }
    ZqStringLangPair(const ZqStringLangPair& other) = default;
    ZqStringLangPair& operator=(const ZqStringLangPair& other) = default;

    virtual void Reset();
    void SetText(const ZqStringAllocBase& text) { m_text = text; }

    // version, text (string form), language (long)
    static constexpr int64_t kMinArchiveBytes = 2 + zq_detail::kMinStringArchiveBytes + 4;

    ZqString m_text;
    int32_t m_Lang = 0;
};

// Every text of one identifier.
class ZqStringTableEntry : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(ZqStringTableEntry)

public:
    // Language indexes at or above this yield no text and grow nothing.
    static constexpr int32_t kMaxLanguages = 4096;

    ZqStringTableEntry() { ZqStringTableEntry::Reset(); }
    ZqStringTableEntry(const ZqStringTableEntry& other) = default;
    ZqStringTableEntry& operator=(const ZqStringTableEntry& other) = default;

    // Empty id, filter mask 0, font and sound -1, one empty text.
    virtual void Reset();
    // Grows the language list to hold `language`; invalid indexes (negative
    // or kMaxLanguages and above) change nothing.
    void EnsureLanguage(int32_t language);
    // The text of `language` (grown first); a shared empty text for an
    // invalid index.
    const ZqString& GetText(int32_t language);
    // Sets the text of `language` (grown first) and marks the pair with it.
    void SetText(int32_t language, const ZqStringAllocBase& text);
    // Language 0's text becomes cell 1 of the row. Always true.
    bool SetFromCsvRow(const CsvTable& table, int row);

    int32_t GetLanguageCount() const { return m_texts.GetCount(); }
    static bool IsValidLanguage(int32_t language) { return language >= 0 && language < kMaxLanguages; }

    // version, id, mask, font, sound, text array header
    static constexpr int64_t kMinArchiveBytes =
        2 + zq_detail::kMinStringArchiveBytes + 4 + 4 + 4 + zq_detail::kMinContainerArchiveBytes;

    ZqString m_id;
    uint32_t m_dwFilterMask = 0;  // kept and saved; nothing reads it
    int32_t m_fontID = -1;        // kept and saved; nothing reads it
    int32_t m_soundID = -1;       // kept and saved; nothing reads it
    ZqSerialVector<ZqStringLangPair> m_texts;  // element i holds language i
};

// The entries of one table.
class ZqStringTable : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(ZqStringTable)

public:
    // Language index that stands for the table's current language.
    static constexpr int32_t kCurrentLanguage = -2;
    // m_dwFlags bit: a lookup of an empty text answers the not-found text.
    static constexpr uint32_t kReportMissing = 1;

    ZqStringTable() { ZqStringTable::Reset(); }
    // A copy starts with m_dwFlags 0.
    ZqStringTable(const ZqStringTable& other);
    // Copies language, texts and entries; the target keeps its m_dwFlags.
    ZqStringTable& operator=(const ZqStringTable& other);

    // Language 0, both texts empty, no entries, m_dwFlags 0.
    virtual void Reset();

    // Reads a CSV file (separator `separator`, quote '"') into language 0.
    // False, with the table unchanged, when the file cannot be read.
    bool LoadCsvFile(const ZqStringAllocBase& path, char separator);
    // Adds rows 1, 2, ... of a loaded table (identifier in cell 0, text in
    // cell 1) up to the first row with an empty identifier. Always true.
    bool AddCsvRows(const CsvTable& table);

    // The text of `id` in `language` (-2: m_Lang). With kReportMissing set,
    // an empty text answers "<id> Not Found in string table" from a string
    // that the calling thread's next miss rewrites. Inserts a missing
    // identifier or language; a negative language other than -2 (or one of
    // kMaxLanguages and above) answers an empty text and inserts nothing.
    // The reference stays valid until the entry's language list grows or
    // the table is reset, assigned or read; GetStringCopy has no such limit.
    const ZqString& GetString(const ZqStringAllocBase& id, int32_t language);
    // GetString copied under the table's lock, safe to call from any thread.
    ZqString GetStringCopy(const ZqStringAllocBase& id, int32_t language);
    // The entry under `id`, inserted with a default entry when absent. The
    // lock does not cover changes made through the answer: fill a table
    // before other threads read it.
    ZqStringTableEntry& GetEntry(const ZqStringAllocBase& id);
    // The entry under `id` or null; inserts nothing.
    const ZqStringTableEntry* FindEntry(std::string_view id) const;
    int32_t GetEntryCount() const;

    static constexpr int64_t kMinArchiveBytes =
        2 + 4 + 2 * zq_detail::kMinStringArchiveBytes + zq_detail::kMinContainerArchiveBytes;

    int32_t m_Lang = 0;
    ZqString m_text1;  // saved and copied with the table; nothing else uses them
    ZqString m_text2;
    uint32_t m_dwFlags = 0;  // not saved
    ZqSerialStringMap<ZqStringTableEntry> m_entries;

private:
    ZqStringTableEntry& GetEntryLocked(std::string_view id);
    const ZqString& GetStringLocked(const ZqStringAllocBase& id, int32_t language);

    mutable std::mutex m_lock;  // guards the members above
};

// A set of tables keyed by text.
class ZqStringTableMgr : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(ZqStringTableMgr)

public:
    ZqStringTableMgr() { ZqStringTableMgr::Reset(); }
    ZqStringTableMgr(const ZqStringTableMgr& other) = default;
    ZqStringTableMgr& operator=(const ZqStringTableMgr& other) = default;

    // Removes every table.
    virtual void Reset();

    ZqSerialStringMap<ZqStringTable> m_tables;
};
