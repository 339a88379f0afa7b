/*
 * Resolves name clashes in a list box by counting up a numeric suffix until no other entry
 * matches. CommitNameInList finds the record's own item, has CommitUniqueName pick a free name and
 * tell the user through ShowCommittedName, then renames the item to match. MakeNameUniqueInListBox
 * is the quieter route: it rewrites the edit at each clash and shows no note.
 */
#include "editor/controls/UniqueName.h"

#include <cctype>
#include <cstdint>
#include <string>

std::string NextNumberedName(const std::string& name)
{
    size_t underscore = name.rfind('_');
    if (underscore == std::string::npos)
        return name + "_2";
    size_t digits = 0;
    while (underscore + 1 + digits < name.size() && std::isdigit(static_cast<unsigned char>(name[underscore + 1 + digits])))
        ++digits;
    // Up to 18 digits fit a 64-bit number with room for one more.
    uint64_t n = 0;
    if (digits > 0 && digits <= 18)
        for (size_t i = 0; i < digits; ++i)
            n = n * 10 + uint64_t(name[underscore + 1 + i] - '0');
    // No usable number, or a zero, gets a fresh suffix: "Name_0" becomes "Name_0_2". Leading zeros
    // are lost otherwise: "Name_007" becomes "Name_8".
    if (n == 0)
        return name + "_2";
    return name.substr(0, underscore + 1) + std::to_string(n + 1);
}

void MakeNameUniqueInListBox(bool& guard, std::string& name, CListBox* list, CEdit* edit)
{
    std::string copy = name;
    if (list) {
        bool changed = true;
        // A new name can equal an entry already passed. With entries "A_2", "A" and the name "A",
        // the first pass ends at "A_2", the second at "A_3", and the third changes nothing.
        while (changed) {
            changed = false;
            // The count is read again after each entry: the edit's change
            // handler may change the list.
            for (int i = 0; i < list->GetCount(); ++i) {
                std::string entry;
                list->GetText(i, entry);
                if (entry != copy)
                    continue;
                copy = NextNumberedName(copy);
                guard = true;
                if (edit)
                    edit->SetWindowText(copy);
                guard = false;
                changed = true;
            }
        }
    }
    name = copy;
}

std::string CommitUniqueName(bool& guard, const std::string& name, const CListBox& list, int self, CEdit& edit,
                             const char* kind)
{
    std::string copy = name;
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i < list.GetCount(); ++i) {
            // The item's own entry may already show the typed name and would otherwise count as a
            // clash with itself.
            if (i == self)
                continue;
            std::string entry;
            list.GetText(i, entry);
            if (entry == copy) {
                copy = NextNumberedName(copy);
                changed = true;
            }
        }
    }
    if (copy != name)
        ShowCommittedName(guard, name, copy, edit, kind);
    return copy;
}

void ShowCommittedName(bool& guard, const std::string& typed, const std::string& kept, CEdit& edit, const char* kind)
{
    guard = true;
    edit.SetWindowText(kept);
    edit.SetSel(int(kept.size()), int(kept.size()));
    guard = false;
    edit.ShowBalloonTip("Name Taken", TakenNameNote(typed, kept, kind).c_str(), TTI_INFO);
}

std::string TakenNameNote(const std::string& typed, const std::string& kept, const char* kind)
{
    return "Another " + std::string(kind) + " is named \"" + typed + "\": this one is named \"" + kept + "\".";
}

int ItemOfName(const CListBox& list, const std::string& name)
{
    std::string text;
    const int selected = list.GetCurSel();
    // Two items can show the same name while a clash is being resolved, so the selected one is
    // preferred over the first match.
    if (selected >= 0) {
        list.GetText(selected, text);
        if (text == name)
            return selected;
    }
    for (int i = 0; i < list.GetCount(); ++i) {
        list.GetText(i, text);
        if (text == name)
            return i;
    }
    return -1;
}

void RenameListItem(CListBox& list, int at, const std::string& name)
{
    if (at < 0)
        return;
    // Selection and data are read first because deleting the item discards both. InsertString does
    // not sort, so the item keeps its place.
    const bool selected = list.GetCurSel() == at;
    const DWORD_PTR data = list.GetItemData(at);
    list.DeleteString(UINT(at));
    const int put = list.InsertString(at, name.c_str());
    list.SetItemData(put, data);
    if (selected)
        list.SetCurSel(put);
}

bool CommitNameInList(bool& guard, std::string& name, CListBox* list, CEdit& edit, const char* kind)
{
    // A name of blanks is refused where the record is kept, not here.
    if (!list || !list->GetSafeHwnd() || name.find_first_not_of(" \t\r\n") == std::string::npos)
        return false;
    // The record's item is found by the typed name, so the list must already show it. When no item
    // does, nothing can clash either, and the function returns false before the rename.
    const int self = ItemOfName(*list, name);
    const std::string kept = CommitUniqueName(guard, name, *list, self, edit, kind);
    if (kept == name)
        return false;
    RenameListItem(*list, self, kept);
    name = kept;
    return true;
}
