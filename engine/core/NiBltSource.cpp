// Blit sources and the process-wide blit-source list.
#include "NiBltSource.h"

#include <cstring>
#include <string>

#include "DebugText.h"
#include "EngineFiles.h"
#include "ImageFileConverter.h"
#include "NiRenderer.h"
#include "NiStream.h"

// Implements an image source described either by a file name or by linked pixel data, with each
// instance on one doubly linked list behind one lock. Loading takes two steps: LoadFromStream
// reads the name or an object link, and LinkAfterLoad turns that link into pixels and hands the
// source to the renderer, if there is one. RegisterForSave and SaveToStream must agree on when
// pixels are written. Sizes come from the renderer data when it is set, otherwise from the pixels.
const NiTypeRecord NiBltSource::ms_RTTI("NiBltSource", &NiObject::ms_RTTI);

NiBltSource* NiBltSource::ms_pkHead = nullptr;
NiBltSource* NiBltSource::ms_pkTail = nullptr;

OwnedCriticalSection& NiBltSource::GetListLock()
{
    // Built on the first call, so a source constructed during static initialisation of another
    // source file still finds a working lock.
    static OwnedCriticalSection s_kLock;
    return s_kLock;
}

NiBltSource* NiBltSource::GetListHead() { return ms_pkHead; }

NiBltSource::NiBltSource()
{
    OwnedLockGuard guard(GetListLock());
    m_pkPrev = ms_pkTail;
    if (ms_pkTail)
        ms_pkTail->m_pkNext = this;
    else
        ms_pkHead = this;
    ms_pkTail = this;
}

NiBltSource::~NiBltSource()
{
    delete[] m_pcFileName;
    delete[] m_pcPlatformFileName;
    delete m_pkRendererData;
    OwnedLockGuard guard(GetListLock());
    // With A and B listed, removing A finds no previous node, so the head becomes B and B's back
    // link becomes null.
    if (m_pkPrev)
        m_pkPrev->m_pkNext = m_pkNext;
    else
        ms_pkHead = m_pkNext;
    if (m_pkNext)
        m_pkNext->m_pkPrev = m_pkPrev;
    else
        ms_pkTail = m_pkPrev;
}

void NiBltSource::SetRendererData(NiTextureRendererData* data)
{
    // Without this check, setting the same pointer again would delete the data and then keep a
    // dangling pointer to it.
    if (data == m_pkRendererData)
        return;
    delete m_pkRendererData;
    m_pkRendererData = data;
}

uint32_t NiBltSource::GetWidth() const
{
    // Renderer data wins over the pixels; with neither, the width is 0.
    if (m_pkRendererData)
        return m_pkRendererData->GetWidth();
    return m_spPixelData ? m_spPixelData->GetWidth(0) : 0;
}

uint32_t NiBltSource::GetHeight() const
{
    if (m_pkRendererData)
        return m_pkRendererData->GetHeight();
    return m_spPixelData ? m_spPixelData->GetHeight(0) : 0;
}

void NiBltSource::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    m_bReadLink = false;
    if (stream.ReadBool()) {
        delete[] m_pcFileName;
        m_pcFileName = stream.ReadText();
        delete[] m_pcPlatformFileName;
        m_pcPlatformFileName = m_pcFileName ? ImageFileConverter::ConvertToPlatformPath(m_pcFileName) : nullptr;
        // The first candidate that opens replaces the converted path, which stays as it is when
        // none does.
        if (m_pcPlatformFileName && !stream.HasFailed()) {
            FileSearchPath& search = stream.GetSearchPath();
            search.SetFilePath(m_pcPlatformFileName);
            search.Reset();
            std::string candidate;
            while (search.NextCandidate(candidate)) {
                if (FileCanBeOpened(candidate.c_str(), 0)) {
                    delete[] m_pcPlatformFileName;
                    m_pcPlatformFileName = new char[candidate.size() + 1];
                    std::memcpy(m_pcPlatformFileName, candidate.c_str(), candidate.size() + 1);
                    break;
                }
            }
        }
    } else if (stream.ReadBool()) {
        stream.ReadObjectIndex();
        m_bReadLink = true;
    }
}

void NiBltSource::LinkAfterLoad(NiStream& stream)
{
    NiObject::LinkAfterLoad(stream);
    if (!m_bReadLink)
        return;
    // Takes the next link in stream order, so it may run only when LoadFromStream read one.
    m_spPixelData = stream.ResolveNextLinkAs<NiPixelData>();
    if (NiRenderer* renderer = NiRenderer::GetRenderer())
        renderer->PrepareBltSource(this);
}

bool NiBltSource::RegisterForSave(NiStream& stream)
{
    if (!NiObject::RegisterForSave(stream))
        return false;
    // Mirrors SaveToStream, which writes a pixel index only when there is no file name.
    if (!m_pcFileName && m_spPixelData)
        m_spPixelData->RegisterForSave(stream);
    return true;
}

void NiBltSource::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    stream.WriteBool(m_pcFileName != nullptr);
    if (m_pcFileName) {
        stream.WriteText(m_pcFileName);
        return;
    }
    stream.WriteBool(m_spPixelData != nullptr);
    if (m_spPixelData)
        stream.WriteObjectIndex(m_spPixelData);
}

void NiBltSource::AddDebugStrings(NiDebugStrings& lines) const
{
    NiObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiBltSource"));
}
