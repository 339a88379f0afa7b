// File handles over a descriptor, and catalog entries read as files of their own.
#include "FileHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/crt/RegularFile.h"
#include "platform/win32/Path.h"

namespace {

// Opens a regular file read-only. Folders are refused (Linux would open
// them), and so are pipes and devices, which would block or never end. A
// relative name not found as it is spelt is a data path under the working
// folder (the game folder): backslashes and another letter case are taken
// as the game's data spells them, and it may not lead out of that folder.
int OpenReadOnly(const char* path)
{
    // Only a relative path gets the second try below; an absolute, empty or null one is answered
    // with this first result.
    const int fd = OpenRegularFile(path);
    if (fd >= 0 || !path || !*path || path[0] == '/')
        return fd;
    std::error_code error;
    // The error_code form makes an unreadable working folder a plain -1 instead of an exception.
    const std::filesystem::path here = std::filesystem::current_path(error);
    if (error)
        return -1;
    const auto found = platform::PathResolver(here).ResolveFile(path);
    return found ? OpenRegularFile(found->c_str()) : -1;
}

// Reads exactly `count` bytes unless the data ends or an error occurs.
uint32_t ReadFully(int fd, void* buffer, uint32_t count)
{
    uint32_t done = 0;
    while (done < count) {
        // One read may bring fewer bytes than asked: if 4 of 10 arrive, the next round asks for 6
        // at offset 4.
        const ssize_t n = ::read(fd, static_cast<uint8_t*>(buffer) + done, count - done);
        if (n < 0) {
            // A signal interrupted the call before any byte came, so it is retried. Other errors
            // return the bytes read so far, and callers notice them by the short count.
            if (errno == EINTR)
                continue;
            return done;
        }
        if (n == 0)
            break;
        done += static_cast<uint32_t>(n);
    }
    return done;
}

}  // namespace

FileHandle::FileHandle(int32_t inCatalog, int32_t descriptor, int32_t start, uint32_t size, const char* name,
                       const uint32_t* extra)
    : m_iDescriptor(descriptor), m_iStart(start), m_uiSize(size), m_sName(name ? name : ""), m_iInCatalog(inCatalog)
{
    if (extra) {
        m_auiExtra[0] = extra[0];
        m_auiExtra[1] = extra[1];
    }
}

FileHandle::~FileHandle() { CloseDescriptor(); }

void FileHandle::CloseDescriptor()
{
    // An entry's handle borrows the archive's descriptor; closing it would cut off the archive and
    // its other entries. For such a handle this method changes nothing.
    if (m_iDescriptor != -1 && !m_iInCatalog)
        ::close(m_iDescriptor);
    if (!m_iInCatalog)
        m_iDescriptor = -1;
}

bool FileHandle::Open(const char* path)
{
    if (m_iInCatalog)
        return false;
    // The old file is closed first, so a failed open leaves the handle empty rather than on its
    // previous file.
    CloseDescriptor();
    m_iDescriptor = OpenReadOnly(path);
    m_uiSize = 0;
    return m_iDescriptor != -1;
}

bool FileHandle::Exists(const char* path) const
{
    if (m_iInCatalog)
        return false;
    const int fd = OpenReadOnly(path);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

uint32_t FileHandle::GetSize()
{
    if (m_iDescriptor == -1)
        return 0;
    // 0 stands for "not measured yet", which is why Open resets it; a plain empty file is measured
    // again on each call.
    if (m_uiSize == 0) {
        // The position is saved and put back, so asking for the size between two reads does not
        // disturb them.
        const off_t here = ::lseek(m_iDescriptor, 0, SEEK_CUR);
        const off_t end = ::lseek(m_iDescriptor, 0, SEEK_END);
        if (here >= 0)
            ::lseek(m_iDescriptor, here, SEEK_SET);
        // A start of 100 and an end of 350 give 250. An end not past the start, or a span beyond
        // 32 bits, leaves the size at 0.
        if (end > m_iStart && end - m_iStart <= static_cast<off_t>(UINT32_MAX))
            m_uiSize = static_cast<uint32_t>(end - m_iStart);
    }
    return m_uiSize;
}

int32_t FileHandle::Tell() const
{
    if (m_iDescriptor == -1)
        return 0;
    const off_t pos = ::lseek(m_iDescriptor, 0, SEEK_CUR);
    // Counted from the handle's own start: an entry starting at 1000 with the descriptor at 1200
    // stands at 200.
    return pos < 0 ? 0 : static_cast<int32_t>(pos - m_iStart);
}

bool FileHandle::Seek(int32_t position)
{
    if (m_iDescriptor == -1)
        return false;
    ::lseek(m_iDescriptor, static_cast<off_t>(m_iStart) + position, SEEK_SET);
    return true;
}

// Handles opened from one archive share its descriptor and so one file position. Reading or
// seeking through one moves the others, so Seek first when their reads alternate.
uint32_t FileHandle::Read(void* buffer, uint32_t count)
{
    if (m_iDescriptor == -1 || !buffer)
        return 0;
    if (m_iInCatalog) {
        // An entry ends where its size says, not where the catalog file does.
        const int32_t pos = Tell();
        // The position is negative when another user of the shared descriptor left it before this
        // entry.
        if (pos < 0 || static_cast<uint32_t>(pos) >= m_uiSize)
            return 0;
        // The subtraction cannot wrap, since the position is below the size here. In a 20-byte
        // entry at position 15, a count of 10 is cut to 5.
        if (count > m_uiSize - static_cast<uint32_t>(pos))
            count = m_uiSize - static_cast<uint32_t>(pos);
    }
    return ReadFully(m_iDescriptor, buffer, count);
}

bool FileHandle::Write(const void* buffer, uint32_t count)
{
    if (m_iDescriptor == -1)
        return false;
    // The descriptor is read-only for handles opened here; the outcome is
    // not checked, as callers expect.
    const ssize_t n = ::write(m_iDescriptor, buffer, count);
    (void)n;
    return true;
}

uint8_t* FileHandle::ReadAll(void* buffer, uint32_t capacity, uint32_t* sizeOut)
{
    if (m_iDescriptor == -1)
        return nullptr;
    uint32_t size = m_uiSize;
    // A plain file is measured afresh and read from its beginning. An entry is read from where the
    // shared descriptor stands, so call this right after OpenEntry, before anything else moves it.
    if (!m_iInCatalog) {
        const off_t end = ::lseek(m_iDescriptor, 0, SEEK_END);
        // The bound keeps size + 1, allocated below, within 32 bits.
        if (end < 0 || end > static_cast<off_t>(UINT32_MAX) - 1)
            return nullptr;
        size = static_cast<uint32_t>(end);
        m_uiSize = size;
        ::lseek(m_iDescriptor, 0, SEEK_SET);
    }
    // Set before the capacity check, so a caller whose buffer was too small still learns the size
    // needed.
    if (sizeOut)
        *sizeOut = size;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    bool allocated = false;
    if (!out) {
        // The extra byte ends the data with a zero, so text can be used as a string; a caller's
        // own buffer gets no such byte. The caller releases this block with std::free. An empty
        // file still yields a block, so null means failure.
        out = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size) + 1));
        if (!out)
            return nullptr;
        out[size] = 0;
        allocated = true;
    } else if (size > capacity) {
        return nullptr;
    }
    // A short read counts as failure; only a block allocated here is freed, never the caller's
    // buffer.
    if (ReadFully(m_iDescriptor, out, size) != size) {
        if (allocated)
            std::free(out);
        return nullptr;
    }
    return out;
}

