// Localised string tables: loading, misses, languages, copies and the saved form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/TestPaths.h"
#include "ArchiveTestUtil.h"
#include "CsvTable.h"
#include "GameStrings.h"
#include "ZQArchive.h"
#include "ZqStringTable.h"

namespace {

const std::string kStringsFile = std::string(VLTR_TEST_DATA) + "/strings/Strings.txt";

// Looks like a plain read but may change the table: a miss inserts an entry, and a valid language
// beyond the loaded ones grows it. That is why the table is taken by non-const reference.
std::string Lookup(ZqStringTable& t, const char* id, int32_t language = ZqStringTable::kCurrentLanguage)
{
    return t.GetString(ZqString(id), language).ToStdString();
}

// The marker a table answers when kReportMissing is set and the text is absent or empty.
std::string NotFound(const char* id) { return std::string("<") + id + "> Not Found in string table"; }

ZqStringTable LoadedTable()
{
    // The check on loading is an EXPECT because the fatal ASSERT forms need a function returning
    // void. Whether the return copies the table is up to the compiler, so a test that depends on
    // the flag sets it again on its own table.
    ZqStringTable t;
    t.m_dwFlags |= ZqStringTable::kReportMissing;
    EXPECT_TRUE(t.LoadCsvFile(ZqString(kStringsFile.c_str()), '|'));
    return t;
}

}  // namespace

TEST(ZqStringTable, LoadsStringsFile)
{
    ZqStringTable t = LoadedTable();
    t.m_dwFlags |= ZqStringTable::kReportMissing;  // copies start without flags
    // Rows up to the empty line; UI_OK comes twice.
    EXPECT_EQ(t.GetEntryCount(), 8);
    EXPECT_EQ(Lookup(t, "UI_OK"), "Okay");  // the later row wins
    EXPECT_EQ(Lookup(t, "UI_CANCEL"), "Cancel");
    EXPECT_EQ(Lookup(t, "UI_MULTI"), "Line one\nLine two");
    EXPECT_EQ(Lookup(t, "UI_COMMA"), "Red, green, blue");
    // The '|' inside this text is also the file's separator, so it must not have split the row.
    EXPECT_EQ(Lookup(t, "UI_QUOTED"), "He said yes|no and \"maybe\"");
    EXPECT_EQ(Lookup(t, "UI_EXTRA"), "first");
    EXPECT_EQ(Lookup(t, "UI_Ok"), "lower case");  // identifiers keep their case
    EXPECT_EQ(Lookup(t, "UI_OK", 0), "Okay");

    // A line without a separator: an identifier with an empty text.
    const ZqStringTableEntry* noBar = t.FindEntry("UI_NOBAR");
    ASSERT_NE(noBar, nullptr);
    EXPECT_EQ(noBar->m_id.ToStdString(), "UI_NOBAR");
    // The entry exists, but its empty text is reported like a missing identifier.
    EXPECT_EQ(Lookup(t, "UI_NOBAR"), NotFound("UI_NOBAR"));

    // The empty line ends the table.
    EXPECT_EQ(t.FindEntry("UI_AFTER_GAP"), nullptr);
    EXPECT_EQ(t.FindEntry("ID"), nullptr);  // the header row is skipped

    // A missing file changes nothing; rows add to what is there.
    EXPECT_FALSE(t.LoadCsvFile(ZqString("no_such_Strings.txt"), '|'));
    EXPECT_EQ(t.GetEntryCount(), 8);
    // The first row is again taken as a header. UI_CANCEL replaces an existing text and UI_NEW
    // adds an entry, so the count goes from 8 to 9.
    CsvTable more;
    more.m_cSeparator = '|';
    more.Parse("ID|Text\nUI_CANCEL|Abort\nUI_NEW|New");
    EXPECT_TRUE(t.AddCsvRows(more));
    EXPECT_EQ(t.GetEntryCount(), 9);
    EXPECT_EQ(Lookup(t, "UI_CANCEL"), "Abort");
    EXPECT_EQ(Lookup(t, "UI_OK"), "Okay");
}

