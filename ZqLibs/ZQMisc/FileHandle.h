// File handles over a descriptor, with a start offset and a size so that an
// entry inside a catalog reads like a file of its own.
#pragma once

#include <cstdint>
#include <string>

class FileHandle {
public:
    FileHandle() = default;
    FileHandle(int32_t inCatalog, int32_t descriptor, int32_t start, uint32_t size,
               const char* name, const uint32_t* extra);
    virtual ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // Opens a regular file read-only; false at once for a folder, a pipe, a
    // device, a missing file or an in-catalog handle.
    bool Open(const char* path);
    bool Exists(const char* path) const;
    uint32_t GetSize();
    int32_t Tell() const;
    bool Seek(int32_t position);
    uint32_t Read(void* buffer, uint32_t count);
    bool Write(const void* buffer, uint32_t count);

    // Reads the whole file or entry. With a caller buffer, `capacity` is its
    // size in bytes and a larger file is refused. A buffer allocated here
    // (with malloc, one byte larger and zero-terminated) belongs to the caller.
    // Answers the buffer, or null on any failure, a short read included.
    uint8_t* ReadAll(void* buffer, uint32_t capacity, uint32_t* size);
    virtual uint8_t* OpenAndReadAll(const char* path, void* buffer, uint32_t capacity, uint32_t* size);

    int32_t GetDescriptor() const { return m_iDescriptor; }
    int32_t GetStartOffset() const { return m_iStart; }
    bool IsInCatalog() const { return m_iInCatalog != 0; }
    const std::string& GetName() const { return m_sName; }
    const uint32_t* GetExtra() const { return m_auiExtra; }

protected:
    friend class CatalogArchive;
    void CloseDescriptor();

    int32_t m_iDescriptor = -1;
    int32_t m_iStart = 0;
    uint32_t m_uiSize = 0;
    uint32_t m_auiExtra[2] = {0, 0};
    std::string m_sName;
    int32_t m_iInCatalog = 0;
};

struct CatalogEntry {
    char name[32];
    int32_t offset;
    uint32_t size;
    char storedName[260];
    uint32_t extra[2];
};

class CatalogArchive : public FileHandle {
public:
    CatalogArchive();
    ~CatalogArchive() override;

    // A new heap handle on the named entry (the caller deletes it), or null.
    FileHandle* FindEntry(const char* name);
    // Points the caller's fresh handle at the named entry.
    bool OpenEntry(const char* name, FileHandle* handle);

    // Takes over an index (allocated with malloc) for entries of the file
    // open on this handle; the catalog frees it.
    void SetIndex(CatalogEntry* entries, uint32_t count);

    const char* GetMagic() const { return m_acMagic; }
    const char* GetVersionText() const { return m_acVersion; }

private:
    const CatalogEntry* Lookup(const char* name) const;

    char m_acMagic[6];
    char m_acVersion[7];
    uint32_t m_uiEntryCount = 0;
    CatalogEntry* m_pEntries = nullptr;
};

// The path with its extension replaced; an empty extension removes it.
std::string ReplaceExtension(const std::string& path, const std::string& extension);
// Case-insensitive comparison of at most n characters; true when equal up to
// the first terminator of `first`.
bool CompareNamesNoCase(const char* first, const char* second, int n);
