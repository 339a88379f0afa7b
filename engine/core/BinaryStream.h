// Byte streams: the abstract stream, a buffered stream over a file and a
// stream over memory. Numbers pass through as raw bytes; readers of the
// engine's files convert them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

class BinaryStream {
public:
    virtual ~BinaryStream() = default;
    virtual bool IsGood() const = 0;
    // Bytes actually read or written; 0 on a failed stream.
    virtual uint32_t Read(void* buffer, uint32_t length) = 0;
    virtual uint32_t Write(const void* buffer, uint32_t length) = 0;
    // Bytes a reader can still take; -1 when the stream cannot tell.
    virtual int64_t BytesLeft() { return -1; }
    // The next `length` bytes where the stream already holds them in memory,
    // taken as read, so a decoder can work from them without a copy; valid
    // until the stream is next used. Null, with nothing taken, when the
    // stream cannot lend them (fewer left, or not in memory): read instead.
    virtual const uint8_t* ReadInPlace(uint32_t length)
    {
        (void)length;
        return nullptr;
    }

    // One line into a buffer of `size` bytes: line feeds end it and are
    // consumed, carriage returns are dropped, at most size - 1 characters are
    // kept and the text is terminated. False when nothing could be read.
    bool ReadLine(char* buffer, uint32_t size);
    // The characters of a text, without terminator; stops at the first failed
    // write and answers how many were written.
    uint32_t WriteText(const char* text);
};

// A buffered stream over a C run-time file. Mode 0 reads, 1 writes, any
// other appends. Once a write or seek fails the stream is bad for good:
// reads and writes answer 0.
class FileBinaryStream : public BinaryStream {
public:
    enum Mode : int32_t { READ = 0, WRITE = 1, APPEND = 2 };

    // `path` is a real path (see OpenBinaryFile for data paths). A buffer of
    // `bufferSize` bytes is made only when the file opened; 0 means unbuffered.
    FileBinaryStream(const std::filesystem::path& path, int32_t mode, uint32_t bufferSize);
    ~FileBinaryStream() override;
    FileBinaryStream(const FileBinaryStream&) = delete;
    FileBinaryStream& operator=(const FileBinaryStream&) = delete;

    bool IsGood() const override { return m_bGood; }
    uint32_t Read(void* buffer, uint32_t length) override;
    uint32_t Write(const void* buffer, uint32_t length) override;
    // For reading: the file's size less what was taken; -1 otherwise.
    int64_t BytesLeft() override;
    // Origin is SEEK_SET, SEEK_CUR or SEEK_END; the stream's good flag takes
    // the result.
    bool Seek(int32_t offset, int32_t origin);
    // Bytes in the file (buffered writes not counted); 0 when the position
    // cannot be taken.
    uint32_t GetSize();

private:
    bool Flush();

    uint32_t m_uiBufferSize = 0;
    uint32_t m_uiValid = 0;
    uint32_t m_uiPosition = 0;
    std::unique_ptr<uint8_t[]> m_pucBuffer;
    std::FILE* m_pkFile = nullptr;
    int32_t m_iMode = READ;
    bool m_bGood = false;
};

// A growable stream for writing (capacity 1024 at first, doubling), or a
// read-only stream over a caller's buffer that is never freed here.
class MemoryOutputStream : public BinaryStream {
public:
    MemoryOutputStream();
    MemoryOutputStream(const void* data, uint32_t size);
    ~MemoryOutputStream() override;
    MemoryOutputStream(const MemoryOutputStream&) = delete;
    MemoryOutputStream& operator=(const MemoryOutputStream&) = delete;

    bool IsGood() const override { return true; }
    uint32_t Read(void* buffer, uint32_t length) override;
    // Appends; 0 on a read-only stream, after HandOver, or when the data
    // would pass 4 GB.
    uint32_t Write(const void* buffer, uint32_t length) override;
    int64_t BytesLeft() override { return m_uiEnd - m_uiPosition; }
    const uint8_t* ReadInPlace(uint32_t length) override;

    // Gives the written bytes to the caller (free with delete[]); the stream
    // writes nothing more.
    uint8_t* HandOver();

    const uint8_t* GetData() const { return m_pucBuffer; }
    uint32_t GetSize() const { return m_uiEnd; }
    uint32_t GetCapacity() const { return m_uiCapacity; }

private:
    uint8_t* m_pucBuffer = nullptr;
    uint32_t m_uiPosition = 0;
    uint32_t m_uiEnd = 0;
    uint32_t m_uiCapacity = 0;
    bool m_bHandedOver = false;
    bool m_bOwned = false;
};