uint8_t* FileHandle::OpenAndReadAll(const char* path, void* buffer, uint32_t capacity, uint32_t* size)
{
    if (m_iInCatalog)
        return nullptr;
    CloseDescriptor();
    m_iDescriptor = OpenReadOnly(path);
    m_uiSize = 0;
    if (m_iDescriptor == -1)
        return nullptr;
    // The file stays open afterwards, even when reading fails, until the next open or the
    // destructor.
    return ReadAll(buffer, capacity, size);
}

CatalogArchive::CatalogArchive() : m_acMagic{'z', 'q', 'c', 'a', 't', '\0'}, m_acVersion{'V', 'e', 'r', '1', '.', '1', '\0'}
{
}

CatalogArchive::~CatalogArchive()
{
    std::free(m_pEntries);
    m_pEntries = nullptr;
}

void CatalogArchive::SetIndex(CatalogEntry* entries, uint32_t count)
{
    // The archive takes over the block, which must come from malloc and must not be the one it
    // already holds, as that is freed first.
    std::free(m_pEntries);
    m_pEntries = entries;
    m_uiEntryCount = entries ? count : 0;
}

const CatalogEntry* CatalogArchive::Lookup(const char* name) const
{
    if (m_iDescriptor == -1 || !m_pEntries || !name)
        return nullptr;
    // The first match wins, and names that agree in their first 32 characters count as equal.
    for (uint32_t i = 0; i < m_uiEntryCount; ++i)
        if (CompareNamesNoCase(m_pEntries[i].name, name, 32))
            return &m_pEntries[i];
    return nullptr;
}

FileHandle* CatalogArchive::FindEntry(const char* name)
{
    if (!Lookup(name))
        return nullptr;
    // The caller must delete the handle and keep the archive's descriptor open while using it.
    FileHandle* handle = new (std::nothrow) FileHandle();
    if (handle)
        OpenEntry(name, handle);
    return handle;
}

bool CatalogArchive::OpenEntry(const char* name, FileHandle* handle)
{
    const CatalogEntry* e = Lookup(name);
    if (!e || !handle)
        return false;
    const int32_t start = m_iStart + e->offset;
    ::lseek(m_iDescriptor, start, SEEK_SET);
    // The stored name may fill all 260 bytes without a terminator; the 261st byte supplies one.
    char stored[261];
    std::memcpy(stored, e->storedName, 260);
    stored[260] = '\0';
    // This flag is what keeps the handle from closing the descriptor it borrows next. Pass a
    // handle with no file of its own open, since its descriptor is overwritten.
    handle->m_iInCatalog = 1;
    handle->m_iDescriptor = m_iDescriptor;
    handle->m_iStart = start;
    handle->m_uiSize = e->size;
    handle->m_sName = stored;
    handle->m_auiExtra[0] = e->extra[0];
    handle->m_auiExtra[1] = e->extra[1];
    return true;
}

std::string ReplaceExtension(const std::string& path, const std::string& extension)
{
    std::string drive, dir, fname;
    platform::SplitPath(path, &drive, &dir, &fname, nullptr);
    return platform::MakePath(drive, dir, fname, extension);
}

bool CompareNamesNoCase(const char* first, const char* second, int n)
{
    for (int i = 0; i < n; ++i) {
        const char a = platform::ToLowerAscii(first[i]);
        const char b = platform::ToLowerAscii(second[i]);
        if (a != b)
            return false;
        // Both names end here, as the characters were just found equal. "ABC" and "abcd" already
        // differ at index 3, zero against 'd'.
        if (first[i] == '\0')
            return true;
    }
    return true;
}
