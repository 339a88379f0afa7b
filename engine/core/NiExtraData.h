// Extra data: small named values attached to a named object, and their
// kinds (texts, numbers, colours, vectors, truth values, arrays of these,
// raw bytes). Every kind is read, written, copied, compared and described
// the same way.
#pragma once

#include <cstdint>

#include "NiObject.h"
#include "NiPoint3.h"

// Defines named data items and one derived class for each kind of value. The base owns the name
// and the old-chain link, and the kinds override the same stream, copy, comparison and debug
// methods to add their value. Single values are public fields, while arrays and texts are raw
// pointers kept out of reach and set through methods, because pointer and count must change
// together. A file's item is made by CreateObject, filled by LoadFromStream and then linked; in
// old files it also holds the next item for a while.
class NiExtraData : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    // Takes no arguments and returns the base type, so the create functions of all kinds have one
    // shape and can be declared under their class names. The new item is empty until it is loaded
    // or set.
    static NiObject* CreateObject() { return new NiExtraData; }

    NiExtraData() = default;
    ~NiExtraData() override;
    // A member-by-member copy would leave two items freeing the same name. Copies are made through
    // MakeCopy instead.
    NiExtraData(const NiExtraData&) = delete;
    NiExtraData& operator=(const NiExtraData&) = delete;

    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    // Whether the owner saves and registers this item, and whether its
    // clone copies it.
    virtual bool IsStreamable() const { return true; }
    virtual bool IsCloneable() const { return true; }

    // The text belongs to the item and is lost at the next SetName or when the item dies. Null
    // means unnamed.
    const char* GetName() const { return m_pcName; }
    // A null or empty text leaves the item unnamed.
    void SetName(const char* name);

    // The next item of an old file's chain, held from linking until the
    // owner takes the chain apart.
    NiExtraData* GetOldChainNext() const { return m_spOldChainNext; }
    // Lets go of the next item, which may destroy it if nothing else holds it; whoever walks the
    // chain must take its own hold on the next item first.
    void ClearOldChainNext() { m_spOldChainNext = nullptr; }

protected:
    // Every kind's MakeCopy: records the pair and copies the name.
    void CopyIntoClone(NiExtraData* copy, CloningContext& context);

    // Owned, allocated with new[] and freed with delete[]; anything stored here must come from the
    // same kind of allocation.
    char* m_pcName = nullptr;
    NiPointer<NiExtraData> m_spOldChainNext;
};

// Raw bytes with their count. A plain NiExtraData from an old file that carries bytes is also
// turned into one of these while loading.
class NiBinaryExtraData : public NiExtraData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* CreateObject() { return new NiBinaryExtraData; }
    ~NiBinaryExtraData() override;

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    // Points into the item's own storage and may be null, so read it together with GetSize and do
    // not keep it past the next SetData.
    const uint8_t* GetData() const { return m_pucData; }
    uint32_t GetSize() const { return m_uiSize; }
    // Takes a copy of the bytes.
    void SetData(const uint8_t* data, uint32_t size);

private:
    // Null with a size of 0 in a new item; the two must change together.
    uint8_t* m_pucData = nullptr;
    uint32_t m_uiSize = 0;
};

// One truth value, false until set or loaded. It is public and owns nothing, so no destructor is
// needed beyond the base's.
class NiBooleanExtraData : public NiExtraData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* CreateObject() { return new NiBooleanExtraData; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    bool m_bValue = false;
};

class NiColorExtraData : public NiExtraData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* CreateObject() { return new NiColorExtraData; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    // The four numbers are handed on in the order r, g, b, a.
    void SetValue(float r, float g, float b, float a) { m_kColor = NiColorA(r, g, b, a); }

    // A new item is black with an alpha of 1, not all zeros.
    NiColorA m_kColor{0.0f, 0.0f, 0.0f, 1.0f};
};

// One float in a public field, which may be changed directly since nothing else depends on it.
class NiFloatExtraData : public NiExtraData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* CreateObject() { return new NiFloatExtraData; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    float m_fValue = 0.0f;
};

