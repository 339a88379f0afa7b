// The one way a user's file (a save, the settings, a scenario, a record of
// the hall of fame) is written: the new content goes to a temporary file of
// its own beside the target and replaces the target only once every write,
// the sync and the close worked. A failure keeps the old file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    // An unfinished write is abandoned: the target stays as it was.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Starts replacing `target`. Refused when the target exists and is not a
    // regular file (a link, a folder, a pipe, a device), when it is
    // read-only, or when its folder is: no write bit is set or the user may
    // not write it. The new file keeps the old one's permissions. The temporary file
    // is made anew, exclusively and under a name no other writer uses, so
    // nothing that stands in the folder is ever written through. Temporary
    // files that interrupted writes left in the folder are removed first;
    // those of writers still at work are not. With `makeFolder`, a missing
    // folder is made (one level, no parents).
    bool Begin(const std::string& target, bool makeFolder = false);
    // Appends bytes; false once anything failed.
    bool Write(const void* data, size_t size);
    bool Write(std::string_view text) { return Write(text.data(), text.size()); }
    // Syncs and closes the temporary file and renames it over the target.
    // False when any step failed: the target is as it was and the temporary
    // file is gone.
    bool Commit();
    // Drops what was written; the target stays as it was.
    void Abandon();

    bool IsOpen() const { return m_fd >= 0; }
    // Why the last Begin, Write or Commit failed, in words that name the
    // cause ("write failed: no room left on the disk").
    const std::string& GetError() const { return m_error; }
    // The system's error number behind that failure; 0 when none was (the
    // target is no regular file, the name is no file name).
    int GetErrorNumber() const { return m_errorNumber; }
    const std::string& GetTemporaryPath() const { return m_temporary; }

    // Begin, Write and Commit for content already in memory.
    static bool WriteFile(const std::string& target, std::string_view content, std::string* error = nullptr,
                          bool makeFolder = false);
    // Whether a file name (without folder) is one of this writer's
    // temporary files.
    static bool IsTemporaryName(std::string_view name);
    // Removes the temporary files a writer left in `folder` when its program
    // ended mid-write (a regular file of that name that no writer holds
    // locked). Begin does it too; a save that is refused before it begins
    // calls it so that a stale file does not outlive every later save.
    static void RemoveStaleTemporaries(const std::string& folder);
    // The temporary file name for a target's file name and a unique number.
    static std::string TemporaryNameFor(const std::string& targetName, uint64_t unique);

    // Seams for tests: the rename over the target, and the source of the
    // unique part of temporary names. Null restores the defaults.
    using RenameFn = int (*)(const char* from, const char* to);
    static void SetRenameForTests(RenameFn fn);
    using NameSourceFn = uint64_t (*)();
    static void SetNameSourceForTests(NameSourceFn fn);
    // Makes one step of every later write fail with the system error
    // `errorNumber` (ENOSPC, EACCES, ...), as a full or locked disk does;
    // 0 restores it.
    // Folder is the making of a missing folder (Begin with `makeFolder`).
    enum class Step { Folder, Create, Write, Sync };
    static void SetFailureForTests(Step step, int errorNumber);

private:
    bool Fail(std::string reason, int errorNumber = 0);
    // Fails with what was being done and the cause errno holds.
    bool FailWithErrno(const char* what);
    void RemoveTemporary();

    std::string m_target;
    std::string m_folder;
    std::string m_temporary;
    std::string m_error;
    int m_fd = -1;
    int m_errorNumber = 0;
    // The replaced file's permissions, given to the new one.
    unsigned m_mode = 0;
    bool m_bKeepMode = false;
    bool m_bFailed = false;
};
