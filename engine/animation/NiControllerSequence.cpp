// Controller sequences: their items and ID tags, the scaled time, the state
// machine of an update, deactivation, the morph-key time mapping and the
// per-update writes into the blend interpolators.
#include "NiControllerSequence.h"

#include <cmath>
#include <cstring>
#include <string>

#include "NiAnimationModule.h"
#include "NiControllerManager.h"

namespace {
NiAnimationModuleGuard s_kControllerSequenceGuard;

// The caller owns the result and frees it with delete[]. Null in gives null out, so an unset name
// stays distinct from an empty one.
char* CopyText(const char* text)
{
    if (!text)
        return nullptr;
    const size_t length = std::strlen(text) + 1;
    char* copy = new char[length];
    std::memcpy(copy, text, length);
    return copy;
}

bool IsMorphKey(const NiTextKey& key)
{
    return key.GetText() && std::strncmp(key.GetText(), "morph:", 6) == 0;
}

// Absent text becomes -1, the offset that IdTag::Text turns back into null.
int32_t AddText(NiStringPalette* palette, const char* text)
{
    return text ? static_cast<int32_t>(palette->AddString(text)) : -1;
}
}  // namespace

const NiTypeRecord NiControllerSequence::ms_RTTI("NiControllerSequence", &NiObject::ms_RTTI);

NiControllerSequence::NiControllerSequence() = default;

NiControllerSequence::~NiControllerSequence()
{
    delete[] m_pcName;
    delete[] m_pcAccumRootName;
}

// --- Items

void NiControllerSequence::AssignName(const char* name)
{
    // The copy is made before the old text is freed, so passing the sequence's own GetName()
    // result works.
    char* copy = CopyText(name);
    delete[] m_pcName;
    m_pcName = copy;
}

void NiControllerSequence::SetAccumRootName(const char* name)
{
    char* copy = CopyText(name);
    delete[] m_pcAccumRootName;
    m_pcAccumRootName = copy;
}

void NiControllerSequence::AllocateItems(uint32_t count)
{
    // Existing items and tags are dropped, not carried over; GrowItems is the way to enlarge the
    // arrays and keep them.
    m_pkItems.reset(count ? new InterpItem[count] : nullptr);
    m_pkIdTags.reset(count ? new IdTag[count] : nullptr);
    m_uiArraySize = count;
}

bool NiControllerSequence::GrowItems()
{
    if (m_uiArrayGrowBy == 0)
        return false;
    const uint32_t size = m_uiArraySize + m_uiArrayGrowBy;
    auto items = std::make_unique<InterpItem[]>(size);
    auto tags = std::make_unique<IdTag[]>(size);
    // Items and tags are parallel arrays paired by index, so both move together and m_uiArraySize
    // changes only after both are in place.
    for (uint32_t i = 0; i < m_uiArraySize; ++i) {
        items[i] = std::move(m_pkItems[i]);
        tags[i] = std::move(m_pkIdTags[i]);
    }
    for (uint32_t i = m_uiArraySize; i < size; ++i)
        tags[i].m_spPalette = m_spStringPalette;
    m_pkItems = std::move(items);
    m_pkIdTags = std::move(tags);
    m_uiArraySize = size;
    return true;
}

int32_t NiControllerSequence::AddItem(NiInterpolator* interpolator, const IdTag& tag)
{
    // A slot counts as free while its interpolator is null, so the first gap is reused before the
    // arrays grow. After growth, index is the old size, which is the first new slot.
    uint32_t index = 0;
    while (index < m_uiArraySize && m_pkItems[index].m_spInterpolator)
        ++index;
    if (index == m_uiArraySize && !GrowItems())
        return -1;
    m_pkItems[index].m_spInterpolator = interpolator;
    m_pkIdTags[index] = tag;
    return static_cast<int32_t>(index);
}

