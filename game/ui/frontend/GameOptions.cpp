/*
 * Keeps the settings as plain integers and mirrors them in one section of the host's settings.
 * Read loads the stored keys over the members and then replaces negative values. Most setters go
 * through Store, which clamps and calls Save, and some then pass the effect on to the host.
 * Without a host the setters change only the members.
 */
#include "GameOptions.h"

#include <algorithm>
#include <string>

#include "HtmlLog.h"
#include "SettingsFile.h"

namespace {

// These strings are the keys in the settings file. Renaming one makes Read miss the value saved
// under the old name, and the setting falls back to what the member held.
constexpr const char* kResource = "resource";
constexpr const char* kVignette = "vignette";
constexpr const char* kVegetation = "vegetation";
constexpr const char* kUtility = "utility";
constexpr const char* kVehicle = "vehicle";
constexpr const char* kBuilding = "building";
constexpr const char* kMusic = "music";
constexpr const char* kSoundFx = "soundfx";
constexpr const char* kSoundLevel = "soundLevel";
constexpr const char* kTurnLength = "turnLength";
constexpr const char* kAutosave = "autosave";
constexpr const char* kMessageRetention = "messageretention";
constexpr const char* kTacticsQueueRetention = "tacticsqueueretention";
constexpr const char* kSubmitAlert = "submitalert";
constexpr const char* kUseWindowsCursor = "UseWindowsCursor";
constexpr const char* kDebugMode = "DebugMode";

constexpr uint32_t kOptionsErrorColour = 0xFF0000;

}  // namespace

GameOptions::GameOptions(GameOptionsHost* host) : m_pHost(host) {}

void GameOptions::SetDefaults()
{
    // The assignment replaces every member with that of a new object, so the host has to be handed
    // on. The default values therefore come from the initialisers in the class, and a save failure
    // not yet taken is dropped as well.
    GameOptionsHost* host = m_pHost;
    *this = GameOptions(host);
}

void GameOptions::Read()
{
    SettingsFile* settings = m_pHost ? m_pHost->GetOptionsSettings() : nullptr;
    if (!settings) {
        SetDefaults();
        return;
    }
    if (!settings->HasSection(kSection)) {
        settings->AddSection(kSection);
        SetDefaults();
        return;
    }
    // A missing key leaves the member as it was.
    struct Key {
        const char* name;
        int32_t* member;
    };
    // Both loops below run over this table. A new setting needs a row here, or it is saved by its
    // setter but not loaded at the next start.
    const Key keys[] = {
        {kResource, &m_resource},
        {kVignette, &m_vignette},
        {kVegetation, &m_vegetation},
        {kUtility, &m_utility},
        {kVehicle, &m_vehicle},
        {kBuilding, &m_building},
        {kMusic, &m_music},
        {kSoundFx, &m_soundFx},
        {kSoundLevel, &m_soundLevel},
        {kTurnLength, &m_turnLength},
        {kAutosave, &m_autosave},
        {kMessageRetention, &m_messageRetention},
        {kTacticsQueueRetention, &m_tacticsQueueRetention},
        {kSubmitAlert, &m_submitAlert},
        {kUseWindowsCursor, &m_useWindowsCursor},
        {kDebugMode, &m_debugMode},
    };
    for (const Key& key : keys) {
        // Starts as the current value and is copied back only when the read succeeds, so a failed
        // read cannot disturb the member.
        int32_t value = *key.member;
        if (settings->GetValue(kSection, key.name, &value, 1, nullptr, 0))
            *key.member = value;
    }
    // Only values below the ranges are corrected; values above them stay, and
    // the period getters answer their first period for them.
    for (const Key& key : keys) {
        if (*key.member >= 0)
            continue;
        // These repeat the non-zero initialisers in the class and have to change with them. A
        // stored -1 becomes 2 for the tactics queue, which means 180 days, and 0 for autosave,
        // which means 7 days.
        if (key.member == &m_soundLevel)
            *key.member = 4;
        else if (key.member == &m_tacticsQueueRetention)
            *key.member = 2;
        else
            *key.member = 0;
    }
}

void GameOptions::Save(const char* key, int32_t value)
{
    SettingsFile* settings = m_pHost ? m_pHost->GetOptionsSettings() : nullptr;
    if (!settings)
        return;
    if (!settings->HasSection(kSection))
        settings->AddSection(kSection);
    // Written to the settings in memory first: with an empty path the value still holds there,
    // though no file is written.
    settings->SetInt(kSection, key, value);
    const std::string path = m_pHost->GetOptionsSettingsPath();
    if (path.empty())
        return;
    std::string why;
    // Each save writes the whole file: the last one says whether it is kept.
    m_saveFailure.clear();
    if (!settings->Save(path.c_str(), &why)) {
        GetHtmlLog().Write(kOptionsErrorColour, "Options: could not save \"%s\": %s", path.c_str(), why.c_str());
        // An empty m_saveFailure means that nothing failed, so a writer that gives no reason gets
        // a general text here.
        m_saveFailure = why.empty() ? std::string("the file could not be written") : why;
    }
}

std::string GameOptions::TakeSaveFailure()
{
    std::string failure;
    // The swap leaves the member empty, so each failure is handed out once.
    failure.swap(m_saveFailure);
    return failure;
}

