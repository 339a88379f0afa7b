// Source textures: creation from a file or pixel data, the search for their
// image files while loading, sharing through the texture palette, streaming.
#include "NiSourceTexture.h"

#include <cstring>
#include <string>

#include "DebugText.h"
#include "EngineFiles.h"
#include "ImageFileConverter.h"
#include "NiRenderer.h"
#include "NiStream.h"

// Creates textures from a file name or pixel data and carries them through loading, preparation
// and saving. LoadFromStream tries the name's search candidates against the stream's texture
// palette, so a record can be taken over by a texture stored earlier, and otherwise stores this
// one. LinkAfterLoad then fetches the pixel data, and AfterLinkFixUps prepares textures that were
// not taken over. The two name fields are owned arrays from new[], and the platform name starts as
// a conversion of the given name.
const NiTypeRecord NiSourceTexture::ms_RTTI("NiSourceTexture", &NiTexture::ms_RTTI);

namespace {

// Files from this version always carry the name and the link.
constexpr uint32_t kAlwaysNameAndLink = NiPackVersion(10, 0, 1, 4);
// From this version on a record ends with the direct-load flag; for older files m_bLoadDirect
// keeps its value.
constexpr uint32_t kDirectLoadVersion = NiPackVersion(10, 1, 0, 103);
constexpr uint32_t kOldBumpLayoutEnd = NiPackVersion(3, 3, 0, 12);
constexpr uint32_t kOld4BitLayoutEnd = NiPackVersion(5, 0, 0, 1);

char* CopyText(const char* text)
{
    if (!text)
        return nullptr;
    const size_t n = std::strlen(text);
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

// Null equals only null, so a null name and an empty one differ.
bool SameText(const char* a, const char* b)
{
    if (!a || !b)
        return a == b;
    return std::strcmp(a, b) == 0;
}

bool SamePixels(const NiPixelData* a, const NiPixelData* b)
{
    if (!a || !b)
        return a == b;
    return a->IsEquivalent(b);
}

// A new texture, unreferenced: itself when it could be prepared, else it is
// deleted (a renderer that failed holds no reference to it) and null.
NiSourceTexture* PreparedOrNull(NiSourceTexture* texture)
{
    if (!NiTexture::GetPrepareAtCreation() || texture->PrepareForRenderer())
        return texture;
    if (texture->GetRefCount() == 0)
        delete texture;
    return nullptr;
}

} // namespace

NiSourceTexture::~NiSourceTexture()
{
    delete[] m_pcFileName;
    delete[] m_pcPlatformFileName;
}

NiSourceTexture* NiSourceTexture::CreateFromFile(const char* fileName, const FormatPrefs& prefs, bool directLoad)
{
    NiSourceTexture* texture = new NiSourceTexture;
    // The preferences and the hint are set before PreparedOrNull, because preparation may hand the
    // texture to the renderer at once.
    texture->m_kFormatPrefs = prefs;
    texture->m_bLoadDirect = directLoad;
    texture->SetFileName(fileName);
    return PreparedOrNull(texture);
}

NiSourceTexture* NiSourceTexture::CreateFromPixelData(NiPixelData* pixels, const FormatPrefs& prefs)
{
    NiSourceTexture* texture = new NiSourceTexture;
    texture->m_kFormatPrefs = prefs;
    // No name is set on this path, so LoadPixelDataFromFile does nothing for such a texture.
    texture->m_spPixelData = pixels;
    return PreparedOrNull(texture);
}

void NiSourceTexture::SetPlatformFileName(const char* name)
{
    // Copying before the delete lets name point at the current platform name.
    char* copy = CopyText(name);
    delete[] m_pcPlatformFileName;
    m_pcPlatformFileName = copy;
}

void NiSourceTexture::SetFileName(const char* name)
{
    // The copy comes first here too, so the texture's own file name may be passed in. A null name
    // clears both fields.
    char* copy = CopyText(name);
    delete[] m_pcFileName;
    m_pcFileName = copy;
    delete[] m_pcPlatformFileName;
    m_pcPlatformFileName = m_pcFileName ? ImageFileConverter::ConvertToPlatformPath(m_pcFileName) : nullptr;
}

uint32_t NiSourceTexture::GetWidth() const
{
    if (m_pkRendererData)
        return m_pkRendererData->GetWidth();
    return m_spPixelData ? m_spPixelData->GetWidth(0) : 0;
}

uint32_t NiSourceTexture::GetHeight() const
{
    if (m_pkRendererData)
        return m_pkRendererData->GetHeight();
    return m_spPixelData ? m_spPixelData->GetHeight(0) : 0;
}

void NiSourceTexture::LoadPixelDataFromFile()
{
    // Pixel data already held is not read again; ReleasePixelData has to come first to force a
    // fresh read.
    if (!m_pcFileName || m_spPixelData)
        return;
    ImageFileConverter* converter = ImageFileConverter::GetInstance();
    if (converter && m_pcPlatformFileName)
        m_spPixelData = converter->ReadImageFile(m_pcPlatformFileName, nullptr);
}

void NiSourceTexture::ReleasePixelData() { m_spPixelData = nullptr; }

bool NiSourceTexture::PrepareForRenderer()
{
    NiRenderer* renderer = NiRenderer::GetRenderer();
    return !renderer || renderer->PrepareSourceTexture(this);
}

void NiSourceTexture::ReadFormatPrefs(NiStream& stream)
{
    m_kFormatPrefs.pixelLayout = stream.ReadInt32();
    m_kFormatPrefs.mipMap = stream.ReadInt32();
    m_kFormatPrefs.alphaFormat = stream.ReadInt32();
    const uint32_t version = stream.GetFileVersion();
    if (version < kOldBumpLayoutEnd && m_kFormatPrefs.pixelLayout == 4)
        m_kFormatPrefs.pixelLayout = 6;
    else if (version >= kOldBumpLayoutEnd && version < kOld4BitLayoutEnd && m_kFormatPrefs.pixelLayout == 5)
        m_kFormatPrefs.pixelLayout = 6;
}

void NiSourceTexture::LoadFromStream(NiStream& stream)
{
    NiObjectNET::LoadFromStream(stream);
    const uint32_t version = stream.GetFileVersion();
    const bool external = stream.ReadBool();
    bool readLink = false;
    char* name = nullptr;
    // Three record shapes: newer files always hold a name and a link; older external ones hold
    // only a name; older internal ones hold a flag, followed by a link if it is set.
    if (version >= kAlwaysNameAndLink) {
        name = stream.ReadText();
        stream.ReadObjectIndex();
        readLink = true;
    } else if (external) {
        name = stream.ReadText();
    } else if (stream.ReadBool()) {
        stream.ReadObjectIndex();
        readLink = true;
    }
    // A count is pushed even when no link was read, because LinkAfterLoad always takes one.
    stream.PushLinkCount(readLink ? 1 : 0);
    delete[] m_pcFileName;
    // The texture takes over the buffer from ReadText, so it is not copied.
    m_pcFileName = name;
    delete[] m_pcPlatformFileName;
    m_pcPlatformFileName = m_pcFileName ? ImageFileConverter::ConvertToPlatformPath(m_pcFileName) : nullptr;

    // The search path keeps every candidate under the data root or the
    // scene's folder, so a name in a file cannot reach elsewhere.
    if (external && m_pcPlatformFileName && !stream.HasFailed()) {
        FileSearchPath& search = stream.GetSearchPath();
        search.SetFilePath(m_pcPlatformFileName);
        search.Reset();
        std::string candidate;
        bool found = false;
        // All candidates are tried in the palette before any file is opened. If the first
        // candidate exists on disk but the second is already in the palette, the stored texture is
        // used.
        while (search.NextCandidate(candidate)) {
            if (NiObject* loaded = stream.FindTexture(candidate.c_str(), this)) {
                SetPlatformFileName(candidate.c_str());
                // Only the object table entry changes. This reader goes on to read the rest of its
                // record, which keeps the stream in position for the next object.
                stream.ReplaceCurrentObjectWithLoaded(loaded);
                found = true;
                break;
            }
        }
        if (!found) {
            // The first pass ran the search to its end, so it has to start over.
            search.Reset();
            while (search.NextCandidate(candidate)) {
                if (FileCanBeOpened(candidate.c_str(), 0)) {
                    SetPlatformFileName(candidate.c_str());
                    // Stored under the path that opened, not the name in the file, so later
                    // records that reach the same candidate share this texture. If nothing opens,
                    // nothing is stored.
                    stream.StoreTexture(m_pcPlatformFileName, this);
                    break;
                }
            }
        }
    } else if (!external && m_pcPlatformFileName && !stream.HasFailed()) {
        // With no external image there is no file to search for; the converted name itself is the
        // palette key.
        if (NiObject* loaded = stream.FindTexture(m_pcPlatformFileName, this))
            stream.ReplaceCurrentObjectWithLoaded(loaded);
        else
            stream.StoreTexture(m_pcPlatformFileName, this);
    }

    ReadFormatPrefs(stream);
    m_bStatic = stream.ReadBool();
    if (version >= kDirectLoadVersion)
        m_bLoadDirect = stream.ReadBool();
}

void NiSourceTexture::LinkAfterLoad(NiStream& stream)
{
    NiObjectNET::LinkAfterLoad(stream);
    // The count is taken even when it is 0, which keeps the next object's count in line.
    if (stream.NextLinkCount() != 0)
        m_spPixelData = stream.ResolveNextLinkAs<NiPixelData>();
}

void NiSourceTexture::AfterLinkFixUps(NiStream& stream)
{
    NiObjectNET::AfterLinkFixUps(stream);
    // A reader whose record an earlier texture took over prepares nothing:
    // the earlier texture is prepared already.
    if (!GetPrepareAtCreation() || stream.IsReaderReplaced(this))
        return;
    // The stream lock is taken only once preparation is certain, and is held until it returns.
    OwnedLockGuard guard(NiStream::GetStreamLock());
    PrepareForRenderer();
}

bool NiSourceTexture::RegisterForSave(NiStream& stream)
{
    if (!NiObjectNET::RegisterForSave(stream))
        return false;
    if (m_spPixelData)
        m_spPixelData->RegisterForSave(stream);
    return true;
}

void NiSourceTexture::SaveToStream(NiStream& stream)
{
    NiObjectNET::SaveToStream(stream);
    // Marked external when no pixel data is held. The name and the link follow in either case,
    // which is the shape LoadFromStream expects from kAlwaysNameAndLink on.
    stream.WriteBool(!m_spPixelData);
    stream.WriteText(m_pcFileName);
    stream.WriteObjectIndex(m_spPixelData);
    stream.WriteInt32(m_kFormatPrefs.pixelLayout);
    stream.WriteInt32(m_kFormatPrefs.mipMap);
    stream.WriteInt32(m_kFormatPrefs.alphaFormat);
    stream.WriteBool(m_bStatic);
    stream.WriteBool(m_bLoadDirect);
}

bool NiSourceTexture::IsEquivalent(const NiObject* other) const
{
    if (!NiObjectNET::IsEquivalent(other))
        return false;
    const NiSourceTexture* o = static_cast<const NiSourceTexture*>(other);
    // The platform name is left out, so textures whose files were found in different folders can
    // still be equivalent.
    return SameText(m_pcFileName, o->m_pcFileName) && SamePixels(m_spPixelData, o->m_spPixelData) &&
           m_kFormatPrefs == o->m_kFormatPrefs && m_bStatic == o->m_bStatic && m_bLoadDirect == o->m_bLoadDirect;
}

void NiSourceTexture::AddDebugStrings(NiDebugStrings& lines) const
{
    NiTexture::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiSourceTexture"));
}
