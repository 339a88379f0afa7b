// The display settings: "App.ini"'s section "ApplicationSettings", the
// command-line switches, and the device dialog when it is forced or nothing
// was stored.
#include "AppCommandLine.h"
#include "DX9Select.h"
#include "NiApplication.h"
#include "SettingsFile.h"

namespace {

constexpr const char* kSection = "ApplicationSettings";

// The key's first number; false (value untouched) when the key is missing.
bool ReadNumber(const SettingsSection* section, const char* key, int32_t& value)
{
    int32_t number = 0;
    if (!section->GetValue(key, &number, 1, nullptr, 0))
        return false;
    value = number;
    return true;
}

}  // namespace

bool NiApplication::ConfigureDisplay()
{
    bool found = false;
    if (m_pkSettings->Load(m_kSettingsFileName.c_str())) {
        if (const SettingsSection* section = m_pkSettings->FindSection(kSection)) {
            found = true;
            int32_t v = 0;
            if (ReadNumber(section, "Adapter", v))
                m_uiAdapter = static_cast<uint32_t>(v);
            if (ReadNumber(section, "Windowed", v))
                m_bFullscreen = v == 0;
            if (ReadNumber(section, "WaitForVerticalBlank", v))
                m_bWaitForVBlank = v != 0;
            if (ReadNumber(section, "RefRaster", v))
                m_bRefRaster = v != 0;
            if (ReadNumber(section, "ScreenWidth", v))
                m_iScreenWidth = v;
            if (ReadNumber(section, "ScreenHeight", v))
                m_iScreenHeight = v;
            if (ReadNumber(section, "ColorDepth", v))
                m_iColorDepth = v;
            if (ReadNumber(section, "NumBackBuffers", v))
                m_iBackBufferCount = v;
            if (ReadNumber(section, "UseStencil", v))
                m_bUseStencil = v != 0;
            if (ReadNumber(section, "HardwareTnL", v))
                m_bNoHardwareTnL = v == 0;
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