bool NiControllerSequence::AddItemsFromController(const char* name, NiInterpController* controller)
{
    if (!controller)
        return false;
    // Up to three lines: the object name, a marker, and a property type that
    // counts only after the marker "PROP". Any length is taken.
    std::string lines[3];
    // "Door\nPROP\nNiMaterialProperty" gives the object Door and that property type. With a second
    // line other than PROP, the third is ignored and the property type stays -1. Text after a
    // third newline is dropped.
    if (name) {
        const char* at = name;
        for (int line = 0; line < 3; ++line) {
            const char* end = std::strchr(at, '\n');
            if (!end) {
                lines[line] = at;
                break;
            }
            lines[line].assign(at, end);
            at = end + 1;
        }
    }
    if (!m_spStringPalette)
        m_spStringPalette = new NiStringPalette;
    NiStringPalette* palette = m_spStringPalette;
    for (uint16_t b = 0; b < controller->InterpolatorCount(); ++b) {
        IdTag tag;
        tag.m_spPalette = palette;
        tag.m_iObjectName = name ? AddText(palette, lines[0].c_str()) : -1;
        tag.m_iPropertyType = lines[1] == "PROP" ? AddText(palette, lines[2].c_str()) : -1;
        tag.m_iCtlrType = AddText(palette, controller->GetTypeRecord()->GetName());
        tag.m_iCtlrId = AddText(palette, controller->ControllerId());
        tag.m_iInterpId = AddText(palette, controller->InterpolatorId(b));
        const int32_t index = AddItem(controller->InterpolatorAt(b), tag);
        // Items added before the failure stay in the sequence; nothing is rolled back.
        if (index < 0)
            return false;
        m_pkItems[index].m_spController = controller;
    }
    return true;
}

// --- Playback

float NiControllerSequence::ComputeScaledTime(float time, bool remember)
{
    // Weighted time is accumulated from the last remembered call, so a new frequency affects only
    // the time since then. With last time 3, weighted time 6 and the frequency now 1, time 4 gives
    // 7.
    const float weighted = m_fLastTime == UNSET ? time * m_fFrequency
                                                : m_fWeightedLastTime + (time - m_fLastTime) * m_fFrequency;
    float s = weighted + m_fPhase;
    if (m_uiCycleType == NiTimeController::LOOP) {
        const float span = m_fEndKeyTime - m_fBeginKeyTime;
        if (span == 0.0f) {
            // A zero span is handled apart because fmod by zero gives NaN.
            s = m_fBeginKeyTime;
        } else if (s != m_fEndKeyTime) {
            // The end key time itself is exempt from wrapping, so the last key can be reached.
            // With keys from 1 to 3, 6 becomes 1 + fmod(5, 2) = 2; 0 leaves a remainder of -1,
            // giving 0, and one span is added to make 2.
            s = m_fBeginKeyTime + std::fmod(s - m_fBeginKeyTime, span);
            if (s < m_fBeginKeyTime)
                s += span;
        }
    }
    // For cycle types other than LOOP this clamp is the only limit, so time holds at the nearer
    // end.
    if (s > m_fEndKeyTime)
        s = m_fEndKeyTime;
    else if (s < m_fBeginKeyTime)
        s = m_fBeginKeyTime;
    // Without remember the call is a pure query. MapMorphTime relies on this to read the other
    // sequence's position without moving its time base.
    if (remember) {
        m_fLastScaledTime = s;
        m_fWeightedLastTime = weighted;
        m_fLastTime = time;
    }
    return s;
}

