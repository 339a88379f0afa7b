// Localised string tables: entries, tables, the table manager, their saved
// form and reading them from CSV.
#include "ZqStringTable.h"

#include "CsvTable.h"
#include "ZQArchive.h"

// Each of these has only version 1.
ZQ_IMPLEMENT_SERIAL(ZqStringLangPair, ZQSerializeBase, 1)
ZQ_IMPLEMENT_SERIAL(ZqStringTableEntry, ZQSerializeBase, 1)
ZQ_IMPLEMENT_SERIAL(ZqStringTable, ZQSerializeBase, 1)
ZQ_IMPLEMENT_SERIAL(ZqStringTableMgr, ZQSerializeBase, 1)

namespace {

// One const object serves the whole process, so a lookup with an invalid language can answer by
// reference without a table entry behind it.
const ZqString& SharedEmptyText()
{
    static const ZqString empty;
    return empty;
}

// The not-found text of the calling thread: each miss on a thread rewrites
// only that thread's string, so a text another thread is still copying is
// never changed under it.
ZqString& NotFoundText()
{
    thread_local ZqString text;
    return text;
}

}  // namespace

// --- ZqStringLangPair ---------------------------------------------------------

void ZqStringLangPair::Reset()
{
    m_text = ZqString();
    m_Lang = 0;
}

bool ZqStringLangPair::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    // The order of these calls is the saved form, and kMinArchiveBytes adds up the same fields: 2
    // for the version, 8 for the text, 4 for the language, so 14. Change them together, since
    // CheckCount compares counts against that minimum.
    m_text.Serialize(ar);
    SerializeLong(ar, &m_Lang, "m_Lang");
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

// --- ZqStringTableEntry -------------------------------------------------------

void ZqStringTableEntry::Reset()
{
    m_id = ZqString();
    m_dwFilterMask = 0;
    m_fontID = -1;
    m_soundID = -1;
    m_texts.Clear();
}

void ZqStringTableEntry::EnsureLanguage(int32_t language)
{
    // The list only grows here. An entry with one text asked for language 3 is resized to 4 pairs,
    // and growing may move the pairs, which ends references to their texts.
    if (IsValidLanguage(language) && language >= m_texts.GetCount())
        m_texts.Resize(language + 1);
}

const ZqString& ZqStringTableEntry::GetText(int32_t language)
{
    if (!IsValidLanguage(language))
        return SharedEmptyText();
    EnsureLanguage(language);
    return m_texts[language].m_text;
}

void ZqStringTableEntry::SetText(int32_t language, const ZqStringAllocBase& text)
{
    if (!IsValidLanguage(language))
        return;
    EnsureLanguage(language);
    ZqStringLangPair& pair = m_texts[language];
    pair.SetText(text);
    // Pairs that growth alone created keep m_Lang 0, so lookups go by position: setting language 2
    // on a fresh entry leaves pairs 0 and 1 marked 0 and pair 2 marked 2.
    pair.m_Lang = language;
}

bool ZqStringTableEntry::SetFromCsvRow(const CsvTable& table, int row)
{
    SetText(0, table.GetRow(row).GetCellAt(1));
    return true;
}

bool ZqStringTableEntry::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    m_id.Serialize(ar);
    SerializeULong(ar, &m_dwFilterMask, "m_dwFilterMask");
    SerializeLong(ar, &m_fontID, "m_fontID");
    SerializeLong(ar, &m_soundID, "m_soundID");
    // Loading replaces the list, and a saved count of 0 leaves it empty until EnsureLanguage grows
    // it again.
    m_texts.Serialize(ar);
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

// --- ZqStringTable --------------------------------------------------------------

ZqStringTable::ZqStringTable(const ZqStringTable& other) : ZQSerializeBase(other)
{
    // Only the source is locked, as no other thread can hold the object under construction yet.
    std::lock_guard<std::mutex> lock(other.m_lock);
    m_Lang = other.m_Lang;
    m_text1 = other.m_text1;
    m_text2 = other.m_text2;
    m_dwFlags = 0;
    m_entries = other.m_entries;
}

