// The alliances' member lists kept in step with the groups' allegiances.
#pragma once

class GameData;

namespace editor {

// Each group of the model's list stands in the member list of the alliance
// it owes allegiance to, once, and in no other; a group without allegiance
// stands in none (the membership tree lists it as unaligned). A list keeps
// the order it has; a group that joins goes last, in the model's group
// order. Entries for anything but the model's groups are left alone.
void SettleMemberGroups(GameData& g);

}  // namespace editor