TEST(ZqStringTable, MissesInsertAndAnswerTheMarker)
{
    ZqStringTable t = LoadedTable();
    t.m_dwFlags |= ZqStringTable::kReportMissing;
    const int before = t.GetEntryCount();

    // The language -2 is accepted, while -1 and -3 are refused in the next test, so a check cannot
    // simply turn away every negative number.
    const ZqString& miss = t.GetString(ZqString("UI_MISSING"), -2);
    EXPECT_EQ(miss.ToStdString(), "<UI_MISSING> Not Found in string table");
    EXPECT_EQ(t.GetEntryCount(), before + 1);
    const ZqStringTableEntry* inserted = t.FindEntry("UI_MISSING");
    ASSERT_NE(inserted, nullptr);
    EXPECT_TRUE(inserted->m_id.IsEmpty());  // a lookup leaves the id empty
    // Checked with an ASSERT because the next line indexes the array.
    ASSERT_EQ(inserted->GetLanguageCount(), 1);
    EXPECT_TRUE(inserted->m_texts[0].m_text.IsEmpty());

    // A language beyond the loaded one grows the entry to index + 1.
    EXPECT_EQ(Lookup(t, "UI_OK", 3), NotFound("UI_OK"));
    EXPECT_EQ(t.FindEntry("UI_OK")->GetLanguageCount(), 4);
    EXPECT_EQ(Lookup(t, "UI_OK"), "Okay");

    // Without the flag a miss answers an empty text instead of the marker, but the entry is
    // inserted all the same.
    t.m_dwFlags = 0;
    EXPECT_EQ(Lookup(t, "UI_OTHER"), "");
    EXPECT_NE(t.FindEntry("UI_OTHER"), nullptr);
    EXPECT_EQ(Lookup(t, "UI_CANCEL", 2), "");

    // The current language comes from m_Lang.
    t.GetEntry(ZqString("UI_OK")).SetText(3, ZqString("D'accord"));
    // Lookups that name no language now read slot 3, filled just above, instead of slot 0.
    t.m_Lang = 3;
    EXPECT_EQ(Lookup(t, "UI_OK"), "D'accord");
}

TEST(ZqStringTable, InvalidLanguagesYieldNothingAndGrowNothing)
{
    ZqStringTable t = LoadedTable();
    // Runs with and without reporting: an invalid language gives an empty text, not the marker,
    // even when the flag is set.
    for (uint32_t flags : {0u, ZqStringTable::kReportMissing}) {
        t.m_dwFlags = flags;
        const int before = t.GetEntryCount();
        // kMaxLanguages itself is the first value refused at the upper end. INT32_MAX must be
        // caught before growing to index + 1, which would overflow.
        for (int32_t language : {-1, -3, INT32_MIN, ZqStringTableEntry::kMaxLanguages, INT32_MAX}) {
            EXPECT_EQ(Lookup(t, "UI_OK", language), "") << language;
            EXPECT_EQ(Lookup(t, "UI_UNKNOWN", language), "") << language;
        }
        // m_Lang may come from a file.
        t.m_Lang = -7;
        EXPECT_EQ(Lookup(t, "UI_OK"), "");
        // The check has to cover the language taken from m_Lang as well as the one passed in.
        t.m_Lang = INT32_MAX;
        EXPECT_EQ(Lookup(t, "UI_OK"), "");
        t.m_Lang = 0;
        // The language is judged before anything is inserted or grown, so neither the table nor
        // the entry for UI_OK has changed.
        EXPECT_EQ(t.GetEntryCount(), before);
        EXPECT_EQ(t.FindEntry("UI_UNKNOWN"), nullptr);
        EXPECT_EQ(t.FindEntry("UI_OK")->GetLanguageCount(), 1);
    }

    // The entry makes the same checks itself: writing or growing with a negative index does
    // nothing, and reading gives an empty text.
    ZqStringTableEntry e;
    e.SetText(-1, ZqString("x"));
    e.EnsureLanguage(-5);
    EXPECT_TRUE(e.GetText(-1).IsEmpty());
    EXPECT_EQ(e.GetLanguageCount(), 1);
}

