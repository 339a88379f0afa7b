// Timed text markers of an animation (text keys) as extra data, and the
// shared palette of texts that controller sequences' ID tags point into.
#pragma once

#include <cstdint>

#include "NiExtraData.h"

class NiTextKey {
public:
    NiTextKey() = default;
    NiTextKey(float time, const char* text);
    ~NiTextKey();
    NiTextKey(const NiTextKey& other);
    NiTextKey& operator=(const NiTextKey& other);

    float GetTime() const { return m_fTime; }
    void SetTime(float time) { m_fTime = time; }
    const char* GetText() const { return m_pcText; }
    // Stores a copy; null leaves no text.
    void SetText(const char* text);
    // Times or texts (character by character) differ.
    bool Differs(const NiTextKey& other) const;

private:
    float m_fTime = 0.0f;
    char* m_pcText = nullptr;
};

class NiTextKeyExtraData : public NiExtraData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiTextKeyExtraData; }
    ~NiTextKeyExtraData() override;

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    uint32_t GetNumKeys() const { return m_uiNumKeys; }
    const NiTextKey* GetKeys() const { return m_pkKeys; }
    // Takes copies of the keys; a count of 0 leaves none.
    void SetKeys(const NiTextKey* keys, uint32_t count);

private:
    uint32_t m_uiNumKeys = 0;
    NiTextKey* m_pkKeys = nullptr;
};

class NiStringPalette : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiStringPalette; }
    NiStringPalette() = default;
    explicit NiStringPalette(uint32_t capacity);
    ~NiStringPalette() override;
    NiStringPalette(const NiStringPalette&) = delete;
    NiStringPalette& operator=(const NiStringPalette&) = delete;

    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;

    // The offset of the first text equal to `text`.
    bool FindString(const char* text, uint32_t& offset) const;
    // The offset of an equal text, else of the text appended.
    uint32_t AddString(const char* text);
    // Doubles the buffer.
    void Grow();

    // The text at `offset`, null outside the palette.
    const char* GetText(uint32_t offset) const { return offset < m_uiLength ? m_pcBuffer + offset : nullptr; }
    const char* GetBuffer() const { return m_pcBuffer; }
    uint32_t GetCapacity() const { return m_uiCapacity; }
    uint32_t GetLength() const { return m_uiLength; }

private:
    char* m_pcBuffer = nullptr;
    uint32_t m_uiCapacity = 0;
    uint32_t m_uiLength = 0;
};
