// 2D actor kinds: a template with its sequences (one atlas each: frames
// along u, directions along v), read from an actor template file that names
// one sequence file per sequence.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "NiPointer.h"
#include "NiTexture.h"

class NiPixelData;

class Actor2DSequenceTemplate {
public:
    Actor2DSequenceTemplate() { Reset(); }
    Actor2DSequenceTemplate(const Actor2DSequenceTemplate&) = delete;
    Actor2DSequenceTemplate& operator=(const Actor2DSequenceTemplate&) = delete;

    void Reset();
    // Reads a sequence file (7 or 9 objects); the atlas is not kept. False
    // for a file that does not load, has another count, an object of the
    // wrong class, a count or size that is not positive, or a cell larger
    // than the atlas.
    bool Load(const char* path);
    // The atlas texture, loaded again from the file on first use; null when
    // the file no longer gives one. Counts a use either way.
    NiTexture* AcquireTexture();
    void ReleaseUse() { --m_iUseCount; }

    std::string m_kPath;
    std::string m_kName;
    int32_t m_iFrameWidth = 0;
    int32_t m_iFrameHeight = 0;
    int32_t m_iDirCount = 0;
    int32_t m_iFrameCount = 0;
    int32_t m_iId = -1;
    uint16_t m_usCycleType = 0;
    float m_fFrequency = 1.0f;
    float m_fPhase = 0.0f;
    int32_t m_iXOffset = 0;
    int32_t m_iYOffset = 0;
    float m_fWidth = 1.0f;
    float m_fHeight = 1.0f;
    // Kept from the template file, not interpreted.
    int32_t m_iKeptValue = 1;
    // The low byte is used; 0 turns alpha testing off.
    int32_t m_iAlphaRef = 63;
    NiPointer<NiTexture> m_spTexture;
    int32_t m_iUseCount = 0;
};

class Actor2DTemplate {
public:
    Actor2DTemplate() = default;
    ~Actor2DTemplate();
    Actor2DTemplate(const Actor2DTemplate&) = delete;
    Actor2DTemplate& operator=(const Actor2DTemplate&) = delete;

    // False for a file that does not load, has a count other than
    // 7 + 11 n, an object of the wrong class, or a sequence that fails.
    bool Load(const char* path);
    // False (not kept) for an id other than -1 already indexed or a name
    // already indexed.
    bool AddSequence(Actor2DSequenceTemplate* sequence);
    Actor2DSequenceTemplate* FindSequence(const char* name) const;
    Actor2DSequenceTemplate* FindSequenceById(int32_t id) const;
    void Clear();

    uint32_t GetRefCount() const { return m_uiRefCount; }
    void IncRefCount() { ++m_uiRefCount; }
    void DecRefCount() { --m_uiRefCount; }

    const std::string& GetName() const { return m_kName; }
    const std::vector<Actor2DSequenceTemplate*>& GetSequences() const { return m_kSequences; }
    float GetTimeScale() const { return m_fTimeScale; }
    int32_t GetXOffset() const { return m_iXOffset; }
    int32_t GetYOffset() const { return m_iYOffset; }
    float GetWidthFactor() const { return m_fWidthFactor; }
    float GetHeightFactor() const { return m_fHeightFactor; }

private:
    void IndexSequence(Actor2DSequenceTemplate* sequence);

    uint32_t m_uiRefCount = 0;
    std::vector<Actor2DSequenceTemplate*> m_kSequences;
    std::map<std::string, Actor2DSequenceTemplate*> m_kByName;
    std::map<int32_t, Actor2DSequenceTemplate*> m_kById;
    std::string m_kName;
    float m_fTimeScale = 1.0f;
    int32_t m_iXOffset = 0;
    int32_t m_iYOffset = 0;
    float m_fWidthFactor = 1.0f;
    float m_fHeightFactor = 1.0f;
};

// Status of the last load or release.
enum Actor2DStatus : int32_t {
    ACTOR2D_OK = 0,
    ACTOR2D_LOAD_FAILED = 1,
    ACTOR2D_DUPLICATE_NAME = 2,
    ACTOR2D_TEMPLATES_IN_USE = 4,
};

class CActor2D;

class Actor2DManager {
public:
    static Actor2DManager* Get();

    // Null with status 1 (did not load) or 2 (name taken).
    Actor2DTemplate* LoadTemplate(const char* path);
    // A new actor (no reference added); null for an absent name.
    CActor2D* CreateActor(const char* templateName);
    Actor2DTemplate* FindTemplate(const char* name) const;
    // Deletes the templates no actor uses; false with status 4 when some
    // are kept.
    bool ReleaseTemplates();
    int32_t GetStatus() const { return m_iStatus; }
    uint32_t GetTemplateCount() const { return static_cast<uint32_t>(m_kTemplates.size()); }

private:
    Actor2DManager() = default;
    ~Actor2DManager();

    std::map<std::string, Actor2DTemplate*> m_kTemplates;
    int32_t m_iStatus = ACTOR2D_OK;
};
