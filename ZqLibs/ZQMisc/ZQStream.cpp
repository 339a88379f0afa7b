// The archive's streams: disk files, whole files read into memory, and
// streams over an open FileHandle.
#include "ZQStream.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "FileHandle.h"
#include "platform/crt/RegularFile.h"

namespace {

// Turns away only directories; devices and pipes pass. The test uses the open descriptor, so it is
// about the file actually opened, whatever the path names later.
bool IsRegularFile(FILE* f)
{
    struct stat st;
    return fstat(fileno(f), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

// Inside a destructor this call reaches ZQFileStream::Close and no override, so a derived stream
// has to release its own resources in its own destructor.
ZQFileStream::~ZQFileStream() { Close(); }

bool ZQFileStream::IsEof() { return m_pFile ? std::feof(m_pFile) != 0 : true; }

// False means there was nothing to close. A failed fclose still answers true, because the stream
// is closed either way; the lost bytes show only through HasWriteError.
bool ZQFileStream::Close()
{
    if (!m_pFile)
        return false;
    FreeBuffer();
    const bool ok = std::fclose(m_pFile) == 0;
    m_pFile = nullptr;
    if (!ok)
        m_bWriteError = true;
    return true;
}

std::string ZQFileStream::ModeText(int32_t kind, int32_t access)
{
    // Indexed by ZQStreamAccess, so the order must follow the enum: ZQSTREAM_WRITE_UPDATE is 4 and
    // picks "w+", which the binary kind turns into "w+b".
    static const char* const kAccess[] = {"r", "w", "r+", "a", "w+", "a+"};
    std::string mode = (access >= 0 && access <= 5) ? kAccess[access] : "";
    if (kind == ZQSTREAM_TEXT)
        mode += "t";
    else if (kind == ZQSTREAM_BINARY)
        mode += "b";
    return mode;
}

bool ZQFileStream::Open(const std::string& path, int32_t kind, int32_t access)
{
    m_iKind = kind;
    m_iAccess = access;
    SetPath(path);
    return OpenFile();
}

bool ZQFileStream::OpenFile()
{
    // Opening over an open file would lose the only pointer to it, so Close has to come first.
    if (m_sPath.empty() || m_pFile)
        return false;
    std::string mode = ModeText(m_iKind, m_iAccess);
    // The C library here has no text mode: line ends are handled by ReadLine.
    const size_t t = mode.find('t');
    if (t != std::string::npos)
        mode.erase(t, 1);
    if (mode.empty())
        return false;
    // Reads go through the one reader: a pipe or a device opened for
    // reading would block before the check. Only a writer opens its file.
    FILE* f = m_iAccess == ZQSTREAM_READ ? OpenRegularFileStream(m_sPath.c_str())
                                         : std::fopen(m_sPath.c_str(), mode.c_str());
    if (!f)
        return false;
    if (!IsRegularFile(f)) {
        std::fclose(f);
        return false;
    }
    m_pFile = f;
    m_bWriteError = false;
    // -1 sends Remaining to the system. Only a file opened purely for reading gets a fixed size,
    // as writing would change it.
    m_iReadSize = -1;
    m_iReadPos = 0;
    struct stat st;
    if (m_iAccess == ZQSTREAM_READ && fstat(fileno(f), &st) == 0)
        m_iReadSize = static_cast<int64_t>(st.st_size);
    return true;
}

// A short or empty read is still true; the caller learns from *length how much arrived. False
// means only that no file is open.
bool ZQFileStream::Read(void* buffer, int32_t* length)
{
    if (!m_pFile)
        return false;
    if (*length > 0) {
        *length = static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(*length), m_pFile));
        if (m_iReadPos >= 0)
            m_iReadPos += *length;
    }
    return true;
}

bool ZQFileStream::ReadLine(char* buffer, int32_t* length)
{
    if (!m_pFile || m_iKind != ZQSTREAM_TEXT)
        return false;
    if (*length > 0) {
        if (std::fgets(buffer, *length, m_pFile)) {
            size_t n = std::strlen(buffer);
            m_iReadPos = -1;  // an embedded zero hides bytes: position unknown
            // Text files may come with CR LF line ends.
            if (n >= 2 && buffer[n - 2] == '\r' && buffer[n - 1] == '\n') {
                // Turns "ab\r\n" into "ab\n", so the count drops from 4 to 3.
                buffer[n - 2] = '\n';
                buffer[n - 1] = '\0';
                --n;
            }
            *length = static_cast<int32_t>(n);
        } else {
            *length = static_cast<int32_t>(strnlen(buffer, static_cast<size_t>(*length)));
        }
    }
    return true;
}

bool ZQFileStream::AllocBuffer()
{
    if (!m_bBuffered)
        return true;
    // The adjusted size is stored back: 0 becomes 65536, 100 becomes 1024 and 5000000 becomes
    // 4000000, and GetBufferSize reports that.
    if (m_iBufferSize <= 0)
        m_iBufferSize = 65536;
    else if (m_iBufferSize < 1024)
        m_iBufferSize = 1024;
    else if (m_iBufferSize > 4000000)
        m_iBufferSize = 4000000;
    FreeBuffer();
    m_pBuffer = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(m_iBufferSize), 1));
    return true;
}

