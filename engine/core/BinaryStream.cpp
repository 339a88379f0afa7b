// The byte streams: line and text helpers, the buffered file stream and the
// memory stream.
#include "BinaryStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/crt/RegularFile.h"

// Moves raw bytes to and from a file or a block of memory, with line and text helpers built on the
// virtual Read and Write. The file stream has one buffer for one direction: when reading, the
// bytes from m_uiPosition to m_uiValid are still to be taken and the file itself stands past them;
// when writing, the first m_uiPosition bytes wait for the file. Seek and BytesLeft correct for
// that difference. The memory stream either owns a growing block or borrows a fixed one, reading
// at m_uiPosition and appending at m_uiEnd.
bool BinaryStream::ReadLine(char* buffer, uint32_t size)
{
    if (!buffer || size < 2) {
        if (buffer && size > 0)
            buffer[0] = '\0';
        return false;
    }
    uint32_t stored = 0;
    // Tells an empty line from the end of the stream: a lone line feed gives an empty text and
    // true, no byte at all gives false.
    bool readAny = false;
    char c;
    while (Read(&c, 1) == 1) {
        readAny = true;
        if (c == '\n')
            break;
        if (c == '\r')
            continue;
        // An overlong line is still read to its end, so the next call starts on the next line:
        // size 4 and "abcdef" keep "abc" and drop the rest.
        if (stored < size - 1)
            buffer[stored++] = c;
    }
    buffer[stored] = '\0';
    return readAny;
}

// A null text counts as empty and answers 0.
uint32_t BinaryStream::WriteText(const char* text)
{
    if (!text)
        return 0;
    uint32_t written = 0;
    for (; text[written]; ++written) {
        if (Write(&text[written], 1) != 1)
            break;
    }
    return written;
}

// --- File stream

FileBinaryStream::FileBinaryStream(const std::filesystem::path& path, int32_t mode, uint32_t bufferSize)
    : m_iMode(mode)
{
    // Reads go through the one reader: a pipe or a device is refused
    // unopened, and the formats' readers bound what they keep by their own
    // counts. Only a writer opens the file itself.
    if (mode == READ)
        m_pkFile = OpenRegularFileStream(path.c_str());
    else
        m_pkFile = std::fopen(path.c_str(), mode == WRITE ? "wb" : "ab");
    m_bGood = m_pkFile != nullptr;
    if (m_bGood && bufferSize != 0) {
        // Our buffer replaces the run time's, so a failed write shows at once.
        std::setvbuf(m_pkFile, nullptr, _IONBF, 0);
        // Left unfilled: only bytes a read or write put there are ever used.
        m_pucBuffer.reset(new uint8_t[bufferSize]);
        // Stays 0 without a buffer, which sends each nonempty Read and Write straight to the file.
        m_uiBufferSize = bufferSize;
    }
}

FileBinaryStream::~FileBinaryStream()
{
    // Writes what is still buffered. A stream that went bad skips this, and its buffered bytes are
    // lost.
    if (m_bGood)
        Flush();
    // A stream that went bad still has its file open.
    if (m_pkFile)
        std::fclose(m_pkFile);
}

// Serves from the buffer first, then refills it or, for a large rest, reads straight into the
// caller's memory. With a buffer of 8 and 3 bytes unread, a request for 5 takes 3, refills and
// takes 2; a request for 20 takes 3 and reads 17 directly. At the end of the file the answer is
// short but the stream stays good.
uint32_t FileBinaryStream::Read(void* buffer, uint32_t length)
{
    // The one buffer serves one direction: a stream opened for writing
    // reads nothing, and one opened for reading writes nothing.
    if (!m_bGood || m_iMode != READ)
        return 0;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    const uint32_t unread = m_uiValid - m_uiPosition;
    if (unread >= length) {
        if (length)
            std::memcpy(out, m_pucBuffer.get() + m_uiPosition, length);
        m_uiPosition += length;
        return length;
    }
    if (unread)
        std::memcpy(out, m_pucBuffer.get() + m_uiPosition, unread);
    // Emptied before the direct read too, so the file position and the reader's position agree
    // afterwards.
    m_uiPosition = 0;
    m_uiValid = 0;
    const uint32_t rest = length - unread;
    if (rest > m_uiBufferSize)
        return unread + static_cast<uint32_t>(std::fread(out + unread, 1, rest, m_pkFile));
    m_uiValid = static_cast<uint32_t>(std::fread(m_pucBuffer.get(), 1, m_uiBufferSize, m_pkFile));
    const uint32_t taken = std::min(rest, m_uiValid);
    std::memcpy(out + unread, m_pucBuffer.get(), taken);
    m_uiPosition = taken;
    return unread + taken;
}

