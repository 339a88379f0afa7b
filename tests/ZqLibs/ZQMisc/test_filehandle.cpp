// File handles over disk files and catalog entries, and the path helpers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "ArchiveTestUtil.h"
#include "FileHandle.h"

namespace {

// Builds an index record from zeroed memory. A name of 32 characters or more fills the field and
// leaves no terminator, while storedName keeps its last byte zero and so is always terminated.
CatalogEntry Entry(const char* name, int32_t offset, uint32_t size, const char* stored)
{
    CatalogEntry e{};
    std::memcpy(e.name, name, std::min<size_t>(32, std::strlen(name)));
    e.offset = offset;
    e.size = size;
    std::strncpy(e.storedName, stored, sizeof e.storedName - 1);
    e.extra[0] = 0x11;
    e.extra[1] = 0x22;
    return e;
}

// A catalog whose data starts 4 bytes into the file.
struct CatalogFixture {
    std::filesystem::path path = TempPath("catalog.bin");
    CatalogArchive cat;

    CatalogFixture()
    {
        WriteFileBytes(path, {'H', 'E', 'A', 'D', 'a', 'a', 'a', 'b', 'b', 'c', 'c', 'c', 'c'});
        cat.Open(path.c_str());
        // The offsets count from the start of the file, header included: "aaa" is at bytes 4 to 6,
        // "bb" at 7 and 8, "cccc" at 9 to 12.
        const std::vector<CatalogEntry> entries = {
            Entry("Alpha.TXT", 4, 3, "dir/alpha.txt"),      // "aaa", after a four-byte header
            Entry("alpha.txt", 7, 2, "dir/alpha2.txt"),     // a duplicate name later in the index
            Entry("0123456789012345678901234567890123456789", 9, 4, "long"),  // fills all 32 characters
        };
        // The index is passed as one malloc block, which is not freed here once SetIndex has it.
        auto* block = static_cast<CatalogEntry*>(std::malloc(sizeof(CatalogEntry) * entries.size()));
        std::memcpy(block, entries.data(), sizeof(CatalogEntry) * entries.size());
        cat.SetIndex(block, static_cast<uint32_t>(entries.size()));
    }
};

}  // namespace

TEST(FileHandle, DiskFiles)
{
    const auto p = TempPath("fh.bin");
    WriteFileBytes(p, {'a', 'b', 'c', 'd'});
    FileHandle h;
    EXPECT_EQ(h.GetSize(), 0u);
    EXPECT_FALSE(h.Open(p.parent_path().c_str()));  // a folder
    EXPECT_FALSE(h.Exists(p.parent_path().c_str()));
    EXPECT_FALSE(h.Open((p.string() + ".missing").c_str()));
    // Failed opens, of a folder or of a missing file, leave the handle without a descriptor.
    EXPECT_EQ(h.GetDescriptor(), -1);
    ASSERT_TRUE(h.Open(p.c_str()));
    EXPECT_TRUE(h.Exists(p.c_str()));
    EXPECT_EQ(h.GetSize(), 4u);

    // The size is measured once; ReadAll measures again.
    WriteFileBytes(p, {'a', 'b', 'c', 'd', 'e', 'f'});
    EXPECT_EQ(h.GetSize(), 4u);
    uint32_t size = 0;
    // With a null buffer ReadAll allocates the result, and the caller releases it with free. The
    // terminator checked below comes after the bytes and is not counted in the size of 6.
    uint8_t* all = h.ReadAll(nullptr, 0, &size);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(all)), "abcdef");  // terminated
    std::free(all);

    char buf[6];
    // Six bytes fit a buffer of exactly six, so a caller's buffer needs no room for a terminator.
    // The size pointer may be null.
    EXPECT_EQ(h.ReadAll(buf, sizeof buf, nullptr), reinterpret_cast<uint8_t*>(buf));
    EXPECT_EQ(std::memcmp(buf, "abcdef", 6), 0);
    char small[4] = {'z', 'z', 'z', 'z'};
    // A buffer that is too small gives null rather than a shortened read, and its first byte is
    // still untouched.
    EXPECT_EQ(h.ReadAll(small, sizeof small, &size), nullptr);  // would not fit
    EXPECT_EQ(small[0], 'z');

    EXPECT_TRUE(h.Seek(2));
    EXPECT_EQ(h.Tell(), 2);
    // From position 2 of 6 bytes, a request for 10 returns the 4 that are left.
    EXPECT_EQ(h.Read(buf, 10), 4u);

    FileHandle g;
    EXPECT_EQ(g.OpenAndReadAll((p.string() + ".missing").c_str(), buf, sizeof buf, &size), nullptr);
    EXPECT_EQ(g.OpenAndReadAll((p.string() + ".missing").c_str(), nullptr, 0, &size), nullptr);
    all = g.OpenAndReadAll(p.c_str(), nullptr, 0, &size);
    ASSERT_NE(all, nullptr);
    std::free(all);
}

