// A program file's version information: numbers, texts and the standard strings.
#include "VersionInfo.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "ZqBuildVersion.h"

namespace {

// The size test comes first, so a name that merely begins like the other does not match. Letters
// are then compared one by one in lower case.
bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // std::tolower takes an int in the range of unsigned char (or EOF); a plain char above
        // 0x7F could be negative and fall outside it.
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[i]);
        if (std::tolower(ca) != std::tolower(cb))
            return false;
    }
    return true;
}

std::string TableKey(const VersionTranslation& t)
{
    char key[16];
    // Eight hex digits and the terminator need 9 of the 16 bytes. Language 0x0409 with code page
    // 0x04B0 gives "040904b0", the same form Load puts into its prefix.
    std::snprintf(key, sizeof key, "%04x%04x", t.language, t.codePage);
    return key;
}

// A file name without its folder and without a ".exe" ending.
std::string ProgramStem(const std::string& path)
{
    // Both separators count, so "C:\bin\VLTR.exe" and "/opt/VLTR.exe" both give "VLTR" on any
    // host.
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The length must exceed four, so a file called just ".exe" keeps its name instead of ending
    // up with an empty stem.
    if (name.size() > 4 && EqualNoCase(name.substr(name.size() - 4), ".exe"))
        name.resize(name.size() - 4);
    return name;
}

class OwnVersionProvider : public IVersionBlockProvider {
public:
    bool GetVersionBlock(const char* path, VersionBlock* block) override
    {
        // A refusal comes before the block is written, so the caller's block stays as it was.
        if (!IsOwnProgramFile(path))
            return false;
        *block = OwnVersionBlock();
        return true;
    }
};

OwnVersionProvider g_ownProvider;
// Null stands for the built-in provider. The pointer is not owned: an installed provider has to
// outlive its use here, and the atomic covers the pointer itself, not the object behind it.
std::atomic<IVersionBlockProvider*> g_provider{nullptr};

IVersionBlockProvider& Provider()
{
    // Read once, so the test and the use see the same provider even if another thread installs a
    // different one in between.
    IVersionBlockProvider* provider = g_provider.load();
    return provider ? *provider : g_ownProvider;
}

}  // namespace

// Answers point into this block and are not copies; they hold as long as the block lives and its
// vectors and texts are not changed. On failure the caller gets null and size 0.
bool VersionBlock::Query(const std::string& subBlock, const void** data, uint32_t* size) const
{
    *data = nullptr;
    *size = 0;
    if (subBlock == "\\") {
        if (!hasFixedInfo)
            return false;
        *data = &fixedInfo;
        *size = sizeof fixedInfo;
        return true;
    }
    if (EqualNoCase(subBlock, "\\VarFileInfo\\Translation")) {
        if (translations.empty())
            return false;
        *data = translations.data();
        *size = static_cast<uint32_t>(translations.size() * sizeof(VersionTranslation));
        return true;
    }
    for (const StringTable& table : stringTables) {
        const std::string prefix = "\\StringFileInfo\\" + TableKey(table.translation) + "\\";
        for (const auto& [name, value] : table.strings) {
            // The size reported for a text includes its terminating zero, so an empty text answers
            // with size 1 and still counts as found.
            if (EqualNoCase(subBlock, prefix + name)) {
                *data = value.c_str();
                *size = static_cast<uint32_t>(value.size() + 1);
                return true;
            }
        }
    }
    return false;
}

void SetVersionBlockProvider(IVersionBlockProvider* provider)
{
    g_provider.store(provider);
}

VersionBlock OwnVersionBlock()
{
    static constexpr const char* kOwnCompanyName = "VLTR Project";
    static constexpr const char* kOwnCopyright = "Copyright (C) the VLTR Project";
    // Two 16-bit parts share one word, the first in the high half: version 1.2 becomes 0x00010002.
    // Load takes the words apart the same way.
    constexpr uint32_t kMS = (uint32_t{ZQ_BUILD_VERSION_MAJOR} << 16) | uint32_t{ZQ_BUILD_VERSION_MINOR};
    constexpr uint32_t kLS = (uint32_t{ZQ_BUILD_VERSION_PATCH} << 16) | uint32_t{ZQ_BUILD_VERSION_TWEAK};
    VersionBlock block;
    block.hasFixedInfo = true;
    block.fixedInfo.fileVersionMS = kMS;
    block.fixedInfo.fileVersionLS = kLS;
    block.fixedInfo.productVersionMS = kMS;
    block.fixedInfo.productVersionLS = kLS;
    block.fixedInfo.flagsMask = 0x3F;
    block.fixedInfo.os = 0x00040004;  // 32-bit Windows NT
    block.fixedInfo.fileType = 1;     // an application

    const VersionTranslation usEnglishUnicode{0x0409, 0x04B0};
    // The same translation heads the string table below; if the two differed, Load would build a
    // prefix that matches no table.
    block.translations.push_back(usEnglishUnicode);
    VersionNumber number;
    number.Set(ZQ_BUILD_VERSION_MAJOR, ZQ_BUILD_VERSION_MINOR, ZQ_BUILD_VERSION_PATCH, ZQ_BUILD_VERSION_TWEAK);
    VersionBlock::StringTable table;
    table.translation = usEnglishUnicode;
    // Company and internal name also name the user's registry key
    // "Software\<company>\<internal>\Paths".
    table.strings = {
        {"CompanyName", kOwnCompanyName},
        {"FileVersion", number.m_text},
        {"InternalName", ZQ_BUILD_PRODUCT_NAME},
        {"LegalCopyright", kOwnCopyright},
        {"ProductName", ZQ_BUILD_PRODUCT_NAME},
        {"ProductVersion", number.m_text},
    };
    block.stringTables.push_back(std::move(table));
    return block;
}