// Bytes that fit are only stored, so a success here does not mean they reached the file. With a
// buffer of 8 holding 6, a write of 5 fills it with 2, writes out 8 and keeps 3; a write of 12
// sends the last 10 directly.
uint32_t FileBinaryStream::Write(const void* buffer, uint32_t length)
{
    if (!m_bGood || m_iMode == READ)
        return 0;
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    const uint32_t room = m_uiBufferSize - m_uiPosition;
    if (length <= room) {
        if (length)
            std::memcpy(m_pucBuffer.get() + m_uiPosition, in, length);
        m_uiPosition += length;
        return length;
    }
    if (room)
        std::memcpy(m_pucBuffer.get() + m_uiPosition, in, room);
    if (m_uiBufferSize && std::fwrite(m_pucBuffer.get(), 1, m_uiBufferSize, m_pkFile) != m_uiBufferSize) {
        m_bGood = false;
        return 0;
    }
    m_uiPosition = 0;
    const uint32_t rest = length - room;
    // Also true for every rest when there is no buffer, so the copy below never meets a null one.
    if (rest >= m_uiBufferSize) {
        const size_t written = std::fwrite(in + room, 1, rest, m_pkFile);
        if (written != rest)
            m_bGood = false;
        return room + static_cast<uint32_t>(written);
    }
    std::memcpy(m_pucBuffer.get(), in + room, rest);
    m_uiPosition = rest;
    return length;
}

// When reading, this only forgets the buffered bytes and does not move the file back; Seek makes
// up for that. When writing, the pending bytes are dropped even if the write fails.
bool FileBinaryStream::Flush()
{
    bool ok = true;
    if (m_iMode == READ) {
        m_uiValid = 0;
    } else if (m_uiPosition) {
        if (std::fwrite(m_pucBuffer.get(), 1, m_uiPosition, m_pkFile) != m_uiPosition) {
            m_bGood = false;
            ok = false;
        }
    }
    m_uiPosition = 0;
    return ok;
}

bool FileBinaryStream::Seek(int32_t offset, int32_t origin)
{
    if (!m_bGood)
        return false;
    long target = offset;
    if (origin == SEEK_CUR && m_iMode == READ) {
        // A move within the buffer needs no file call: with 100 valid bytes and position 40, an
        // offset of -10 just sets 30. An offset of 80 would pass the end, so the file is moved by
        // 80 - 60 = 20 instead.
        const int64_t moved = static_cast<int64_t>(m_uiPosition) + offset;
        if (moved >= 0 && moved <= static_cast<int64_t>(m_uiValid)) {
            m_uiPosition = static_cast<uint32_t>(moved);
            return true;
        }
        // The file is ahead of the reader by the bytes still buffered.
        target -= static_cast<long>(m_uiValid - m_uiPosition);
    }
    // Pending writes must reach their old place before the file position changes.
    const bool flushed = Flush();
    m_bGood = flushed && std::fseek(m_pkFile, target, origin) == 0;
    return m_bGood;
}

uint32_t FileBinaryStream::GetSize()
{
    if (!m_pkFile)
        return 0;
    const long here = std::ftell(m_pkFile);
    if (here < 0)
        return 0;
    if (std::fseek(m_pkFile, 0, SEEK_END) != 0)
        return 0;
    const long end = std::ftell(m_pkFile);
    // Goes back to where the file stood, because the buffered bytes are counted from there.
    std::fseek(m_pkFile, here, SEEK_SET);
    return end < 0 ? 0 : static_cast<uint32_t>(end);
}

