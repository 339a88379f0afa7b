// Byte and line streams under the archive: a disk file, or an open FileHandle.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class FileHandle;
struct FileReadRule;

enum ZQStreamKind : int32_t { ZQSTREAM_TEXT = 0, ZQSTREAM_BINARY = 1 };
enum ZQStreamAccess : int32_t {
    ZQSTREAM_READ = 0,
    ZQSTREAM_WRITE = 1,
    ZQSTREAM_READ_UPDATE = 2,
    ZQSTREAM_APPEND = 3,
    ZQSTREAM_WRITE_UPDATE = 4,
    ZQSTREAM_APPEND_UPDATE = 5,
};

class ZQFileStream {
public:
    ZQFileStream() = default;
    ZQFileStream(const ZQFileStream&) = delete;
    ZQFileStream& operator=(const ZQFileStream&) = delete;
    virtual ~ZQFileStream();

    virtual bool IsEof();
    virtual bool Close();
    virtual bool IsBuffered() { return m_bBuffered; }
    virtual bool Open(const std::string& path, int32_t kind, int32_t access);
    virtual bool OpenFile();
    // Reads up to *length bytes; *length becomes the count read.
    virtual bool Read(void* buffer, int32_t* length);
    // Text kind only: one line of at most *length - 1 characters, line feed
    // included; a carriage return before the line feed is dropped.
    virtual bool ReadLine(char* buffer, int32_t* length);
    virtual bool AllocBuffer();
    virtual bool Write(const void* buffer, int32_t length);
    virtual int32_t GetBufferSize() { return m_iBufferSize; }
    virtual std::string GetPath() { return m_sPath; }
    virtual void Flush();
    virtual void SetBufferSize(int32_t size) { m_iBufferSize = size; }
    virtual void SetBuffered(bool flag) { m_bBuffered = flag; }
    virtual void SetText1(const std::string&) {}
    virtual void SetText2(const std::string&) {}
    virtual void SetPath(const std::string& path) { m_sPath = path; }
    virtual void SetText3(const std::string&) {}
    virtual void SetText4(const std::string&) {}
    virtual void FreeBuffer();
    virtual bool IsOpen() { return m_pFile != nullptr; }
    virtual FileHandle* GetHandle() { return nullptr; }
    // Bytes between the read position and the end; -1 when unknown.
    virtual int64_t Remaining();
    // True when the last Write failed (a full disk, a closed descriptor).
    virtual bool HasWriteError() { return m_bWriteError; }

    // Whether the path names a regular file that can be opened for reading.
    static bool Exists(const std::string& path);
    // The C run-time mode text for an access and kind ("rb", "w+b", ...).
    static std::string ModeText(int32_t kind, int32_t access);

    // Streams whose bytes lie in memory (a whole file read at once) let a
    // reader take them in place rather than call Read for every value: the
    // unread bytes (null for other streams), how many, and a step past them.
    const uint8_t* MemoryData() const { return m_pMemData ? m_pMemData + m_memPos : nullptr; }
    size_t MemoryLeft() const { return m_memSize - m_memPos; }
    void MemoryConsume(size_t count) { m_memPos += count; }

protected:
    std::string m_sPath;
    int32_t m_iKind = ZQSTREAM_TEXT;
    int32_t m_iAccess = ZQSTREAM_READ;
    int32_t m_iBufferSize = 65536;
    bool m_bBuffered = false;
    uint8_t* m_pBuffer = nullptr;
    FILE* m_pFile = nullptr;
    bool m_bWriteError = false;
    // Read-only files: size at open and bytes consumed, so Remaining needs
    // no system call.
    int64_t m_iReadSize = -1;
    int64_t m_iReadPos = 0;
    // Set by streams that hold their bytes in memory.
    const uint8_t* m_pMemData = nullptr;
    size_t m_memSize = 0;
    size_t m_memPos = 0;
};

// A read-only stream over a whole file, read into memory when it opens, so
// that readers take its bytes in place.
class ZQWholeFileStream : public ZQFileStream {
public:
    ZQWholeFileStream() = default;
    ~ZQWholeFileStream() override;

    // Reads the regular file at `path` whole; false when it cannot be opened
    // or read, or holds more than `maxSize` bytes.
    bool OpenWhole(const std::string& path, int64_t maxSize);
    // The same held to `rule` (a cap, a folder), with the refusal naming the
    // file.
    bool OpenWhole(const std::string& path, const FileReadRule& rule, std::string* refusal = nullptr);

    bool IsEof() override { return m_memPos >= m_memSize; }
    bool Close() override;
    bool Read(void* buffer, int32_t* length) override;
    bool Write(const void*, int32_t) override { return false; }
    bool IsOpen() override { return m_bOpen; }
    int64_t Remaining() override { return m_bOpen ? static_cast<int64_t>(m_memSize - m_memPos) : -1; }

private:
    std::string m_data;
    bool m_bOpen = false;
};

// A stream over an already open FileHandle (a disk file or a catalog entry).
// It does not own the handle.
class ZQMemoryStream : public ZQFileStream {
public:
    ZQMemoryStream() = default;
    ~ZQMemoryStream() override;

    void Attach(FileHandle* handle, int32_t kind, int32_t access);

    bool IsEof() override { return false; }
    bool Close() override { return true; }
    bool IsBuffered() override { return false; }
    bool Open(const std::string&, int32_t, int32_t) override { return true; }
    bool OpenFile() override { return true; }
    bool Read(void* buffer, int32_t* length) override;
    bool ReadLine(char* buffer, int32_t* length) override;
    bool AllocBuffer() override { return true; }
    bool Write(const void* buffer, int32_t length) override;
    int32_t GetBufferSize() override { return 0; }
    void Flush() override {}
    void SetBufferSize(int32_t) override {}
    void SetBuffered(bool) override {}
    void FreeBuffer() override {}
    bool IsOpen() override { return m_pHandle != nullptr; }
    FileHandle* GetHandle() override { return m_pHandle; }
    int64_t Remaining() override;

private:
    FileHandle* m_pHandle = nullptr;
};

// Collects a storing archive's bytes in memory, for writers that hand a
// whole file to the atomic writer.
class ZQByteSink : public ZQFileStream {
public:
    bool IsOpen() override { return true; }
    bool Close() override { return true; }
    void Flush() override {}
    bool Write(const void* buffer, int32_t length) override
    {
        if (length > 0)
            m_kBytes.append(static_cast<const char*>(buffer), static_cast<size_t>(length));
        return true;
    }
    std::string m_kBytes;
};