TEST(ZqStringTable, EntriesAndVectors)
{
    ZqStringTableEntry e;
    EXPECT_EQ(e.GetLanguageCount(), 1);
    EXPECT_TRUE(e.GetText(0).IsEmpty());
    EXPECT_EQ(e.m_fontID, -1);
    EXPECT_EQ(e.m_soundID, -1);
    EXPECT_EQ(e.m_dwFilterMask, 0u);

    // Writing to slot 2 grows the array from one pair to three. The written pair records its own
    // language, but slot 1 keeps m_Lang 0, so the index, not m_Lang, tells which language a slot
    // belongs to.
    e.SetText(2, ZqString("two"));
    EXPECT_EQ(e.GetLanguageCount(), 3);
    EXPECT_EQ(e.m_texts[2].m_Lang, 2);
    EXPECT_EQ(e.m_texts[1].m_Lang, 0);  // grown pairs are default
    // The copy has its own texts: resetting the source takes it back to one empty pair and leaves
    // the copy as it was.
    ZqStringTableEntry copy(e);
    e.Reset();
    EXPECT_EQ(e.GetLanguageCount(), 1);
    EXPECT_TRUE(e.GetText(0).IsEmpty());
    EXPECT_EQ(copy.GetText(2).ToStdString(), "two");

    ZqSerialVector<ZqStringLangPair> v;
    // A new vector already holds one default element, so the appended one is the second, and Clear
    // goes back to one element rather than none.
    EXPECT_EQ(v.GetCount(), 1);
    v.AppendNew().SetText(ZqString("a"));
    EXPECT_EQ(v.GetCount(), 2);
    v.Clear();
    EXPECT_EQ(v.GetCount(), 1);

    // Read with "num" 0, an array holds no element.
    ZqSerialVector<ZqStringLangPair> none;
    // Resize(0) brings the vector to no elements, which Clear does not.
    none.Resize(0);
    const auto bytes = StoreBytes([&](ZQArchive& ar) { none.Serialize(ar); }, "vector0.bin");
    // Two bytes of version 1, then a four-byte count of 0.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 0, 0, 0, 0, 0}));
    LoadFixture f(bytes, "vector0-load.bin");
    ZqSerialVector<ZqStringLangPair> read;
    EXPECT_TRUE(read.Serialize(f.ar));
    // The default element the vector started with has to go when the stored count is 0.
    EXPECT_EQ(read.GetCount(), 0);
}

TEST(ZqStringTable, CopiesKeepOrSkipFlags)
{
    ZqStringTable a = LoadedTable();
    a.m_dwFlags = ZqStringTable::kReportMissing;
    a.m_Lang = 2;
    a.m_text1 = "one";
    ZqStringTable copied(a);
    // The copy takes language, texts and entries but starts with its flags at 0.
    EXPECT_EQ(copied.m_dwFlags, 0u);
    EXPECT_EQ(copied.m_Lang, 2);
    EXPECT_EQ(copied.m_text1.ToStdString(), "one");
    EXPECT_EQ(copied.GetEntryCount(), a.GetEntryCount());

    ZqStringTable target;
    // Set to 0 beforehand, so a 0 after the assignment shows that the flag set in the source was
    // not taken over.
    target.m_dwFlags = 0;
    // Asking for an unknown entry creates it. Its absence later shows that assignment replaces the
    // entries instead of merging them.
    target.GetEntry(ZqString("GONE"));
    target = a;
    EXPECT_EQ(target.m_dwFlags, 0u);
    EXPECT_EQ(target.FindEntry("GONE"), nullptr);
    // Language 0 is given outright because the source has m_Lang 2, for which no text was loaded.
    EXPECT_EQ(Lookup(target, "UI_CANCEL", 0), "Cancel");

    a.Reset();
    EXPECT_EQ(a.GetEntryCount(), 0);
    EXPECT_EQ(a.m_dwFlags, 0u);
    EXPECT_EQ(a.m_Lang, 0);
    EXPECT_TRUE(a.m_text1.IsEmpty());
}

