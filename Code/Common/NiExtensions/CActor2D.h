// One 2D actor: a billboard showing its current sequence, and one
// texture-transform controller per sequence of its template stepping the
// atlas frames. A city holds thousands of actors that each play a few of
// their template's sequences, so a controller is made on its first use, as
// it would stand had it been made with the actor.
#pragma once

#include <cstdint>
#include <map>

#include "CBillboard3D.h"
#include "NiPointer.h"
#include "NiTextureTransformController.h"

class Actor2DSequenceTemplate;
class Actor2DTemplate;

class CActor2DSequence : public NiTextureTransformController {
public:
    // Cycle type, frequency, phase, offsets and sizes from the template.
    explicit CActor2DSequence(Actor2DSequenceTemplate* sequence);
    ~CActor2DSequence() override;

    Actor2DSequenceTemplate* GetSequenceTemplate() const { return m_pkTemplate; }
    int32_t GetXOffset() const { return m_iXOffset; }
    int32_t GetYOffset() const { return m_iYOffset; }
    float GetWidth() const { return m_fWidth; }
    float GetHeight() const { return m_fHeight; }

private:
    // Owned by the actor's template, which outlives the actor.
    Actor2DSequenceTemplate* m_pkTemplate;
    int32_t m_iXOffset;
    int32_t m_iYOffset;
    float m_fWidth;
    float m_fHeight;
};

class CActor2D : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    // Counts itself on the template; its sequences are made on first use.
    explicit CActor2D(Actor2DTemplate* actorTemplate);
    ~CActor2D() override;

    // The actor's sequence for the template sequence, made on first use.
    CActor2DSequence* GetSequence(Actor2DSequenceTemplate* sequence);
    // False for the current sequence (not restarted) and for a sequence
    // whose atlas does not load.
    bool PlaySequence(CActor2DSequence* sequence);
    void StopSequence();
    // Scales every sequence's current frequency; repeated calls compound.
    void SetTimeScale(float scale);
    // Adds to every sequence's current phase; repeated calls compound.
    void SetTimeOffset(float offset);

    CActor2DSequence* GetCurrentSequence() const { return m_pkCurrent; }
    CBillboard3D* GetBillboard() const { return m_spBillboard; }
    Actor2DTemplate* GetTemplate() const { return m_pkTemplate; }
    float GetTimeScale() const { return m_fTimeScale; }
    float GetTimeOffset() const { return m_fTimeOffset; }

private:
    void InitFromTemplate();

    CActor2DSequence* m_pkCurrent = nullptr;
    std::map<Actor2DSequenceTemplate*, NiPointer<CActor2DSequence>> m_kSequences;
    NiPointer<CBillboard3D> m_spBillboard;
    Actor2DTemplate* m_pkTemplate;
    float m_fTimeScale = 1.0f;
    float m_fTimeOffset = 0.0f;
    // What the template's time scale and every SetTimeScale and
    // SetTimeOffset since the actor was made did to its sequences.
    float m_fScaleSinceMade = 1.0f;
    float m_fOffsetSinceMade = 0.0f;
    int32_t m_iXOffset = 0;
    int32_t m_iYOffset = 0;
    float m_fWidthFactor = 1.0f;
    float m_fHeightFactor = 1.0f;
};
