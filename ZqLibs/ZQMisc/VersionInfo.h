// Version information of a program file: the file and product version
// numbers with their texts, five values of the fixed block and twelve
// standard strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The fixed part of a version block, in the Windows resource's layout.
struct VersionFixedInfo {
    uint32_t fileVersionMS = 0;
    uint32_t fileVersionLS = 0;
    uint32_t productVersionMS = 0;
    uint32_t productVersionLS = 0;
    uint32_t flagsMask = 0;
    uint32_t flags = 0;
    uint32_t os = 0;
    uint32_t fileType = 0;
    uint32_t fileSubtype = 0;
};

struct VersionTranslation {
    uint16_t language = 0;
    uint16_t codePage = 0;
};

// A program file's version block, answered to the queries "\\",
// "\\VarFileInfo\\Translation" and "\\StringFileInfo\\llllcccc\\Name"
// (names compared without regard to case).
struct VersionBlock {
    struct StringTable {
        VersionTranslation translation;
        std::vector<std::pair<std::string, std::string>> strings;
    };

    bool hasFixedInfo = false;
    VersionFixedInfo fixedInfo;
    std::vector<VersionTranslation> translations;
    std::vector<StringTable> stringTables;

    // Answers the data under a sub-block and its size in bytes, or false.
    bool Query(const std::string& subBlock, const void** data, uint32_t* size) const;
};

// Where version blocks come from. There are no version resources here: the
// built-in provider knows only the program's own block.
class IVersionBlockProvider {
public:
    virtual ~IVersionBlockProvider() = default;
    // False when the file has no version block.
    virtual bool GetVersionBlock(const char* path, VersionBlock* block) = 0;
};

// Installs a provider (not owned); null restores the built-in one.
void SetVersionBlockProvider(IVersionBlockProvider* provider);

// The program's own block, from the project's version at build time.
VersionBlock OwnVersionBlock();
// Whether a path names the program itself ("VLTR.exe", "Plotforge.exe" or
// the running program's file name, without regard to case).
bool IsOwnProgramFile(const char* path);

struct VersionNumber {
    uint16_t m_major = 0;
    uint16_t m_minor = 0;
    uint16_t m_build = 0;
    uint16_t m_revision = 0;
    std::string m_text = "0.0.0.0";

    void Set(uint16_t major, uint16_t minor, uint16_t build, uint16_t revision);
};

class VersionInfo {
public:
    enum StringId {
        kComments,
        kCompanyName,
        kFileDescription,
        kFileVersion,
        kInternalName,
        kLegalCopyright,
        kLegalTrademarks,
        kOriginalFilename,
        kPrivateBuild,
        kProductName,
        kProductVersion,
        kSpecialBuild,
        kStringCount
    };
    static const char* const kStringNames[kStringCount];

    VersionInfo() = default;

    // Reads the file's version block. False when there is none, with the
    // object unchanged; parts the block lacks keep their earlier values.
    bool Load(const char* path);
    // Zeroes both numbers and empties the twelve texts.
    void Clear();

    const std::string& GetString(StringId id) const { return m_strings[id]; }

    VersionNumber m_fileVersion;
    VersionNumber m_productVersion;
    uint32_t m_flagsMask = 0;
    uint32_t m_flags = 0;
    uint32_t m_os = 0;
    uint32_t m_fileType = 0;
    uint32_t m_fileSubtype = 0;
    std::string m_strings[kStringCount];
};
