// The HTML log: each line written over the closing tags, which follow it again.
#include "HtmlLog.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/Debug.h"

namespace {

// The closing tags at the end of the page, as stored: "</BODY>\r\n</HTML>".
constexpr long kTailBytes = 16;
// Longer lines (a megabyte) are cut.
constexpr size_t kMaxLineBytes = size_t{1} << 20;

std::string FormatV(const char* format, va_list args)
{
    if (!format)
        return {};
    char small[512];
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return {};
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

std::string LocalTime(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char buffer[128];
    if (!localtime_r(&now, &local) || std::strftime(buffer, sizeof buffer, format, &local) == 0)
        return {};
    return buffer;
}

// The page is stored with CR LF line ends whatever the host, so the tail
// is always the same 16 bytes.
std::string WithCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

bool WriteAll(FILE* f, const std::string& bytes)
{
    return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

// Writes the entry over the closing tags at the file position, straight to
// the descriptor so that nothing stays buffered. A write that fails part way
// (a full disk, a size limit) cuts the file back and puts the closing tags
// again: a line is in the page whole or not at all.
bool WriteAt(int fd, const std::string& bytes, off_t at)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void AppendWholeOrNothing(int fd, const std::string& entry, off_t at)
{
    if (WriteAt(fd, entry, at))
        return;
    if (::ftruncate(fd, at) == 0)
        WriteAt(fd, entry.substr(entry.size() - static_cast<size_t>(kTailBytes)), at);
}

}  // namespace

std::string EscapeHtmlText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

HtmlLog::HtmlLog(const char* fileName) : m_fileName(fileName ? fileName : "") {}

HtmlLog::~HtmlLog() { ClosePage(); }

void HtmlLog::ClosePage()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

int HtmlLog::PageDescriptor(int64_t& size)
{
    // The name is looked up each line: a page removed or replaced since the
    // last one is followed as a fresh open would follow it.
    struct stat byName {};
    if (::stat(m_fileName.c_str(), &byName) != 0) {
        ClosePage();
        return -1;
    }
    if (m_fd < 0 || static_cast<uint64_t>(byName.st_dev) != m_device ||
        static_cast<uint64_t>(byName.st_ino) != m_inode) {
        ClosePage();
        // The program's own log, opened to append to; nothing of it is read.
        m_fd = ::open(m_fileName.c_str(), O_RDWR | O_CLOEXEC);
        struct stat opened {};
        if (m_fd < 0 || ::fstat(m_fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ClosePage();
            return -1;
        }
        m_device = static_cast<uint64_t>(opened.st_dev);
        m_inode = static_cast<uint64_t>(opened.st_ino);
        byName = opened;
    }
    size = static_cast<int64_t>(byName.st_size);
    return m_fd;
}

std::string HtmlLog::GetFileName() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_fileName;
}

bool HtmlLog::Open(const char* fileName, bool fileOutput)
{
    std::lock_guard<std::mutex> lock(m_lock);
    ClosePage();
    m_fileName = fileName ? fileName : "";
    const std::string started = LocalTime("Log Started on %m/%d/%Y at %H:%M:%S");
    const std::string page = "<HTML>\n<TITLE>" + started + "</TITLE>\n<BODY BGCOLOR= FFFFFF>\n<FONT COLOR= 000000>" +
                             started + "</FONT><BR><BR>\n</BODY>\n</HTML>";
    FILE* f = std::fopen(m_fileName.c_str(), "wb");
    if (!f)
        return false;
    const bool written = WriteAll(f, WithCrLf(page));
    if (std::fclose(f) != 0 || !written)
        return false;
    m_linesNotWritten = 0;
    m_noteAt = -1;
    m_bFileOutput.store(fileOutput ? 1 : 0);
    return true;
}

void HtmlLog::Write(uint32_t colour, const char* format, ...)
{
    if (!IsEnabled())
        return;
    va_list args;
    va_start(args, format);
    const std::string text = FormatV(format, args);
    va_end(args);
    WriteLine(colour, text);
}

void HtmlLog::Printf(const char* format, ...)
{
    if (!IsEnabled())
        return;
    va_list args;
    va_start(args, format);
    const std::string text = FormatV(format, args);
    va_end(args);
    WriteLine(0, text);
}

void HtmlLog::WriteText(uint32_t colour, const char* text)
{
    if (!IsEnabled())
        return;
    WriteLine(colour, text ? text : "");
}

int64_t HtmlLog::GetLinesNotWritten() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_linesNotWritten;
}

void HtmlLog::WriteLine(uint32_t colour, const std::string& text)
{
    if (!IsEnabled())
        return;
    // One line of megabytes would fill the page at once: it is cut.
    std::string line;
    if (text.size() > kMaxLineBytes) {
        line = text.substr(0, kMaxLineBytes) + "... (" + std::to_string(text.size() - kMaxLineBytes) + " bytes more)\n";
    } else {
        line = text + "\n";
    }
    if (IsFileOutput()) {
        std::lock_guard<std::mutex> lock(m_lock);
        // A file that cannot be opened or is too short to hold the closing
        // tags is skipped; the debugger still gets the line.
        int64_t size = 0;
        const int fd = PageDescriptor(size);
        if (fd >= 0 && size >= kTailBytes) {
            // A script can print without end: past the limit lines are
            // counted, and the count stands at the page's end in place of
            // the lines. A full page or a line longer than the limit is not
            // even put together.
            const int64_t limit = m_sizeLimit.load();
            // A page replaced by a shorter one since is filled afresh.
            if (m_noteAt > size - kTailBytes)
                m_noteAt = -1;
            if (m_noteAt < 0 && static_cast<int64_t>(line.size()) <= limit) {
                const std::string stamp = LocalTime("<PRE>%H:%M:%S\t");
                char rgb[16];
                std::snprintf(rgb, sizeof rgb, "#%06X", static_cast<unsigned>(colour & 0xFFFFFFu));
                // Texts come from scenarios and their scripts: they are
                // shown, never taken as markup.
                const std::string entry =
                    WithCrLf(std::string("<FONT COLOR= \"") + rgb + "\"><ul style=\"margin-top: -16px;\">" + stamp + " " +
                             EscapeHtmlText(line) + "</UL></PRE></FONT></BODY>\n</HTML>");
                if (size + static_cast<int64_t>(entry.size()) - kTailBytes <= limit) {
                    AppendWholeOrNothing(fd, entry, static_cast<off_t>(size - kTailBytes));
                } else {
                    m_noteAt = size - kTailBytes;
                }
            } else if (m_noteAt < 0) {
                m_noteAt = size - kTailBytes;
            }
            if (m_noteAt >= 0) {
                ++m_linesNotWritten;
                char note[160];
                std::snprintf(note, sizeof note,
                              "<FONT COLOR= \"#000000\"><PRE>%lld more lines were not written: the log reached its "
                              "size limit</PRE></FONT></BODY>\r\n</HTML>",
                              static_cast<long long>(m_linesNotWritten));
                if (::ftruncate(fd, static_cast<off_t>(m_noteAt)) == 0)
                    AppendWholeOrNothing(fd, note, static_cast<off_t>(m_noteAt));
            }
        }
    }
    if (IsDebugEcho())
        OutputDebugStringA(line.c_str());
}

HtmlLog& GetHtmlLog()
{
    static HtmlLog* log = new HtmlLog();
    return *log;
}
