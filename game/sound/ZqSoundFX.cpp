// The sound table, playing by key with a weighted choice of file, and the
// sources each sound has playing.
#include "ZqSoundFX.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "CsvTable.h"
#include "HtmlLog.h"
#include "NiApplication.h"
#include "NiAudioListener.h"
#include "NiAudioSource.h"
#include "NiAudioSystem.h"
#include "NiNode.h"
#include "platform/crt/CrtRand.h"
#include "platform/win32/Clock.h"

namespace {

// Log colours as 0xRRGGBB: green for sources and sounds being made, red for loading the table,
// blue for streaming and a missing provider, black for the rest.
constexpr uint32_t kSoundBlack = 0x000000;
constexpr uint32_t kSoundRed = 0xFF0000;
constexpr uint32_t kSoundGreen = 0x00FF00;
constexpr uint32_t kSoundBlue = 0x0000FF;

// The log shows addresses in eight digits.
unsigned SoundAddress(const void* p) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p)); }

// The non-empty pieces of a text split at ','; blanks inside a piece stay.
std::vector<std::string> SoundPieces(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    // The last piece ends at the text's end, which sets start to size + 1 and leaves the loop.
    // "a,,b" gives "a" and "b", and an empty text gives no pieces.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        if (comma > start)
            pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return pieces;
}

// A weight piece: its integer value when at least 1 (capped), else 100.
int32_t SoundWeight(const std::vector<std::string>& pieces, size_t index)
{
    // Fewer weights than files is allowed; the files left over get the default.
    if (index >= pieces.size())
        return 100;
    // strtol stops at the first character that is not a digit, so "50%" counts as 50, while a text
    // without a number gives 0 and falls to the default below.
    const long value = std::strtol(pieces[index].c_str(), nullptr, 10);
    if (value < 1)
        return 100;
    return value > ZqOneSoundFX::kMaxWeight ? ZqOneSoundFX::kMaxWeight : static_cast<int32_t>(value);
}

uint32_t SoundSourceType(bool ambient)
{
    return ambient ? NiAudioSystem::TYPE_AMBIENT : NiAudioSystem::TYPE_POSITIONAL;
}

}  // namespace

// --- SoundFileEntry

SoundFileEntry::SoundFileEntry(ZqSoundFX* manager, const std::string& fileName, int32_t weight, float volume,
                               bool ambient, bool streamed)
    : m_iWeight(weight), m_bStreamed(streamed), m_bAmbient(ambient), m_fVolume(volume), m_pkManager(manager),
      m_kFileName(fileName)
{
    // Without an audio system the entry still keeps its name, weight and volume, but m_pkSource
    // stays null, which the destructor allows for.
    NiAudioSystem* system = NiAudioSystem::GetInstance();
    if (!system)
        return;
    m_pkSource = system->CreateSource(SoundSourceType(m_bAmbient));
    GetHtmlLog().Write(kSoundGreen, "Play:   ZqSoundFX - SetFile        0x%08X", SoundAddress(m_pkSource));
    if (!m_pkSource)
        return;
    m_pkSource->SetFilename(m_kFileName.c_str());
    if (m_bStreamed) {
        m_pkSource->SetStreamed(true);
    } else {
        // Later sources of the file share the data this one loads.
        m_pkSource->SetStreamed(false);
        m_pkSource->SetAllowSharing(true);
    }
    m_pkSource->SetGain(m_fVolume);
    // Comes after the name and the streaming choice, which decide what is loaded and how; Play
    // keeps the same order.
    m_pkSource->Load();
}

SoundFileEntry::~SoundFileEntry()
{
    if (m_pkSource)
        m_pkSource->Unload();
}

// --- ZqOneSoundFX

ZqOneSoundFX::ZqOneSoundFX(ZqSoundFX* manager, int32_t keyId, bool ambient, bool streamed)
    : m_iKeyId(keyId), m_pkManager(manager), m_bAmbient(ambient), m_bStreamed(streamed)
{
}

ZqOneSoundFX::~ZqOneSoundFX()
{
    // The playing records point at the entries, so they have to be gone before the entries are
    // deleted.
    StopAll();
    for (SoundFileEntry* entry : m_kEntries)
        delete entry;
    m_kEntries.clear();
}

