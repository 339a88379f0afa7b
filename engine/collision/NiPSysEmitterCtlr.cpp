// The emitter controller's update (constant and keyed birth rates, the
// runs of the active keys), the emission over one window, its two
// interpolators and stream form, and the old key data.
#include "NiPSysEmitterCtlr.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

#include "CloningContext.h"
#include "NiBlendInterpolators.h"
#include "NiPSysEmitter.h"
#include "NiParticleSystem.h"
#include "NiStream.h"

// Works out how many particles the linked emitter should create between two updates, and how old
// each one already is. Update picks the birth rate and activity interpolators, compares the
// current key time with the recorded one, and passes the stretch between them to EmitInInterval,
// directly when activity has no keys and through WalkActiveRuns when it has. The recorded time and
// state tie one update to the next; -FLT_MAX means that no time is recorded. The rest manages the
// two interpolators, their stream form and the conversion of old key data.
const NiTypeRecord NiPSysEmitterCtlrData::ms_RTTI("NiPSysEmitterCtlrData", &NiObject::ms_RTTI);
const NiTypeRecord NiPSysEmitterCtlr::ms_RTTI("NiPSysEmitterCtlr", &NiPSysModifierCtlr::ms_RTTI);

namespace {

// Each name's position is its interpolator index, so the order has to agree with BIRTH_RATE_INDEX
// and EMITTER_ACTIVE_INDEX.
const char* const INTERPOLATOR_IDS[2] = {"BirthRate", "EmitterActive"};

// The interpolator an update reads: the heaviest entry of a blend.
NiInterpolator* ReadInterpolator(NiInterpolator* interpolator, const NiBlendInterpolator::BlendEntry** entry)
{
    *entry = nullptr;
    // Anything but a blend is returned as it is, with a null entry, and the caller then keeps its
    // own time.
    auto* blend = static_cast<NiBlendInterpolator*>(NiObject::CastIfKindOf(&NiBlendInterpolator::ms_RTTI, interpolator));
    if (!blend)
        return interpolator;
    // The weights are refreshed before the heaviest entry is looked up. If there is no entry the
    // result is null and Update emits nothing.
    blend->ComputeNormalizedWeights();
    *entry = blend->GetEntry(blend->HighestWeightIndex());
    return *entry ? (*entry)->m_spInterpolator.Get() : nullptr;
}

const NiKeyBasedInterpolator* KeyBased(const NiInterpolator* interpolator)
{
    return static_cast<const NiKeyBasedInterpolator*>(
        NiObject::CastIfKindOf(&NiKeyBasedInterpolator::ms_RTTI, interpolator));
}

// Zero covers both an interpolator that is not key based and one without keys; Update reads either
// as a single value.
uint32_t KeyCount(const NiInterpolator* interpolator)
{
    const NiKeyBasedInterpolator* keyed = KeyBased(interpolator);
    return keyed && keyed->GetChannelKeys(0) ? keyed->GetChannelKeyCount(0) : 0;
}

// A failed read counts as rate 0, which EmitInInterval turns away.
float RateAt(NiInterpolator* rate, float time, NiObject* target)
{
    float value = 0.0f;
    return rate->GetFloatValue(time, target, value) ? value : 0.0f;
}

// Keys are reached through their stride, not by plain array indexing. The cast holds only for bool
// keys.
const BoolKey* BoolKeyAt(const AnimKey* keys, uint32_t index, uint8_t stride)
{
    return static_cast<const BoolKey*>(KeyAt(keys, index, stride));
}

}  // namespace

// --- Old key data

NiPSysEmitterCtlrData::~NiPSysEmitterCtlrData()
{
    // Each track is freed under the same content kind it was loaded with. After ConvertOldData the
    // tracks hold no keys, so the moved arrays outlive this object.
    m_kBirthRate.Free(KEY_FLOAT);
    m_kEmitterActive.Free(KEY_BOOL);
}

void NiPSysEmitterCtlrData::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    m_kBirthRate.Load(stream, KEY_FLOAT, true);
    const bool typed = stream.GetFileVersion() >= NiInterpController::VERSION_INTERPOLATOR_LINK;
    m_kEmitterActive.Load(stream, KEY_BOOL, true, typed, STEPKEY);
}

void NiPSysEmitterCtlrData::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    m_kBirthRate.Save(stream, KEY_FLOAT);
    m_kEmitterActive.Save(stream, KEY_BOOL);
}

