// Reading actor template and sequence files: their top-level objects are a
// list of values read by position, each of the class its place needs.
#include "Actor2DTemplate.h"

#include <cstring>

#include "EngineFiles.h"
#include "FormatPrefs.h"
#include "NiExtensionsAssert.h"
#include "NiExtraData.h"
#include "NiPixelData.h"
#include "NiSourceTexture.h"
#include "NiStream.h"
#include "PathParts.h"

namespace {

// A loaded file's top-level objects, read by position. Any read of an
// object of the wrong class marks the whole read failed.
class PositionalReader {
public:
    explicit PositionalReader(const NiStream& stream) : m_kStream(stream) {}

    // The 4 bytes of a value object (integer or float extra data).
    uint32_t Bits(uint32_t index)
    {
        // The object's class decides which member is copied, the caller how the bits are read: Int
        // on a float object holding 1.0 gives 1065353216, not 1, and Ok stays true.
        const NiObject* object = At(index);
        if (const NiObject* i = NiObject::CastIfKindOf(&NiIntegerExtraData::ms_RTTI, object)) {
            uint32_t bits = 0;
            std::memcpy(&bits, &static_cast<const NiIntegerExtraData*>(i)->m_iValue, 4);
            return bits;
        }
        if (const NiObject* f = NiObject::CastIfKindOf(&NiFloatExtraData::ms_RTTI, object)) {
            uint32_t bits = 0;
            std::memcpy(&bits, &static_cast<const NiFloatExtraData*>(f)->m_fValue, 4);
            return bits;
        }
        // The flag is never set back to true, so a caller can read many values and test Ok once.
        m_bOk = false;
        return 0;
    }
    int32_t Int(uint32_t index) { return static_cast<int32_t>(Bits(index)); }
    float Float(uint32_t index)
    {
        const uint32_t bits = Bits(index);
        float value = 0.0f;
        std::memcpy(&value, &bits, 4);
        return value;
    }
    // The text of a text extra data; null when it holds none.
    const char* Text(uint32_t index)
    {
        const NiObject* object = NiObject::CastIfKindOf(&NiStringExtraData::ms_RTTI, At(index));
        if (!object) {
            m_bOk = false;
            return nullptr;
        }
        // A null here with Ok still true means a text object without text; callers must tell that
        // from a failed read.
        return static_cast<const NiStringExtraData*>(object)->GetValue();
    }
    NiPixelData* Pixels(uint32_t index)
    {
        NiObject* object = NiObject::CastIfKindOf(&NiPixelData::ms_RTTI, At(index));
        if (!object)
            m_bOk = false;
        return static_cast<NiPixelData*>(object);
    }
    bool Ok() const { return m_bOk; }

private:
    const NiObject* At(uint32_t index) const
    {
        return index < m_kStream.GetTopObjectCount() ? m_kStream.GetTopObjectAt(index) : nullptr;
    }

    const NiStream& m_kStream;
    bool m_bOk = true;
};

// Places 0 to 6 hold the name, time scale, x and y offset, width and height factor, and the
// sequence count.
constexpr uint32_t kTemplateHead = 7;
// A row is the sequence file's path followed by ten values, from the id to the alpha reference.
constexpr uint32_t kTemplateRowsPerSequence = 11;
constexpr uint32_t kShortSequence = 7;
// The long form has an x and a y offset at places 6 and 7, which moves the atlas to 8.
constexpr uint32_t kLongSequence = 9;

// The atlas object's place in a sequence file of that many objects.
uint32_t AtlasIndex(uint32_t count) { return count == kShortSequence ? 6 : 8; }

}  // namespace

// --- Sequence templates

void Actor2DSequenceTemplate::Reset()
{
    m_kPath.clear();
    m_kName.clear();
    m_iFrameWidth = 0;
    m_iFrameHeight = 0;
    m_iDirCount = 0;
    m_iFrameCount = 0;
    // -1 means no id: such a sequence stays out of the id index, so several may have it.
    m_iId = -1;
    m_usCycleType = 0;
    m_fFrequency = 1.0f;
    m_fPhase = 0.0f;
    m_iXOffset = 0;
    m_iYOffset = 0;
    m_fWidth = 1.0f;
    m_fHeight = 1.0f;
    m_iKeptValue = 1;
    m_iAlphaRef = 63;
    m_spTexture = nullptr;
    m_iUseCount = 0;
}

