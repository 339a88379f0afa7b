// Constants, enumerations and small helpers shared by the game-state records.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "ZQArchive.h"

namespace model {

constexpr int kNumPolicies = 37;
constexpr int kNumIncludedByDefault = 27;
constexpr int kNumCulturalLabels = 17;
constexpr int kNumSupportSources = 4;
constexpr int kLevelTextsPerPolicy = 5;
constexpr int kNever = 999999;  // "days since" when something never happened

// Support types, shared by characters, groups, places, alliances, tactics and scripts.
enum SupportType : int32_t {
    kSupportFear = 0,
    kSupportLegitimacy = 1,
    kSupportIdeology = 2,
    kSupportMoney = 3,
    kSupportEnthusiasm = 5,
};

// Character statuses.
enum CharacterStatus : int32_t {
    kStatusNotInPlay = 0,
    kStatusFree = 1,
    kStatusOutForDay = 4,
    kStatusHouseArrest = 5,
    kStatusJail = 6,
    kStatusMissing = 7,
    kStatusExile = 8,
    kStatusMissing2 = 9,
    kStatusDead = 10,
};

// Targets of messages.
enum MessageTargetKind : int32_t {
    kMsgTargetNone = 0,
    kMsgTargetCharacter = 1,
    kMsgTargetGroup = 2,
    kMsgTargetAlliance = 3,
    kMsgTargetBuilding = 4,
    kMsgTargetNeighborhood = 5,
    kMsgTargetRegion = 6,
    kMsgTargetCountry = 7,
    kMsgTargetGeneralPublic = 8,
    kMsgTargetTactic = 9,
    kMsgTargetPhase = 10,
};

// Targets of tactics (`TargetType`).
enum TacticTargetKind : int32_t {
    kTargetCharacter = 1,
    kTargetGroup = 2,
    kTargetAlliance = 3,
    kTargetBuilding = 4,
    kTargetNeighborhood = 5,
    kTargetRegion = 6,
    kTargetMapFeature = 8,
    kTargetCity = 9,
};

// Float to int truncated toward zero, saturating: NaN gives 0 and values out
// of range clamp, where a plain cast would be undefined.
inline int32_t TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

inline int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Pads with `fill` or cuts a list read from a file to the shape the code indexes.
template <class T>
void FitList(std::vector<T>& list, size_t n, const T& fill)
{
    list.resize(n, fill);
}

// Lists in files: an int32 "count", then the items. Reading replaces the list;
// a count larger than the data left fails the archive.
bool SerializeIntList(ZQArchive& ar, std::vector<int32_t>& list, std::string_view name);
bool SerializeFloatList(ZQArchive& ar, std::vector<float>& list, std::string_view name);
bool SerializeStringList(ZQArchive& ar, std::vector<std::string>& list, std::string_view name);
// Bool lists are stored as bytes (0 or 1); std::vector<bool> cannot be addressed.
bool SerializeBoolList(ZQArchive& ar, std::vector<uint8_t>& list, std::string_view name);

// A list of object references. Null items read from a file are dropped.
// T must be complete where this is instantiated.
template <class T>
bool SerializeRefList(ZQArchive& ar, std::vector<T*>& list, std::string_view /*name*/)
{
    int32_t count = static_cast<int32_t>(list.size());
    if (!SerializeInt(ar, &count, "count"))
        return false;
    if (ar.IsStoring()) {
        // Long lists are written with the lookups of later items under way.
        for (size_t i = 0; i < list.size(); ++i) {
            ar.PrefetchListAhead(list, i);
            T* item = list[i];
            SerializePointer(ar, &item, "item");
        }
        return ar.IsOk();
    }
    list.clear();
    if (!ar.CheckCount(count, 5))  // a record takes at least five bytes
        return false;
    list.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count && ar.IsOk(); ++i) {
        T* item = nullptr;
        SerializeItemPointer(ar, &item, "item");
        if (item)
            list.push_back(item);
    }
    return ar.IsOk();
}

}  // namespace model
