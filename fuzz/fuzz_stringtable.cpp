// Fills a string table from arbitrary bytes, both ways a table is loaded:
// as a "Strings.txt" file and as an archive holding saved tables.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "CsvTable.h"
#include "FileHandle.h"
#include "FuzzUtil.h"
#include "ZQArchive.h"
#include "ZQStream.h"
#include "ZqStringTable.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

void FromCsv(const uint8_t* data, size_t size)
{
    CsvTable csv;
    csv.m_cSeparator = '|';
    csv.Parse(reinterpret_cast<const char*>(data), size);
    ZqStringTable table;
    table.m_dwFlags = ZqStringTable::kReportMissing;
    Check(table.AddCsvRows(csv));
    // Row 0 is skipped, and stopping after row 255 bounds the lookups made for one input.
    for (int r = 1; r < csv.GetRowCount() && r < 256; ++r) {
        const ZqString& id = csv.GetRow(r).GetCellAt(0);
        const ZqString& text = table.GetString(id, ZqStringTable::kCurrentLanguage);
        // Each id tried must give some text in the current language, even when its cells are blank
        // or the id comes again in a later row.
        Check(!text.IsEmpty());
        // r % 4 stays within 0 to 3 and -1 - r is below zero throughout: row 5 asks for languages
        // 1 and -6. The results are dropped, since only surviving the lookup counts.
        table.GetString(id, r % 4);
        table.GetString(id, -1 - r);
    }
    table.GetStringCopy(ZqString("UI_FUZZ_MISSING"), ZqStringTable::kCurrentLanguage);
}

void FromArchive(const uint8_t* data, size_t size)
{
    const int fd = MemoryFile(data, size);
    if (fd < 0)
        return;
    FileHandle handle(0, fd, 0, static_cast<uint32_t>(size), nullptr, nullptr);
    {
        // A bare table, as a member of another object reads it.
        ZQMemoryStream stream;
        stream.Attach(&handle, ZQSTREAM_BINARY, ZQSTREAM_READ);
        ZQArchive ar(ZQAR_LOADING, &stream, ZQAR_BINARY);
        ZqStringTable table;
        if (table.Serialize(ar)) {
            table.m_dwFlags = ZqStringTable::kReportMissing;
            for (const auto& [key, entry] : table.m_entries)
                Check(entry.GetLanguageCount() >= 0);
            table.GetString(ZqString("UI_FUZZ_MISSING"), ZqStringTable::kCurrentLanguage);
            ZqStringTable copy(table);
            Check(copy.GetEntryCount() == table.GetEntryCount());
        }
    }
    // The first pass leaves the shared handle wherever its reading stopped, so it is rewound for
    // the second pass to see the same bytes from the start.
    handle.Seek(0);
    {
        // A manager by object record, created by class name.
        ZQMemoryStream stream;
        stream.Attach(&handle, ZQSTREAM_BINARY, ZQSTREAM_READ);
        ZQArchive ar(ZQAR_LOADING, &stream, ZQAR_BINARY);
        ar.SetMaxDepth(500);
        ZqStringTableMgr* mgr = nullptr;
        SerializePointer(ar, &mgr, "top");
        // Should the load map list one object under several ids, the set holds its pointer once,
        // so it is not deleted twice.
        std::set<ZQSerializeBase*> created;
        for (const auto& [id, obj] : ar.LoadMap())
            if (obj)
                created.insert(obj);
        for (ZQSerializeBase* obj : created)
            delete obj;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs of up to 65536 bytes run, which also keeps the casts of the size to 32 bits lossless.
    if (size > (1u << 16))
        return 0;
    FromCsv(data, size);
    FromArchive(data, size);
    return 0;
}
