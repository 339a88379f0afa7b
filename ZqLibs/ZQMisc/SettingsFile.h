// INI-style settings files held in memory as ordered sections of ordered
// name/value pairs. Names compare without regard to letter case; a null
// section name stands for the section "null", which also takes the pairs a
// file gives before its first header. Duplicates are kept: lookups take the
// first match and Save writes every one back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Splits one line into tokens. Double quotes protect separators; a '#' after
// the start of a line takes the rest of the line as one token. Each reader
// owns its own scanner, so files may be read on several threads at once.
class SettingsTokenizer {
public:
    static constexpr size_t kBufferSize = 1024;

    // With a text: starts on a copy of it (at most kBufferSize - 1 characters).
    // With null: goes on after the previous token. Null when nothing is left;
    // an empty token when only separators remain.
    const char* NextToken(const char* text, const char* separators);

private:
    char m_acBuffer[kBufferSize] = {};
    char* m_pNext = nullptr;
};

class SettingsPair {
public:
    SettingsPair(const char* key, const char* value);

    const char* GetKey() const { return m_sKey.c_str(); }
    const char* GetValue() const { return m_sValue.c_str(); }
    void SetValue(const char* value) { m_sValue = value ? value : ""; }
    SettingsPair* GetNext() const { return m_pNext; }

    // Reads up to `count` numbers (decimal, "0x" hexadecimal, or hexadecimal
    // throughout when the value ends in 'h') into `values` (may be null), then the rest of
    // the value as text into `text` (at most textSize bytes, terminated).
    // Answers whether `count` numbers were read; with a text buffer, false
    // also when no text is left or the text did not fit.
    bool ParseValue(int32_t* values, int count, char* text, size_t textSize) const;

private:
    friend class SettingsSection;
    friend class SettingsFile;
    std::string m_sKey;
    std::string m_sValue;
    SettingsPair* m_pNext = nullptr;
};

class SettingsSection {
public:
    explicit SettingsSection(const char* name);
    ~SettingsSection();
    SettingsSection(const SettingsSection&) = delete;
    SettingsSection& operator=(const SettingsSection&) = delete;

    const char* GetName() const { return m_sName.c_str(); }
    SettingsPair* GetFirstPair() const { return m_pFirstPair; }
    SettingsSection* GetNext() const { return m_pNext; }

    SettingsPair* FindPair(const char* key) const;
    // Appends even when the key exists.
    SettingsPair* AddPair(const char* key, const char* value);
    bool GetValue(const char* key, int32_t* values, int count, char* text, size_t textSize) const;

private:
    friend class SettingsFile;
    std::string m_sName;
    SettingsPair* m_pFirstPair = nullptr;
    SettingsPair* m_pLastPair = nullptr;
    SettingsSection* m_pNext = nullptr;
};

class SettingsFile {
public:
    // Includes nest at most this deep.
    static constexpr int kMaxIncludeDepth = 16;

    SettingsFile() = default;
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // Appends what the file holds. False when it cannot be opened (nothing
    // changes) or gives no header or pair of its own. keepCurrentSection
    // lets the file continue in the section the previous read ended in.
    bool Load(const char* path, bool keepCurrentSection = false);
    // The same over text in memory. Includes are looked up under
    // includeFolder (beside it, then in its "include" folder); without one
    // they are skipped.
    bool LoadFromMemory(const char* data, size_t size, const char* includeFolder = nullptr,
                        bool keepCurrentSection = false);
    // Writes a temporary file beside `path` and renames it over the old one;
    // on any failure the old file is kept and the answer is false.
    bool Save(const char* path, std::string* why = nullptr) const;

    // What a settings file found at start-up was made of.
    enum class Found { Missing, Text, Damaged, NotAFile };
    // Looks at the file before it is read. A regular file that holds bytes
    // no settings text holds (a zero byte, a control character) is
    // Damaged: it is renamed to `path` + ".bad"
    // (an older one of that name replaced) so that a clean file written
    // later does not take the person's only copy; `note` then says so,
    // naming both. Something there that is no regular file is NotAFile and
    // left where it is. `note` is empty for Missing and Text.
    static Found SetAsideIfDamaged(const char* path, std::string* note);

    SettingsSection* FindSection(const char* name) const;
    bool HasSection(const char* name) const { return FindSection(name) != nullptr; }
    // Appends even when a section of that name exists.
    SettingsSection* AddSection(const char* name);
    SettingsSection* GetFirstSection() const { return m_pFirstSection; }

    // False when the section or key is missing (values and text untouched);
    // otherwise SettingsPair::ParseValue of the first matching pair.
    bool GetValue(const char* section, const char* key, int32_t* values, int count, char* text,
                  size_t textSize) const;
    // Does nothing when the section is missing; callers add it first.
    void SetValue(const char* section, const char* key, const char* value);
    void SetInt(const char* section, const char* key, int32_t value);
    void SetUInt(const char* section, const char* key, uint32_t value);

    void Clear();

private:
    struct LoadContext;
    // Fills the buffer like fgets; false at the end of the input.
    using LineReader = std::function<bool(char* buffer, size_t size)>;
    bool LoadFile(const std::string& path, bool keepCurrentSection, LoadContext& context);
    // folder: where includes are looked up; null skips them.
    bool ReadLines(const LineReader& reader, const std::string* folder, const std::string& from,
                   LoadContext& context);
    void LoadInclude(const std::string& folder, const char* name, const std::string& from,
                     LoadContext& context);
    SettingsSection* NullSection();

    SettingsSection* m_pFirstSection = nullptr;
    SettingsSection* m_pLastSection = nullptr;
    // Only meaningful while a file is being read.
    SettingsSection* m_pCurrentSection = nullptr;
};
