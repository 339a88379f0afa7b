// The message system's debug log "messageDebug.log": unknown placeholders,
// missing reasons and consequences, one separator per message system. Lines
// go through one stream opened once and buffered; it is flushed when a
// message system goes away and when the process exits. Each run starts the
// file afresh, and it stops growing at the HTML log's size limit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace model {

class MessageDebugLog {
public:
    static constexpr const char* kDefaultName = "messageDebug.log";
    // The same limit as the HTML log's page.
    static constexpr int64_t kDefaultSizeLimit = int64_t{32} << 20;

    // The process-wide log; never destroyed, so it may be written late.
    static MessageDebugLog& Get();
    // Writes out the lines the process-wide log's buffer holds, unless a
    // thread holds the log or its stream now: for a thread that ends the
    // process while another may be stuck anywhere (it waits on no lock and
    // makes nothing).
    static void FlushUnlessHeld();

    MessageDebugLog() = default;
    MessageDebugLog(const MessageDebugLog&) = delete;
    MessageDebugLog& operator=(const MessageDebugLog&) = delete;
    ~MessageDebugLog();

    // Writes the text and a line end. The first line for a path empties the
    // file; after a Close the next line opens it again for appending. A file
    // that cannot be opened is skipped without a report (and not tried again
    // until the path changes). A line that would take the file past the size
    // limit is counted instead, and the file's last line says how many were
    // left out (brought up to date at least every 4,096 lines and at every
    // Flush).
    void WriteLine(std::string_view text);
    void Flush();
    // Flushes and closes; the next line opens the file again.
    void Close();
    // Another file (tests); the current one is closed first, and the new
    // one starts afresh at its first line.
    void SetPath(const std::filesystem::path& path);
    std::filesystem::path GetPath() const;
    void SetSizeLimit(int64_t bytes);
    int64_t GetLinesLeftOut() const;

private:
    void CloseLocked();
    void WriteNoteLocked();

    mutable std::mutex m_lock;  // the loading thread and the main thread both post
    std::filesystem::path m_path = kDefaultName;
    std::FILE* m_file = nullptr;
    bool m_openFailed = false;
    bool m_started = false;  // the file was emptied for this run
    int64_t m_size = 0;
    int64_t m_sizeLimit = kDefaultSizeLimit;
    // Lines left out, and where the note of their count starts (-1: none yet).
    int64_t m_leftOut = 0;
    int64_t m_noteAt = -1;
};

}  // namespace model
