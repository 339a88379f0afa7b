// Support sets and support changes: daily drift and their saved forms.
#include "SupportSet.h"

#include <cmath>
#include <utility>

#include "ModelTypes.h"
#include "platform/crt/CrtRand.h"

// SupportSet: 2 adds the targets (TargetIdeology, TargetMoney, TargetLegitimacy) and Chance.
ZQ_IMPLEMENT_SERIAL(SupportSet, ZQSerializeBase, 2)
// SupportChange: 2 adds NewValue and OldValue.
ZQ_IMPLEMENT_SERIAL(SupportChange, ZQSerializeBase, 2)

namespace {

constexpr int32_t kChangeOfSupport = 1;  // SupportChange type: the highest of a set's values

// Limits to 0..10; NaN (possible in values read from a file) counts as 0.
float ClampSupport(float v)
{
    // The test is negated on purpose: each comparison with NaN is false, so NaN takes this branch,
    // while a plain "v < 0" test would let it through.
    if (!(v >= 0.0f))
        return 0.0f;
    return v > 10.0f ? 10.0f : v;
}

// Equality that treats two NaNs as the same value, so a value stuck at NaN
// does not log a change every day.
bool SameValue(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Money against Ideology (Ideology on a tie), then Legitimacy if larger.
float Highest(float ideology, float money, float legitimacy)
{
    // Only a NaN in ideology survives to the result, since nothing compares greater than it; a NaN
    // in money or legitimacy loses its comparison and is passed over.
    float best = money > ideology ? money : ideology;
    if (legitimacy > best)
        best = legitimacy;
    return best;
}

}  // namespace

float SupportSet::GetSupport(int32_t kind) const
{
    switch (kind) {
    case model::kSupportLegitimacy:
        return Legitimacy;
    case model::kSupportIdeology:
        return Ideology;
    case model::kSupportMoney:
        return Money;
    default:
        return 0.0f;
    }
}

int32_t SupportSet::GetTargetSupport(int32_t kind) const
{
    switch (kind) {
    case model::kSupportLegitimacy:
        return TargetLegitimacy;
    case model::kSupportIdeology:
        return TargetIdeology;
    case model::kSupportMoney:
        return TargetMoney;
    default:
        return 0;
    }
}

// Writes through this pointer skip the 0..10 limit and leave the target alone, so the next drift
// pulls the value back toward the old target.
float* SupportSet::GetSupportField(int32_t kind)
{
    switch (kind) {
    case model::kSupportLegitimacy:
        return &Legitimacy;
    case model::kSupportIdeology:
        return &Ideology;
    case model::kSupportMoney:
        return &Money;
    default:
        return nullptr;
    }
}

// Must know the same kinds as GetSupportField: SetSupport and SnapToTarget do nothing unless both
// give a pointer.
int32_t* SupportSet::TargetField(int32_t kind)
{
    switch (kind) {
    case model::kSupportLegitimacy:
        return &TargetLegitimacy;
    case model::kSupportIdeology:
        return &TargetIdeology;
    case model::kSupportMoney:
        return &TargetMoney;
    default:
        return nullptr;
    }
}

float SupportSet::GetHighestSupport() const { return Highest(Ideology, Money, Legitimacy); }

float SupportSet::GetTotalSupport() const { return Ideology + Money + Legitimacy; }

void SupportSet::SetSupport(int32_t kind, float value)
{
    // 7.6 is stored as 7.6 with target 7, so a later drift lowers it to 7; 12.5 gives 10 for both.
    float* field = GetSupportField(kind);
    int32_t* target = TargetField(kind);
    if (!field || !target)
        return;
    *field = ClampSupport(value);
    *target = model::Clamp(model::TruncToInt(value), 0, 10);
}

// Moves only the goal; the value follows through DailyDrift or at once through SnapToTarget.
void SupportSet::SetTargetSupport(int32_t kind, int32_t value)
{
    if (int32_t* target = TargetField(kind))
        *target = model::Clamp(value, 0, 10);
}

void SupportSet::IncTargetSupport(int32_t kind, int32_t delta)
{
    if (int32_t* target = TargetField(kind)) {
        // Targets read from a file are not limited; add in 64 bits.
        const int64_t sum = static_cast<int64_t>(*target) + delta;
        *target = static_cast<int32_t>(sum < 0 ? 0 : (sum > 10 ? 10 : sum));
    }
}

// Needs no random draw and writes no history record. Afterwards value and target are equal, so
// DriftTowardTarget leaves before its draw.
void SupportSet::SnapToTarget(int32_t kind)
{
    float* field = GetSupportField(kind);
    int32_t* target = TargetField(kind);
    if (field && target)
        *field = static_cast<float>(*target);
}

// At 0 no draw passes and the values stand still; at 100 each draw passes, as draws run from 0 to
// 99.
void SupportSet::SetChance(int32_t chance) { Chance = model::Clamp(chance, 0, 100); }

SupportSet& SupportSet::AssignFrom(const SupportSet& other)
{
    if (&other == this)
        return *this;
    // Fields are copied one by one, so a field added to the class must be added here too.
    Alliance = other.Alliance;
    Ideology = other.Ideology;
    Money = other.Money;
    Legitimacy = other.Legitimacy;
    TargetIdeology = other.TargetIdeology;
    TargetMoney = other.TargetMoney;
    TargetLegitimacy = other.TargetLegitimacy;
    Chance = other.Chance;
    return *this;
}

bool SupportSet::DriftTowardTarget(int32_t target, float& value)
{
    const float goal = static_cast<float>(target);
    // Leaving before the draw means a settled value uses up no random number; moving the draw
    // above this test would shift the sequence for later callers.
    if (value == goal)
        return false;
    // With Chance 75, draws 0 to 74 move the value and 75 to 99 leave it for the day.
    const int r = crt::rand() % 100;
    if (r >= Chance)
        return false;
    // The step shrinks as the gap closes: from 3 toward 7 the gap is 4 and the step 0.8, giving
    // 3.8; from 5.2 the gap 1.8 rounds up to 2 and the step is 0.4.
    const float gap = goal - value;
    if (gap >= 0.2f)
        value += std::ceil(gap) * 0.2f;
    else
        value = goal;  // a value above its target (or NaN) reaches it at once
    // A target read from a file may exceed 10: with target 15 and value 10 the step gives 11, cut
    // back to 10 here.
    value = ClampSupport(value);
    return true;
}

void SupportSet::DailyDrift(std::vector<SupportChange*>& history, int32_t day)
{
    const float before = GetHighestSupport();
    // The order of these three calls decides which value gets which random draw.
    DriftTowardTarget(TargetIdeology, Ideology);
    DriftTowardTarget(TargetLegitimacy, Legitimacy);
    DriftTowardTarget(TargetMoney, Money);
    const float after = GetHighestSupport();
    // Only the highest value counts: money rising from 3 to 3.6 under an ideology of 6 leaves no
    // record. Delta is 0 here, the change being told by the new and old values.
    if (!SameValue(after, before))
        history.push_back(new SupportChange(Alliance, kChangeOfSupport, 0, after, before, day));
}

bool SupportSet::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeString(ar, &Alliance, "Alliance");
    SerializeFloat(ar, &Ideology, "Ideology");
    SerializeFloat(ar, &Money, "Money");
    SerializeFloat(ar, &Legitimacy, "Legitimacy");
    if (ZQInVersion(zqVersion, 2)) {
        SerializeInt(ar, &TargetIdeology, "TargetIdeology");
        SerializeInt(ar, &TargetMoney, "TargetMoney");
        SerializeInt(ar, &TargetLegitimacy, "TargetLegitimacy");
        SerializeInt(ar, &Chance, "Chance");
    } else if (ar.IsLoading()) {
        // Older sets had no targets: each value is its own target.
        TargetIdeology = model::TruncToInt(Ideology);
        // Relies on the values having been loaded above. Chance is not set in this branch, so a
        // newly built set keeps 75.
        TargetMoney = model::TruncToInt(Money);
        TargetLegitimacy = model::TruncToInt(Legitimacy);
    }
    ZQ_SERIALIZE_END(ar);
    return true;
}

SupportChange::SupportChange(std::string alliance, int32_t type, int32_t delta, float newValue, float oldValue,
                             int32_t day)
    : Alliance(std::move(alliance)), SupportType(type), Delta(delta), NewValue(newValue), OldValue(oldValue),
      DayCount(day)
{
}

bool SupportChange::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeString(ar, &Alliance, "Alliance");
    SerializeInt(ar, &SupportType, "SupportType");
    SerializeInt(ar, &Delta, "Delta");
    SerializeInt(ar, &DayCount, "DayCount");
    // A record from before version 2 leaves both values as they were, 0 in a default-built object.
    if (ZQInVersion(zqVersion, 2)) {
        SerializeFloat(ar, &NewValue, "NewValue");
        SerializeFloat(ar, &OldValue, "OldValue");
    }
    ZQ_SERIALIZE_END(ar);
    return true;
}