bool Actor2DSequenceTemplate::Load(const char* path)
{
    Reset();
    if (!path)
        return false;
    NiStream stream;
    if (!stream.LoadFromFile(path))
        return false;
    const uint32_t count = stream.GetTopObjectCount();
    if (count != kShortSequence && count != kLongSequence)
        return false;
    m_kPath = path;
    PositionalReader in(stream);
    const char* name = in.Text(1);
    m_iFrameWidth = in.Int(2);
    m_iFrameHeight = in.Int(3);
    m_iDirCount = in.Int(4);
    m_iFrameCount = in.Int(5);
    if (count == kLongSequence) {
        m_iXOffset = in.Int(6);
        m_iYOffset = in.Int(7);
    } else {
        m_iXOffset = 0;
        // The short form stores no offsets, so y becomes a quarter of the frame height: 64 gives
        // 16, 50 gives 12. Actor2DTemplate::Load later replaces both offsets with those of its own
        // row.
        m_iYOffset = m_iFrameHeight / 4;
    }
    const NiPixelData* atlas = in.Pixels(AtlasIndex(count));
    // Ok must be tested before the atlas is used, because a failed Pixels returns null. Sizes and
    // counts above zero also keep the unsigned casts below from turning a negative into a huge
    // number.
    if (!in.Ok() || m_iFrameWidth <= 0 || m_iFrameHeight <= 0 || m_iDirCount <= 0 || m_iFrameCount <= 0)
        return false;
    // The billboard shows nothing larger than the atlas allows.
    const uint64_t width = atlas->GetWidth(0);
    const uint64_t height = atlas->GetHeight(0);
    if (static_cast<uint64_t>(m_iFrameWidth) > width * static_cast<uint64_t>(m_iFrameCount) ||
        static_cast<uint64_t>(m_iFrameHeight) > height * static_cast<uint64_t>(m_iDirCount))
        return false;
    if (name && *name) {
        m_kName = name;
    } else {
        // The file name without its extension stands in for a missing name, so unnamed sequences
        // from differently named files do not collide in the name index.
        PathParts parts;
        PathParts::Split(parts, path);
        m_kName = parts.m_kFileName;
    }
    return true;
}

NiTexture* Actor2DSequenceTemplate::AcquireTexture()
{
    // Counted before anything can fail, so the caller owes one ReleaseUse even after a null.
    // ReleaseUse only lowers the count; the texture stays cached for the next actor.
    ++m_iUseCount;
    if (m_spTexture)
        return m_spTexture;
    NiStream stream;
    if (!stream.LoadFromFile(m_kPath.c_str()))
        return nullptr;
    const uint32_t count = stream.GetTopObjectCount();
    // The file is read afresh and may have changed since Load, so count and class are tested
    // again.
    if (count != kShortSequence && count != kLongSequence)
        return nullptr;
    PositionalReader in(stream);
    NiPixelData* atlas = in.Pixels(AtlasIndex(count));
    if (!in.Ok())
        return nullptr;
    m_spTexture = NiSourceTexture::CreateFromPixelData(atlas, FormatPrefs());
    return m_spTexture;
}

// --- Templates

Actor2DTemplate::~Actor2DTemplate()
{
    m_uiRefCount = 0;
    Clear();
}

void Actor2DTemplate::Clear()
{
    NIX_ASSERT(m_uiRefCount == 0, "m_uiRefCount==0");
    // The vector owns the sequences; both maps hold the same pointers and must not delete them.
    for (Actor2DSequenceTemplate* sequence : m_kSequences)
        delete sequence;
    m_kSequences.clear();
    m_kByName.clear();
    m_kById.clear();
    m_kName.clear();
    m_fTimeScale = 1.0f;
    m_fWidthFactor = 1.0f;
    m_fHeightFactor = 1.0f;
    m_iXOffset = 0;
    m_iYOffset = 0;
}

// True hands ownership to the template; after false the caller still owns the sequence. Both
// indexes are tested before anything is stored, so a refusal changes nothing.
bool Actor2DTemplate::AddSequence(Actor2DSequenceTemplate* sequence)
{
    if (!sequence)
        return false;
    if (sequence->m_iId != -1 && m_kById.count(sequence->m_iId))
        return false;
    if (m_kByName.count(sequence->m_kName))
        return false;
    m_kSequences.push_back(sequence);
    IndexSequence(sequence);
    return true;
}

