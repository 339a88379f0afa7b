// What the actor pages ask of the dialog that shows them, beyond the policy
// topic pages' questions: its working copies, its name list and its
// features text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/policies/PolicyTopicHelper.h"

class CFont;
class PoliticalOrg;
class CListBox;
class CWnd;

class IActorPageHost : public IPolicyTopicHost {
public:
    // Every copy of the dialog's working list, deleted ones and the
    // template included; null for a dialog without characters.
    virtual std::vector<std::unique_ptr<Character>>* CharacterCopies() { return nullptr; }
    // The list box of the dialog's names, for renaming in place.
    virtual CListBox* NameList() { return nullptr; }
    // The affiliated features of the selected character's group, again.
    virtual void RefreshFeaturesText() {}
    // True while the general public group is the selection.
    virtual bool GeneralPublicSelected() const { return false; }
    // Another alliance of the dialog whose small icon is the path, or null.
    virtual const PoliticalOrg* SymbolUser(const std::string&) const { return nullptr; }
    // The dialog's leader box.
    virtual void SetLeaderText(const std::string&) {}
};

// A weight-700 copy of the window's font, made once into `font`.
CFont* BoldFontOf(CWnd* window, CFont& font);
