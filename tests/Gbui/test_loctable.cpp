// The string hash table, localisation tables read from UTF-16 files, and
// the couples that name a table's text.
#include <gtest/gtest.h>

#include <cstring>

#include "../ZqLibs/ZQMisc/ArchiveTestUtil.h"
#include "GbuiTestSupport.h"
#include "StringHashTable.h"
#include "gbuiLocTable.h"
#include "gbuiString2D.h"

namespace {

TEST(StringHashTable, HashesOfTheZeroPaddedKeyField)
{
    const struct {
        const char* key;
        uint32_t hash, bucket;
    } cases[] = {{"abc", 0x7C20F03Bu, 200}, {"OK", 0x64ADD114u, 247}};
    for (const auto& c : cases) {
        // The whole fixed field is hashed, padding included, so a key has to go through FillKey
        // first; hashing only its letters would cover different bytes.
        char field[StringHashTable::kKeyBytes];
        StringHashTable::FillKey(field, c.key);
        const uint32_t hash = StringHashTable::Hash(reinterpret_cast<const uint8_t*>(field), sizeof field);
        EXPECT_EQ(hash, c.hash) << c.key;
        // 256 leaves 1 when divided by 255, so the bucket can be checked by adding the hash's
        // bytes: for "abc" 124 + 32 + 240 + 59 = 455, less 255 is 200.
        EXPECT_EQ(hash % 255, c.bucket) << c.key;
    }
    EXPECT_EQ(StringHashTable::Hash(nullptr, 4), 0u);
    // Lengths 1 to 7 cover each remainder of a division by four, with and without a full group of
    // four bytes before it.
    const uint8_t tail[] = {'a', 'b', 'c', 'd', 'e', 'f', 0x80};
    for (uint32_t n = 1; n <= 7; ++n)
        EXPECT_NE(StringHashTable::Hash(tail, n), 0u) << n;
}

TEST(StringHashTable, FullDuplicateAndLongKeys)
{
    StringHashTable table;
    table.Create(255);
    std::vector<int> values(256);
    for (int i = 0; i < 255; ++i)
        EXPECT_TRUE(table.Insert(("id" + std::to_string(i)).c_str(), &values[i]));
    // The table does not grow: with 255 entries the next insert is refused, and the entries
    // already there can still be found.
    EXPECT_FALSE(table.Insert("id255", &values[255]));
    EXPECT_EQ(table.Find("id255"), nullptr);
    EXPECT_EQ(table.Find("id254"), &values[254]);

    StringHashTable small;
    small.Create(4);
    int first = 1, second = 2;
    small.Insert("same", &first);
    // The second entry does not replace the first; a lookup keeps returning the earlier value.
    small.Insert("same", &second);
    EXPECT_EQ(small.Find("same"), &first);
    // Only the first 32 characters count, so long keys that differ after them are the same key.
    const std::string key32(32, 'k');
    small.Insert((key32 + "tail").c_str(), &second);
    EXPECT_EQ(small.Find(key32.c_str()), &second);
    EXPECT_EQ(small.Find((key32 + "other").c_str()), &second);
    EXPECT_EQ(small.Find("missing"), nullptr);
}

// UTF-16 little-endian bytes of the text.
std::vector<uint8_t> Utf16(const std::u16string& text)
{
    std::vector<uint8_t> out;
    // The low byte goes first, so U+FEFF becomes FF FE.
    for (char16_t c : text) {
        out.push_back(uint8_t(c));
        out.push_back(uint8_t(c >> 8));
    }
    return out;
}

std::u16string Text(const gbuiLocTable& table, const char* id) { return table.GetText(id); }

class LocTables : public gbuitest::ToolkitTest {};

TEST_F(LocTables, RowsAfterTheFirstLine)
{
    // HEAD is a well-formed row but stands on the first line, which is skipped. The rest cover a
    // repeated id, where the first text wins, a line ended by a bare \n, an empty text, a second
    // tab that belongs to the text, and a last row with no line end.
    AddFile("Text/strings.txt",
            Utf16(u"\xFEFFHEAD\tHeading\r\nOK\tAccept\r\nOK\tSecond\r\nX\tab\nZ\t\nLong\tline\ttab\r\nY\tcd"));
    std::unique_ptr<gbuiLocTable> table(gbuiLocTable::Create("Text\\strings.txt", nullptr));
    ASSERT_TRUE(table);
    EXPECT_EQ(Text(*table, "OK"), u"Accept");
    EXPECT_EQ(Text(*table, "HEAD"), u"");
    EXPECT_EQ(Text(*table, "X"), u"ab");
    EXPECT_EQ(Text(*table, "Z"), u"");
    EXPECT_EQ(Text(*table, "Long"), u"line\ttab");
    EXPECT_EQ(Text(*table, "Y"), u"cd");
    EXPECT_EQ(Text(*table, "unknown"), u"");
}

TEST_F(LocTables, OddFinalByteAndDamagedFilesReadSafely)
{
    // The added byte is half a character and must be dropped, leaving "b". The other files have no
    // rows, or rows lacking an id or a tab; they only have to give a table, even from an empty
    // file.
    std::vector<uint8_t> bytes = Utf16(u"h\r\nA\tb");
    bytes.push_back('c');
    const std::vector<std::vector<uint8_t>> cases = {bytes, {}, {0x0A}, Utf16(u"no line end"), Utf16(u"\n\t"),
                                                     Utf16(u"\nid-only")};
    for (size_t i = 0; i < cases.size(); ++i) {
        AddFile("t.txt", cases[i]);
        std::unique_ptr<gbuiLocTable> table(gbuiLocTable::Create("t.txt", nullptr));
        ASSERT_TRUE(table) << i;
        if (i == 0) {
            EXPECT_EQ(Text(*table, "A"), u"b");
        }
    }
    EXPECT_EQ(gbuiLocTable::Create("none.txt", "none/either.txt"), nullptr);
}

TEST_F(LocTables, CouplesShareTheManagersTableAndRoundTrip)
{
    AddFile("Text/menu.txt", Utf16(u"\xFEFF\r\nOK\tAccept\r\n"));
    // With this root folder set, the couples can name the file without its folder.
    SetGbuiRootFolder("Text", nullptr);
    LocTableManager& manager = *gbuiLib::Get()->GetLocTableManager();
    std::vector<uint8_t> bytes;
    {
        // The couples live in an inner block, so they are destroyed before the manager is asked
        // whether the table is still held.
        GBUILocCouple a, b;
        // Case does not separate the two names; both lead to one table, which is known as "menu",
        // without its extension.
        a.SetTableByName("Menu.txt");
        b.SetTableByName("menu.txt");
        ASSERT_NE(a.GetTable(), nullptr);
        EXPECT_EQ(a.GetTable(), b.GetTable());
        EXPECT_EQ(a.GetTable()->GetFileName(), "menu");
        a.SetId("OK");
        b.SetId("OK");
        EXPECT_TRUE(a == b);
        EXPECT_EQ(std::u16string(a.GetText()), u"Accept");
        // Equality takes in the id as well as the table. An id the table lacks gives an empty
        // text.
        b.SetId("Cancel");
        EXPECT_TRUE(a != b);
        EXPECT_EQ(std::u16string(b.GetText()), u"");

        bytes = StoreBytes([&](ZQArchive& ar) { EXPECT_TRUE(a.Serialize(ar)); });
        GBUILocCouple read;
        LoadFixture f(bytes);
        ASSERT_TRUE(read.Serialize(f.ar));
        EXPECT_TRUE(read == a);
        EXPECT_EQ(StoreBytes([&](ZQArchive& ar) { read.Serialize(ar); }), bytes);

        // The text drawable keeps its own couple on the same table.
        AddShippedFont("Text/f.cel");
        NiPointer<gbuiString2D> text =
            new gbuiString2D(gbuiLib::Get()->GetFontManager()->GetFont("f.cel"), 0, 0, 0, NiColorA(1, 1, 1, 1), 0,
                             1, 1, 0, 0);
        text->SetLocalizedText(&a);
        // Six elements for the six letters of "Accept".
        EXPECT_EQ(text->m_elementsUsed, 6u);
        EXPECT_NE(text->m_pLocCouple, nullptr);
    }
    // Every couple gave its use back: the table is gone.
    EXPECT_EQ(manager.FindTable("menu"), nullptr);
}

}  // namespace