void ZqOneSoundFX::AddFile(const std::string& name, int32_t weight, float volume, bool streamed)
{
    // A weight of at least 1 gives every entry a share of the total, so PickEntry never works with
    // a total of 0 once a file was added.
    weight = std::clamp(weight, 1, kMaxWeight);
    m_kEntries.push_back(new SoundFileEntry(m_pkManager, name, weight, volume, m_bAmbient, streamed));
    // Capped weights keep the sum in range for any reasonable row; the sum
    // saturates rather than wrap for an absurd one.
    int64_t total = 0;
    for (const SoundFileEntry* entry : m_kEntries)
        total += entry->m_iWeight;
    // Recomputed over all entries at each call, so the total always matches the list that
    // PickEntry walks.
    m_iTotalWeight = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

// Draws an entry with a chance in proportion to its weight: the draw is scaled to the total
// weight, and the first entry whose running sum exceeds it wins. Null when the sound has no files.
SoundFileEntry* ZqOneSoundFX::PickEntry()
{
    if (m_kEntries.empty())
        return nullptr;
    const int draw = crt::rand();
    // The factor is about 1/32767, so draws from 0 to 32767 spread over 0 to the total. With
    // weights 100 and 300, a draw of 8000 gives r = 97 and picks the first entry; 16000 gives 195
    // and picks the second.
    const float scaled = static_cast<float>(draw) * static_cast<float>(m_iTotalWeight) * 3.0518509e-05f;
    const int64_t r = static_cast<int64_t>(scaled);
    int64_t sum = 0;
    for (SoundFileEntry* entry : m_kEntries) {
        sum += entry->m_iWeight;
        if (r < sum)
            return entry;
    }
    // The draw can reach the total through rounding.
    return m_kEntries.back();
}

// Makes a new source for each call, so one sound can play several times at once, each time with a
// newly drawn file. The returned pointer is kept alive by the record in m_kPlaying; a caller that
// needs it longer must hold its own reference.
NiAudioSource* ZqOneSoundFX::Play(float volume, int32_t, int32_t loopCount, int32_t doNotStart)
{
    if (!m_bAmbient)
        GetHtmlLog().Write(kSoundBlack, "**** Audio not ambient *****");
    SoundFileEntry* entry = PickEntry();
    NiAudioSystem* system = NiAudioSystem::GetInstance();
    if (!entry || !system)
        return nullptr;
    NiPointer<NiAudioSource> source = system->CreateSource(SoundSourceType(m_bAmbient));
    const unsigned address = SoundAddress(source);
    if (m_bAmbient) {
        GetHtmlLog().Write(kSoundGreen, "Create: ZqSoundFX - CreateSource ambient 0x%08X", address);
        GetHtmlLog().Write(kSoundGreen, "Get:    ZqSoundFX - GetSource amb  0x%08X", address);
    } else {
        GetHtmlLog().Write(kSoundGreen, "Create: ZqSoundFX - CreateSource 3D      0x%08X", address);
        GetHtmlLog().Write(kSoundGreen, "Get:    ZqSoundFX - GetSource 3D   0x%08X", address);
    }
    GetHtmlLog().Write(kSoundGreen, "Play:   ZqSoundFX - GetSource      0x%08X", address);
    if (!source)
        return nullptr;
    source->SetFilename(entry->m_kFileName.c_str());
    if (entry->m_bStreamed) {
        source->SetStreamed(true);
        const char* name = source->GetFilename();
        GetHtmlLog().Write(kSoundBlue, "*** Streaming Sound '%s' *Disk Hit*", name ? name : "");
    } else {
        source->SetStreamed(false);
    }
    source->Load();
    source->SetLoopCount(loopCount);
    // The asked volume is capped at 1 before the file's own is applied, so no call can play a file
    // louder than its table volume: 0.5 on a file of 0.8 gives 0.4.
    source->SetGain(std::min(volume, 1.0f) * entry->m_fVolume);
    if (doNotStart == 0)
        source->Play();
    // The plain pointer is the map's key, by which callers name the source later; the record
    // beside it holds the reference.
    NiAudioSource* raw = source;
    // Not started counts as paused: it waits for a resume.
    m_kPlaying[raw] = Playing{source, entry, 0, doNotStart != 0};
    system->UpdateAllSources(0.0f);
    return raw;
}

SoundFileEntry* ZqOneSoundFX::FindEntry(NiAudioSource* source) const
{
    // A source that has finished and been dropped is as unknown here as one of another sound, and
    // gives null.
    auto it = m_kPlaying.find(source);
    return it == m_kPlaying.end() ? nullptr : it->second.m_pkEntry;
}

// Lets go of the records whose sources have ended. True means that nothing is left, which tells
// ZqSoundFX to take the sound off its active list.
bool ZqOneSoundFX::RemoveFinished()
{
    for (auto it = m_kPlaying.begin(); it != m_kPlaying.end();) {
        // A source whose file never loaded has no status to reach: it is as
        // finished as one that played to its end.
        const int32_t status = it->second.m_spSource->GetStatus();
        // Pausing stops the source, so its status alone would look finished; without the m_bPaused
        // test a paused sound would be dropped here and could not be resumed.
        if (!it->second.m_bPaused && (status == NiAudioSource::DONE || status == NiAudioSource::STOPPED ||
                                      status == NiAudioSource::NOT_SET))
            it = m_kPlaying.erase(it);
        else
            ++it;
    }
    return m_kPlaying.empty();
}

// A source may have been hung under a scene node; it is taken off so that the node does not keep
// it after the stop. The caller must hold a reference throughout, as the node's may be the last
// other one.
void ZqOneSoundFX::StopAndDetach(NiAudioSource* source)
{
    source->Stop();
    if (NiNode* parent = source->GetParent())
        parent->RemoveChildNode(source);
}

bool ZqOneSoundFX::StopAll()
{
    // The map lets go of its references only after every source is stopped.
    std::map<NiAudioSource*, Playing> playing;
    // The swap empties m_kPlaying before anything is stopped, so the answer below is true.
    playing.swap(m_kPlaying);
    for (auto& [source, record] : playing)
        StopAndDetach(source);
    return m_kPlaying.empty();
}

// The answer is about the whole sound, not this source: true when no records are left, even if the
// source was unknown.
bool ZqOneSoundFX::Stop(NiAudioSource* source)
{
    auto it = m_kPlaying.find(source);
    if (it != m_kPlaying.end()) {
        // Held until stopped: the map's reference may be the last one.
        NiPointer<NiAudioSource> keep = it->second.m_spSource;
        m_kPlaying.erase(it);
        StopAndDetach(keep);
    }
    return m_kPlaying.empty();
}

bool ZqOneSoundFX::HasSource(NiAudioSource* source) const { return m_kPlaying.count(source) != 0; }

// False means the source belongs to another sound, so ZqSoundFX can try its active sounds in turn.
bool ZqOneSoundFX::PauseSource(NiAudioSource* source)
{
    auto it = m_kPlaying.find(source);
    if (it == m_kPlaying.end())
        return false;
    // Read before the stop, so that ResumeSource can continue from the place where the source was
    // playing.
    it->second.m_iSavedPosition = source->GetPlayPosition();
    it->second.m_bPaused = true;
    source->Stop();
    return true;
}

bool ZqOneSoundFX::ResumeSource(NiAudioSource* source)
{
    auto it = m_kPlaying.find(source);
    if (it == m_kPlaying.end())
        return false;
    // The position is set before playing starts again. A source that was created without being
    // started has a saved position of 0 and so begins at its start.
    source->SetPlayPosition(it->second.m_iSavedPosition);
    it->second.m_bPaused = false;
    source->Play();
    return true;
}

// --- ZqSoundFX

ZqSoundFX::~ZqSoundFX() { Clear(); }

void ZqSoundFX::Initialize(SoundFXInitParams params)
{
    GetHtmlLog().Write(kSoundBlack, "Initializing 'ZQSoundFX'");
    // The milliseconds within the current second seed the draws.
    crt::srand(platform::GetClock().Milliseconds() % 1000);
    // The module has to be started before the audio system is asked for.
    NiAudioModuleStartup();
    auto* system = static_cast<NiMilesAudioSystem*>(NiAudioSystem::GetInstance());
    if (!system)
        return;
    system->SetOwnerValue(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(params.m_hWindow)));
    system->Startup(params.m_kRedistFolder.c_str());
    MilesProvider* chosen = nullptr;
    NiTListPosition position;
    // The first provider whose name contains either text is taken; the loop ends as soon as one is
    // chosen.
    for (MilesProvider* p = system->GetFirstProvider(position); p && !chosen; p = system->GetNextProvider(position)) {
        const std::string name = p->GetName();
        if (name.find("DirectSound3D Hardware Support") != std::string::npos ||
            name.find("Xbox Hardware 2D") != std::string::npos)
            chosen = p;
    }
    if (!chosen) {
        GetHtmlLog().Write(kSoundBlue, "Audio: No provider found! Sound is OFF");
        return;
    }
    system->SetCurrentProvider(chosen);
    auto* listener = static_cast<NiMilesListener*>(system->GetListener());
    if (listener) {
        listener->SetDirection(NiPoint3(0.0f, 0.0f, 0.0f));
        listener->SetUpDirection(NiPoint3(0.0f, 0.0f, 1.0f));
        listener->Open(chosen);
    }
    // Reached only with a provider. The early returns above leave both flags as they were, so a
    // new table is not read unless the layer was already enabled.
    m_bEnabled = params.m_iEnabled != 0;
    m_bMuted = params.m_iSoundOn == 0;
}

