// Byte streams over memory and files: buffer arithmetic, growth, lines and
// failure.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "BinaryStream.h"
#include "EngineFiles.h"
#include "EngineTestFiles.h"

namespace {

// A stream over a caller's bytes starts at the first byte with all of them readable. A read longer
// than the data returns what there is, six of the ten asked for.
TEST(MemoryOutputStream, ReadOnlyOverCallerBuffer)
{
    const char data[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    MemoryOutputStream stream(data, sizeof(data));
    char out[10] = {};
    EXPECT_EQ(stream.Read(out, 10), 6u);
    EXPECT_EQ(std::string(out, 6), "abcdef");
    EXPECT_EQ(stream.Read(out, 1), 0u);
    EXPECT_EQ(stream.Write("x", 1), 0u);
    // Neither the short read, the read at the end nor the refused write marks the stream as
    // failed, so callers have to check the counts.
    EXPECT_TRUE(stream.IsGood());
}

// Growth takes the larger of twice the old capacity and the size needed. Both sides of each
// boundary are tried, starting from 1000 bytes in the initial 1024.
TEST(MemoryOutputStream, GrowthDoublesOrTakesExactlyWhatIsNeeded)
{
    struct Case {
        uint32_t more;
        uint32_t capacity;
    };
    // 24 more fills the 1024 exactly and grows nothing. 30 needs 1030 and gets the double, 2048.
    // 3000 needs 4000, more than the double, and gets just that. 1048 still fits the double
    // exactly, while 1049 needs 2049.
    const Case cases[] = {{24, 1024}, {30, 2048}, {3000, 4000}, {1048, 2048}, {1049, 2049}};
    const std::string filler(4000, 'q');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.more);
        MemoryOutputStream stream;
        EXPECT_EQ(stream.GetCapacity(), 1024u);
        ASSERT_EQ(stream.Write(filler.data(), 1000), 1000u);
        EXPECT_EQ(stream.Write(filler.data(), c.more), c.more);
        EXPECT_EQ(stream.GetCapacity(), c.capacity);
        EXPECT_EQ(stream.GetSize(), 1000u + c.more);
    }
}

TEST(MemoryOutputStream, KeepsDataAcrossGrowthAndHandsItOver)
{
    MemoryOutputStream stream;
    std::string expected;
    // The pieces come to 2590 bytes (10 of 7, 90 of 8, 200 of 9), so the buffer outgrows both 1024
    // and 2048 on the way and the earlier bytes must survive each move.
    for (int i = 0; i < 300; ++i) {
        const std::string piece = "piece" + std::to_string(i) + ";";
        ASSERT_EQ(stream.Write(piece.data(), static_cast<uint32_t>(piece.size())), piece.size());
        expected += piece;
    }
    // The array passes to the caller, who frees it with delete[]. It carries no length, so the
    // expected size stands in for it below.
    std::unique_ptr<uint8_t[]> data(stream.HandOver());
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.get()), expected.size()), expected);
    // The caller owns the bytes now: the stream neither frees nor grows them.
    EXPECT_EQ(stream.Write("x", 1), 0u);
}

// Reading starts at the first byte although nothing seeks back after the write, so the read
// position does not follow the write position.
TEST(MemoryOutputStream, ReadsBackWhatWasWritten)
{
    MemoryOutputStream stream;
    EXPECT_EQ(stream.WriteText("one\r\ntwo\nthree"), 14u);
    char line[128];
    ASSERT_TRUE(stream.ReadLine(line, sizeof(line)));
    EXPECT_STREQ(line, "one");
    ASSERT_TRUE(stream.ReadLine(line, sizeof(line)));
    EXPECT_STREQ(line, "two");
    // The last line has no newline and still counts as a line. Only the next call, with nothing
    // left, answers false, and it empties the buffer rather than leaving the old line there.
    ASSERT_TRUE(stream.ReadLine(line, sizeof(line)));
    EXPECT_STREQ(line, "three");
    EXPECT_FALSE(stream.ReadLine(line, sizeof(line)));
    EXPECT_STREQ(line, "");
}

