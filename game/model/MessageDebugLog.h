// The message system's debug log "messageDebug.log": unknown placeholders,
// missing reasons and consequences, one separator per message system. Lines
// are appended through one stream opened once and buffered; it is flushed
// when a message system goes away and when the process exits.
#pragma once

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace model {

class MessageDebugLog {
public:
    static constexpr const char* kDefaultName = "messageDebug.log";

    // The process-wide log; never destroyed, so it may be written late.
    static MessageDebugLog& Get();

    MessageDebugLog() = default;
    MessageDebugLog(const MessageDebugLog&) = delete;
    MessageDebugLog& operator=(const MessageDebugLog&) = delete;
    ~MessageDebugLog();

    // Appends the text and a line end. The file is opened for appending at
    // the first line; a file that cannot be opened is skipped without a
    // report (and not tried again until the path changes).
    void WriteLine(std::string_view text);
    void Flush();
    // Flushes and closes; the next line opens the file again.
    void Close();
    // Another file (tests); the current one is closed first.
    void SetPath(const std::filesystem::path& path);
    std::filesystem::path GetPath() const;

private:
    void CloseLocked();

    mutable std::mutex m_lock;  // the loading thread and the main thread both post
    std::filesystem::path m_path = kDefaultName;
    std::FILE* m_file = nullptr;
    bool m_openFailed = false;
};

}  // namespace model
