// The display settings: "App.ini"'s section "ApplicationSettings", the
// command-line switches, and the device dialog when it is forced or nothing
// was stored.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "AppCommandLine.h"
#include "DX9Select.h"
#include "ErrorReporter.h"
#include "NiApplication.h"
#include "SettingsFile.h"
#include "platform/TerminalText.h"

namespace {

constexpr const char* kSection = "ApplicationSettings";
// The largest window the display layer makes.
constexpr int32_t kLargestSide = 16384;

// A note about the settings file: on the error stream and in the log.
void Tell(const std::string& text)
{
    platform::WriteTerminal(stderr, text + "\n");
    ErrorReporter::Instance()->Report(text.c_str(), "Settings", ErrorReporter::kLogOnly, 0, 0);
}

// The value's one whole number (decimal or "0x" hexadecimal, blanks
// around it); false for anything else, a number past the int range too.
bool WholeNumber(const char* text, int32_t& value)
{
    if (!text)
        return false;
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(text, &end, 0);
    if (end == text || errno == ERANGE || n < INT32_MIN || n > INT32_MAX)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return false;
    value = static_cast<int32_t>(n);
    return true;
}

// The key's number when it is one the game takes (from low to high);
// anything else keeps the default and is named with the file and the key.
// False (value untouched) when the key is missing or was refused.
bool ReadNumber(const SettingsSection* section, const char* file, const char* key, int32_t& value,
                int32_t low = INT32_MIN, int32_t high = INT32_MAX)
{
    const SettingsPair* pair = section->FindPair(key);
    if (!pair)
        return false;
    int32_t number = 0;
    if (WholeNumber(pair->GetValue(), number) && number >= low && number <= high) {
        value = number;
        return true;
    }
    std::string range = low == INT32_MIN ? std::string("a whole number")
                                         : "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    Tell(std::string(file) + ": " + key + " = " + pair->GetValue() + " is not " + range + "; the default " +
         std::to_string(value) + " is used instead");
    return false;
}

// A switch (0 or 1, any other number taken as on).
bool ReadSwitch(const SettingsSection* section, const char* file, const char* key, bool& on)
{
    int32_t v = on ? 1 : 0;
    if (!ReadNumber(section, file, key, v))
        return false;
    on = v != 0;
    return true;
}

}  // namespace

bool NiApplication::ConfigureDisplay()
{
    bool found = false;
    const char* file = m_kSettingsFileName.c_str();
    std::string note;
    // A damaged file is moved aside before the clean one is written.
    if (SettingsFile::SetAsideIfDamaged(file, &note) != SettingsFile::Found::Text && !note.empty())
        Tell(note);
    if (m_pkSettings->Load(file)) {
        if (const SettingsSection* section = m_pkSettings->FindSection(kSection)) {
            found = true;
            int32_t v = static_cast<int32_t>(m_uiAdapter);
            if (ReadNumber(section, file, "Adapter", v, 0, 63))
                m_uiAdapter = static_cast<uint32_t>(v);
            bool windowed = !m_bFullscreen;
            if (ReadSwitch(section, file, "Windowed", windowed))
                m_bFullscreen = !windowed;
            ReadSwitch(section, file, "WaitForVerticalBlank", m_bWaitForVBlank);
            ReadSwitch(section, file, "RefRaster", m_bRefRaster);
            // What a window on the display can be.
            ReadNumber(section, file, "ScreenWidth", m_iScreenWidth, 320, kLargestSide);
            ReadNumber(section, file, "ScreenHeight", m_iScreenHeight, 200, kLargestSide);
            v = m_iColorDepth;
            if (ReadNumber(section, file, "ColorDepth", v, 0, 32)) {
                if (v == 0 || v == 16 || v == 24 || v == 32)
                    m_iColorDepth = v;
                else
                    Tell(std::string(file) + ": ColorDepth = " + std::to_string(v) +
                         " is not 0, 16, 24 or 32; the default " + std::to_string(m_iColorDepth) + " is used instead");
            }
            ReadNumber(section, file, "NumBackBuffers", m_iBackBufferCount, 0, 3);
            ReadSwitch(section, file, "UseStencil", m_bUseStencil);
            bool hardware = !m_bNoHardwareTnL;
            if (ReadSwitch(section, file, "HardwareTnL", hardware))
                m_bNoHardwareTnL = !hardware;
        }
    }

    // In table order, so a later switch wins.
    if (GetCommandLine()) {
        if (CommandLineHasOption("rd"))
            m_bForceDeviceDialog = true;
        if (CommandLineHasOption("fs"))
            m_bFullscreen = true;
        if (CommandLineHasOption("win"))
            m_bFullscreen = false;
        if (CommandLineHasOption("vb"))
            m_bWaitForVBlank = true;
        if (CommandLineHasOption("ref"))
            m_bRefRaster = true;
        if (CommandLineHasOption("hal"))
            m_bRefRaster = false;
    }

    if (m_bForceDeviceDialog || !found) {
        if (!DX9Select::ShowDialog(m_uiAdapter, m_iColorDepth, m_iScreenWidth, m_iScreenHeight, m_iBackBufferCount,
                                   m_bFullscreen, m_bRefRaster, m_bUseStencil, m_bNoHardwareTnL, m_bWaitForVBlank,
                                   m_bDeepDepthBuffer, found))
            return false;
    }

    if (!m_pkSettings->FindSection(kSection))
        m_pkSettings->AddSection(kSection);
    if (m_uiAdapter > 0)
        m_pkSettings->SetInt(kSection, "Adapter", static_cast<int32_t>(m_uiAdapter));
    m_pkSettings->SetInt(kSection, "Windowed", m_bFullscreen ? 0 : 1);
    m_pkSettings->SetUInt(kSection, "ScreenWidth", static_cast<uint32_t>(m_iScreenWidth));
    m_pkSettings->SetUInt(kSection, "ScreenHeight", static_cast<uint32_t>(m_iScreenHeight));
    m_pkSettings->SetUInt(kSection, "ColorDepth", static_cast<uint32_t>(m_iColorDepth));
    m_pkSettings->SetInt(kSection, "WaitForVerticalBlank", m_bWaitForVBlank ? 1 : 0);
    m_pkSettings->SetInt(kSection, "RefRaster", m_bRefRaster ? 1 : 0);
    m_pkSettings->SetUInt(kSection, "NumBackBuffers", static_cast<uint32_t>(m_iBackBufferCount));
    m_pkSettings->SetInt(kSection, "UseStencil", m_bUseStencil ? 1 : 0);
    m_pkSettings->SetInt(kSection, "HardwareTnL", m_bNoHardwareTnL ? 0 : 1);
    return true;
}