// A relative name not found as spelt is a data path under the working
// folder: backslashes and another letter case find the file; such a name
// leading out of the folder, even through a link, does not.
TEST(FileHandle, RelativeNamesAreDataPathsUnderTheWorkingFolder)
{
    namespace fs = std::filesystem;
    const fs::path root = TempPath("fh-data");
    fs::remove_all(root);
    fs::create_directories(root / "Game" / "Scenarios" / "Sample");
    WriteFileBytes(root / "Game" / "Scenarios" / "Sample" / "Names.csv", {'n'});
    WriteFileBytes(root / "outside.csv", {'o'});
    // The link itself lies inside the working folder but its target does not, so checking the name
    // alone would let it through.
    fs::create_symlink(root / "outside.csv", root / "Game" / "Linked.csv");
    const fs::path previous = fs::current_path();
    fs::current_path(root / "Game");
    FileHandle h;
    for (const char* name : {"Scenarios/Sample/Names.csv", "scenarios\\SAMPLE\\names.CSV",
                             ".\\Scenarios//Sample/./Names.csv"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(h.Exists(name));
        ASSERT_TRUE(h.Open(name));
        EXPECT_EQ(h.GetSize(), 1u);
    }
    // The link is spelt in another letter case because a name found as spelt would not go through
    // the data path lookup. The backslash in the first name sends it there too.
    for (const char* name : {"..\\outside.csv", "linked.CSV", "LINKED.csv", "Scenarios/Sample/Missing.csv"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(h.Exists(name));
        EXPECT_FALSE(h.Open(name));
    }
    // A real path is opened as it is.
    EXPECT_TRUE(h.Open((root / "outside.csv").c_str()));
    // The working folder belongs to the whole process and lies inside root, so it is put back
    // before the tree is removed.
    fs::current_path(previous);
    fs::remove_all(root);
}

TEST(CatalogArchive, Lookups)
{
    CatalogFixture f;
    EXPECT_STREQ(f.cat.GetMagic(), "zqcat");
    EXPECT_STREQ(f.cat.GetVersionText(), "Ver1.1");

    struct Case {
        const char* name;
        const char* stored;  // null: not found
    };
    // Names match whole and without regard to case, and the first of two equal names wins, so
    // "alpha.txt" gives dir/alpha.txt. Comparison ends at 32 characters: the long name agrees with
    // the stored one that far and is found, whereas the last one, with 31, is one short and is
    // not.
    for (const Case& c : {Case{"alpha.txt", "dir/alpha.txt"}, Case{"ALPHA.TXT", "dir/alpha.txt"},
                          Case{"alpha", nullptr}, Case{"alpha.txt2", nullptr}, Case{"lpha.txt", nullptr},
                          Case{"01234567890123456789012345678901-and-more", "long"},
                          Case{"0123456789012345678901234567890", nullptr}}) {
        // FindEntry hands back a new handle that the caller owns, or null when no name matches.
        std::unique_ptr<FileHandle> h(f.cat.FindEntry(c.name));
        if (!c.stored) {
            EXPECT_EQ(h, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(h, nullptr) << c.name;
        EXPECT_EQ(h->GetName(), c.stored);
        EXPECT_TRUE(h->IsInCatalog());
        EXPECT_EQ(h->GetExtra()[1], 0x22u);
    }
}

TEST(CatalogArchive, EntryHandlesReadTheirOwnBytes)
{
    CatalogFixture f;
    FileHandle e;
    ASSERT_TRUE(f.cat.OpenEntry("alpha.txt", &e));
    // Positions in an entry handle are relative to the entry, so this is 0 although the data
    // starts at byte 4 of the file.
    EXPECT_EQ(e.Tell(), 0);
    EXPECT_EQ(e.GetSize(), 3u);
    char buf[8] = {};
    // The file goes on with "bb", so running past the entry would return more than 3 bytes. The
    // zeroed buffer supplies the terminator for the comparison below.
    EXPECT_EQ(e.Read(buf, 8), 3u);  // stops at the entry's end
    EXPECT_STREQ(buf, "aaa");
    EXPECT_TRUE(e.Seek(0));
    uint32_t size = 0;
    uint8_t* all = e.ReadAll(nullptr, 0, &size);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(std::memcmp(all, "aaa", 3), 0);
    std::free(all);

    // In-catalog handles never open other files.
    const auto other = TempPath("other.bin");
    WriteFileBytes(other, {1});
    EXPECT_FALSE(e.Exists(other.c_str()));
    EXPECT_FALSE(e.Open(other.c_str()));
    EXPECT_EQ(e.OpenAndReadAll(other.c_str(), nullptr, 0, &size), nullptr);
    // The entry reads through the catalog's own descriptor, so the catalog has to stay open as
    // long as the handle is in use.
    EXPECT_EQ(e.GetDescriptor(), f.cat.GetDescriptor());

    FileHandle missing;
    EXPECT_FALSE(f.cat.OpenEntry("nothing", &missing));
    EXPECT_EQ(missing.GetDescriptor(), -1);

    // An archive that was never opened and has no index finds nothing, instead of failing in some
    // other way.
    CatalogArchive empty;
    EXPECT_EQ(empty.FindEntry("alpha.txt"), nullptr);
    EXPECT_FALSE(empty.OpenEntry("alpha.txt", &missing));
}

TEST(PathHelpers, ReplaceExtensionAndCompareNames)
{
    struct Case {
        const char* path;
        const char* ext;
        const char* expected;
    };
    // The new extension may come with or without its dot, an empty one removes the old dot as
    // well, and a name without an extension gets one added. The folder part and its separators
    // stay as they are.
    for (const Case& c : {Case{"dir/file.txt", ".csv", "dir/file.csv"}, Case{"dir\\file.txt", "csv", "dir\\file.csv"},
                          Case{"file.txt", "", "file"}, Case{"C:\\a\\b.c", ".d", "C:\\a\\b.d"},
                          Case{"noext", "bin", "noext.bin"}})
        EXPECT_EQ(ReplaceExtension(c.path, c.ext), c.expected) << c.path;

    EXPECT_TRUE(CompareNamesNoCase("Abc", "aBC", 32));
    EXPECT_FALSE(CompareNamesNoCase("Abc", "aBCd", 32));
    EXPECT_FALSE(CompareNamesNoCase("Abcd", "aBC", 32));
    // The names differ from the fourth character on, which a limit of 3 never reaches. Within the
    // limit a difference in length counts as a mismatch, as the two cases above show.
    EXPECT_TRUE(CompareNamesNoCase("abcdef", "abcxyz", 3));
}