bool NiPSysEmitterCtlrData::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiPSysEmitterCtlrData*>(other);
    return m_kBirthRate.Equals(o->m_kBirthRate, KEY_FLOAT) && m_kEmitterActive.Equals(o->m_kEmitterActive, KEY_BOOL);
}

void NiPSysEmitterCtlrData::AddDebugStrings(NiDebugStrings& lines) const
{
    NiObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysEmitterCtlrData"));
    lines.push_back(FormatDebugUnsigned("Num Birth Rate Keys", m_kBirthRate.m_uiNumKeys));
    const char* type = "Unknown";
    // Other key types, STEPKEY among them, are printed as "Unknown".
    switch (m_kBirthRate.m_eType) {
    case LINKEY: type = "LINKEY"; break;
    case BEZKEY: type = "BEZKEY"; break;
    case TCBKEY: type = "TCBKEY"; break;
    default: break;
    }
    lines.push_back(FormatDebugText("Birth Rate Key Type", type));
    lines.push_back(FormatDebugUnsigned("Num Emitter Active Keys", m_kEmitterActive.m_uiNumKeys));
}

// --- Emission

NiPSysEmitter* NiPSysEmitterCtlr::GetEmitter() const
{
    // Null when the linked modifier is not an emitter, so callers test the result.
    return static_cast<NiPSysEmitter*>(CastIfKindOf(&NiPSysEmitter::ms_RTTI, m_pkModifier));
}

const NiTypeRecord* NiPSysEmitterCtlr::RequiredModifierType() const
{
    return &NiPSysEmitter::ms_RTTI;
}

// Births lie on a grid that begins at `start` with one every 1 / rate; the limits only select
// which of them belong to this update. With start 0, end 1, rate 10, startLimit 0.25 and endLimit
// 0.5, `first` is 2 and `last` is 5, so births 3, 4 and 5 are made with ages 0.2, 0.1 and 0. As
// the grid does not move with the updates, short ones lose no fractions: at a steady rate the next
// call counts on from 5.
void NiPSysEmitterCtlr::EmitInInterval(float time, float endLimit, float startLimit, float start, float end,
                                       float rate)
{
    NiPSysEmitter* emitter = GetEmitter();
    NiParticleSystem* system = emitter ? emitter->GetSystem() : nullptr;
    NiPSysData* data = system ? system->GetPSysData() : nullptr;
    // The negated comparisons also turn away NaN. Past this test the rate is positive, so dividing
    // by it below is defined.
    if (!data || !(rate > 0.0f) || !(start < end) || !(endLimit > start) || !(startLimit < end))
        return;
    // Ages are measured back from the earlier of endLimit and end.
    const float span = std::min(endLimit, end) - start;
    // A startLimit before `start` counts as no births made yet, so a run that begins within the
    // update is emitted from its own start.
    const float first = std::trunc(std::max(startLimit - start, 0.0f) * rate);
    const float last = std::trunc(span * rate);
    // Counted in float and capped before any integer is made: a huge rate
    // or window cannot ask for more particles than there are free slots.
    const uint32_t taken = data->GetNumAdded() ? static_cast<uint32_t>(data->GetAddedBase()) + data->GetNumAdded()
                                               : data->GetActiveVertexCount();
    const uint32_t slots = data->GetMaxParticleCount();
    // The comparison keeps the unsigned subtraction from wrapping when the system is full.
    const float free = taken < slots ? static_cast<float>(slots - taken) : 0.0f;
    const float wanted = std::min(last - first, free);
    // Written as a negation so that a NaN, as from subtracting two infinite counts, also returns
    // before the cast to an integer.
    if (!(wanted >= 1.0f))
        return;
    const uint32_t count = static_cast<uint32_t>(wanted);
    m_kAges.clear();
    m_kAges.reserve(count);
    // Starts at 1 because a birth comes at the end of its interval, so none falls on `start`
    // itself. If the count was capped, the oldest births are the ones kept.
    for (uint32_t k = 1; k <= count; ++k)
        m_kAges.push_back(span - (first + static_cast<float>(k)) / rate);
    emitter->EmitParticles(time, count, m_kAges.data());
}