void ZqSoundFX::Shutdown()
{
    GetHtmlLog().Write(kSoundBlack, "Shutting Down 'ZQSoundFX'");
    // The sources are let go while the audio system still exists.
    Clear();
    NiAudioModuleShutdown();
    // From here on LoadSoundSpecFile reads nothing until Initialize has succeeded again.
    m_bEnabled = false;
}

// Replaces the sound table by the rows of one system, one sound for each key. The answer is 0 in
// every case, so a caller learns from GetSound whether a key was loaded.
int32_t ZqSoundFX::LoadSoundSpecFile(const std::string& fileName, int32_t system)
{
    GetHtmlLog().Write(kSoundRed, "Begin: ZqSoundFX - LoadSoundSpecFile");
    if (m_bEnabled) {
        // Stops and deletes the earlier sounds, so pointers from GetSound do not outlive a reload.
        Clear();
        CsvTable table;
        table.LoadFile(fileName.c_str());
        // A missing column gives a negative index, and each value below then takes its default:
        // key 0, volume 0, ambient, not streamed, no files and no weights.
        const int columns[] = {table.GetColumnIndex("system"),   table.GetColumnIndex("keyID"),
                               table.GetColumnIndex("volume"),   table.GetColumnIndex("distance"),
                               table.GetColumnIndex("streamed"), table.GetColumnIndex("filename(s)"),
                               table.GetColumnIndex("weighting")};
        auto text = [&table](int row, int column) -> std::string {
            if (column < 0)
                return {};
            return std::string(table.GetRow(row).GetCellAt(column).View());
        };
        // Row 0 is never read as a sound.
        for (int row = 1; row < table.GetRowCount(); ++row) {
            const std::string systemText = text(row, columns[0]);
            // Neither value names a system: such a row belongs to none.
            int32_t rowSystem = -1;
            if (systemText == "game")
                rowSystem = SYSTEM_GAME;
            else if (systemText == "front end")
                rowSystem = SYSTEM_FRONT_END;
            if (rowSystem != system)
                continue;
            const int32_t keyId = columns[1] < 0 ? 0 : table.GetInt(row, columns[1]);
            // The table gives percent: 80 becomes a gain of 0.8.
            const float volume = (columns[2] < 0 ? 0.0f : table.GetFloat(row, columns[2])) * 0.01f;
            // A distance of 0 makes the sound ambient; any other value makes its sources
            // positional.
            const bool ambient = (columns[3] < 0 ? 0 : table.GetInt(row, columns[3])) == 0;
            const bool streamed = (columns[4] < 0 ? 0 : table.GetInt(row, columns[4])) != 0;
            std::string names = text(row, columns[5]);
            // Strips blanks at the front of the whole cell, not after each comma: " a.wav, b.wav"
            // becomes "a.wav" and " b.wav". A cell of nothing but blanks becomes empty, and the
            // row is skipped below.
            names.erase(0, names.find_first_not_of(" \t"));
            const std::string weights = text(row, columns[6]);
            // The first row with a key wins. Rows of another system were passed over before this
            // test, so both systems may use the same key.
            if (m_kSounds.count(keyId) != 0) {
                GetHtmlLog().Write(kSoundRed, "Error: ZqSoundFX - multiple use of keyID %d.", keyId);
                continue;
            }
            const std::vector<std::string> files = SoundPieces(names);
            // No file to play: a sound without entries is never made.
            if (files.empty())
                continue;
            auto* sound = new ZqOneSoundFX(this, keyId, ambient, streamed);
            GetHtmlLog().Write(kSoundGreen, "Create: ZqSoundFX - ZqOneSoundFX      0x%08X", SoundAddress(sound));
            const std::vector<std::string> weightPieces = SoundPieces(weights);
            // Weights go to files by position: two files with the weights text "50" give the
            // second one the default of 100. AddFile loads each file at once, so the cost of
            // loading falls here.
            for (size_t i = 0; i < files.size(); ++i)
                sound->AddFile("Sounds\\" + files[i], SoundWeight(weightPieces, i), volume, streamed);
            m_kSounds[keyId] = sound;
        }
    }
    GetHtmlLog().Write(kSoundRed, "End: ZqSoundFX - LoadSoundSpecFile");
    return 0;
}

