// Turns a typed name into one no entry of a list box has, by numbered
// suffixes (UniqueName.cpp).
#pragma once

#include <string>

#include "platform/mfc/MfcControls.h"

// While an entry equals the name (case-sensitive): a number after the last
// "_" goes up by one ("Unit_5b" becomes "Unit_6"), else "_2" is appended;
// the edit then shows the name, with the guard set only while it is
// written. Passes repeat until one changes nothing. A number of more than
// 18 digits counts as none.
void MakeNameUniqueInListBox(bool& guard, std::string& name, CListBox* list, CEdit* edit);

// The next name after a clash, by the rule above: "Name" -> "Name_2",
// "Name_9" -> "Name_10", "Old_Town" -> "Old_Town_2".
std::string NextNumberedName(const std::string& name);

// A typed name committed (its box left, OK, Add): made unique among the
// list's entries other than the item's own (`self`, -1 for none) by the rule
// above. When it changed, the box shows the name kept, the caret at its
// end (the guard set while it is written), and a note beside the box says
// why; `kind` names what is named ("alliance"). Returns the name kept.
std::string CommitUniqueName(bool& guard, const std::string& name, const CListBox& list, int self, CEdit& edit,
                             const char* kind);

// The note's text for a typed name kept as another.
std::string TakenNameNote(const std::string& typed, const std::string& kept, const char* kind);

// A typed name kept as another: the box shows the name kept, the caret at
// its end (the guard set while it is written), and the note says why.
void ShowCommittedName(bool& guard, const std::string& typed, const std::string& kept, CEdit& edit, const char* kind);

// The item of a page's record in the dialog's list: the selection when it
// shows the name, else the first item that does; -1 when none.
int ItemOfName(const CListBox& list, const std::string& name);

// The list's item `at` shows `name`, its data and selection kept.
void RenameListItem(CListBox& list, int at, const std::string& name);

// A page's record named in the dialog's list, committed: made unique as
// CommitUniqueName does, its list item renamed too, and `name` becomes the
// name kept. Nothing is done with no list on screen or a name of blanks.
// True when the name changed.
bool CommitNameInList(bool& guard, std::string& name, CListBox* list, CEdit& edit, const char* kind);
