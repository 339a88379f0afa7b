// The keyframe manager: named older sequences, linked from its own file or
// loaded from files of their own, and the loading of such a file.
#include <algorithm>
#include <cstring>

#include "EngineFiles.h"
#include "NiAVObject.h"
#include "NiAnimationModule.h"
#include "NiSequence.h"

namespace {
NiAnimationModuleGuard s_kKeyframeManagerGuard;

// The sequence files being loaded on this thread, outermost first.
thread_local std::vector<std::string> t_kLoadingFiles;

// Keeps a name on the list for exactly one scope, also when the load returns early or throws. The
// destructor removes the last entry, whatever it is, so these objects must be destroyed in reverse
// order of creation. A copy would remove somebody else's entry, hence the deleted copy operations.
class LoadingFile {
public:
    explicit LoadingFile(std::string name) { t_kLoadingFiles.push_back(std::move(name)); }
    ~LoadingFile() { t_kLoadingFiles.pop_back(); }
    LoadingFile(const LoadingFile&) = delete;
    LoadingFile& operator=(const LoadingFile&) = delete;
};

// Each entry holds at least its flag and a text length or a link.
constexpr uint32_t kEntryBytes = 5;
}  // namespace

const NiTypeRecord NiKeyframeManager::ms_RTTI("NiKeyframeManager", &NiTimeController::ms_RTTI);

NiPointer<NiSequence> NiSequence::FromFile(const char* fileName, uint32_t index, const char* name)
{
    // The data path resolver refuses absolute names and ".." above the
    // data folder; the resolved file names the file however it was spelt.
    const std::optional<std::filesystem::path> file = fileName ? ResolveEngineFile(fileName, 0) : std::nullopt;
    if (!file)
        return nullptr;
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(*file, error);
    // Two spellings of one file must give the same key, or the cycle test below would miss it.
    // When the canonical form cannot be had, the path is tidied as text only, so that
    // "anim/../walk.kf" becomes "walk.kf".
    const std::string key = (error ? file->lexically_normal() : canonical).string();
    // Stops both endless and overly deep loading. If A names B and B names A, the list holds A and
    // B when A is asked for again; it is found and null is returned. The size is tested before the
    // new name is added, so the list never grows beyond MAX_FILE_NESTING.
    if (t_kLoadingFiles.size() >= NiKeyframeManager::MAX_FILE_NESTING ||
        std::find(t_kLoadingFiles.begin(), t_kLoadingFiles.end(), key) != t_kLoadingFiles.end())
        return nullptr;
    NiStream stream;
    {
        // The entry covers the load alone, which is where nested files are opened. It is gone
        // again before the sequence is taken from the stream.
        LoadingFile loading(key);
        if (!stream.LoadFromFile(fileName))
            return nullptr;
    }
    return FromStream(stream, index, name);
}

NiKeyframeManager::~NiKeyframeManager() = default;

bool NiKeyframeManager::TargetIsRequiredType() const
{
    return CastIfKindOf(&NiAVObject::ms_RTTI, m_pkTarget) != nullptr;
}

NiSequence* NiKeyframeManager::GetSequence(const char* name) const
{
    // The local reference ends with this function, so the caller gets a borrowed pointer that
    // lives only as long as something else, such as the map, holds the sequence. An unknown name
    // leaves it null.
    NiPointer<NiSequence> sequence;
    m_kSequences.Lookup(name, sequence);
    return sequence;
}

void NiKeyframeManager::StoreSequence(NiSequence* sequence)
{
    // Null is accepted and ignored, which lets callers pass the result of a link straight in. The
    // key is the sequence's own name at this moment; renaming it later does not move the entry.
    if (sequence)
        m_kSequences.StoreReference(sequence->GetName(), sequence);
}

bool NiKeyframeManager::AddSequenceFromFile(const char* fileName, const char* sequenceName, uint32_t index)
{
    NiPointer<NiSequence> sequence = NiSequence::FromFile(fileName, index, sequenceName);
    if (!sequence)
        return false;
    // The new name must be set before storing, since StoreSequence takes the key from the
    // sequence. Without a given name the one from the file stays.
    if (sequenceName)
        sequence->SetName(sequenceName);
    StoreSequence(sequence);
    return true;
}

// --- Stream

// 4.1.0.3 internal sequences are links to sequences of the file; before,
// they are written out in the manager's own record.
void NiKeyframeManager::LoadFromStream(NiStream& stream)
{
    NiTimeController::LoadFromStream(stream);
    m_kSequences.RemoveAll();
    m_kOldSequences.clear();
    m_uiLoadedLinks = 0;
    const uint32_t count = stream.ReadCount(kEntryBytes);
    if (stream.GetFileVersion() < VERSION_SEQUENCE_LINKS) {
        ReadOldRecord(stream, count);
        return;
    }
    for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i) {
        // Flag 0 marks a sequence inside this file. Its object cannot be fetched yet, so only the
        // link is read and counted, and LinkAfterLoad collects it. Flags 0, 1, 0 leave a count of
        // 2 and load one external file here.
        if (stream.ReadUInt8() == 0) {
            stream.ReadObjectIndex();
            ++m_uiLoadedLinks;
            continue;
        }
        char* name = stream.ReadText();
        char* file = stream.ReadText();
        const uint32_t index = stream.ReadUInt32();
        // A file that cannot give its sequence leaves the others.
        if (!stream.HasFailed())
            AddSequenceFromFile(file, name, index);
        // Both texts are released on failure too; delete[] accepts null.
        delete[] name;
        delete[] file;
    }
    if (stream.HasFailed())
        m_uiLoadedLinks = 0;
}