TEST(ZqStringTable, RoundTripsThroughTheArchive)
{
    ZqStringTable t = LoadedTable();
    t.m_dwFlags = ZqStringTable::kReportMissing;
    t.m_Lang = 1;
    t.m_text1 = "first text";
    t.m_text2 = "second";
    ZqStringTableEntry& ok = t.GetEntry(ZqString("UI_OK"));
    // The values exercise the full width of the fields: a mask with its top bit set and a negative
    // sound number.
    ok.m_dwFilterMask = 0x80000005u;
    ok.m_fontID = 12;
    ok.m_soundID = -3;
    // Leaves slot 1 as an empty pair between two filled ones, which must also survive saving.
    ok.SetText(2, ZqString("zwei"));

    ZqStringTableMgr mgr;
    // Stores a copy, so the flags are already dropped before anything is written; the second table
    // exists just by being named.
    mgr.m_tables["game"] = t;
    mgr.m_tables["empty"];
    ZqStringTableMgr* top = &mgr;
    const auto bytes = StoreBytes([&](ZQArchive& ar) { SerializePointer(ar, &top, "top"); }, "strings.bin");

    LoadFixture f(bytes, "strings-load.bin");
    ZqStringTableMgr* loaded = nullptr;
    // The loaded manager is a new object owned by the test and deleted at the end.
    ASSERT_TRUE(SerializePointer(f.ar, &loaded, "top"));
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(f.ar.IsOk()) << f.ar.GetError();
    ASSERT_EQ(loaded->m_tables.GetCount(), 2);
    const ZqStringTable* back = loaded->m_tables.Find("game");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_dwFlags, 0u);
    EXPECT_EQ(back->m_Lang, 1);
    EXPECT_EQ(back->m_text1.ToStdString(), "first text");
    EXPECT_EQ(back->m_text2.ToStdString(), "second");
    ASSERT_EQ(back->GetEntryCount(), t.GetEntryCount());
    // With equal counts already checked, finding each key of the source also proves that the
    // loaded table has no extra ones.
    for (const auto& [key, entry] : t.m_entries) {
        const ZqStringTableEntry* other = back->FindEntry(key.View());
        ASSERT_NE(other, nullptr) << key.CStr();
        EXPECT_EQ(other->m_id.ToStdString(), entry.m_id.ToStdString());
        EXPECT_EQ(other->m_dwFilterMask, entry.m_dwFilterMask);
        EXPECT_EQ(other->m_fontID, entry.m_fontID);
        EXPECT_EQ(other->m_soundID, entry.m_soundID);
        ASSERT_EQ(other->GetLanguageCount(), entry.GetLanguageCount()) << key.CStr();
        for (int32_t i = 0; i < entry.GetLanguageCount(); ++i) {
            EXPECT_EQ(other->m_texts[i].m_text.ToStdString(), entry.m_texts[i].m_text.ToStdString());
            EXPECT_EQ(other->m_texts[i].m_Lang, entry.m_texts[i].m_Lang);
        }
    }
    EXPECT_EQ(back->FindEntry("UI_OK")->m_texts[2].m_text.ToStdString(), "zwei");

    // Written again, the bytes are the same.
    const auto again = StoreBytes([&](ZQArchive& ar) { SerializePointer(ar, &loaded, "top"); }, "strings2.bin");
    EXPECT_EQ(again, bytes);
    delete loaded;
}

