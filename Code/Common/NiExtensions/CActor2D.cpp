// CActor2D and its sequences: playing a sequence on the billboard with the
// template's atlas, alpha test and offsets, and the time scale and offset.
#include "CActor2D.h"

#include <algorithm>

#include "Actor2DTemplate.h"
#include "NiExtensionsAssert.h"
#include "NiTexture.h"

// Plays a template's sequences on one billboard. An actor counts itself on its template,
// GetSequence makes a controller per sequence and keeps it in a map, and PlaySequence hands that
// controller to the billboard together with the atlas texture the sequence template shares among
// actors. Each successful play holds one use of that texture until StopSequence gives it back.
// Time scale and offset go to the controllers already made and are accumulated for those made
// later.
const NiTypeRecord CActor2D::ms_RTTI("CActor2D", &NiObject::ms_RTTI);

CActor2DSequence::CActor2DSequence(Actor2DSequenceTemplate* sequence)
    : NiTextureTransformController(nullptr, nullptr, TT_TRANSLATE_U),
      m_pkTemplate(sequence),
      m_iXOffset(sequence->m_iXOffset),
      m_iYOffset(sequence->m_iYOffset),
      m_fWidth(sequence->m_fWidth),
      m_fHeight(sequence->m_fHeight)
{
    // The flag word keeps two bits of it.
    SetCycleType(static_cast<CycleType>(sequence->m_usCycleType & 3));
    SetFrequency(sequence->m_fFrequency);
    SetPhase(sequence->m_fPhase);
}

CActor2DSequence::~CActor2DSequence() = default;

CActor2D::CActor2D(Actor2DTemplate* actorTemplate) : m_pkTemplate(actorTemplate)
{
    m_pkTemplate->IncRefCount();
    m_spBillboard = new CBillboard3D;
    InitFromTemplate();
}

CActor2D::~CActor2D()
{
    // Stopping comes first because it reaches the sequence template through the current
    // controller, which the map keeps alive. The count is dropped only after that, since a
    // template with a zero count may be deleted.
    StopSequence();
    m_kSequences.clear();
    m_pkTemplate->DecRefCount();
    m_spBillboard = nullptr;
}

void CActor2D::InitFromTemplate()
{
    m_pkCurrent = nullptr;
    m_fWidthFactor = m_pkTemplate->GetWidthFactor();
    m_fHeightFactor = m_pkTemplate->GetHeightFactor();
    m_iXOffset = m_pkTemplate->GetXOffset();
    m_iYOffset = m_pkTemplate->GetYOffset();
    m_fTimeScale = m_pkTemplate->GetTimeScale();
    m_fTimeOffset = 0.0f;
    m_fScaleSinceMade = m_fTimeScale;
    m_fOffsetSinceMade = 0.0f;
}

CActor2DSequence* CActor2D::GetSequence(Actor2DSequenceTemplate* sequence)
{
    if (!sequence)
        return nullptr;
    NiPointer<CActor2DSequence>& entry = m_kSequences[sequence];
    if (!entry) {
        entry = new CActor2DSequence(sequence);
        // A sequence of the actor's own template counts as made with the
        // actor: it starts with every scale and offset given since.
        const auto& own = m_pkTemplate->GetSequences();
        const bool withActor = std::find(own.begin(), own.end(), sequence) != own.end();
        // With a template scale of 2, then SetTimeScale(3) and SetTimeScale(0.5), a sequence of
        // frequency 1.5 gets 1.5 * 3 = 4.5 if it is the template's own, and 1.5 * 0.5 = 0.75
        // otherwise.
        entry->SetFrequency(sequence->m_fFrequency * (withActor ? m_fScaleSinceMade : m_fTimeScale));
        entry->SetPhase(sequence->m_fPhase + (withActor ? m_fOffsetSinceMade : m_fTimeOffset));
    }
    return entry;
}

void CActor2D::StopSequence()
{
    if (!m_pkCurrent)
        return;
    m_pkCurrent->GetSequenceTemplate()->ReleaseUse();
    m_pkCurrent = nullptr;
    m_spBillboard->DetachController();
}

bool CActor2D::PlaySequence(CActor2DSequence* sequence)
{
    NIX_ASSERT(sequence, "pkSeq");
    if (!sequence || sequence == m_pkCurrent)
        return false;
    // The old sequence is stopped before the new atlas is known to load, so a failure below leaves
    // the actor with no current sequence.
    StopSequence();
    Actor2DSequenceTemplate* t = sequence->GetSequenceTemplate();
    NiTexture* texture = t->AcquireTexture();
    const bool shown = m_spBillboard->SetAtlas(
        texture, static_cast<uint32_t>(t->m_iFrameCount), static_cast<uint32_t>(t->m_iDirCount),
        static_cast<uint32_t>(t->m_iFrameWidth), static_cast<uint32_t>(t->m_iFrameHeight),
        sequence->GetXOffset() + m_iXOffset, sequence->GetYOffset() + m_iYOffset,
        sequence->GetWidth() * m_fWidthFactor, sequence->GetHeight() * m_fHeightFactor, sequence);
    if (!shown) {
        // The atlas is gone from the file: nothing is shown.
        t->ReleaseUse();
        return false;
    }
    NiAlphaProperty* alpha = m_spBillboard->GetAlphaProperty();
    alpha->SetAlphaTesting(false);
    // Only the low byte counts: 319 tests against 63, and 256 turns the test off.
    const uint8_t ref = static_cast<uint8_t>(t->m_iAlphaRef & 0xFF);
    if (ref != 0) {
        alpha->SetAlphaTesting(true);
        alpha->SetTestMode(NiAlphaProperty::TestFunction(4));
        alpha->SetTestRef(ref);
    }
    // From its beginning.
    sequence->SetAnimType(NiTimeController::APP_INIT);
    sequence->SetActive(true);
    m_pkCurrent = sequence;
    return true;
}

void CActor2D::SetTimeScale(float scale)
{
    m_fTimeScale = scale;
    // The product is what a controller made with the actor would have collected by now;
    // m_fTimeScale holds just the last value given.
    m_fScaleSinceMade *= scale;
    for (auto& [t, sequence] : m_kSequences) {
        NIX_ASSERT(sequence, "pkSeq");
        if (sequence)
            sequence->SetFrequency(sequence->GetFrequency() * scale);
    }
}

void CActor2D::SetTimeOffset(float offset)
{
    m_fTimeOffset = offset;
    m_fOffsetSinceMade += offset;
    for (auto& [t, sequence] : m_kSequences) {
        NIX_ASSERT(sequence, "pkSeq");
        if (sequence)
            sequence->SetPhase(sequence->GetPhase() + offset);
    }
}
