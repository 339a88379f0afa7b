// A time-stamped, coloured log kept as a small HTML page. The page stays
// complete after every line: each line is written over the closing tags and
// writes them again behind itself. Lines can also go to the debugger.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class HtmlLog {
public:
    static constexpr const char* kDefaultName = "ZQ Log.html";
    // The page stops growing at this size: later lines are counted, and the
    // count is the page's last line.
    static constexpr int64_t kDefaultSizeLimit = int64_t{32} << 20;

    // Enabled, file output off, debugger echo on: lines reach the debugger
    // until the log is opened with file output.
    explicit HtmlLog(const char* fileName = kDefaultName);
    ~HtmlLog();
    HtmlLog(const HtmlLog&) = delete;
    HtmlLog& operator=(const HtmlLog&) = delete;

    // Creates the file anew with an empty page. On failure the name is kept
    // and the flags stay as they were.
    bool Open(const char* fileName, bool fileOutput);

    // One line in the colour 0xRRGGBB (bits above 24 are ignored).
    void Write(uint32_t colour, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // One line in black.
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // One line whose text is taken as it stands, never as a format.
    void WriteText(uint32_t colour, const char* text);
    // Every line's text is shown as text: markup in it is escaped.

    // The page's size limit (kDefaultSizeLimit unless changed); lines that
    // would pass it are not written but counted.
    void SetSizeLimit(int64_t bytes) { m_sizeLimit.store(bytes); }
    // Lines not written since the page was opened.
    int64_t GetLinesNotWritten() const;

    void SetEnabled(bool on) { m_bEnabled.store(on ? 1 : 0); }
    bool IsEnabled() const { return m_bEnabled.load() != 0; }
    void SetFileOutput(bool on) { m_bFileOutput.store(on ? 1 : 0); }
    bool IsFileOutput() const { return m_bFileOutput.load() != 0; }
    void SetDebugEcho(bool on) { m_bDebugEcho.store(on ? 1 : 0); }
    bool IsDebugEcho() const { return m_bDebugEcho.load() != 0; }
    std::string GetFileName() const;

private:
    void WriteLine(uint32_t colour, const std::string& text);

    // The page's descriptor, kept between lines while its name still leads
    // to the same file (a line costs a look-up and a write, not an open and
    // a close); -1 when none is open.
    int PageDescriptor(int64_t& size);
    void ClosePage();

    // The loading thread and the main thread both write: the lock keeps each
    // line's read-modify-write of the file's tail whole.
    mutable std::mutex m_lock;
    std::string m_fileName;
    int m_fd = -1;
    uint64_t m_device = 0;
    uint64_t m_inode = 0;
    std::atomic<int32_t> m_bEnabled{1};
    std::atomic<int32_t> m_bFileOutput{0};
    std::atomic<int32_t> m_bDebugEcho{1};
    std::atomic<int64_t> m_sizeLimit{kDefaultSizeLimit};
    // Lines counted instead of written, and where the note of their count
    // begins (the page's end when the first was dropped).
    int64_t m_linesNotWritten = 0;
    int64_t m_noteAt = -1;
};

// Text as HTML shows it: &, <, > and " as entities.
std::string EscapeHtmlText(const std::string& text);

// The process-wide log that the whole game writes to. Never destroyed, so it
// may be written from static destructors too.
HtmlLog& GetHtmlLog();