void NiPSysEmitterCtlr::Update(float time)
{
    // This looks at the raw update time. A jump back forgets the last emission time, whereas a
    // loop of the key time is handled as a wrap further down.
    if (m_fLastTime > time)
        m_fLastEmissionTime = -FLT_MAX;
    NiPSysEmitter* emitter = GetEmitter();
    if (!HasUsableTarget() || !emitter || !emitter->GetSystem())
        return;
    // Under manager control the scaled time is cleared, and the key time comes from the blend
    // entry's own update time below.
    if (IsManagerControlled())
        m_fLastScaledTime = TIME_UNSET;
    else if (UpdateIsUnneeded(time))
        return;
    if (!m_spInterpolator || !m_spEmitterActive)
        return;

    const NiBlendInterpolator::BlendEntry* rateEntry = nullptr;
    const NiBlendInterpolator::BlendEntry* activeEntry = nullptr;
    NiInterpolator* rate = ReadInterpolator(m_spInterpolator, &rateEntry);
    NiInterpolator* active = ReadInterpolator(m_spEmitterActive, &activeEntry);
    if (!rate || !active)
        return;
    float t = m_fLastScaledTime;
    if (rateEntry && rateEntry->m_fUpdateTime != NI_INVALID_FLOAT)
        t = rateEntry->m_fUpdateTime;

    // A newly chosen activity interpolator has its own keys, so the recorded time and state say
    // nothing about it. This update only takes a new starting point; emission resumes with the
    // next.
    if (IsManagerControlled() && active != m_pkLastActiveSeen) {
        bool value = false;
        active->GetBoolValue(t, m_pkTarget, value);
        m_fLastEmissionTime = t;
        m_bLastActive = value;
        m_pkLastActiveSeen = active;
        return;
    }

    const float systemTime = emitter->GetSystem()->GetLastTime();
    const uint32_t activeKeys = KeyCount(active);
    if (activeKeys == 0) {
        bool on = false;
        if (!active->GetBoolValue(t, m_pkTarget, on) || !on)
            return;
        float P = m_fLastEmissionTime;
        m_fLastEmissionTime = t;
        // The first update after a start (or a deactivation) has no
        // interval to emit over: it only records the time.
        if (P == -FLT_MAX)
            return;
        const uint32_t rateKeys = KeyCount(rate);
        if (rateKeys == 0) {
            float span = t - P;
            // The key time wrapped. With a single rate the window restarts at 0, so P 3.5 and t
            // 0.5 emit over 0..0.5.
            if (P > t) {
                P = 0.0f;
                span = t;
            }
            EmitInInterval(systemTime + span, t, P, 0.0f, t, RateAt(rate, t, m_pkTarget));
            return;
        }
        const NiKeyBasedInterpolator* keyed = KeyBased(rate);
        // A keyed rate counts its births from its first key, not from 0.
        const float f = keyed->GetChannelKey(0, 0)->m_fTime;
        const float l = keyed->GetChannelKey(0, rateKeys - 1)->m_fTime;
        float span1 = 0.0f;
        // After a wrap there are two stretches, each with the rate read once at its middle. With
        // keys from 0 to 4, P 3.5 and t 0.5, the first covers 3.5..4 at the rate for 3.75 and the
        // second covers 0..0.5 at the rate for 0.25.
        if (P > t) {
            span1 = l - P;
            EmitInInterval(systemTime + span1, l, P, f, l, RateAt(rate, P + span1 * 0.5f, m_pkTarget));
            P = f;
        }
        const float span2 = t - P;
        EmitInInterval(systemTime + span1 + span2, t, P, f, t, RateAt(rate, P + span2 * 0.5f, m_pkTarget));
        return;
    }

    const NiKeyBasedInterpolator* keyed = KeyBased(active);
    const AnimKey* keys = keyed->GetChannelKeys(0);
    const uint32_t type = keyed->GetChannelKeyType(0);
    const uint8_t stride = keyed->GetChannelKeyStride(0);
    uint32_t index = 0;
    const bool state = BoolKeysValueAtTime(t, keys, type, activeKeys, index, stride);
    // Nothing is recorded yet, so there is no stretch to walk; time and state are only stored.
    if (m_fLastEmissionTime == -FLT_MAX) {
        m_fLastEmissionTime = t;
        m_bLastActive = state;
        return;
    }
    // The old time and state are copied out before they are overwritten, because the walk starts
    // from them.
    const float H = m_fLastEmissionTime;
    const bool G = m_bLastActive;
    m_fLastEmissionTime = t;
    m_bLastActive = state;
    if (H <= t) {
        // The walk passes on timeBase - H, the system time plus the stretch still to cover: with
        // system time 10, H 2 and t 2.5 that is 10.5.
        WalkActiveRuns(H, G, t, systemTime + t, keys, activeKeys, type, stride, rate);
        return;
    }
    // The controller's time looped since the last update: the rest of the
    // keys from H, then from the first key up to t.
    const float loop = m_fHiKeyTime - m_fLoKeyTime;
    const float first = KeyAt(keys, 0, stride)->m_fTime;
    const float last = KeyAt(keys, activeKeys - 1, stride)->m_fTime;
    // The loop length makes up for t lying before H: with a key range of 0..4, H 3.5 and t 0.5,
    // the elapsed part is 0.5 + 4 - 3.5 = 1.
    WalkActiveRuns(H, G, last, systemTime + t + loop, keys, activeKeys, type, stride, rate);
    index = 0;
    const bool firstState = BoolKeysValueAtTime(first, keys, type, activeKeys, index, stride);
    WalkActiveRuns(first, firstState, t, systemTime + t + loop, keys, activeKeys, type, stride, rate);
}