ZqOneSoundFX* ZqSoundFX::GetSound(int32_t keyId) const
{
    auto it = m_kSounds.find(keyId);
    return it == m_kSounds.end() ? nullptr : it->second;
}

// Starts a sound by key and notes it as active. The pause, resume and stop calls below search just
// the active sounds, so a source started on a ZqOneSoundFX directly would not be found by them.
NiAudioSource* ZqSoundFX::PlaySound(int32_t keyId, float volume, int32_t ignored, int32_t loopCount)
{
    // While muted, endless and single plays are refused. A higher count still gets its source, but
    // unstarted, and it waits for ResumeSource.
    if (loopCount <= 1 && m_bMuted)
        return nullptr;
    ZqOneSoundFX* sound = GetSound(keyId);
    if (!sound)
        return nullptr;
    NiAudioSource* source = sound->Play(volume, ignored, loopCount, m_bMuted ? 1 : 0);
    if (source)
        m_kActive.insert(sound);
    return source;
}

void ZqSoundFX::Update(float time)
{
    NiAudioSystem* system = NiAudioSystem::GetInstance();
    if (NiAudioListener* listener = system ? system->GetListener() : nullptr) {
        // The listener follows the camera, so positional sounds are heard from the viewer's place;
        // without a camera it stays where it was.
        if (NiCamera* camera = NiApplication::ms_spCamera)
            listener->SetTranslate(camera->GetWorldTranslate());
        listener->Update();
        listener->UpdateAtTime(time, true);
    }
    // Ended sources are dropped here, once per update, so a source that has just ended still
    // counts as playing until the next call.
    for (auto it = m_kActive.begin(); it != m_kActive.end();) {
        if ((*it)->RemoveFinished())
            it = m_kActive.erase(it);
        else
            ++it;
    }
    if (system)
        system->Update(time, true);
}