// Runs in two stages: the state machine works out the ease and transition factors and may end the
// sequence, then the key time is found and written to the blends. With updateInterpolators false
// only the first stage runs.
void NiControllerSequence::Update(float time, bool updateInterpolators)
{
    if (m_eState == SEQ_INACTIVE)
        return;
    // The first update becomes local time 0, unless an offset was already set.
    if (m_fOffset == UNSET)
        m_fOffset = -time;
    // Until the first update, m_fEndTime holds a duration. A fade of 0.5 first updated at 10 gets
    // start 10 and end 10.5.
    if (m_fStartTime == UNSET) {
        m_fStartTime = time;
        m_fEndTime += time;
    }
    float ease = 1.0f;
    float transition = 1.0f;
    switch (m_eState) {
    case SEQ_FADING_IN:
        if (time < m_fEndTime)
            ease = (time - m_fStartTime) / (m_fEndTime - m_fStartTime);
        else
            m_eState = SEQ_PLAYING;
        break;
    case SEQ_FADING_OUT:
        if (time < m_fEndTime) {
            ease = (m_fEndTime - time) / (m_fEndTime - m_fStartTime);
        } else {
            // The fade is over, so the sequence stops at once. Returning here keeps weights from
            // being written to entries just removed.
            Deactivate(0.0f, false);
            return;
        }
        break;
    case SEQ_MORPH_START:
        if (m_pkPartner) {
            // Solves (time + offset) * frequency + phase = v for the partner's offset, so it
            // starts at the matching morph position. With v = 2, phase 0, frequency 1 and time 10,
            // the offset is -8. The state change below makes this happen once.
            const float v = m_pkPartner->MapMorphTime(this, time + m_fOffset);
            m_pkPartner->m_fOffset = (v - m_pkPartner->m_fPhase) / m_pkPartner->m_fFrequency - time;
        }
        m_eState = SEQ_LEAVING;
        [[fallthrough]];
    case SEQ_LEAVING:
        if (time < m_fEndTime) {
            transition = (m_fEndTime - time) / (m_fEndTime - m_fStartTime);
        } else {
            Deactivate(0.0f, true);
            return;
        }
        break;
    case SEQ_ENTERING:
        if (time < m_fEndTime) {
            transition = (time - m_fStartTime) / (m_fEndTime - m_fStartTime);
        } else {
            // The frame held during the transition becomes the offset, so playback goes on from it
            // without a jump: frame 2 at time 10 gives offset -8.
            if (m_fDestFrame != UNSET) {
                m_fOffset = m_fDestFrame - time;
                m_fDestFrame = UNSET;
            }
            m_eState = SEQ_PLAYING;
        }
        break;
    default:
        break;
    }
    if (!updateInterpolators)
        return;

    float k;
    if (m_fDestFrame != UNSET) {
        k = m_fDestFrame;
    } else if (!m_pkPartner) {
        k = time + m_fOffset;
    } else {
        // A partner not yet evaluated at this time gets its state and offset brought up to date
        // first, since its offset is used on the next line. Its weights are not written.
        if (m_pkPartner->m_fLastTime != time + m_pkPartner->m_fOffset)
            m_pkPartner->Update(time, false);
        // Phase and frequency are taken out here because ComputeScaledTime applies them again.
        k = (MapMorphTime(m_pkPartner, time + m_pkPartner->m_fOffset) - m_fPhase) / m_fFrequency;
    }
    const float s = ComputeScaledTime(k, true);
    SetBlendWeights(transition * m_fSeqWeight, ease, s);
}

// A positive fadeTime only arms the fade, and later Update calls finish it by calling back with 0.
// Otherwise the sequence stops immediately, and asTransition has no effect.
bool NiControllerSequence::Deactivate(float fadeTime, bool asTransition)
{
    if (m_eState == SEQ_INACTIVE)
        return false;
    if (fadeTime > 0.0f) {
        m_eState = asTransition ? SEQ_LEAVING : SEQ_FADING_OUT;
        m_fEndTime = fadeTime;
        m_fStartTime = UNSET;
        return true;
    }
    // Folds into the offset whatever the weighted time gained or lost against plain time through
    // frequency changes. With last time 4, weighted time 6 and frequency 1, the offset grows by 2;
    // at an unchanged frequency it grows by 0.
    if (m_fLastTime != UNSET)
        m_fOffset += m_fWeightedLastTime / m_fFrequency - m_fLastTime;
    m_eState = SEQ_INACTIVE;
    m_pkPartner = nullptr;
    m_fDestFrame = UNSET;
    RemoveFromBlends();
    return true;
}

