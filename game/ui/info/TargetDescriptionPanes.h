// The target description panes (19 to 22): while the player picks a tactic's
// target in the target selector (pane 18), one of them describes the
// highlighted building or map feature, character, group or alliance inside
// the selector's control 426.
//
// The selector sets `subject` and shows or hides the pane; every showing
// reads the model again. The panes only read the model; names open the
// information panes through the pane host.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ScreenPart.h"

class Building;
class Character;
class CharacterPortrait;
class Group;
class PoliticalOrg;

// What the four panes share: the layout with its root control, placed at
// the same spot, attached under the selector's area while shown.
class TargetDescriptionPane : public GamePane {
public:
    static constexpr int32_t kSelectorPane = 18;
    static constexpr int32_t kSelectorAreaId = 426;
    static constexpr float kRootX = 0.4375f;
    static constexpr float kRootY = 0.0916667f;

    // The pane's root leaves the selector first.
    ~TargetDescriptionPane() override;

    bool CreateLayout() override;
    // Attached under the selector's area (when both exist), then filled
    // (when there is a subject and a game).
    void OnLayoutShown() override;
    void OnLayoutHiding() override;
    // Handled for every event.
    bool OnCommand(const gbuiEvent& event) override;

    gbuiBasicControl* GetRoot() const { return m_root; }

    // "Category: ..." of a character's or a group's category code.
    static std::string CategoryText(int32_t code, bool group, bool stateOwned);
    // A meter's glyph offset: (0, 16 x the value's band).
    static void SetMeter(gbuiBasicControl* meter, int32_t value);

protected:
    TargetDescriptionPane(const char* layout, int32_t rootId) : m_layoutFile(layout), m_rootId(rootId) {}
    virtual bool HasSubject() const = 0;
    virtual void Fill() = 0;
    // After the root is placed and shown.
    virtual void OnLayoutCreated() {}
    // Code 1 from a control of the pane (the click sound played).
    virtual void OnActivated(const gbuiEvent& event);
    // Code 25; only the alliance and building panes answer it.
    virtual void OnSelectionChanged(const gbuiEvent&) {}
    // Code 3.
    virtual void OnClicked(const gbuiEvent&) {}

    // Sets a text with the panes' line spacing of -5 first.
    void SetSpacedText(int32_t id, const std::string& text);
    void SetText(int32_t id, const std::string& text);
    // The text cut at a word to the control's width, whole in its tooltip.
    static void SetFittedText(gbuiBasicControl& control, const std::string& text);
    static void PlayClick();
    static void ShowSubjectByName(const std::string& name);
    // The selected entry of a list control, empty when none.
    static std::string SelectedEntryOf(gbuiBasicControl* list);

    const char* m_layoutFile;
    int32_t m_rootId;
    gbuiBasicControl* m_root = nullptr;  // the layout owns it
};

class TargetBuildingDescriptionLayout : public TargetDescriptionPane {
public:
    static constexpr int32_t kPaneNumber = 19;
    static constexpr const char* kLayout = "TargetBuildingDescriptionLayout.uil";
    enum : int32_t { kRootId = 442, kNameId = 443, kLocationId = 444, kEconomyId = 445, kGroupsId = 447 };
    TargetBuildingDescriptionLayout() : TargetDescriptionPane(kLayout, kRootId) {}

    // A building or a national map feature.
    Building* subject = nullptr;

protected:
    bool HasSubject() const override { return subject != nullptr; }
    void Fill() override;
    void OnLayoutCreated() override;
    void OnActivated(const gbuiEvent& event) override;
    void OnSelectionChanged(const gbuiEvent& event) override;
};

class TargetCharacterDescriptionLayout : public TargetDescriptionPane {
public:
    static constexpr int32_t kPaneNumber = 20;
    static constexpr const char* kLayout = "TargetCharacterDescriptionLayout.uil";
    enum : int32_t {
        kRootId = 450,
        kTitleId = 451,
        kCategoryId = 452,
        kAllianceId = 455,
        kGroupId = 457,
        kPlaceId = 459,
        kEnthusiasmId = 460,
        kFearId = 461,
        kNameId = 462,
    };
    TargetCharacterDescriptionLayout();
    ~TargetCharacterDescriptionLayout() override;

    Character* subject = nullptr;
    CharacterPortrait* GetPortrait() const { return m_portrait.get(); }

protected:
    bool HasSubject() const override { return subject != nullptr; }
    void Fill() override;
    void OnLayoutCreated() override;

private:
    std::unique_ptr<CharacterPortrait> m_portrait;
};

class TargetGroupDescriptionLayout : public TargetDescriptionPane {
public:
    static constexpr int32_t kPaneNumber = 21;
    static constexpr const char* kLayout = "TargetGroupDescriptionLayout.uil";
    enum : int32_t {
        kRootId = 465,
        kNameId = 466,
        kCategoryId = 467,
        kLeaderId = 469,
        kBuildingId = 471,
        kRegimeSupportId = 472,
        kMovementSupportId = 473,
        kEnthusiasmId = 474,
        kFearId = 475,
        kOtherAlliancesId = 723,
    };
    TargetGroupDescriptionLayout() : TargetDescriptionPane(kLayout, kRootId) {}

    Group* subject = nullptr;

protected:
    bool HasSubject() const override { return subject != nullptr; }
    void Fill() override;
    void OnActivated(const gbuiEvent& event) override;
    void OnClicked(const gbuiEvent& event) override;

private:
    void ShowOtherAlliances();
};

class TargetAllianceDescriptionLayout : public TargetDescriptionPane {
public:
    static constexpr int32_t kPaneNumber = 22;
    static constexpr const char* kLayout = "TargetAllianceDescriptionLayout.uil";
    enum : int32_t { kRootId = 479, kTypeId = 480, kNameId = 478, kLeaderId = 482, kMembersId = 484 };
    TargetAllianceDescriptionLayout() : TargetDescriptionPane(kLayout, kRootId) {}

    PoliticalOrg* subject = nullptr;

protected:
    bool HasSubject() const override { return subject != nullptr; }
    void Fill() override;
    void OnLayoutCreated() override;
    void OnSelectionChanged(const gbuiEvent& event) override;
};
