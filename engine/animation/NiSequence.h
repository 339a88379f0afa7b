// The older form of a named animation: (object name, controller) pairs and
// text keys, read from files only; and the root object of the oldest
// animation files, turned into such a sequence when read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NiKeyedMap.h"
#include "NiObjectNET.h"
#include "NiStream.h"
#include "NiPointer.h"
#include "NiTextKeyExtraData.h"
#include "NiTimeController.h"
#include "PointerArrays.h"

class NiSequence : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiSequence(nullptr, 12, 12); }
    NiSequence(const char* name, uint32_t capacity, uint32_t growBy);
    ~NiSequence() override;
    NiSequence(const NiSequence&) = delete;
    NiSequence& operator=(const NiSequence&) = delete;

    // The whole record is written, so a file holding a sequence loads back.
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;

    const char* GetName() const { return m_pcName; }
    void SetName(const char* name);
    NiTextKeyExtraData* GetTextKeys() const { return m_spTextKeys; }
    void SetTextKeys(NiTextKeyExtraData* keys) { m_spTextKeys = keys; }
    uint32_t GetValue() const { return m_uiValue; }
    void SetValue(uint32_t value) { m_uiValue = value; }

    // Appends a copy of the name and the controller at the same index.
    uint32_t AddNamedController(const char* objectName, NiTimeController* controller);
    uint32_t GetPairCount() const { return m_uiNameCount; }
    const char* GetObjectNameAt(uint32_t index) const { return index < m_uiNameCount ? m_ppcNames[index] : nullptr; }
    NiTimeController* GetControllerAt(uint32_t index) const { return m_kControllers.GetAt(index); }

    // The sequence at a top-object index of a loaded stream: the object
    // itself from 4.1.0.3, one made from a stream helper before. Null for a
    // wrong index or class. A given name replaces the sequence's own.
    static NiPointer<NiSequence> FromStream(NiStream& stream, uint32_t index, const char* name);
    static NiSequence* FromStreamHelper(NiStream& stream, uint32_t index, const char* name);
    // Loads a data path (see EngineFiles.h) and takes the sequence at the
    // index; null when the file does not load.
    static NiPointer<NiSequence> FromFile(const char* fileName, uint32_t index, const char* name);

private:
    char* m_pcName = nullptr;
    char** m_ppcNames = nullptr;
    uint32_t m_uiNameCapacity = 0;
    uint32_t m_uiNameCount = 0;
    uint32_t m_uiGrowBy = 12;
    PointerArray<NiTimeController> m_kControllers;
    NiPointer<NiTextKeyExtraData> m_spTextKeys;
    uint32_t m_uiValue = 0;
    uint32_t m_uiLoadedPairs = 0;  // between load and link
};

class NiSequenceStreamHelper : public NiObjectNET {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiSequenceStreamHelper; }
    // Not copied by cloning.
    NiObject* MakeCopy(CloningContext& context) override { return NiObject::MakeCopy(context); }
};

// The older owner of named sequences: a controller that keeps them by name
// and does nothing when updated. Sequences may live in files of their own,
// loaded while the manager is read.
class NiKeyframeManager : public NiTimeController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiKeyframeManager; }

    // Files from here on link sequences of their own file.
    static constexpr uint32_t VERSION_SEQUENCE_LINKS = NiPackVersion(4, 1, 0, 3);
    // External sequence files may hold managers of their own; a chain of
    // files deeper than this, or one that comes back to a file it is
    // loading, fails that sequence.
    static constexpr uint32_t MAX_FILE_NESTING = 4;

    NiKeyframeManager() = default;
    ~NiKeyframeManager() override;
    NiKeyframeManager(const NiKeyframeManager&) = delete;
    NiKeyframeManager& operator=(const NiKeyframeManager&) = delete;

    // Not copied by cloning.
    NiObject* MakeCopy(CloningContext& context) override { return NiObject::MakeCopy(context); }
    // Written in the present form with every sequence linked from the same
    // file, so a saved manager loads back.
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;

    void Update(float) override {}
    bool TargetIsRequiredType() const override;

    // False when the file gives no sequence (the map is unchanged);
    // otherwise the sequence replaces one of the same name.
    bool AddSequenceFromFile(const char* fileName, const char* sequenceName, uint32_t index);
    NiSequence* GetSequence(const char* name) const;
    uint32_t GetSequenceCount() const { return m_kSequences.GetCount(); }

private:
    // An older file's internal sequences between loading and linking.
    struct OldSequence {
        std::string m_kName;
        uint32_t m_uiValue = 0;
        std::vector<std::string> m_kObjectNames;
    };

    void StoreSequence(NiSequence* sequence);
    // By name, so saved bytes do not depend on the map's buckets.
    std::vector<std::pair<std::string, NiSequence*>> SortedSequences() const;
    void ReadOldRecord(NiStream& stream, uint32_t count);

    // Keys are the map's own copies: a renamed or released sequence leaves
    // no key behind.
    NiStringKeyedMap<NiPointer<NiSequence>> m_kSequences{NI_MAP_BUCKETS, true};
    uint32_t m_uiLoadedLinks = 0;
    std::vector<OldSequence> m_kOldSequences;
};