// A run goes from a true key to the next false key, or to the last key. Each pass finds the run at
// or after H, emits the part between H and `to`, and moves H to the run's end. With false at 0,
// true at 1, false at 2 and true at 3, an H of 0.5 and a `to` of 2.5 emit over 1..2; the next pass
// stops because the key at 3 lies past `to`.
void NiPSysEmitterCtlr::WalkActiveRuns(float from, bool state, float to, float timeBase, const AnimKey* keys,
                                       uint32_t count, uint32_t type, uint8_t stride, NiInterpolator* rate)
{
    float H = from;
    bool G = state;
    // Each window ends at a later key, so the walk takes at most one step
    // per key.
    for (uint32_t step = 0; step <= count; ++step) {
        // `count` stands for no run found.
        uint32_t runStart = count;
        if (G) {
            runStart = 0;
            // Already on at H, so the run began at the key after the last false one up to H. That
            // start is needed because births are counted from it, not from H.
            for (uint32_t i = 0; i < count && BoolKeyAt(keys, i, stride)->m_fTime <= H; ++i) {
                if (!BoolKeyAt(keys, i, stride)->m_bValue)
                    runStart = i + 1;
            }
        } else {
            for (uint32_t i = 0; i < count; ++i) {
                const BoolKey* key = BoolKeyAt(keys, i, stride);
                // Stopping early relies on key times in rising order.
                if (key->m_fTime > to)
                    break;
                // Strictly later than H, since G already gives the state at H itself.
                if (key->m_bValue && key->m_fTime > H) {
                    runStart = i;
                    break;
                }
            }
        }
        if (runStart >= count)
            return;
        // Without a later false key the run ends at the last key. A lone true key at the end makes
        // S equal to R, which EmitInInterval turns away.
        uint32_t runEnd = count - 1;
        for (uint32_t i = runStart + 1; i < count; ++i) {
            if (!BoolKeyAt(keys, i, stride)->m_bValue) {
                runEnd = i;
                break;
            }
        }
        const float S = BoolKeyAt(keys, runStart, stride)->m_fTime;
        const float R = BoolKeyAt(keys, runEnd, stride)->m_fTime;
        // The run ended inside the stretch, so it is emitted up to R and the search goes on from
        // there. Its rate is read at the middle of the whole run; a run still going reads it at
        // `to`.
        if (to > R) {
            EmitInInterval(timeBase - H, R, H, S, R, RateAt(rate, (S + R) * 0.5f, m_pkTarget));
            // A run true to the last key has nothing after it.
            if (BoolKeyAt(keys, runEnd, stride)->m_bValue)
                return;
            H = R;
            uint32_t index = 0;
            G = BoolKeysValueAtTime(R, keys, type, count, index, stride);
            continue;
        }
        EmitInInterval(timeBase - H, to, H, S, R, RateAt(rate, to, m_pkTarget));
        return;
    }
}

void NiPSysEmitterCtlr::Deactivate()
{
    NiPSysModifierCtlr::Deactivate();
    // The next update then only records its time, so a restart does not emit for the time spent
    // inactive.
    m_fLastEmissionTime = -FLT_MAX;
}

// --- Interpolators

const char* NiPSysEmitterCtlr::InterpolatorId(uint16_t index) const
{
    return index < 2 ? INTERPOLATOR_IDS[index] : nullptr;
}