void Actor2DTemplate::IndexSequence(Actor2DSequenceTemplate* sequence)
{
    m_kByName[sequence->m_kName] = sequence;
    if (sequence->m_iId != -1)
        m_kById[sequence->m_iId] = sequence;
}

Actor2DSequenceTemplate* Actor2DTemplate::FindSequence(const char* name) const
{
    // A std::string key cannot be built from a null pointer, so null is replaced first.
    auto it = m_kByName.find(name ? name : "");
    return it == m_kByName.end() ? nullptr : it->second;
}

Actor2DSequenceTemplate* Actor2DTemplate::FindSequenceById(int32_t id) const
{
    auto it = m_kById.find(id);
    return it == m_kById.end() ? nullptr : it->second;
}

bool Actor2DTemplate::Load(const char* path)
{
    Clear();
    if (!path)
        return false;
    NiStream stream;
    if (!stream.LoadFromFile(path))
        return false;
    const uint32_t count = stream.GetTopObjectCount();
    if (count < 2)
        return false;
    PositionalReader in(stream);
    // The count at place 6 is read first because it fixes the length of the file: 3 sequences need
    // exactly 7 + 33 = 40 objects.
    const int32_t sequences = in.Int(6);
    // 7 + 11 n in 64 bits: a count from the file cannot wrap round to match.
    if (!in.Ok() || sequences < 0 ||
        kTemplateHead + static_cast<uint64_t>(kTemplateRowsPerSequence) * static_cast<uint64_t>(sequences) != count)
        return false;
    // The head is read into locals and stored after the Ok test, so a wrong class here leaves the
    // defaults set by Clear.
    const char* name = in.Text(0);
    const float timeScale = in.Float(1);
    const int32_t xOffset = in.Int(2);
    const int32_t yOffset = in.Int(3);
    const float widthFactor = in.Float(4);
    const float heightFactor = in.Float(5);
    if (!in.Ok())
        return false;
    if (name)
        m_kName = name;
    m_fTimeScale = timeScale;
    m_iXOffset = xOffset;
    m_iYOffset = yOffset;
    m_fWidthFactor = widthFactor;
    m_fHeightFactor = heightFactor;

    PathParts folder;
    PathParts::Split(folder, path);
    for (uint32_t k = 0; k < static_cast<uint32_t>(sequences); ++k) {
        // For k = 2 the row starts at 7 + 22 = 29 and its last value is at 39.
        const uint32_t row = kTemplateHead + kTemplateRowsPerSequence * k;
        const char* stored = in.Text(row);
        if (!in.Ok() || !stored)
            return false;
        // Next to the template file when it is there, else as stored.
        PathParts file;
        PathParts::Split(file, stored);
        // Only the stored file name and extension are used here: a stored C:/b/walk.nif is first
        // looked for as walk.nif in the template's own folder.
        const std::string beside = folder.m_kDrive + folder.m_kDirectory + file.m_kFileName + file.m_kExtension;
        const std::string sequencePath = FileCanBeOpened(beside.c_str(), 0) ? beside : std::string(stored);
        Actor2DSequenceTemplate* sequence = new Actor2DSequenceTemplate;
        if (!sequence->Load(sequencePath.c_str())) {
            delete sequence;
            return false;
        }
        // These must follow the sequence's Load, which begins with Reset and would wipe them.
        sequence->m_iId = in.Int(row + 1);
        sequence->m_usCycleType = static_cast<uint16_t>(in.Int(row + 2));
        sequence->m_fFrequency = in.Float(row + 3);
        sequence->m_fPhase = in.Float(row + 4);
        sequence->m_iXOffset = in.Int(row + 5);
        sequence->m_iYOffset = in.Int(row + 6);
        sequence->m_fWidth = in.Float(row + 7);
        sequence->m_fHeight = in.Float(row + 8);
        sequence->m_iKeptValue = in.Int(row + 9);
        sequence->m_iAlphaRef = in.Int(row + 10);
        // The sequence is not in the template yet, so Clear would not free it.
        if (!in.Ok()) {
            delete sequence;
            return false;
        }
        // A repeated id or name does not fail the load: the earlier row wins, and the template
        // ends up with fewer sequences than the file lists.
        if (!AddSequence(sequence))
            delete sequence;
    }
    return true;
}