// The size passed to ReadLine counts the terminator: with 4, three characters of "abcdef" are
// kept. Carriage returns are dropped wherever they stand, not just before a newline.
TEST(BinaryStream, ReadLine)
{
    struct Case {
        const char* bytes;
        uint32_t size;
        const char* line;
        const char* rest;
    };
    const Case cases[] = {
        {"abc\r\ndef", 128, "abc", "def"},
        {"abcdef\nxy", 4, "abc", "xy"},  // the rest of a long line is consumed
        {"\nabc", 128, "", "abc"},
        {"abc", 1, "", "abc"},           // too small a buffer reads nothing
        {"a\r\r\rb\n", 128, "ab", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        MemoryOutputStream stream(c.bytes, static_cast<uint32_t>(std::strlen(c.bytes)));
        char line[128];
        // Filled with a non-zero byte, so an empty line can only come from ReadLine writing the
        // terminator itself.
        std::memset(line, 'z', sizeof(line));
        stream.ReadLine(line, c.size);
        if (c.size > 0) {
            EXPECT_STREQ(line, c.line);
        }
        // What is left in the stream shows where ReadLine stopped. The zeroed array is read one
        // byte short so that it stays terminated.
        char rest[16] = {};
        stream.Read(rest, sizeof(rest) - 1);
        EXPECT_STREQ(rest, c.rest);
    }
}

TEST(BinaryStream, WriteTextStopsAtTheFirstFailedWrite)
{
    // The size is zero, so the array only supplies a valid pointer. The first write is refused and
    // WriteText counts nothing.
    const char none[1] = {};
    MemoryOutputStream readOnly(none, 0);
    EXPECT_EQ(readOnly.WriteText("abc"), 0u);
}

using FileStreamTest = EngineFilesTest;

TEST_F(FileStreamTest, ReadsThroughTheBufferThenTheFile)
{
    // Twenty bytes through a buffer of eight make two full loads and a last one of four, so the
    // reads below cross both refills.
    const auto path = Write("data.bin", "0123456789ABCDEFGHIJ");
    FileBinaryStream stream(path, FileBinaryStream::READ, 8);
    ASSERT_TRUE(stream.IsGood());
    char out[32] = {};
    EXPECT_EQ(stream.Read(out, 3), 3u);
    EXPECT_EQ(std::string(out, 3), "012");
    EXPECT_EQ(stream.Read(out, 10), 10u);  // 5 left in the buffer, 5 from a refill
    EXPECT_EQ(std::string(out, 10), "3456789ABC");
    EXPECT_EQ(stream.Read(out, 9), 7u);  // 3 buffered, 4 from the last refill
    EXPECT_EQ(std::string(out, 7), "DEFGHIJ");
    EXPECT_EQ(stream.Read(out, 4), 0u);
    // The size is that of the whole file, whatever has been read or buffered so far.
    EXPECT_EQ(stream.GetSize(), 20u);
    // Writing to a stream opened for reading would spoil its buffer.
    EXPECT_EQ(stream.Write("x", 1), 0u);
}

TEST_F(FileStreamTest, ShortReadsAnswerTheCountAndLeaveTheRestAlone)
{
    // A file shorter than the buffer: the buffer's unused end is never handed
    // out, whether the reader seeks back into it or reads past the end.
    const auto path = Write("short.bin", "abcde");
    FileBinaryStream stream(path, FileBinaryStream::READ, 64);
    ASSERT_TRUE(stream.IsGood());
    char out[16];
    // The marker bytes show that Read touches nothing beyond the count it returns.
    std::memset(out, '#', sizeof(out));
    EXPECT_EQ(stream.Read(out, 16), 5u);
    EXPECT_EQ(std::string(out, 16), "abcde###########");
    // From position 5 this goes back to 3, inside the buffered bytes, where two are left before
    // the end.
    ASSERT_TRUE(stream.Seek(-2, SEEK_CUR));
    std::memset(out, '#', sizeof(out));
    EXPECT_EQ(stream.Read(out, 8), 2u);
    EXPECT_EQ(std::string(out, 8), "de######");
}

TEST_F(FileStreamTest, SeeksInsideTheBufferAndThroughTheFile)
{
    const auto path = Write("data.bin", "0123456789ABCDEFGHIJ");
    FileBinaryStream stream(path, FileBinaryStream::READ, 8);
    char out[4] = {};
    ASSERT_EQ(stream.Read(out, 2), 2u);
    EXPECT_TRUE(stream.Seek(3, SEEK_CUR));  // within the 8 buffered bytes
    ASSERT_EQ(stream.Read(out, 1), 1u);
    EXPECT_EQ(out[0], '5');
    // The stream stands at 6 but the file was already read up to 8, so a plain relative seek of
    // the file would land at 14. The right target is 12, the 'C'.
    EXPECT_TRUE(stream.Seek(6, SEEK_CUR));  // past them: the file moves, corrected
    ASSERT_EQ(stream.Read(out, 1), 1u);
    EXPECT_EQ(out[0], 'C');
    EXPECT_TRUE(stream.Seek(-2, SEEK_END));
    ASSERT_EQ(stream.Read(out, 2), 2u);
    EXPECT_EQ(std::string(out, 2), "IJ");
    // A refused seek fails the whole stream, so the read after it returns nothing although the
    // file still has data.
    EXPECT_FALSE(stream.Seek(-100, SEEK_SET));
    EXPECT_FALSE(stream.IsGood());
    EXPECT_EQ(stream.Read(out, 1), 0u);
}

// Buffered bytes must reach the file ahead of later ones that bypass the buffer. Each write
// therefore tops up the eight bytes and flushes before it goes on.
TEST_F(FileStreamTest, WritesThroughTheBufferInOrder)
{
    const auto path = m_root / "out.bin";
    {
        FileBinaryStream stream(path, FileBinaryStream::WRITE, 8);
        ASSERT_TRUE(stream.IsGood());
        EXPECT_EQ(stream.Write("abc", 3), 3u);
        char none[1];
        EXPECT_EQ(stream.Read(none, 1), 0u);
        EXPECT_EQ(stream.Write("defghij", 7), 7u);        // fills, flushes, keeps 2
        EXPECT_EQ(stream.Write("0123456789", 10), 10u);        // fills, flushes, keeps 4
        EXPECT_EQ(stream.Write("KLMNOPQRSTUVWXYZ", 16), 16u);  // fills, flushes, 12 straight out
        // These three bytes stay in the buffer until the stream is destroyed at the end of the
        // block, which is why the file is read back only after it.
        EXPECT_EQ(stream.WriteText("xyz"), 3u);
    }
    EXPECT_EQ(Read(path), "abcdefghij0123456789KLMNOPQRSTUVWXYZxyz");
    {
        // A buffer size of zero is allowed, and appending keeps what the file already holds.
        FileBinaryStream stream(path, FileBinaryStream::APPEND, 0);
        EXPECT_EQ(stream.Write("!", 1), 1u);
    }
    EXPECT_EQ(Read(path), "abcdefghij0123456789KLMNOPQRSTUVWXYZxyz!");
}

TEST_F(FileStreamTest, FailedStreamsDoNothingAndSaySo)
{
    FileBinaryStream missing(m_root / "missing.bin", FileBinaryStream::READ, 64);
    EXPECT_FALSE(missing.IsGood());
    char out[4];
    EXPECT_EQ(missing.Read(out, 4), 0u);
    EXPECT_EQ(missing.Write("abcd", 4), 0u);
    EXPECT_FALSE(missing.Seek(0, SEEK_SET));
    EXPECT_EQ(missing.GetSize(), 0u);

    // A device that refuses writes: the flush of a full buffer fails.
    FileBinaryStream full("/dev/full", FileBinaryStream::WRITE, 4);
    // The device does not exist on every system, so the checks run only where it opens.
    if (full.IsGood()) {
        EXPECT_EQ(full.Write("ab", 2), 2u);
        // Two bytes are waiting and two more fill the buffer of four, which forces the flush. When
        // that fails the whole write answers 0, not the part that was buffered, and the stream
        // stays failed.
        EXPECT_EQ(full.Write("cdefgh", 6), 0u);
        EXPECT_FALSE(full.IsGood());
        EXPECT_EQ(full.Write("x", 1), 0u);
    }
}

TEST_F(FileStreamTest, OpenBinaryFileTakesDataPaths)
{
    Write("Objects/Town.NIF", "scene");
    ScopedEngineDataRoot root(m_root);
    // The path is taken relative to the data root, with backslashes as separators and without
    // regard to case.
    auto stream = OpenBinaryFile("objects\\town.nif", FileBinaryStream::READ, 32768);
    ASSERT_TRUE(stream && stream->IsGood());
    char out[8] = {};
    EXPECT_EQ(stream->Read(out, 8), 5u);
    EXPECT_EQ(std::string(out, 5), "scene");

    // Paths that climb out of the root, absolute and drive paths, a missing file and an empty name
    // all give a stream object that is not good, not a null pointer.
    for (const char* refused : {"..\\outside.nif", "/etc/passwd", "C:\\Objects\\Town.nif", "Objects\\none.nif", ""}) {
        SCOPED_TRACE(refused);
        auto bad = OpenBinaryFile(refused, FileBinaryStream::READ, 16);
        ASSERT_TRUE(bad);
        EXPECT_FALSE(bad->IsGood());
    }

    auto written = OpenBinaryFile("OBJECTS\\new.nif", FileBinaryStream::WRITE, 16);
    ASSERT_TRUE(written->IsGood());
    EXPECT_EQ(written->Write("n", 1), 1u);
    // Destroying the stream writes out the buffered byte, so this has to come before the file is
    // read back.
    written.reset();
    EXPECT_EQ(Read(m_root / "Objects" / "new.nif"), "n");
}

}  // namespace