int64_t FileBinaryStream::BytesLeft()
{
    if (!m_bGood || m_iMode != READ)
        return -1;
    const long here = std::ftell(m_pkFile);
    if (here < 0 || std::fseek(m_pkFile, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(m_pkFile);
    if (std::fseek(m_pkFile, here, SEEK_SET) != 0) {
        // The file position is now unknown, so further reads could return the wrong bytes.
        m_bGood = false;
        return -1;
    }
    // Adds what is buffered: in a file of 1000 bytes, standing at 512 with 412 unread, 488 + 412 =
    // 900 are left.
    if (end < here)
        return -1;
    // The file is ahead of the reader by the bytes still buffered.
    return static_cast<int64_t>(end - here) + (m_uiValid - m_uiPosition);
}

// --- Memory stream

namespace {
// Must not be 0, since Write takes a capacity of 0 as the mark of a read-only stream.
constexpr uint32_t kInitialCapacity = 1024;
}

MemoryOutputStream::MemoryOutputStream()
    : m_pucBuffer(new uint8_t[kInitialCapacity]), m_uiCapacity(kInitialCapacity), m_bOwned(true)
{
}

// Borrows the caller's block, which must outlive the stream. Capacity and ownership stay at 0 and
// false, so it is neither written nor freed.
MemoryOutputStream::MemoryOutputStream(const void* data, uint32_t size)
    : m_pucBuffer(const_cast<uint8_t*>(static_cast<const uint8_t*>(data))), m_uiEnd(data ? size : 0)
{
}

MemoryOutputStream::~MemoryOutputStream()
{
    if (m_bOwned && !m_bHandedOver)
        delete[] m_pucBuffer;
}

uint32_t MemoryOutputStream::Read(void* buffer, uint32_t length)
{
    // m_uiPosition never passes m_uiEnd, so the subtraction cannot wrap.
    const uint32_t n = std::min(length, m_uiEnd - m_uiPosition);
    if (n)
        std::memcpy(buffer, m_pucBuffer + m_uiPosition, n);
    m_uiPosition += n;
    return n;
}

// All or nothing, unlike Read. The pointer leads into the stream's own block, which a growing
// Write replaces.
const uint8_t* MemoryOutputStream::ReadInPlace(uint32_t length)
{
    if (!m_pucBuffer || length > m_uiEnd - m_uiPosition)
        return nullptr;
    const uint8_t* data = m_pucBuffer + m_uiPosition;
    m_uiPosition += length;
    return data;
}

uint32_t MemoryOutputStream::Write(const void* buffer, uint32_t length)
{
    if (m_uiCapacity == 0 || m_bHandedOver)
        return 0;
    // Summed in 64 bits so that passing the 32-bit range is seen rather than wrapped.
    const uint64_t needed = static_cast<uint64_t>(m_uiEnd) + length;
    if (needed > std::numeric_limits<uint32_t>::max())
        return 0;
    if (needed > m_uiCapacity) {
        const uint64_t doubled = static_cast<uint64_t>(m_uiCapacity) * 2;
        // Doubles if that is enough, else takes the exact need: from 1024, a need of 1100 gives
        // 2048 and a need of 4000 gives 4000. Near the 32-bit limit, where doubling would
        // overflow, the exact need is used as well.
        const uint64_t capacity = doubled >= needed && doubled <= std::numeric_limits<uint32_t>::max() ? doubled : needed;
        uint8_t* grown = new uint8_t[capacity];
        std::memcpy(grown, m_pucBuffer, m_uiEnd);
        delete[] m_pucBuffer;
        m_pucBuffer = grown;
        m_uiCapacity = static_cast<uint32_t>(capacity);
    }
    if (length)
        std::memcpy(m_pucBuffer + m_uiEnd, buffer, length);
    m_uiEnd += length;
    return length;
}

uint8_t* MemoryOutputStream::HandOver()
{
    if (!m_bOwned)
        return nullptr;
    // Keeps the destructor from freeing the block and Write from changing it. The pointer stays
    // set, so a second call answers the same block, not a new one.
    m_bHandedOver = true;
    return m_pucBuffer;
}