// True for as long as a record exists, which includes paused sources and those created without
// being started.
bool ZqSoundFX::IsSourcePlaying(NiAudioSource* source) const
{
    for (const ZqOneSoundFX* sound : m_kActive)
        if (sound->HasSource(source))
            return true;
    return false;
}

void ZqSoundFX::PauseSource(NiAudioSource* source)
{
    if (!source)
        return;
    // A source belongs to one sound, so the search ends at the first that knows it; a finished
    // source matches none and nothing happens.
    for (ZqOneSoundFX* sound : m_kActive)
        if (sound->PauseSource(source))
            return;
}

void ZqSoundFX::ResumeSource(NiAudioSource* source)
{
    if (!source)
        return;
    for (ZqOneSoundFX* sound : m_kActive)
        if (sound->ResumeSource(source))
            return;
}

void ZqSoundFX::StopSource(NiAudioSource* source)
{
    if (!source)
        return;
    for (auto it = m_kActive.begin(); it != m_kActive.end(); ++it) {
        if (!(*it)->HasSource(source))
            continue;
        // Stop answers true when this was the sound's last source. The erase makes the iterator
        // invalid, which is why the loop is left straight after.
        if ((*it)->Stop(source))
            m_kActive.erase(it);
        return;
    }
}

void ZqSoundFX::StopAll()
{
    // Sources that have already ended are just let go; the ones still playing or paused are
    // stopped and detached below.
    for (auto it = m_kActive.begin(); it != m_kActive.end();) {
        if ((*it)->RemoveFinished())
            it = m_kActive.erase(it);
        else
            ++it;
    }
    for (ZqOneSoundFX* sound : m_kActive)
        sound->StopAll();
    m_kActive.clear();
}

void ZqSoundFX::Clear()
{
    // Has to come before the deletes: m_kActive holds plain pointers to these same sounds and must
    // be empty by then.
    StopAll();
    for (auto& [key, sound] : m_kSounds)
        delete sound;
    m_kSounds.clear();
}
