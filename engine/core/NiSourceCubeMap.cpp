// Six-faced source textures: per-face names and pixel data, loading faces
// from their files and streaming.
#include <cstring>
#include <string>

#include "DebugText.h"
#include "EngineFiles.h"
#include "ImageFileConverter.h"
#include "NiRenderer.h"
#include "NiSourceTexture.h"
#include "NiStream.h"

// Gives a source texture six faces, each with its own name, platform name and pixel data next to
// the inherited single-image fields. The current face selects the slot that LoadPixelDataFromFile
// fills and ReleasePixelData clears. Streaming starts from NiObjectNET rather than
// NiSourceTexture, because the record holds six names and six links where the base class has one
// of each.
const NiTypeRecord NiSourceCubeMap::ms_RTTI("NiSourceCubeMap", &NiSourceTexture::ms_RTTI);

namespace {

char* CopyText(const char* text)
{
    // Null stays null. For "abc" four bytes are allocated, so the terminator is copied too; the
    // result is released with delete[].
    if (!text)
        return nullptr;
    const size_t n = std::strlen(text);
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

// Takes over value, which must come from new[] or be null. Passing the slot's own pointer would
// leave the slot dangling.
void Replace(char*& slot, char* value)
{
    delete[] slot;
    slot = value;
}

} // namespace

NiSourceCubeMap::~NiSourceCubeMap()
{
    // The inherited names are separate copies that the base destructor frees, and the pixel
    // references release themselves.
    for (uint32_t i = 0; i < FACES; ++i) {
        delete[] m_apcFaceNames[i];
        delete[] m_apcFacePlatformNames[i];
    }
}

void NiSourceCubeMap::SetCurrentFace(uint32_t face)
{
    // This check keeps m_uiCurrentFace a valid index for the methods that use it unchecked.
    if (face < FACES)
        m_uiCurrentFace = face;
}

void NiSourceCubeMap::SetFaceFileName(uint32_t face, const char* name)
{
    if (face >= FACES)
        return;
    Replace(m_apcFaceNames[face], CopyText(name));
    Replace(m_apcFacePlatformNames[face], name ? ImageFileConverter::ConvertToPlatformPath(name) : nullptr);
}

void NiSourceCubeMap::SetFacePixelData(uint32_t face, NiPixelData* pixels)
{
    if (face < FACES)
        m_aspFacePixels[face] = pixels;
}

void NiSourceCubeMap::LoadPixelDataFromFile()
{
    const uint32_t face = m_uiCurrentFace;
    ImageFileConverter* converter = ImageFileConverter::GetInstance();
    if (!converter || !m_apcFacePlatformNames[face])
        return;
    // The face's present pixel data is handed to the converter, where the base class passes null.
    // Whatever comes back replaces the slot.
    m_aspFacePixels[face] = converter->ReadImageFile(m_apcFacePlatformNames[face], m_aspFacePixels[face]);
    // The inherited size and pixel getters thus see the face loaded last.
    m_spPixelData = m_aspFacePixels[face];
}

void NiSourceCubeMap::ReleasePixelData()
{
    // Both references may point to the same data, so both must go for it to be freed.
    NiSourceTexture::ReleasePixelData();
    m_aspFacePixels[m_uiCurrentFace] = nullptr;
}

bool NiSourceCubeMap::PrepareForRenderer()
{
    NiRenderer* renderer = NiRenderer::GetRenderer();
    return !renderer || renderer->PrepareSourceCubeMap(this);
}

void NiSourceCubeMap::LoadFromStream(NiStream& stream)
{
    NiObjectNET::LoadFromStream(stream);
    const bool external = stream.ReadBool();
    for (uint32_t i = 0; i < FACES; ++i) {
        char* name = stream.ReadText();
        Replace(m_apcFaceNames[i], name);
        Replace(m_apcFacePlatformNames[i], name ? ImageFileConverter::ConvertToPlatformPath(name) : nullptr);
    }
    // Face 0 stands in for a missing texture name. The name is copied, since the base destructor
    // and this one each free their own.
    if (m_apcFaceNames[0] && !m_pcFileName) {
        m_pcFileName = CopyText(m_apcFaceNames[0]);
        SetPlatformFileName(m_apcFacePlatformNames[0]);
    }
    for (uint32_t i = 0; i < FACES; ++i)
        stream.ReadObjectIndex();
    // Pairs with NextLinkCount in LinkAfterLoad; without it the counts of later objects would
    // shift by one.
    stream.PushLinkCount(FACES);
    if (external && !stream.HasFailed()) {
        FileSearchPath& search = stream.GetSearchPath();
        for (uint32_t i = 0; i < FACES; ++i) {
            if (!m_apcFacePlatformNames[i])
                continue;
            search.SetFilePath(m_apcFacePlatformNames[i]);
            search.Reset();
            // The first candidate that opens wins and ends the search for this face; if none
            // opens, the converted name stays.
            std::string candidate;
            while (search.NextCandidate(candidate)) {
                if (FileCanBeOpened(candidate.c_str(), 0)) {
                    Replace(m_apcFacePlatformNames[i], CopyText(candidate.c_str()));
                    // LoadPixelDataFromFile works on the current face, so it must be set first.
                    // With files found for faces 0 and 3, the current face ends up as 3.
                    m_uiCurrentFace = i;
                    LoadPixelDataFromFile();
                    break;
                }
            }
        }
    }
    ReadFormatPrefs(stream);
    m_bStatic = stream.ReadBool();
}

void NiSourceCubeMap::LinkAfterLoad(NiStream& stream)
{
    NiObjectNET::LinkAfterLoad(stream);
    // After a stream failure the count comes back as 0, and the faces are left alone.
    if (stream.NextLinkCount() != FACES)
        return;
    for (uint32_t i = 0; i < FACES; ++i)
        m_aspFacePixels[i] = stream.ResolveNextLinkAs<NiPixelData>();
}

bool NiSourceCubeMap::RegisterForSave(NiStream& stream)
{
    if (!NiSourceTexture::RegisterForSave(stream))
        return false;
    for (uint32_t i = 0; i < FACES; ++i) {
        if (m_aspFacePixels[i])
            m_aspFacePixels[i]->RegisterForSave(stream);
    }
    return true;
}

void NiSourceCubeMap::SaveToStream(NiStream& stream)
{
    NiObjectNET::SaveToStream(stream);
    // Face 0 alone decides the external flag that LoadFromStream reads first.
    stream.WriteBool(!m_aspFacePixels[0]);
    for (uint32_t i = 0; i < FACES; ++i)
        stream.WriteText(m_apcFaceNames[i]);
    for (uint32_t i = 0; i < FACES; ++i)
        stream.WriteObjectIndex(m_aspFacePixels[i]);
    stream.WriteInt32(m_kFormatPrefs.pixelLayout);
    stream.WriteInt32(m_kFormatPrefs.mipMap);
    stream.WriteInt32(m_kFormatPrefs.alphaFormat);
    stream.WriteBool(m_bStatic);
}

bool NiSourceCubeMap::IsEquivalent(const NiObject* other) const
{
    if (!NiObjectNET::IsEquivalent(other))
        return false;
    const NiSourceCubeMap* o = static_cast<const NiSourceCubeMap*>(other);
    for (uint32_t i = 0; i < FACES; ++i) {
        const char* a = m_apcFaceNames[i];
        const char* b = o->m_apcFaceNames[i];
        // Names match when both are null or their texts are equal. Platform names and the current
        // face are not compared.
        if ((a || b) && (!a || !b || std::strcmp(a, b) != 0))
            return false;
        const NiPixelData* p = m_aspFacePixels[i];
        const NiPixelData* q = o->m_aspFacePixels[i];
        if ((p || q) && (!p || !q || !p->IsEquivalent(q)))
            return false;
    }
    return m_kFormatPrefs == o->m_kFormatPrefs && m_bStatic == o->m_bStatic;
}

void NiSourceCubeMap::AddDebugStrings(NiDebugStrings& lines) const
{
    NiTexture::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiSourceCubeMap"));
}
