// Policy agreement shared by characters and groups. Internal to the model's
// sources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "GameData.h"
#include "ModelServices.h"
#include "ModelTypes.h"
#include "PoliticalOrg.h"
#include "SupportSet.h"

namespace model {

// Whether the game plays the policy; out of range counts as not.
inline bool IsIncluded(const GameData* game, int32_t policy)
{
    if (!game || policy < 0 || static_cast<size_t>(policy) >= game->PolicyIncluded.size())
        return false;
    return game->PolicyIncluded[static_cast<size_t>(policy)] != 0;
}

// Sets the ideology support of each of the holder's support sets from how well
// its policies agree with the alliance's (key policies weigh three times).
// Holder is a Character or a Group.
template <class Holder>
void UpdatePolicySupportOf(Holder& holder)
{
    GameData* game = holder.my_GameData;
    if (!game)
        return;
    int64_t weight = 0;
    for (int32_t i = 0; i < kNumPolicies; ++i) {
        if (IsIncluded(game, i))
            weight += holder.IsPolicyKey(i) ? 3 : 1;
    }
    // Nothing included, nothing to agree on.
    if (weight == 0)
        return;

    // The status quo stands for the government's policies; without one its
    // policies read as the middle level.
    std::vector<int32_t> statusQuo(kNumPolicies);
    for (int32_t i = 0; i < kNumPolicies; ++i)
        statusQuo[static_cast<size_t>(i)] = game->GetStatusQuoPolicy(i);

    // Index walk: the list does not grow here, but each set is looked at afresh.
    for (size_t k = 0; k < holder.SupportSets.size(); ++k) {
        SupportSet* set = holder.SupportSets[k];
        if (!set)
            continue;
        const PoliticalOrg* alliance = game->FindPoliticalOrg(set->Alliance);
        if (!alliance)
            continue;
        const std::vector<int32_t>& v = alliance->IsGovernment ? statusQuo : alliance->PolicyPreferences;
        const int64_t score = static_cast<int64_t>(holder.CountPolicyAgreements(v)) +
                              2 * static_cast<int64_t>(holder.CountKeyPolicyAgreements(v));
        float x = static_cast<float>(score * 10 / weight) + 0.5f;
        if (x > 10.0f)
            x = 10.0f;
        if (IsEditorFlavour()) {
            // The editor derives the ideology support from the preferences,
            // a whole level as the scenario's table import settles it: the
            // half only rounds the day's step above.
            set->SetSupport(kSupportIdeology, x);
            set->SnapToTarget(kSupportIdeology);
            continue;
        }
        const int32_t diff = TruncToInt(x - set->GetSupport(kSupportIdeology));
        if (diff != 0)
            holder.IncSupportLevel(set->Alliance, kSupportIdeology, diff, false);
    }
}

}  // namespace model