// Reads the layout in which each internal sequence is spelt out. Names and values are kept in
// m_kOldSequences, while links can only be noted in the stream, so LinkAfterLoad must resolve them
// in the order read here: the text keys first, then one controller per object name. A sequence
// with 2 pairs thus accounts for 3 links.
void NiKeyframeManager::ReadOldRecord(NiStream& stream, uint32_t count)
{
    for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i) {
        const bool external = stream.ReadUInt8() != 0;
        char* name = stream.ReadText();
        if (external) {
            char* file = stream.ReadText();
            const uint32_t index = stream.ReadUInt32();
            if (!stream.HasFailed())
                AddSequenceFromFile(file, name, index);
            delete[] file;
            delete[] name;
            continue;
        }
        OldSequence old;
        old.m_kName = name ? name : "";
        delete[] name;
        old.m_uiValue = stream.ReadUInt32();
        stream.ReadObjectIndex();
        // A pair takes at least 8 bytes: a text length and a link.
        const uint32_t pairs = stream.ReadCount(8);
        for (uint32_t p = 0; p < pairs && !stream.HasFailed(); ++p) {
            char* objectName = stream.ReadText();
            old.m_kObjectNames.emplace_back(objectName ? objectName : "");
            delete[] objectName;
            stream.ReadObjectIndex();
        }
        m_kOldSequences.push_back(std::move(old));
    }
    if (stream.HasFailed())
        m_kOldSequences.clear();
}

// Resolves links strictly in reading order, beginning with those of the base class. One call too
// many or too few would shift every later link. LoadFromStream fills either the link count or
// m_kOldSequences, depending on the file version, so at most one of the loops has work.
void NiKeyframeManager::LinkAfterLoad(NiStream& stream)
{
    NiTimeController::LinkAfterLoad(stream);
    for (uint32_t i = 0; i < m_uiLoadedLinks && !stream.HasFailed(); ++i)
        StoreSequence(stream.ResolveNextLinkAs<NiSequence>());
    m_uiLoadedLinks = 0;
    for (const OldSequence& old : m_kOldSequences) {
        if (stream.HasFailed())
            break;
        NiPointer<NiSequence> sequence = new NiSequence(old.m_kName.c_str(), 12, 12);
        sequence->SetValue(old.m_uiValue);
        // Must come before the controllers, because the text key link was read first.
        sequence->SetTextKeys(stream.ResolveNextLinkAs<NiTextKeyExtraData>());
        for (const std::string& objectName : old.m_kObjectNames)
            sequence->AddNamedController(objectName.c_str(), stream.ResolveNextLinkAs<NiTimeController>());
        StoreSequence(sequence);
    }
    m_kOldSequences.clear();
}

// Gives saving a fixed order by name in place of the map's own. Null entries are left out. The
// sequence pointers are borrowed from the map, so the result must not outlive a change to it.
std::vector<std::pair<std::string, NiSequence*>> NiKeyframeManager::SortedSequences() const
{
    std::vector<std::pair<std::string, NiSequence*>> entries;
    NiMapPosition position = m_kSequences.FirstNode();
    while (position) {
        const char* name = nullptr;
        NiPointer<NiSequence> sequence;
        m_kSequences.GetNext(position, name, sequence);
        if (sequence)
            entries.emplace_back(name ? name : "", sequence);
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return entries;
}

bool NiKeyframeManager::RegisterForSave(NiStream& stream)
{
    if (!NiTimeController::RegisterForSave(stream))
        return false;
    // The results are ignored on purpose of completeness: a sequence that was registered before
    // must not keep the rest from being registered.
    for (const auto& [name, sequence] : SortedSequences())
        sequence->RegisterForSave(stream);
    return true;
}

void NiKeyframeManager::SaveToStream(NiStream& stream)
{
    NiTimeController::SaveToStream(stream);
    const std::vector<std::pair<std::string, NiSequence*>> entries = SortedSequences();
    // The count comes from the filtered list and not from the map, so it matches the entries that
    // follow.
    stream.WriteUInt32(static_cast<uint32_t>(entries.size()));
    for (const auto& [name, sequence] : entries) {
        // Every sequence is written as an internal link, also one that came from a file of its
        // own; its file name is not kept.
        stream.WriteUInt8(0);
        stream.WriteObjectIndex(sequence);
    }
}