uint16_t NiPSysEmitterCtlr::InterpolatorIndex(const char* id) const
{
    // Ids match without regard to case; a null or unknown id gives NO_INDEX.
    for (uint16_t i = 0; id && i < 2; ++i) {
        if (strcasecmp(id, INTERPOLATOR_IDS[i]) == 0)
            return i;
    }
    return NO_INDEX;
}

NiInterpolator* NiPSysEmitterCtlr::InterpolatorAt(uint16_t index) const
{
    if (index == BIRTH_RATE_INDEX)
        return m_spInterpolator;
    if (index == EMITTER_ACTIVE_INDEX)
        return m_spEmitterActive;
    return nullptr;
}

void NiPSysEmitterCtlr::SetInterpolatorAt(NiInterpolator* interpolator, uint16_t index)
{
    if (index == BIRTH_RATE_INDEX)
        m_spInterpolator = interpolator;
    else if (index == EMITTER_ACTIVE_INDEX)
        m_spEmitterActive = interpolator;
}

void NiPSysEmitterCtlr::RefreshKeyTimes()
{
    m_fLoKeyTime = 0.0f;
    m_fHiKeyTime = 0.0f;
    // Keeps the initial zeros out of the result: ranges 2..5 and 3..8 give 2..8, not 0..8. Without
    // interpolators the range stays 0..0.
    bool any = false;
    for (NiInterpolator* interpolator : {m_spInterpolator.Get(), m_spEmitterActive.Get()}) {
        if (!interpolator)
            continue;
        float begin = 0.0f;
        float end = 0.0f;
        interpolator->GetKeyTimeRange(begin, end);
        if (!any || begin < m_fLoKeyTime)
            m_fLoKeyTime = begin;
        if (!any || end > m_fHiKeyTime)
            m_fHiKeyTime = end;
        any = true;
    }
}

void NiPSysEmitterCtlr::ExtendInterpolatorRanges(float start, float end)
{
    if (m_spInterpolator)
        m_spInterpolator->AddRangeEndKeys(start, end);
    if (m_spEmitterActive)
        m_spEmitterActive->AddRangeEndKeys(start, end);
}

// Both defaults emit nothing: a birth rate of 0 and an inactive emitter.
NiPointer<NiInterpolator> NiPSysEmitterCtlr::MakePoseInterpolator(uint16_t index)
{
    if (index == BIRTH_RATE_INDEX)
        return NiPointer<NiInterpolator>(new NiFloatInterpolator(0.0f));
    if (index == EMITTER_ACTIVE_INDEX)
        return NiPointer<NiInterpolator>(new NiBoolInterpolator(static_cast<uint8_t>(0)));
    return nullptr;
}

// The unnamed flag is ignored. The result is a bare new object that the caller has to take hold
// of.
NiBlendInterpolator* NiPSysEmitterCtlr::MakeBlendInterpolator(uint16_t index, bool managerControlled, bool,
                                                              float weightThreshold, uint8_t arraySize)
{
    if (index == BIRTH_RATE_INDEX)
        return new NiBlendFloatInterpolator(managerControlled, weightThreshold, arraySize);
    if (index == EMITTER_ACTIVE_INDEX)
        return new NiBlendBoolInterpolator(managerControlled, weightThreshold, arraySize);
    return nullptr;
}

bool NiPSysEmitterCtlr::AcceptsInterpolator(const NiInterpolator* interpolator, uint16_t index) const
{
    if (index == BIRTH_RATE_INDEX)
        return CastIfKindOf(&NiFloatInterpolator::ms_RTTI, interpolator) ||
               CastIfKindOf(&NiBlendFloatInterpolator::ms_RTTI, interpolator);
    if (index == EMITTER_ACTIVE_INDEX)
        return CastIfKindOf(&NiBoolInterpolator::ms_RTTI, interpolator) ||
               CastIfKindOf(&NiBlendBoolInterpolator::ms_RTTI, interpolator);
    return false;
}

// --- Stream, copies, comparison, debug lines

void NiPSysEmitterCtlr::LoadFromStream(NiStream& stream)
{
    NiPSysModifierCtlr::LoadFromStream(stream);
    // LinkAfterLoad resolves this link: to the old key data before VERSION_INTERPOLATOR_LINK, to
    // the activity interpolator from then on.
    stream.ReadObjectIndex();
}

