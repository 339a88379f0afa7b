// The worklist's texts, put together from the string table.
#include <string>

#include "Worklist.h"
#include "platform/mfc/MfcResources.h"

namespace editor {

namespace {

// Joins names with pieces of the string table into worklist texts, and takes a custom policy text
// apart again. An id without a string gives an empty piece. CustomPolicyText writes the policy,
// the joining piece, the actor and the kind's ending, and ParseCustomPolicyText expects exactly
// that order, so the two must change together.
std::string WlStr(UINT id)
{
    const char* text = mfc::FindString(id);
    return text ? text : "";
}


// Kinds other than 6 and 7 take the last id, which is how kind 8 gets its suffix.
UINT WlSuffixId(int32_t kind) { return kind == 6 ? 3015 : kind == 7 ? 3016 : 3017; }

UINT WlPrefixId(int32_t kind)
{
    switch (kind) {
    case 9:
    case 10:
        return 3086;
    case 11:
    case 12:
        return 3087;
    case 13:
        return 3088;
    case 14:
        return 3089;
    case 15:
    case 16:
        return 3090;
    case 17:
        return 3091;
    case 18:
        return 3092;
    case 19:
        return 3097;
    default:
        return 3101;
    }
}

}  // namespace

std::string RegionDemographicsText(const std::string& region) { return WlStr(3000) + region + WlStr(3001); }

std::string NeighbourhoodDemographicsText(const std::string& neighbourhood, const std::string& city)
{
    return WlStr(3000) + neighbourhood + WlStr(3060) + city + WlStr(3001);
}

std::string CityLayoutText(const std::string& city) { return WlStr(3003) + city + WlStr(3004); }

std::string MapFeatureValuesText(const std::string& feature) { return WlStr(3002) + feature + WlStr(3032); }

std::string CityFeatureValuesText(const std::string& feature, const std::string& city)
{
    return WlStr(3002) + feature + WlStr(3060) + city + WlStr(3032);
}

std::string GeneralPublicText() { return WlStr(3009); }

std::string CustomPolicyText(int32_t kind, const std::string& policy, const std::string& actor)
{
    return policy + WlStr(3014) + actor + WlStr(WlSuffixId(kind)) + WlStr(3018);
}

std::string PrefixedText(int32_t kind, const std::string& name) { return WlStr(WlPrefixId(kind)) + name; }

std::string CityPrefixedText(int32_t kind, const std::string& feature, const std::string& city)
{
    return WlStr(WlPrefixId(kind)) + feature + WlStr(3060) + city;
}

std::string LeaderText(const std::string& alliance, const std::string& leader)
{
    return alliance + WlStr(3098) + leader + WlStr(3099);
}

bool ParseCustomPolicyText(int32_t kind, const std::string& text, std::string& policy, std::string& actor)
{
    return ParseCustomPolicyText(CurrentCustomPolicyTextPieces(), kind, text, policy, actor);
}

// Looks the pieces up once, so a caller with many texts can parse them all without going back to
// the string table.
CustomPolicyTextPieces CurrentCustomPolicyTextPieces()
{
    CustomPolicyTextPieces pieces;
    pieces.added = WlStr(3014);
    // The kind's suffix and the closing piece are joined here, so the parser compares one ending
    // per text.
    for (int32_t kind = 6; kind <= 8; ++kind)
        pieces.ending[kind - 6] = WlStr(WlSuffixId(kind)) + WlStr(3018);
    return pieces;
}

bool ParseCustomPolicyText(const CustomPolicyTextPieces& pieces, int32_t kind, const std::string& text,
                           std::string& policy, std::string& actor)
{
    if (kind < 6 || kind > 8)
        return false;
    const std::string& added = pieces.added;
    const std::string& suffix = pieces.ending[kind - 6];
    // The first occurrence of the joining piece splits the text; everything before it is the
    // policy.
    const size_t at = text.find(added);
    if (at == std::string::npos || text.size() < suffix.size() ||
        text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const size_t actorStart = at + added.size();
    const size_t actorEnd = text.size() - suffix.size();
    // The joining piece and the ending may overlap in a short text. With an actor start of 8 and
    // an end of 6, the unsigned length below would wrap. Equal positions pass and give an empty
    // actor.
    if (actorEnd < actorStart)
        return false;
    // The outputs are written only after every check, so a failed parse leaves them as they were.
    policy.assign(text, 0, at);
    actor.assign(text, actorStart, actorEnd - actorStart);
    return true;
}

}  // namespace editor
