// The archive's file and memory streams: modes, opening, reading lines.
#include <gtest/gtest.h>

#include <cstring>

#include "ArchiveTestUtil.h"
#include "FileHandle.h"
#include "ZQStream.h"

// Kind and access are turned into text separately, and an unknown value on either side adds
// nothing: kind 7 with access 1 gives just "w", and kind 1 with access 9 gives just "b".
TEST(ZQFileStream, ModeTexts)
{
    struct Case {
        int32_t kind, access;
        const char* mode;
    };
    for (const Case& c : {Case{1, 4, "w+b"}, Case{0, 1, "wt"}, Case{1, 0, "rb"}, Case{0, 0, "rt"}, Case{1, 2, "r+b"},
                          Case{1, 3, "ab"}, Case{0, 5, "a+t"}, Case{7, 1, "w"}, Case{1, 9, "b"}})
        EXPECT_EQ(ZQFileStream::ModeText(c.kind, c.access), c.mode) << c.kind << "," << c.access;
}

TEST(ZQFileStream, OpenCloseAndPaths)
{
    ZQFileStream s;
    EXPECT_FALSE(s.Open("", ZQSTREAM_BINARY, ZQSTREAM_WRITE));
    EXPECT_FALSE(s.IsOpen());
    EXPECT_FALSE(s.Close());

    const auto a = TempPath("a.bin"), b = TempPath("b.bin");
    ASSERT_TRUE(s.Open(a.string(), ZQSTREAM_BINARY, ZQSTREAM_WRITE));
    // The stream is still open on the first file, so this Open fails, yet GetPath already returns
    // the second path. The write that follows still lands in the first file, and the second is not
    // created.
    EXPECT_FALSE(s.Open(b.string(), ZQSTREAM_BINARY, ZQSTREAM_WRITE));
    EXPECT_EQ(s.GetPath(), b.string());
    EXPECT_TRUE(s.Write("xy", 2));
    EXPECT_TRUE(s.Close());
    EXPECT_FALSE(s.Close());
    EXPECT_EQ(ReadFileBytes(a), (std::vector<uint8_t>{'x', 'y'}));
    EXPECT_FALSE(std::filesystem::exists(b));

    EXPECT_TRUE(ZQFileStream::Exists(a.string()));
    EXPECT_FALSE(ZQFileStream::Exists(a.parent_path().string()));
    EXPECT_FALSE(ZQFileStream::Exists((a.parent_path() / "missing").string()));
    // A folder is not a file to read.
    EXPECT_FALSE(s.Open(a.parent_path().string(), ZQSTREAM_BINARY, ZQSTREAM_READ));
}

TEST(ZQFileStream, ReadAndReadLine)
{
    const auto p = TempPath("lines.txt");
    WriteFileBytes(p, {'o', 'n', 'e', '\r', '\n', 't', 'w', 'o', '\n', '0', '1', '2', '3', '4', '5', '6', '7', '8',
                       '9', 'A', 'B'});
    ZQFileStream bin;
    ASSERT_TRUE(bin.Open(p.string(), ZQSTREAM_BINARY, ZQSTREAM_READ));
    char buf[32];
    int32_t len = 0;
    EXPECT_TRUE(bin.Read(buf, &len));
    EXPECT_EQ(len, 0);
    // A zero or negative length counts as a successful read that leaves the length as it was.
    len = -5;
    EXPECT_TRUE(bin.Read(buf, &len));
    EXPECT_EQ(len, -5);
    len = 10;
    // A binary stream refuses ReadLine without consuming anything: all 5 + 4 + 12 = 21 bytes
    // remain.
    EXPECT_FALSE(bin.ReadLine(buf, &len));
    EXPECT_EQ(bin.Remaining(), 21);

    ZQFileStream text;
    ASSERT_TRUE(text.Open(p.string(), ZQSTREAM_TEXT, ZQSTREAM_READ));
    // The length passed in includes room for the terminator, so 10 allows nine characters. The
    // twelve-character last line therefore arrives as "012345678" and then "9AB". Text mode also
    // turns "\r\n" into "\n".
    const std::vector<std::string> expected = {"one\n", "two\n", "012345678", "9AB"};
    for (const std::string& want : expected) {
        buf[0] = 0;
        len = 10;
        ASSERT_TRUE(text.ReadLine(buf, &len));
        EXPECT_EQ(std::string(buf, len), want);
    }
    // At the end of the file ReadLine still returns true, so a reading loop has to test the length
    // or IsEof.
    buf[0] = 0;
    len = 10;
    EXPECT_TRUE(text.ReadLine(buf, &len));
    EXPECT_EQ(len, 0);
    EXPECT_TRUE(text.IsEof());
}

TEST(ZQMemoryStream, ReadsThroughItsHandleOnly)
{
    const auto p = TempPath("mem.bin");
    WriteFileBytes(p, {1, 2, 3, 4, 5});
    ZQMemoryStream m;
    // Open and Close report success without a handle, but a read fails until Attach supplies one.
    EXPECT_TRUE(m.Open("ignored", 1, 0));
    EXPECT_TRUE(m.Close());
    EXPECT_FALSE(m.IsOpen());
    char buf[8];
    int32_t len = 3;
    EXPECT_FALSE(m.Read(buf, &len));

    FileHandle h;
    ASSERT_TRUE(h.Open(p.c_str()));
    m.Attach(&h, ZQSTREAM_BINARY, ZQSTREAM_READ);
    EXPECT_TRUE(m.IsOpen());
    EXPECT_EQ(m.GetHandle(), &h);
    EXPECT_FALSE(m.ReadLine(buf, &len));
    len = 3;
    ASSERT_TRUE(m.Read(buf, &len));
    EXPECT_EQ(len, 3);
    EXPECT_EQ(buf[2], 3);
    EXPECT_EQ(m.Remaining(), 2);
    // Asking for 8 bytes with 2 left succeeds and sets the length to 2. IsEof stays false even
    // then, so the returned length is what shows the end.
    len = 8;
    ASSERT_TRUE(m.Read(buf, &len));
    EXPECT_EQ(len, 2);
    EXPECT_FALSE(m.IsEof());
}
