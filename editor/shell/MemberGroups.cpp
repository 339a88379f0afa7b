// The alliances' member lists kept in step with the groups' allegiances:
// the game plays an alliance with the groups of its list, and the editor's
// membership tree offers a group only under its alliance's list or, without
// allegiance, under "Unaligned Groups".
#include "editor/shell/MemberGroups.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "game/model/GameData.h"
#include "game/model/Group.h"
#include "game/model/PoliticalOrg.h"

namespace editor {

void SettleMemberGroups(GameData& g)
{
    const std::unordered_set<const Group*> groups(g.Groups.begin(), g.Groups.end());
    for (PoliticalOrg* a : g.PoliticalOrgs) {
        if (!a)
            continue;
        std::vector<Group*> kept;
        auto listed = [&](const Group* grp) { return std::find(kept.begin(), kept.end(), grp) != kept.end(); };
        for (Group* grp : a->MemberGroups) {
            const bool ours = grp && groups.count(grp);
            if ((ours && grp->Allegiance != a) || (grp && listed(grp)))
                continue;
            kept.push_back(grp);
        }
        for (Group* grp : g.Groups)
            if (grp && grp->Allegiance == a && !listed(grp))
                kept.push_back(grp);
        if (kept != a->MemberGroups)
            a->MemberGroups = std::move(kept);
    }
}

}  // namespace editor
