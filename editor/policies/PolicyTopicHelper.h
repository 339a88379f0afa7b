// The work every policy topic page shares: storing a value when a trackbar
// is released, key policies within the limit of eight, the visited topics
// of the selected actor, and the " (Active)" mark of a fixed row.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "editor/shell/PolicyTable.h"
#include "platform/mfc/MfcControls.h"

class CScaleGauge;
class Character;
class GameData;
class Group;

// The actor dialog a topic page edits for. The status quo has none.
class IPolicyTopicHost {
public:
    virtual ~IPolicyTopicHost() = default;
    // The selected actor's index in its dialog, or -1.
    virtual int SelectedIndex() const = 0;
    // True while the dialog moves to the page it was opened for.
    virtual bool PendingFirstPage() const = 0;
    virtual Group* CurrentGroup() const { return nullptr; }
    virtual Character* CurrentCharacter() const { return nullptr; }
    virtual GameData* Model() const { return nullptr; }
    virtual void SetAllegianceText(const std::string& text) = 0;
    virtual void MarkSelectedAllianceEdited() {}
};

class CPolicyTopicHelper {
public:
    enum HostKind { kNoHost = 0, kAllianceHost = 1, kGroupHost = 2, kCharacterHost = 3 };
    static constexpr int kMaxKeyPolicies = 8;

    explicit CPolicyTopicHelper(CWnd* page);

    // Stores 10 - position of the row's trackbar as the policy's value.
    void OnPreferenceSlider(CSliderCtrl* sliders, int row, int policy);
    // Sets or clears the policy's key flag from the row's box; a ninth key
    // is refused with a message and the box cleared.
    void OnKeyPolicyCheck(CButton* keys, int row, int policy);
    void MarkTopicVisited(int topic);
    // The " (Active)" mark of a fixed row, and the row disabled where its
    // policy is inactive and may not be edited. Never enables anything.
    void UpdatePolicyRow(CSliderCtrl* sliders, CScaleGauge* gauges, CButton* keys, CStatic* labels, int row,
                         int policy);
    void RefreshAllegiance();
    void FreeRows();

    // True when the value list has an entry for the policy.
    bool HasValue(int policy) const;

    CWnd* m_pPage = nullptr;
    PolicyTable* m_pTable = nullptr;
    std::vector<int>* m_pValues = nullptr;
    std::vector<uint8_t>* m_pKeyBits = nullptr;
    bool* m_pModified = nullptr;
    bool* m_pChanged = nullptr;
    std::set<int32_t>* m_pVisited = nullptr;
    std::vector<int> m_customSlots;
    int m_hostKind = kNoHost;
    IPolicyTopicHost* m_pHost = nullptr;

private:
    void NoteChange();
};