void NiControllerSequence::SetBlendWeights(float weight, float easeFactor, float keyTime)
{
    // Binding sets an item's blend interpolator but not its entry index, so a bound item without
    // an entry is passed over.
    for (uint32_t i = 0; i < m_uiArraySize; ++i) {
        const InterpItem& item = m_pkItems[i];
        if (!item.m_pkBlendInterp || item.m_ucBlendIdx == NiBlendInterpolator::INVALID_INDEX)
            continue;
        // The setters leave the single entry's weights alone and send its
        // time to the single time.
        item.m_pkBlendInterp->SetWeight(item.m_ucBlendIdx, weight);
        item.m_pkBlendInterp->SetEaseFactor(item.m_ucBlendIdx, easeFactor);
        item.m_pkBlendInterp->SetTime(item.m_ucBlendIdx, keyTime);
    }
}

void NiControllerSequence::RemoveFromBlends()
{
    for (uint32_t i = 0; i < m_uiArraySize; ++i) {
        const InterpItem& item = m_pkItems[i];
        if (item.m_pkBlendInterp && item.m_ucBlendIdx != NiBlendInterpolator::INVALID_INDEX)
            item.m_pkBlendInterp->RemoveEntry(item.m_ucBlendIdx);
    }
}

// Finds the two morph markers around the other sequence's position, takes the fraction travelled
// between them, and applies it between the markers of the same text here. If the other is halfway
// from a marker at 0.5 to one at 1.5, and these markers sit at 1 and 3 here, the result is 2.
float NiControllerSequence::MapMorphTime(NiControllerSequence* other, float time)
{
    if (!other || !other->m_spTextKeys || !m_spTextKeys)
        return m_fBeginKeyTime;
    const float b = other->ComputeScaledTime(time, false);
    const NiTextKey* keys = other->m_spTextKeys->GetKeys();
    const uint32_t count = other->m_spTextKeys->GetNumKeys();
    const NiTextKey* first = nullptr;
    const NiTextKey* last = nullptr;
    const NiTextKey* prev = nullptr;
    const NiTextKey* next = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        const NiTextKey& key = keys[i];
        if (!IsMorphKey(key))
            continue;
        if (!first)
            first = &key;
        last = &key;
        // Relies on keys in ascending time order. A key exactly at b counts as next, which makes
        // the fraction 1.
        if (key.GetTime() < b)
            prev = &key;
        else if (!next)
            next = &key;
    }
    if (!first)
        return m_fBeginKeyTime;
    const float otherSpan = other->m_fEndKeyTime - other->m_fBeginKeyTime;
    float e;
    float f;
    if (next) {
        if (prev) {
            e = prev->GetTime();
        } else {
            // The marker of the previous cycle.
            e = last->GetTime() - otherSpan;
            prev = last;
        }
        f = next->GetTime();
    } else {
        // The marker of the next cycle.
        e = prev->GetTime();
        f = otherSpan + first->GetTime();
        next = first;
    }
    // Happens when markers sit on both ends of the cycle: at 0 and 2 with span 2 and b = 0, e is 2
    // - 2 = 0 and f is 0. The division below would fail.
    if (f == e)
        return m_fBeginKeyTime;
    const float fraction = (b - e) / (f - e);

    const NiTextKey* sp = nullptr;
    const NiTextKey* sn = nullptr;
    const NiTextKey* own = m_spTextKeys->GetKeys();
    // The whole text must match, and the first key with it wins. A marker not found here counts as
    // time 0.
    for (uint32_t i = 0; i < m_spTextKeys->GetNumKeys() && !(sp && sn); ++i) {
        const char* text = own[i].GetText();
        if (!text)
            continue;
        if (!sp && std::strcmp(text, prev->GetText()) == 0)
            sp = &own[i];
        if (!sn && std::strcmp(text, next->GetText()) == 0)
            sn = &own[i];
    }
    const float span = m_fEndKeyTime - m_fBeginKeyTime;
    float m = sn ? sn->GetTime() : 0.0f;
    const float m0 = sp ? sp->GetTime() : 0.0f;
    // The next marker lies in the following cycle. With a span of 4, markers at 3 and 1 become 3
    // and 5.
    if (m < m0)
        m += span;
    float r = m0 + fraction * (m - m0);
    // Brings a result past the cycle's edge back by one span: with keys from 0 to 4, 4.5 becomes
    // 0.5.
    if (r < m_fBeginKeyTime)
        r += span;
    else if (r > m_fEndKeyTime)
        r -= span;
    return r;
}