void NiPSysEmitterCtlr::LinkAfterLoad(NiStream& stream)
{
    NiPSysModifierCtlr::LinkAfterLoad(stream);
    if (stream.GetFileVersion() < VERSION_INTERPOLATOR_LINK) {
        if (NiPSysEmitterCtlrData* data = stream.ResolveNextLinkAs<NiPSysEmitterCtlrData>())
            ConvertOldData(data);
        return;
    }
    m_spEmitterActive = stream.ResolveNextLinkAs<NiInterpolator>();
    // Activity keys are later read as BoolKey without another check, so a wrong kind must not get
    // past loading. One bad link drops both interpolators.
    if ((m_spInterpolator && !AcceptsInterpolator(m_spInterpolator, BIRTH_RATE_INDEX)) ||
        (m_spEmitterActive && !AcceptsInterpolator(m_spEmitterActive, EMITTER_ACTIVE_INDEX))) {
        m_spInterpolator = nullptr;
        m_spEmitterActive = nullptr;
        stream.Fail("an emitter controller interpolator of the wrong kind");
    }
}

void NiPSysEmitterCtlr::ConvertOldData(NiPSysEmitterCtlrData* data)
{
    // The key arrays move: the old data keeps none.
    NiPointer<NiFloatData> rates = new NiFloatData;
    rates->AdoptKeys(data->m_kBirthRate.m_pkKeys, data->m_kBirthRate.m_uiNumKeys, data->m_kBirthRate.m_eType);
    // Letting go of the array here keeps the old data's destructor from freeing keys that `rates`
    // now holds. The activity track below is handed over the same way.
    data->m_kBirthRate.Adopt(KEY_FLOAT, nullptr, 0, 0);
    NiPointer<NiBoolData> states = new NiBoolData;
    states->m_kTrack.Adopt(KEY_BOOL, data->m_kEmitterActive.m_pkKeys, data->m_kEmitterActive.m_uiNumKeys,
                           data->m_kEmitterActive.m_eType);
    data->m_kEmitterActive.Adopt(KEY_BOOL, nullptr, 0, 0);
    m_spInterpolator = new NiFloatInterpolator(rates.Get());
    m_spInterpolator->CollapseConstantTracks();
    m_spEmitterActive = new NiBoolInterpolator(states.Get());
    m_spEmitterActive->CollapseConstantTracks();
}

bool NiPSysEmitterCtlr::RegisterForSave(NiStream& stream)
{
    // A false result from the base ends registration before the activity interpolator is reached.
    if (!NiPSysModifierCtlr::RegisterForSave(stream))
        return false;
    if (m_spEmitterActive)
        m_spEmitterActive->RegisterForSave(stream);
    return true;
}

void NiPSysEmitterCtlr::SaveToStream(NiStream& stream)
{
    NiPSysModifierCtlr::SaveToStream(stream);
    // Follows the base part, in the place where LoadFromStream reads it.
    stream.WriteObjectIndex(m_spEmitterActive);
}

bool NiPSysEmitterCtlr::IsEquivalent(const NiObject* other) const
{
    if (!NiPSysModifierCtlr::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiPSysEmitterCtlr*>(other);
    // Two missing interpolators count as equal, a single missing one does not.
    if (!m_spEmitterActive || !o->m_spEmitterActive)
        return !m_spEmitterActive && !o->m_spEmitterActive;
    return m_spEmitterActive->IsEquivalent(o->m_spEmitterActive);
}

NiObject* NiPSysEmitterCtlr::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPSysEmitterCtlr;
    CopyIntoClone(copy, context);
    if (m_spEmitterActive)
        copy->m_spEmitterActive = static_cast<NiInterpolator*>(CloneOrReuse(m_spEmitterActive, context));
    return copy;
}

void NiPSysEmitterCtlr::FixUpClone(CloningContext& context)
{
    NiPSysModifierCtlr::FixUpClone(context);
    bool processed = false;
    // An interpolator already in the processed table is skipped, so it is not fixed up a second
    // time.
    if (m_spEmitterActive && !context.m_kProcessed.Lookup(m_spEmitterActive, processed))
        m_spEmitterActive->FixUpClone(context);
}

void NiPSysEmitterCtlr::AddDebugStrings(NiDebugStrings& lines) const
{
    NiPSysModifierCtlr::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysEmitterCtlr"));
}
