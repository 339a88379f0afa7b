// What the actor pages ask of the dialog that shows them, beyond the policy
// topic pages' questions: its working copies, its name list and its
// features text.
#pragma once

#include <memory>
#include <vector>

#include "editor/policies/PolicyTopicHelper.h"

class CFont;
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
};

// A weight-700 copy of the window's font, made once into `font`.
CFont* BoldFontOf(CWnd* window, CFont& font);
