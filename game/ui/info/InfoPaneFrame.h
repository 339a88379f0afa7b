// What the information panes on one model object (character 7, group 8,
// alliance 9, map feature 10, neighbourhood 12, city 13) share: the frame
// centred at the top, the title, back and forward through the host's
// subject history, close, making the subject the target of the tactic being
// set up, and the subject's notes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ControlStates.h"
#include "PaneHost.h"
#include "ScreenPart.h"

class GameData;
class SupportSet;
class Tactic;
class ZQSerializeBase;
class gbuiBasicControl;

// The control's text width with its inset and a margin, in the control's
// own units (screen fractions for a scaled control whose text is drawn in
// pixels).
float InfoTextWidth(const gbuiBasicControl& control);
// The control as wide as its text.
void FitWidthToText(gbuiBasicControl* control);
// The label of `value` on word scale `scale` as the control's text, the
// control as wide as the text but at least kMinGaugeWidth, and the band's
// meter cell.
void SetLabelledGauge(gbuiBasicControl* control, int32_t scale, int32_t value);
constexpr float kMinGaugeWidth = 0.09375f;
// The meter cell alone.
void SetPlainGauge(gbuiBasicControl* control, int32_t value);
// Opens the information pane of a name chosen in a list at the pointer
// (x, y). The second click of a double click lands on the pane just opened,
// whose list may have a row under it: a choice at the same spot within the
// double-click time of one that opened a subject is taken for that click
// and opens nothing (false).
bool OpenListChoice(const std::string& name, float x, float y);
// Pixels the pointer may move between the two clicks of a double click.
constexpr float kDoubleClickSlop = 4.0f;

class InfoPaneFrame : public PopupPane, public SubjectPane {
public:
    // The frame's controls in one pane's layout.
    struct Roles {
        int32_t frame, title, back, forward, close, target, notes;
    };
    // Why the arrows are greyed.
    static constexpr const char* kNothingBack = "There is no earlier page to go back to.";
    static constexpr const char* kNothingForward = "There is no later page to go forward to.";
    // Why Other Alliances is greyed with two organisations.
    static constexpr const char* kNoOtherAlliances = "There are no other alliances in this game.";
    // Its slot in the tactic under construction and the prototype's flag.
    enum class TargetSlot { Character, Group, Alliance, Building, Neighborhood, City, Region };

    InfoPaneFrame(int32_t paneNumber, const char* layout, const Roles& roles, TargetSlot slot, int32_t notesKind);
    ~InfoPaneFrame() override;

    bool CreateLayout() override;
    void OnLayoutShown() override { Refresh(); }
    // Rereads everything from the model; nothing without a subject or game.
    void Refresh();
    bool OnCommand(const gbuiEvent& event) override;
    int32_t EscapeControlId() const override { return m_roles.close; }
    void Update() override { PopupPane::Update(); }

    void SetSubject(const PaneSubject& subject) override;

    int32_t GetPaneNumber() const { return m_paneNumber; }
    const Roles& GetRoles() const { return m_roles; }
    // The subject as the model object, null when none.
    virtual ZQSerializeBase* SubjectObject() const = 0;
    // The same object as its own type, for the tactic's slot and the notes.
    virtual void* SubjectPointer() const = 0;

protected:
    virtual void SetSubjectObject(void* object) = 0;
    virtual std::string SubjectName() const = 0;
    virtual std::string SubjectDescription() const = 0;
    virtual std::string TargetTooltip() const = 0;
    // After the layout is loaded and the frame placed.
    virtual void CreateOwn() {}
    // The pane's own controls, between the notes and the target.
    virtual void RefreshOwn(GameData&) {}
    // The pane's own clicks; true when the event was one of them.
    virtual bool OnOwnCommand(const gbuiEvent&) { return false; }
    // False disables the target button whatever the tactic says.
    virtual bool SubjectCanBeTargeted() const { return true; }
    // Why the subject is no target for the tactic under construction, ""
    // when it is one: the greyed target button says it as its tooltip.
    std::string TargetOffReason(GameData& game) const;
    // Why the subject is never a target, while SubjectCanBeTargeted is false.
    virtual std::string UntargetableReason() const { return "This cannot be the target of a Tactic."; }

    void SetText(int32_t id, const std::string& text);
    gbuiBasicControl* ControlById(int32_t id) { return m_layout.GetControlById(id); }
    static PaneHostScreen* Host();
    static void PlayClick();
    // Pane 25 on the subject's set for the regime or the movement (a subject
    // without one leaves the display's set as it was), shown either way.
    static void OpenSupportBreakdown(const std::vector<SupportSet*>& sets, bool regime);
    // Pane 26 on the subject's sets for the third and fourth alliances.
    static void OpenOtherSupport(const std::vector<SupportSet*>& sets);
    // Pane 24 on a subject's policy levels and key bits, over the game's
    // included flags and categories.
    static void OpenPolicies(const std::string& title, const std::string& subtitle,
                             const std::vector<int32_t>& levels, const std::vector<uint8_t>& keys);
    // Pane 14 with the subject's cultural labels: 11..16 ethnicity, 5..10
    // religion, 2..4 age group, 0..1 gender (when `gender` is set); a later
    // label wins.
    struct CulturalLines {
        std::string ethnicity, religion, age, gender;
    };
    static void OpenCulturalAttributes(const std::vector<int32_t>& labels, CulturalLines lines, bool gender);
    // The single-number name controls open the subject they name.
    void OpenNamed(const gbuiEvent& event);
    // A list of names: a click or a choice (event 25) opens the chosen entry;
    // true when the event was the list's.
    bool OpenListed(const gbuiEvent& event, int32_t listId);
    // The list raises clicks and choices (1 and 25).
    void EnableListEvents(int32_t listId);
    // Empties the list and fills it with the names in order.
    void FillNameList(int32_t listId, const std::vector<std::string>& names);

private:
    void RefreshFrame(GameData& game);
    void MakeTarget(GameData& game);

    int32_t m_paneNumber;
    const char* m_layoutFile;
    Roles m_roles;
    TargetSlot m_slot;
    int32_t m_notesKind;
};

// A frame pane on one kind of subject.
template <class Subject>
class InfoPaneOn : public InfoPaneFrame {
public:
    using InfoPaneFrame::InfoPaneFrame;
    ZQSerializeBase* SubjectObject() const override { return subject; }
    void* SubjectPointer() const override { return subject; }

    // Borrowed from the game; set by the pane host before showing.
    Subject* subject = nullptr;

protected:
    void SetSubjectObject(void* object) override { subject = static_cast<Subject*>(object); }
    std::string SubjectName() const override { return subject ? subject->Name : std::string(); }
    std::string SubjectDescription() const override { return subject ? subject->Description : std::string(); }
};