bool IsOwnProgramFile(const char* path)
{
    if (!path || !*path)
        return false;
    const std::string stem = ProgramStem(path);
    // The fixed names are tried before the link is read, so they match whatever the running file
    // is called.
    if (EqualNoCase(stem, "VLTR") || EqualNoCase(stem, "Plotforge"))
        return true;
    // With an error code the call reports failure instead of throwing; where the link cannot be
    // read, the answer is false.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return !error && EqualNoCase(stem, ProgramStem(self.string()));
}

void VersionNumber::Set(uint16_t major, uint16_t minor, uint16_t build, uint16_t revision)
{
    m_major = major;
    m_minor = minor;
    m_build = build;
    m_revision = revision;
    // Four 16-bit numbers take at most 20 digits, plus three dots and the terminator: 24 bytes.
    char text[32];
    std::snprintf(text, sizeof text, "%d.%1d.%d.%d", major, minor, build, revision);
    m_text = text;
}

// The order must follow StringId, because Load uses one index for both this table and m_strings.
const char* const VersionInfo::kStringNames[kStringCount] = {
    "Comments",         "CompanyName",  "FileDescription", "FileVersion",    "InternalName",   "LegalCopyright",
    "LegalTrademarks", "OriginalFilename", "PrivateBuild", "ProductName", "ProductVersion", "SpecialBuild",
};

bool VersionInfo::Load(const char* path)
{
    if (!path)
        return false;
    // The pointers Query hands out lead into this local block, so everything is copied into
    // members before the return.
    VersionBlock block;
    if (!Provider().GetVersionBlock(path, &block))
        return false;

    const void* data = nullptr;
    uint32_t size = 0;
    if (block.Query("\\", &data, &size) && size >= sizeof(VersionFixedInfo)) {
        VersionFixedInfo fixed;
        std::memcpy(&fixed, data, sizeof fixed);
        m_fileVersion.Set(fixed.fileVersionMS >> 16, fixed.fileVersionMS & 0xFFFF, fixed.fileVersionLS >> 16,
                          fixed.fileVersionLS & 0xFFFF);
        m_productVersion.Set(fixed.productVersionMS >> 16, fixed.productVersionMS & 0xFFFF,
                             fixed.productVersionLS >> 16, fixed.productVersionLS & 0xFFFF);
        m_flagsMask = fixed.flagsMask;
        m_flags = fixed.flags;
        m_os = fixed.os;
        m_fileType = fixed.fileType;
        m_fileSubtype = fixed.fileSubtype;
    }

    // The first translation alone picks the string table; texts under other translations are not
    // read.
    if (block.Query("\\VarFileInfo\\Translation", &data, &size) && size >= sizeof(VersionTranslation)) {
        VersionTranslation first;
        std::memcpy(&first, data, sizeof first);
        char prefix[64];
        std::snprintf(prefix, sizeof prefix, "\\StringFileInfo\\%04x%04x\\", first.language, first.codePage);
        for (int i = 0; i < kStringCount; ++i) {
            // Query counts the terminator, so strnlen cuts the text at its first zero within the
            // given size. A name the block lacks leaves m_strings[i] as it was.
            if (block.Query(std::string(prefix) + kStringNames[i], &data, &size) && size > 0)
                m_strings[i].assign(static_cast<const char*>(data), strnlen(static_cast<const char*>(data), size));
        }
    }
    // Reaching this point means a block was found, even if it held neither numbers nor texts.
    return true;
}

void VersionInfo::Clear()
{
    m_fileVersion.Set(0, 0, 0, 0);
    m_productVersion.Set(0, 0, 0, 0);
    for (std::string& text : m_strings)
        text.clear();
}
