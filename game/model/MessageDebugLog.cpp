// The message system's debug log "messageDebug.log".
#include "MessageDebugLog.h"

#include <atomic>

#include "GameData.h"

namespace model {

namespace {

constexpr size_t kBufferSize = 64 * 1024;
// How often the note of lines left out is brought up to date between flushes.
constexpr int64_t kNoteEvery = 4096;

// The process-wide log once made; read without making it.
std::atomic<MessageDebugLog*> g_made{nullptr};

}  // namespace

MessageDebugLog& MessageDebugLog::Get()
{
    // Left alive at exit: the C library flushes the open stream then.
    static MessageDebugLog* log = [] {
        MessageDebugLog* made = new MessageDebugLog();
        g_made.store(made);
        return made;
    }();
    return *log;
}

void MessageDebugLog::FlushUnlessHeld()
{
    MessageDebugLog* log = g_made.load();
    if (!log || !log->m_lock.try_lock())
        return;
    if (log->m_file && ftrylockfile(log->m_file) == 0) {
        fflush_unlocked(log->m_file);
        funlockfile(log->m_file);
    }
    log->m_lock.unlock();
}

MessageDebugLog::~MessageDebugLog() { Close(); }

void MessageDebugLog::WriteLine(std::string_view text)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_file) {
        if (m_openFailed)
            return;
        // A run's log is its own: an old run's lines would be read as this one's.
        // Not "a": the note of lines left out is written over its old self.
        m_file = m_started ? std::fopen(m_path.c_str(), "r+") : nullptr;
        if (!m_file)
            m_file = std::fopen(m_path.c_str(), "w");
        if (!m_file) {
            m_openFailed = true;
            return;
        }
        m_started = true;
        std::setvbuf(m_file, nullptr, _IOFBF, kBufferSize);
        std::fseek(m_file, 0, SEEK_END);
        const long at = std::ftell(m_file);
        m_size = at > 0 ? at : 0;
    }
    const int64_t bytes = static_cast<int64_t>(text.size()) + 1;
    if (m_noteAt >= 0 || m_size + bytes > m_sizeLimit) {
        if (m_noteAt < 0)
            m_noteAt = m_size;
        ++m_leftOut;
        if (m_leftOut == 1 || m_leftOut % kNoteEvery == 0)
            WriteNoteLocked();
        return;
    }
    if (!text.empty())
        std::fwrite(text.data(), 1, text.size(), m_file);
    std::fputc('\n', m_file);
    m_size += bytes;
}

void MessageDebugLog::WriteNoteLocked()
{
    if (!m_file || m_noteAt < 0)
        return;
    // The count only grows, so each note covers the one before it.
    std::fseek(m_file, static_cast<long>(m_noteAt), SEEK_SET);
    std::fprintf(m_file, "(%lld more lines left out: the log reached its size limit)\n",
                 static_cast<long long>(m_leftOut));
    std::fflush(m_file);
}

void MessageDebugLog::Flush()
{
    std::lock_guard<std::mutex> hold(m_lock);
    WriteNoteLocked();
    if (m_file)
        std::fflush(m_file);
}

void MessageDebugLog::Close()
{
    std::lock_guard<std::mutex> hold(m_lock);
    CloseLocked();
}

void MessageDebugLog::CloseLocked()
{
    WriteNoteLocked();
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_openFailed = false;
}

void MessageDebugLog::SetPath(const std::filesystem::path& path)
{
    std::lock_guard<std::mutex> hold(m_lock);
    CloseLocked();
    m_path = path;
    m_started = false;
    m_size = 0;
    m_leftOut = 0;
    m_noteAt = -1;
}

void MessageDebugLog::SetSizeLimit(int64_t bytes)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_sizeLimit = bytes;
}

int64_t MessageDebugLog::GetLinesLeftOut() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_leftOut;
}

std::filesystem::path MessageDebugLog::GetPath() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_path;
}

}  // namespace model

void GameData::WriteMessageDebug(const std::string& text)
{
    LogLines.push_back(text);
    model::MessageDebugLog::Get().WriteLine(text);
}
