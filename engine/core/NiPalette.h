// Colour palettes of palettised pixel data, and the process-wide list of
// every palette in existence.
#pragma once

#include <cstdint>

#include "NiObject.h"
#include "OwnedCriticalSection.h"

// One entry: red, green, blue, alpha.
struct NiPaletteEntry {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    bool operator==(const NiPaletteEntry& other) const = default;
};

// What the renderer keeps for a palette; deleted with it or on assignment.
class NiPaletteRendererData {
public:
    virtual ~NiPaletteRendererData() = default;
};

class NiPalette : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPalette; }

    // Every constructor joins the palette list; all but the empty one tell
    // the current renderer.
    NiPalette();
    // Entries left uninitialised.
    NiPalette(bool alpha, uint32_t count);
    NiPalette(bool alpha, uint32_t count, const NiPaletteEntry* entries);
    NiPalette(const NiPalette& other);
    NiPalette& operator=(const NiPalette& other);
    ~NiPalette() override;

    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    bool GetAlpha() const { return m_bAlpha; }
    void SetAlpha(bool alpha) { m_bAlpha = alpha; }
    uint32_t GetNumEntries() const { return m_uiEntries; }
    NiPaletteEntry* GetEntries() const { return m_pkEntries; }
    uint32_t GetRevision() const { return m_uiRevision; }
    void MarkAsChanged() { ++m_uiRevision; }
    NiPaletteRendererData* GetRendererData() const { return m_pkRendererData; }
    void SetRendererData(NiPaletteRendererData* data);

    static OwnedCriticalSection& GetListLock();
    static NiPalette* GetListHead();
    NiPalette* GetListNext() const { return m_pkNext; }

private:
    void JoinList();

    bool m_bAlpha = false;
    uint32_t m_uiEntries = 0;
    uint32_t m_uiRevision = 1;
    NiPaletteEntry* m_pkEntries = nullptr;
    NiPaletteRendererData* m_pkRendererData = nullptr;
    NiPalette* m_pkPrev = nullptr;
    NiPalette* m_pkNext = nullptr;
    static NiPalette* ms_pkHead;
    static NiPalette* ms_pkTail;
};
