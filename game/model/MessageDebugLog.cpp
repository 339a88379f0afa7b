// The message system's debug log "messageDebug.log".
#include "MessageDebugLog.h"

#include "GameData.h"

namespace model {

namespace {

constexpr size_t kBufferSize = 64 * 1024;

}  // namespace

MessageDebugLog& MessageDebugLog::Get()
{
    // Left alive at exit: the C library flushes the open stream then.
    static MessageDebugLog* log = new MessageDebugLog();
    return *log;
}

MessageDebugLog::~MessageDebugLog() { Close(); }

void MessageDebugLog::WriteLine(std::string_view text)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_file) {
        if (m_openFailed)
            return;
        m_file = std::fopen(m_path.c_str(), "a");
        if (!m_file) {
            m_openFailed = true;
            return;
        }
        std::setvbuf(m_file, nullptr, _IOFBF, kBufferSize);
    }
    if (!text.empty())
        std::fwrite(text.data(), 1, text.size(), m_file);
    std::fputc('\n', m_file);
}

void MessageDebugLog::Flush()
{
    std::lock_guard<std::mutex> hold(m_lock);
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
