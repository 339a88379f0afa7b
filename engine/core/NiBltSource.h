// An image copied directly into a render target, and the process-wide list
// of every one in existence.
#pragma once

#include <cstdint>

#include "NiPixelData.h"
#include "NiPointer.h"
#include "NiTexture.h"

// Holds an image by file name or by shared pixel data, plus renderer data it owns and deletes. The
// constructor and destructor take the list lock themselves, while GetListHead and GetListNext do
// not, so a caller walking the list should hold GetListLock throughout. The width and height are
// virtual and are worked out on each call.
class NiBltSource : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiBltSource; }

    // Joins the tail of the blit-source list.
    NiBltSource();
    ~NiBltSource() override;

    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    // --- Operations in slot order
    virtual uint32_t GetWidth() const;
    virtual uint32_t GetHeight() const;

    // Owned here and freed on the next load that reads a name, so callers should not keep the
    // pointer.
    const char* GetFileName() const { return m_pcFileName; }
    const char* GetPlatformFileName() const { return m_pcPlatformFileName; }
    NiPixelData* GetSourcePixelData() const { return m_spPixelData; }
    void SetSourcePixelData(NiPixelData* pixels) { m_spPixelData = pixels; }
    NiTextureRendererData* GetRendererData() const { return m_pkRendererData; }
    void SetRendererData(NiTextureRendererData* data);

    static OwnedCriticalSection& GetListLock();
    static NiBltSource* GetListHead();
    NiBltSource* GetListNext() const { return m_pkNext; }

private:
    char* m_pcFileName = nullptr;
    char* m_pcPlatformFileName = nullptr;
    NiPointer<NiPixelData> m_spPixelData;
    NiTextureRendererData* m_pkRendererData = nullptr;
    // Tells LinkAfterLoad whether the last load read a pixel link that it must now take.
    bool m_bReadLink = false;
    NiBltSource* m_pkPrev = nullptr;
    NiBltSource* m_pkNext = nullptr;
    static NiBltSource* ms_pkHead;
    static NiBltSource* ms_pkTail;
};