ZqStringTable& ZqStringTable::operator=(const ZqStringTable& other)
{
    // Needed for more than speed: the lock below would otherwise take the same mutex twice.
    if (this == &other)
        return *this;
    // Takes both mutexes without deadlock, even when another thread assigns the same two tables
    // the other way round.
    std::scoped_lock lock(m_lock, other.m_lock);
    ZQSerializeBase::operator=(other);
    m_Lang = other.m_Lang;
    m_text1 = other.m_text1;
    m_text2 = other.m_text2;
    m_entries = other.m_entries;
    return *this;
}

void ZqStringTable::Reset()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_Lang = 0;
    m_text1 = ZqString();
    m_text2 = ZqString();
    m_entries.Clear();
    m_dwFlags = 0;
}

bool ZqStringTable::LoadCsvFile(const ZqStringAllocBase& path, char separator)
{
    CsvTable csv;
    csv.m_cSeparator = separator;
    if (!csv.LoadFile(path.CStr()))
        return false;
    // The lock is first taken in there, so lookups are not held up while the file is read.
    return AddCsvRows(csv);
}

bool ZqStringTable::AddCsvRows(const CsvTable& table)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Row 0 is the header; the first empty identifier ends the table.
    for (int row = 1;; ++row) {
        const ZqString& id = table.GetRow(row).GetCellAt(0);
        if (id.IsEmpty())
            break;
        // A repeated identifier gets the same entry back, so its last row gives the text, while
        // its other languages, font and sound stay.
        ZqStringTableEntry& entry = GetEntryLocked(id.View());
        entry.m_id = id;
        entry.SetFromCsvRow(table, row);
    }
    return true;
}

// The caller holds m_lock, which is not recursive, so code under the lock uses this and not
// GetEntry. Later insertions do not move the entry.
ZqStringTableEntry& ZqStringTable::GetEntryLocked(std::string_view id) { return m_entries[id]; }

ZqStringTableEntry& ZqStringTable::GetEntry(const ZqStringAllocBase& id)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return GetEntryLocked(id.View());
}

const ZqStringTableEntry* ZqStringTable::FindEntry(std::string_view id) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_entries.Find(id);
}

int32_t ZqStringTable::GetEntryCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_entries.GetCount();
}

const ZqString& ZqStringTable::GetStringLocked(const ZqStringAllocBase& id, int32_t language)
{
    if (language == kCurrentLanguage)
        language = m_Lang;
    // Any other negative index, or an absurd one (m_Lang may come from a
    // file), names no language: nothing to answer and nothing to grow.
    if (!ZqStringTableEntry::IsValidLanguage(language))
        return SharedEmptyText();
    ZqStringTableEntry& entry = GetEntryLocked(id.View());
    const ZqString& text = entry.GetText(language);
    // An entry that exists with an empty text counts as missing too. With m_Lang 1, looking up "X"
    // in language -2 inserts X, grows it to two texts and answers "<X> Not Found in string table";
    // the entry itself stays empty.
    if ((m_dwFlags & kReportMissing) && text.IsEmpty()) {
        ZqString& missing = NotFoundText();
        missing.Format("<%s> Not Found in string table", id);
        return missing;
    }
    return text;
}

const ZqString& ZqStringTable::GetString(const ZqStringAllocBase& id, int32_t language)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return GetStringLocked(id, language);
}

ZqString ZqStringTable::GetStringCopy(const ZqStringAllocBase& id, int32_t language)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The returned copy is made before the lock is released.
    return GetStringLocked(id, language);
}

bool ZqStringTable::Serialize(ZQArchive& ar)
{
    std::lock_guard<std::mutex> lock(m_lock);
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeLong(ar, &m_Lang, "m_Lang");
    m_text1.Serialize(ar);
    m_text2.Serialize(ar);
    m_entries.Serialize(ar);
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

// --- ZqStringTableMgr -----------------------------------------------------------

void ZqStringTableMgr::Reset() { m_tables.Clear(); }

bool ZqStringTableMgr::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    // Each table locks only itself while it is saved or read; m_tables has no lock, so callers
    // keep other threads from changing it meanwhile.
    m_tables.Serialize(ar);
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}