TEST(ZqStringTable, HostileArchivesFailCleanly)
{
    // The first of two pairs under the same key stays.
    auto entryWith = [](const char* text) {
        ZqStringTableEntry e;
        e.SetText(0, ZqString(text));
        return e;
    };
    // The pairs are written by hand because a map could not hold the key "K" twice. The layout is
    // the map's own: version, count, then key and entry in turn.
    const auto twice = StoreBytes(
        [&](ZQArchive& ar) {
            int16_t version = 1;
            int32_t num = 2;
            SerializeShort(ar, &version, "m_versionNum");
            SerializeInt(ar, &num, "num");
            for (const char* text : {"first", "second"}) {
                ZqString key("K");
                ZqStringTableEntry e = entryWith(text);
                key.Serialize(ar);
                e.Serialize(ar);
            }
        },
        "twice.bin");
    {
        LoadFixture f(twice, "twice-load.bin");
        ZqSerialStringMap<ZqStringTableEntry> m;
        EXPECT_TRUE(m.Serialize(f.ar));
        // The repeated pair is read and dropped, so fewer elements than the stored count is not an
        // error. This is the reverse of loading rows, where the later one wins.
        ASSERT_EQ(m.GetCount(), 1);
        EXPECT_EQ(m.Find("K")->m_texts[0].m_text.ToStdString(), "first");
    }

    // An empty table: version, m_Lang, two null strings, then the map's
    // version and "num" at offset 24.
    ZqStringTable empty;
    const auto bytes = StoreBytes([&](ZQArchive& ar) { empty.Serialize(ar); }, "empty-table.bin");
    // 2 for the version, 4 for m_Lang, 8 for each null string and 2 for the map's version make 24;
    // the count adds 4.
    ASSERT_EQ(bytes.size(), 28u);
    // No entries follow the count, so any number but 0 claims too much. 0x80000000 is negative
    // when read as a signed integer, 0x7FFFFFFF is the largest positive one, and 1 is the smallest
    // false claim.
    for (uint32_t num : {0x7FFFFFFFu, 0x80000000u, 1u, 100u}) {
        auto bad = bytes;
        std::memcpy(bad.data() + 24, &num, 4);
        LoadFixture f(bad, "bad-table.bin");
        ZqStringTable t;
        EXPECT_FALSE(t.Serialize(f.ar)) << num;
        EXPECT_FALSE(f.ar.IsOk()) << num;
    }

    // An entry whose text array claims more pairs than the bytes hold.
    ZqStringTableEntry entry = entryWith("abc");
    auto entryBytes = StoreBytes([&](ZQArchive& ar) { entry.Serialize(ar); }, "entry.bin");
    // version 2, id 8, mask 4, font 4, sound 4, array version 2: "num" at 24
    const uint32_t huge = 0x10000000u;
    // Claims 268,435,456 pairs where one is stored, so the read has to fail instead of relying on
    // the count.
    std::memcpy(entryBytes.data() + 24, &huge, 4);
    LoadFixture f(entryBytes, "bad-entry.bin");
    ZqStringTableEntry read;
    EXPECT_FALSE(read.Serialize(f.ar));
    EXPECT_FALSE(f.ar.IsOk());

    // Every cut of a good table fails without a crash.
    ZqStringTable good = LoadedTable();
    const auto goodBytes = StoreBytes([&](ZQArchive& ar) { good.Serialize(ar); }, "good-table.bin");
    // Starts with no bytes at all and moves on in steps of 7, so the cuts fall at varying places
    // within the fields. The full length is left out, since that would load.
    for (size_t cut = 0; cut < goodBytes.size(); cut += 7) {
        LoadFixture g(std::vector<uint8_t>(goodBytes.begin(), goodBytes.begin() + long(cut)), "cut-table.bin");
        ZqStringTable t;
        EXPECT_FALSE(t.Serialize(g.ar)) << cut;
    }
}

TEST(GameStrings, LooksUpThroughTheApplicationsTable)
{
    GameStrings strings;
    // Without a table there is nothing to search, so a fixed text is returned instead of the
    // marker with the identifier.
    EXPECT_EQ(strings.GetLocalizedString("UI_OK").ToStdString(), "<No String Table>");

    // A failed load still leaves a table behind, so the answer changes from the fixed text to the
    // marker.
    EXPECT_FALSE(strings.Create("no_such_dir/Strings.txt"));
    ASSERT_NE(strings.GetTable(), nullptr);
    EXPECT_EQ(strings.GetLocalizedString("UI_OK").ToStdString(), NotFound("UI_OK"));

    EXPECT_TRUE(strings.Create(kStringsFile.c_str()));
    // The lookup before this second Create missed; the file's text must now be found in spite of
    // that.
    EXPECT_EQ(strings.GetLocalizedString("UI_OK").ToStdString(), "Okay");
    EXPECT_EQ(strings.GetLocalizedString(ZqString("UI_MULTI")).ToStdString(), "Line one\nLine two");
    EXPECT_EQ(strings.GetLocalizedString("UI_LOADSCREEN_MSG0").ToStdString(), NotFound("UI_LOADSCREEN_MSG0"));

    strings.Destroy();
    EXPECT_EQ(strings.GetTable(), nullptr);
    // Destroy returns the object to its first state, in which lookups still answer.
    EXPECT_EQ(strings.GetLocalizedString("UI_OK").ToStdString(), "<No String Table>");
}