int32_t GameOptions::Store(int32_t& member, const char* key, int32_t v, int32_t low, int32_t high)
{
    // The clamped value is what is kept, saved and returned: autosave called with 5 stores 3.
    // Callers must apply the returned value, not their own argument.
    member = std::clamp(v, low, high);
    Save(key, member);
    return member;
}

void GameOptions::SetMessageRetention(int32_t v) { Store(m_messageRetention, kMessageRetention, v, 0, 2); }

void GameOptions::SetAutosave(int32_t v) { Store(m_autosave, kAutosave, v, 0, 3); }

void GameOptions::SetTacticsQueueRetention(int32_t v)
{
    Store(m_tacticsQueueRetention, kTacticsQueueRetention, v, 0, 4);
}

void GameOptions::SetTurnLength(int32_t v) { Store(m_turnLength, kTurnLength, v, 0, 1); }

void GameOptions::SetResource(int32_t v) { Store(m_resource, kResource, v, 0, 1); }

void GameOptions::SetSubmitAlert(int32_t v) { Store(m_submitAlert, kSubmitAlert, v, 0, 1); }

void GameOptions::SetSoundLevel(int32_t v)
{
    const int32_t level = Store(m_soundLevel, kSoundLevel, v, 0, 9);
    if (m_pHost)
        m_pHost->ApplySoundVolume(VolumeForLevel(level));
}

void GameOptions::SetSoundFx(int32_t v)
{
    // The stored value is an "off" switch: 0 means enabled and 1 disabled, hence the comparison
    // with 0. Music and vignettes work the same way.
    const int32_t off = Store(m_soundFx, kSoundFx, v, 0, 1);
    if (m_pHost)
        m_pHost->ApplySoundEffectsEnabled(off == 0);
}

void GameOptions::SetMusic(int32_t v)
{
    const int32_t off = Store(m_music, kMusic, v, 0, 1);
    if (m_pHost)
        m_pHost->ApplyMusicEnabled(off == 0);
}

void GameOptions::SetBuilding(int32_t v)
{
    Store(m_building, kBuilding, v, 0, 1);
    // Has to follow Store, because the mask is worked out from the members. All three bits are
    // sent together, whichever of them changed.
    ApplyCityDetail();
}

void GameOptions::SetVehicle(int32_t v) { Store(m_vehicle, kVehicle, v, 0, 1); }

void GameOptions::SetUtility(int32_t v)
{
    Store(m_utility, kUtility, v, 0, 1);
    ApplyCityDetail();
}

void GameOptions::SetVegetation(int32_t v)
{
    Store(m_vegetation, kVegetation, v, 0, 1);
    ApplyCityDetail();
}

void GameOptions::SetVignette(int32_t v)
{
    const int32_t off = Store(m_vignette, kVignette, v, 0, 1);
    if (m_pHost)
        m_pHost->ApplyVignettesEnabled(off == 0);
}

void GameOptions::SetUseWindowsCursor(int32_t v) { Store(m_useWindowsCursor, kUseWindowsCursor, v, 0, 1); }

void GameOptions::SetSubmitAlertInverse(bool b)
{
    // Only 0 or 1 can result, so this goes straight to Save without the clamp in Store.
    m_submitAlert = b ? 0 : 1;
    Save(kSubmitAlert, m_submitAlert);
}

int32_t GameOptions::GetMessageRetentionDays() const
{
    // Choice 0 shares the default branch with values out of range: a stored 5, which Read leaves
    // alone, gives 7 days.
    switch (m_messageRetention) {
    case 1:
        return 30;
    case 2:
        return 90;
    default:
        return 7;
    }
}

int32_t GameOptions::GetAutosaveDays() const
{
    switch (m_autosave) {
    case 1:
        return 30;
    case 2:
        return 90;
    case 3:
        return 365;
    default:
        return 7;
    }
}

int32_t GameOptions::GetTacticsQueueRetentionDays() const
{
    // The first period here is 30 days, unlike the 7 of the other two getters, and the member
    // starts at choice 2.
    switch (m_tacticsQueueRetention) {
    case 1:
        return 90;
    case 2:
        return 180;
    case 3:
        return 365;
    case 4:
        return 99999;
    default:
        return 30;
    }
}

uint8_t GameOptions::GetCityDetailMask() const
{
    // A non-zero member means hidden. With buildings and vegetation hidden and utilities shown,
    // the mask is 0x80 | 0x20 = 0xA0.
    uint8_t mask = 0;
    if (m_building != 0)
        mask |= kHideBuildings;
    if (m_utility != 0)
        mask |= kHideUtilities;
    if (m_vegetation != 0)
        mask |= kHideVegetation;
    return mask;
}

void GameOptions::ApplyCityDetail()
{
    if (m_pHost)
        m_pHost->ApplyHiddenDetailMask(GetCityDetailMask());
}

// The setter's range of 0 to 9 gives 0.1 to 1.0, so no level it stores mutes the sound; the
// default level 4 gives 0.5.
float GameOptions::VolumeForLevel(int32_t level) { return static_cast<float>(level + 1) * 0.1f; }
