// The command-line parser the application queries for switches and options,
// and the process-wide command line built from a text or an argument array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AppCommandLine {
public:
    // Splits a copy of the text; a null or empty text gives no arguments.
    explicit AppCommandLine(const char* text);

    // Keeps the caller's array (not copied, not freed).
    static std::unique_ptr<AppCommandLine> FromArguments(int count, char** args);

    // Index of the first free "-name", marked used; 0 and found = 0 when none.
    int FindOption(const char* name, int& found);
    int HasOption(const char* name);
    int GetIntOption(const char* name, int& value);
    int GetFloatOption(const char* name, float& value);
    // Copies the value into a buffer of `size` bytes; a value that does not
    // fit fails ("argument too long") and leaves the arguments free.
    int GetStringOption(const char* name, char* buffer, size_t size);
    int GetFileName(char* buffer, size_t size);
    int FirstUnusedArgument() const;
    void ResetUsage();

    AppCommandLine& SetMinimum(float bound);
    AppCommandLine& SetMaximum(float bound);
    AppCommandLine& SetMinimumExclusive(float bound);
    AppCommandLine& SetMaximumExclusive(float bound);

    int GetArgumentCount() const { return m_count; }
    const char* GetArgument(int index) const { return m_args[index]; }
    bool IsUsed(int index) const { return m_used[static_cast<size_t>(index)] != 0; }
    // The last failed read's message; null when none.
    const char* GetMessage() const { return m_message; }

private:
    AppCommandLine() = default;

    int FindFree(const char* name) const;
    // The option's index and its value's, or 0 with the message set.
    int FindValue(const char* name, bool numberMayLeadWithMinus, int& valueIndex);
    bool InRange(float value) const;
    void ClearRange();
    int Fail(const char* message);

    int m_count = 0;
    char** m_args = nullptr;
    std::vector<char> m_text;
    std::vector<char*> m_ownedArgs;
    std::vector<uint8_t> m_used;
    float m_min = 0.0f;
    float m_max = 0.0f;
    float m_minExclusive = 0.0f;
    float m_maxExclusive = 0.0f;
    bool m_hasMin = false;
    bool m_hasMax = false;
    bool m_hasMinExclusive = false;
    bool m_hasMaxExclusive = false;
    const char* m_message = nullptr;
};

// The process-wide command line; null when there was no command-line text.
AppCommandLine* GetCommandLine();
// Builds it from a text; a null or empty text leaves it null.
void CreateCommandLine(const char* text);
AppCommandLine* CreateCommandLineFromArguments(int count, char** args);
void DestroyCommandLine();
// HasOption on the process-wide command line; 0 when there is none.
int CommandLineHasOption(const char* name);

// The command-line file's text: at most 1023 bytes, CR and LF as blanks,
// ending at its first NUL byte. Nothing when the file cannot be opened or
// is not a regular file (a pipe is not waited on; the debugger output says
// so).
std::optional<std::string> ReadCommandLineFile(const std::string& path);

// The program's arguments as one command-line text: blanks between them,
// an argument with a blank or tab (or an empty one) in double quotes.
std::string JoinCommandLine(const std::vector<std::string>& args);
