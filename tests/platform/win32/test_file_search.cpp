// Pattern searches over a folder the test makes: which names match, their
// order, the directory attribute, and folders found without regard to case.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "platform/win32/FileSearch.h"

namespace fs = std::filesystem;

namespace {

// Gives a test its own folder under the system's temporary one, with GUI/Images already made, and
// removes it when the test body ends. The test's name is part of the path, so two tests do not
// share a folder.
struct SearchFolderFixture {
    fs::path root;
    SearchFolderFixture()
    {
        root = fs::temp_directory_path() / ("vltr_find_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run may have left if it ended before the destructor; stray files
        // would turn up as extra matches.
        fs::remove_all(root);
        fs::create_directories(root / "GUI" / "Images");
    }
    ~SearchFolderFixture() { fs::remove_all(root); }
    // The parent folder must already exist, since an ofstream does not make one. The stream is a
    // temporary, so the bytes are written and the file closed when the statement ends. The default
    // content is one byte, which the size check on links relies on.
    void File(const fs::path& relative, const std::string& bytes = "x")
    {
        std::ofstream(root / relative, std::ios::binary) << bytes;
    }
};

struct Found {
    std::string name;
    bool folder;
    bool operator==(const Found&) const = default;
};

// Runs a search to its end and returns the matches in the order they came, so comparing the result
// also checks the order. An empty list means FindFirstFileA answered the invalid handle.
std::vector<Found> FindAll(const std::string& pattern)
{
    std::vector<Found> out;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(pattern.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE)
        return out;
    // The first match is already in data when FindFirstFileA returns, so it has to be stored
    // before FindNextFileA overwrites it.
    do
        out.push_back({data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    while (FindNextFileA(h, &data));
    EXPECT_TRUE(FindClose(h));
    // The first close ends the handle, so a second one must be refused.
    EXPECT_FALSE(FindClose(h));
    return out;
}

}  // namespace

TEST(FileSearch, NamesMatchWithoutCaseInLowerCasedOrder)
{
    SearchFolderFixture f;
    const fs::path images = f.root / "GUI" / "Images";
    f.File("GUI/Images/UI_CHP_b.tga");
    f.File("GUI/Images/ui_chp_A.TGA");
    f.File("GUI/Images/UI_CHP_c.png");
    fs::create_directory(images / "UI_CHP_d.tga");
    // Compared byte by byte, 'U' (0x55) comes before 'u' (0x75) and UI_CHP_b.tga would lead;
    // lower-cased, "ui_chp_a" does. The folder UI_CHP_d.tga matches like a file, and the .png is
    // left out.
    std::vector<Found> expected = {{"ui_chp_A.TGA", false}, {"UI_CHP_b.tga", false}, {"UI_CHP_d.tga", true}};
    EXPECT_EQ(FindAll((images / "UI_CHP_*.tga").string()), expected);
    // FindAll closes its handle, so a count above 0 here means a search outlived its close.
    EXPECT_EQ(platform::OpenFileSearches(), 0u);
}

TEST(FileSearch, TheFolderIsFoundWithoutRegardToCase)
{
    SearchFolderFixture f;
    f.File("GUI/Images/UI_Icon_GroupCategory_Media_StateRun_32.tga");
    f.File("GUI/Images/UI_Icon_GroupCategory_misc_128.tga");
    const std::vector<Found> media = {{"UI_Icon_GroupCategory_Media_StateRun_32.tga", false}};
    for (const std::string& folder : {f.root.string() + "/gui/images/", f.root.string() + "\\gui\\images\\",
                                      f.root.string() + "/GUI/Images/"})
        EXPECT_EQ(FindAll(folder + "UI_Icon_GroupCategory_*_32.tga"), media) << folder;

    // A data path is taken from the current folder and may not leave it.
    struct InFolder {
        // This initialiser runs before the constructor's body, so the old folder is noted before
        // it changes. inRoot is declared after f and so destroyed first: the process leaves the
        // folder before it is removed.
        fs::path before = fs::current_path();
        explicit InFolder(const fs::path& p) { fs::current_path(p); }
        ~InFolder() { fs::current_path(before); }
    } inRoot(f.root / "GUI");
    EXPECT_EQ(FindAll("images\\UI_Icon_GroupCategory_*_32.tga"), media);
    EXPECT_EQ(FindAll("IMAGES/UI_Icon_GroupCategory_*_32.tga"), media);
    // From GUI this path leads back to the very folder just searched, so the empty answer comes
    // from the rule against leaving the current folder and not from a missing one.
    EXPECT_TRUE(FindAll("..\\gui\\images\\*").empty());
}

TEST(FileSearch, MissingFoldersAndNoMatchAnswerTheInvalidHandle)
{
    SearchFolderFixture f;
    f.File("GUI/Images/a.tga");
    WIN32_FIND_DATAA data;
    // In turn: a folder that does not exist, a folder with no match, a file used as a folder, and
    // a path that ends without a pattern.
    for (const std::string& pattern : {f.root.string() + "/nowhere/*.tga", f.root.string() + "/GUI/Images/*.png",
                                       f.root.string() + "/GUI/Images/a.tga/*", f.root.string() + "/GUI/Images/"})
        EXPECT_EQ(FindFirstFileA(pattern.c_str(), &data), INVALID_HANDLE_VALUE) << pattern;
    EXPECT_EQ(FindFirstFileA(nullptr, &data), INVALID_HANDLE_VALUE);
    // A number no search gave out must be answered with false.
    EXPECT_FALSE(FindNextFileA(reinterpret_cast<HANDLE>(intptr_t(12345)), &data));
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

TEST(FileSearch, SizesAndTheNextAfterTheLast)
{
    SearchFolderFixture f;
    // 70000 does not fit in 16 bits, so a size cut to its low half would come out as 4464.
    f.File("GUI/Images/one.tga", std::string(70000, 'z'));
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA((f.root / "GUI" / "Images" / "*.TGA").string().c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "one.tga");
    EXPECT_EQ(data.nFileSizeLow, 70000u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_FALSE(FindNextFileA(h, &data));
    // Asking again after the end keeps answering false and does not close the search, so FindClose
    // still succeeds afterwards.
    EXPECT_FALSE(FindNextFileA(h, &data));
    EXPECT_TRUE(FindClose(h));
}

TEST(FileSearch, Wildcards)
{
    // The pattern must cover the whole name. "*a*b" against "xxaxxbxb" needs a second try: the
    // first b after the a is followed by more text, so the star has to stretch on to the last b.
    // In "xxaxxbx" no b ends the name, and it fails.
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*", "anything", true},       {"*.tga", "a.TGA", true},        {"a?c", "abc", true},
        {"a?c", "ac", false},          {"UI_*_32.tga", "UI_x_32.tga", true}, {"UI_*_32.tga", "UI_x_128.tga", false},
        {"*a*b", "xxaxxbxb", true},    {"*a*b", "xxaxxbx", false},      {"", "", true},
        {"abc", "abcd", false},        {"**", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(FileSearch, StarDotStarFindsNamesWithoutADotToo)
{
    SearchFolderFixture f;
    f.File("GUI/readme");
    f.File("GUI/notes.txt");
    // Read literally, "*.*" would ask for a dot and miss Images and readme. The list also shows
    // that "." and ".." are not reported.
    std::vector<Found> expected = {{"Images", true}, {"notes.txt", false}, {"readme", false}};
    EXPECT_EQ(FindAll((f.root / "GUI" / "*.*").string()), expected);
}

TEST(FileSearch, MatchesCarryTheirLastWriteTime)
{
    SearchFolderFixture f;
    f.File("old.sav");
    // 2006-05-07 09:15:30 UTC: 1146993330 s after 1970, 11644473600 s after 1601.
    const auto when = std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1146993330)));
    fs::last_write_time(f.root / "old.sav", when);
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA((f.root / "*.sav").string().c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // A FILETIME counts steps of 100 ns, 10000000 to the second, so the sum of 12791466930 s
    // becomes 127914669300000000.
    const uint64_t expected = (1146993330ULL + 11644473600ULL) * 10000000ULL;
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    const uint64_t got = (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    EXPECT_EQ(got, expected);
    FindClose(h);
}

TEST(FileSearch, OnlyFoldersAndRegularFilesAreToldApartFromDevices)
{
    SearchFolderFixture f;
    f.File("a.sav");
    fs::create_directories(f.root / "b.sav");
    ASSERT_EQ(::mkfifo((f.root / "c.sav").c_str(), 0600), 0);
    // This link's target does not exist, so there is no file or folder to follow it to, and it is
    // expected among the devices; e.sav points to a real file and is expected as one.
    fs::create_symlink(f.root / "absent", f.root / "d.sav");
    fs::create_symlink(f.root / "a.sav", f.root / "e.sav");
    // Listed in the order the search returns them, because the loop below steps through the rows
    // and the matches side by side.
    const std::pair<const char*, DWORD> expected[] = {{"a.sav", FILE_ATTRIBUTE_NORMAL},
                                                      {"b.sav", FILE_ATTRIBUTE_DIRECTORY},
                                                      {"c.sav", FILE_ATTRIBUTE_DEVICE},
                                                      {"d.sav", FILE_ATTRIBUTE_DEVICE},
                                                      {"e.sav", FILE_ATTRIBUTE_NORMAL}};
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA((f.root / "*.sav").string().c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    for (const auto& [name, attributes] : expected) {
        SCOPED_TRACE(name);
        EXPECT_STREQ(data.cFileName, name);
        EXPECT_EQ(data.dwFileAttributes, attributes);
        // A link is followed: its target's size.
        if (attributes == FILE_ATTRIBUTE_NORMAL) {
            EXPECT_EQ(data.nFileSizeLow, 1u);
        }
        if (!FindNextFileA(h, &data))
            break;
    }
    EXPECT_TRUE(FindClose(h));
}