void ZQFileStream::FreeBuffer()
{
    std::free(m_pBuffer);
    m_pBuffer = nullptr;
}

// An incomplete write is recorded in m_bWriteError and still answers true. The mark stays until
// the next successful OpenFile, so a caller may write many values and ask HasWriteError once.
bool ZQFileStream::Write(const void* buffer, int32_t length)
{
    if (!m_pFile)
        return false;
    if (length > 0 && std::fwrite(buffer, 1, static_cast<size_t>(length), m_pFile) != static_cast<size_t>(length))
        m_bWriteError = true;
    return true;
}

void ZQFileStream::Flush()
{
    if (m_pFile && std::fflush(m_pFile) != 0)
        m_bWriteError = true;
}

int64_t ZQFileStream::Remaining()
{
    if (!m_pFile)
        return -1;
    // After 40 of 100 bytes this gives 60. Once ReadLine has set the position to -1, the slower
    // ftell and fstat path answers instead.
    if (m_iReadSize >= 0 && m_iReadPos >= 0) {
        const int64_t left = m_iReadSize - m_iReadPos;
        return left < 0 ? 0 : left;
    }
    struct stat st;
    const long pos = std::ftell(m_pFile);
    if (pos < 0 || fstat(fileno(m_pFile), &st) != 0)
        return -1;
    const int64_t left = static_cast<int64_t>(st.st_size) - pos;
    return left < 0 ? 0 : left;
}

bool ZQFileStream::Exists(const std::string& path)
{
    ZQFileStream s;
    return s.Open(path, ZQSTREAM_BINARY, ZQSTREAM_READ);
}

ZQWholeFileStream::~ZQWholeFileStream() { ZQWholeFileStream::Close(); }

bool ZQWholeFileStream::OpenWhole(const std::string& path, int64_t maxSize)
{
    // A negative limit becomes 0 here, since the cast to unsigned would turn -1 into a huge cap.
    return OpenWhole(path, FileReadRule{maxSize > 0 ? static_cast<uint64_t>(maxSize) : 0, {}});
}

bool ZQWholeFileStream::OpenWhole(const std::string& path, const FileReadRule& rule, std::string* refusal)
{
    Close();
    if (!ReadCheckedFile(path, rule, &m_data, refusal))
        return false;
    SetPath(path);
    // Points into m_data, so the string must not change while the stream is open. Close clears
    // both together.
    m_pMemData = reinterpret_cast<const uint8_t*>(m_data.data());
    m_memSize = m_data.size();
    m_memPos = 0;
    m_bOpen = true;
    return true;
}

bool ZQWholeFileStream::Close()
{
    m_data.clear();
    m_data.shrink_to_fit();
    m_pMemData = nullptr;
    m_memSize = 0;
    m_memPos = 0;
    m_bOpen = false;
    return true;
}

bool ZQWholeFileStream::Read(void* buffer, int32_t* length)
{
    if (!m_bOpen)
        return false;
    const size_t want = *length > 0 ? static_cast<size_t>(*length) : 0;
    // Relies on m_memPos never passing m_memSize, otherwise the subtraction wraps. MemoryConsume
    // moves the same position without a check, so its callers must stay within MemoryLeft.
    const size_t n = std::min(want, m_memSize - m_memPos);
    if (n > 0)
        std::memcpy(buffer, m_pMemData + m_memPos, n);
    m_memPos += n;
    *length = static_cast<int32_t>(n);
    return true;
}

ZQMemoryStream::~ZQMemoryStream() { m_pHandle = nullptr; }

void ZQMemoryStream::Attach(FileHandle* handle, int32_t kind, int32_t access)
{
    // The handle is only borrowed and must stay valid until it is replaced or the stream is gone.
    m_pHandle = handle;
    m_iKind = kind;
    m_iAccess = access;
}

bool ZQMemoryStream::Read(void* buffer, int32_t* length)
{
    if (!m_pHandle)
        return false;
    if (*length <= 0) {
        *length = 0;
        return true;
    }
    *length = static_cast<int32_t>(m_pHandle->Read(buffer, static_cast<uint32_t>(*length)));
    return true;
}

bool ZQMemoryStream::ReadLine(char*, int32_t*) { return m_pHandle != nullptr && m_iKind == ZQSTREAM_TEXT; }

bool ZQMemoryStream::Write(const void* buffer, int32_t length)
{
    if (!m_pHandle)
        return false;
    if (length > 0 && !m_pHandle->Write(buffer, static_cast<uint32_t>(length)))
        m_bWriteError = true;
    return true;
}

int64_t ZQMemoryStream::Remaining()
{
    if (!m_pHandle)
        return -1;
    const int64_t left = static_cast<int64_t>(m_pHandle->GetSize()) - m_pHandle->Tell();
    return left < 0 ? 0 : left;
}
