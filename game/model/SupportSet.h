// One holder's support for one alliance (legitimacy, ideology, money), each
// a value drifting daily toward an integer target, and the records of the
// holder's support history. Holders own both kinds of object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZQArchive.h"
#include "ZQSerialize.h"

class SupportChange;

class SupportSet : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(SupportSet)

public:
    // Kinds 1 legitimacy, 2 ideology, 3 money; other kinds read as 0 and change nothing.
    float GetSupport(int32_t kind) const;
    int32_t GetTargetSupport(int32_t kind) const;
    // The current value of the kind, for access by key; null for another kind.
    float* GetSupportField(int32_t kind);
    float GetHighestSupport() const;
    float GetTotalSupport() const;

    // Value limited to 0..10; target = value truncated, limited to 0..10.
    void SetSupport(int32_t kind, float value);
    void SetTargetSupport(int32_t kind, int32_t value);
    void IncTargetSupport(int32_t kind, int32_t delta);
    void SnapToTarget(int32_t kind);
    void SetChance(int32_t chance);
    // Takes the alliance name and the seven values of `other`; the object
    // stays what it is (a copy made by the editor keeps its own identity).
    SupportSet& AssignFrom(const SupportSet& other);

    // One daily step of one value toward its target (one random draw when
    // they differ); true when the value moved.
    bool DriftTowardTarget(int32_t target, float& value);
    // The daily step of the whole set; appends a type-1 record to `history`
    // when the highest value changed.
    void DailyDrift(std::vector<SupportChange*>& history, int32_t day);

    std::string Alliance = "default";
    float Ideology = 0.0f;
    float Money = 0.0f;
    float Legitimacy = 0.0f;
    int32_t TargetIdeology = 0;
    int32_t TargetMoney = 0;
    int32_t TargetLegitimacy = 0;
    int32_t Chance = 75;

private:
    int32_t* TargetField(int32_t kind);
};

class SupportChange : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(SupportChange)

public:
    SupportChange() = default;
    SupportChange(std::string alliance, int32_t type, int32_t delta, float newValue, float oldValue,
                  int32_t day);

    std::string Alliance = "default";  // empty for fear and enthusiasm changes
    int32_t SupportType = 0;           // 0 fear, 1 support, 5 enthusiasm
    int32_t Delta = 0;
    float NewValue = 0.0f;
    float OldValue = 0.0f;
    int32_t DayCount = 0;
};
