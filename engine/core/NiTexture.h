// The texture root: format wishes, the renderer's data for the texture and
// the process-wide list of every texture in existence.
#pragma once

#include <atomic>
#include <cstdint>

#include "FormatPrefs.h"
#include "NiObjectNET.h"
#include "OwnedCriticalSection.h"

// What the renderer keeps for a texture; deleted with the texture.
class NiTextureRendererData {
public:
    virtual ~NiTextureRendererData() = default;
    virtual uint32_t GetWidth() const = 0;
    virtual uint32_t GetHeight() const = 0;
};

class NiTexture : public NiObjectNET {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    // Joins the tail of the texture list.
    NiTexture();
    // Deletes the renderer data and leaves the list.
    ~NiTexture() override;

    // A number given at construction, from 1 up, never 0 (it wraps past 0):
    // sorting by it gives the same order from run to run, where addresses
    // would not.
    uint32_t GetSerial() const { return m_uiSerial; }
    static uint32_t PeekNextSerial() { return ms_uiNextSerial.load(std::memory_order_relaxed); }
    static void SetNextSerial(uint32_t serial) { ms_uiNextSerial.store(serial, std::memory_order_relaxed); }

    void AddDebugStrings(NiDebugStrings& lines) const override;

    // --- Operations in slot order
    virtual uint32_t GetWidth() const = 0;
    virtual uint32_t GetHeight() const = 0;

    const FormatPrefs& GetFormatPrefs() const { return m_kFormatPrefs; }
    void SetFormatPrefs(const FormatPrefs& prefs) { m_kFormatPrefs = prefs; }

    NiTextureRendererData* GetRendererData() const { return m_pkRendererData; }
    // The texture owns it; the old one is deleted.
    void SetRendererData(NiTextureRendererData* data);
    // Clears the link without deleting: for data that is being deleted.
    void ForgetRendererData() { m_pkRendererData = nullptr; }

    // --- The texture list, in construction order
    // Walk under the lock: the loading thread makes and drops textures.
    static OwnedCriticalSection& GetListLock();
    static NiTexture* GetListHead();
    NiTexture* GetListNext() const { return m_pkNext; }

    // --- Made at creation and after linking when on (it always is)
    static bool GetPrepareAtCreation() { return ms_bPrepareAtCreation; }
    static void SetPrepareAtCreation(bool on) { ms_bPrepareAtCreation = on; }

protected:
    FormatPrefs m_kFormatPrefs;
    NiTextureRendererData* m_pkRendererData = nullptr;

private:
    NiTexture* m_pkPrev = nullptr;
    NiTexture* m_pkNext = nullptr;
    uint32_t m_uiSerial = 0;
    // The loading thread makes textures too.
    static std::atomic<uint32_t> ms_uiNextSerial;
    static NiTexture* ms_pkHead;
    static NiTexture* ms_pkTail;
    static bool ms_bPrepareAtCreation;
};
