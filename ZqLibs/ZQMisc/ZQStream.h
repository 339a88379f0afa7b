// Byte and line streams under the archive: a disk file, or an open FileHandle.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class FileHandle;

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