// An array of floats. Its pointer and count are private, so outside code reaches single elements
// only through ValueAt and SetValueAt, which check the index.
class NiFloatsExtraData : public NiExtraData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* CreateObject() { return new NiFloatsExtraData; }
    ~NiFloatsExtraData() override;

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    uint32_t GetSize() const { return m_uiSize; }
    // Takes a copy; a count of 0 leaves no array.
    void SetArray(const float* values, uint32_t count);
    // 0 at or past the count.
    float ValueAt(uint32_t index) const;
    // False at or past the count.
    bool SetValueAt(uint32_t index, float value);

private:
    // Valid indices run from 0 to one below this: with a size of 3, index 2 is the last and 3 is
    // refused.
    uint32_t m_uiSize = 0;
    float* m_pfValue = nullptr;
};

// One signed 32-bit number, so negative values are kept as such.
class NiIntegerExtraData : public NiExtraData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* CreateObject() { return new NiIntegerExtraData; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    int32_t m_iValue = 0;
};

// The integer counterpart of NiFloatsExtraData, but without a setter for one element: a change
// means handing the whole array to SetArray again.
class NiIntegersExtraData : public NiExtraData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* CreateObject() { return new NiIntegersExtraData; }
    ~NiIntegersExtraData() override;

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    uint32_t GetSize() const { return m_uiSize; }
    void SetArray(const int32_t* values, uint32_t count);
    // 0 at or past the count.
    int32_t ValueAt(uint32_t index) const;

private:
    uint32_t m_uiSize = 0;
    // Null while the count is 0 in a new item; ValueAt is the way to read it by index.
    int32_t* m_piValue = nullptr;
};

// One text as the value, separate from the item's name: GetValue and GetName return different
// strings.
class NiStringExtraData : public NiExtraData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* CreateObject() { return new NiStringExtraData; }
    ~NiStringExtraData() override;

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    // The item keeps ownership, and the result may be null, so test it before using it as a text.
    const char* GetValue() const { return m_pString; }
    // Null stays null.
    void SetValue(const char* value);

private:
    char* m_pString = nullptr;
};

// An array of texts in which single entries may be null. The helpers and fields are protected, not
// private, so that NiSwitchStringExtraData can build on them.
class NiStringsExtraData : public NiExtraData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* CreateObject() { return new NiStringsExtraData; }
    ~NiStringsExtraData() override;

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    uint32_t GetSize() const { return m_uiSize; }
    // Copies of the texts (null ones stay null); a count of 0 leaves no array.
    void SetArray(const char* const* values, uint32_t count);
    // Null at or past the count.
    const char* ValueAt(uint32_t index) const;

protected:
    // Together with the helpers below, this handles the texts alone, so a derived class can add
    // its own fields around them.
    void CopyTextsInto(NiStringsExtraData* copy) const;
    bool SameTexts(const NiStringsExtraData* other) const;
    void ReadTexts(NiStream& stream);
    void WriteTexts(NiStream& stream) const;
    void AddTextLines(NiDebugStrings& lines) const;
    void FreeTexts();

    uint32_t m_uiSize = 0;
    // Two levels of ownership: the array of pointers and each text it points to. An entry may be
    // null even below the count.
    char** m_ppcValue = nullptr;
};

// A list of texts with a signed index beside it. It derives from NiStringsExtraData, so code that
// accepts the list also accepts this kind.
class NiSwitchStringExtraData : public NiStringsExtraData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* CreateObject() { return new NiSwitchStringExtraData; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    // Starts at -1, which is no position in the list. Passed to ValueAt it converts to 4294967295,
    // at or past every possible count, and so gives null.
    int32_t m_iIndex = -1;
};

// Four floats in a fixed array inside the item: there is no count to keep and nothing to free.
class NiVectorExtraData : public NiExtraData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* CreateObject() { return new NiVectorExtraData; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    // Public and unchecked, so callers must keep the index between 0 and 3.
    float m_afVector[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// An obsolete kind: its data is skipped and owners drop it after linking.
class NiVertWeightsExtraData : public NiExtraData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* CreateObject() { return new NiVertWeightsExtraData; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    // The only kind here that overrides the link step itself; the others use the base's.
    void LinkAfterLoad(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    // IsEquivalent is not overridden, so two items of this kind are compared by the base's rules,
    // which include the name.
    void AddDebugStrings(NiDebugStrings& lines) const override;
};
