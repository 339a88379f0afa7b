// The six demographics pages: where the subject stands (52), its description
// (53), its attribute levels (54), its loyalties (55), how its culture
// regards everyone (56) and its policies (57). Each fills itself from the
// subject copied from the chooser when it is shown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SE1B_DemographicsPage.h"

class CharacterPortrait;
class gbuiScrollableTreeControl;

// --- Where the subject stands (SE1B_Demographics_Geographic.cpp)
class SE1B_Demographics_Geographic : public SE1B_DemographicsPage {
public:
    static constexpr int32_t kPaneNumber = 52;
    void ShowPage() override;
    void Fill();
    bool OnCommand(const gbuiEvent& event) override;
};

// --- Attribute levels (SE1B_Demographics_Societal.cpp)
class SE1B_Demographics_Societal : public SE1B_DemographicsPage {
public:
    static constexpr int32_t kPaneNumber = 54;
    void ShowPage() override;
    void Fill();
    bool OnCommand(const gbuiEvent& event) override;
};

// --- The description (SE1B_Demographics_General.cpp)
class SE1B_Demographics_General : public SE1B_DemographicsPage {
public:
    static constexpr int32_t kPaneNumber = 53;
    static constexpr const char* kLayout = "SE1B_Demographics_General.uil";
    enum : int32_t {
        kPanelId = 271,
        kListId = 272,
        kNameId = 302,
        kPictureId = 303,
        kSummaryId = 304,
        kNotesFrameId = 306,
        kPillarId = 353,
        kNotesId = 360,
    };
    // Rows of the resources.
    enum : int32_t { kManpowerRowStyle = 308, kMoneyRowStyle = 311 };
    static constexpr float kPortraitX = 0.55f;
    static constexpr float kPortraitY = 0.1566667f;

    SE1B_Demographics_General();
    // Detaches and deletes the portrait.
    ~SE1B_Demographics_General() override;
    bool CreateLayout() override;
    void ShowPage() override;
    void ClearDescription();
    void BuildDescription();
    bool OnCommand(const gbuiEvent& event) override;

    // The notes box's text, or null (kinds 7 and 10 write the general
    // public's).
    std::string* SubjectDescription();

    std::unique_ptr<CharacterPortrait> portrait;

private:
    void DescribeCharacter();
    void DescribeGroup();
    void DescribeAlliance();
    void DescribeBuilding();
    void DescribePlace();
    void DescribeNation();
    void DescribeCity();
    // "Ethnicity: " .. "Misc: " of a group or a place.
    void AddCulturalRows(const std::vector<int32_t>& labels);
    void SetSubjectPicture(void* texture);
};

// --- Loyalties (SE1B_Demographics_Policies.cpp)
class SE1B_Demographics_Loyalty : public SE1B_DemographicsPage {
public:
    static constexpr int32_t kPaneNumber = 55;
    void ShowPage() override;
    void Fill();
    bool OnCommand(const gbuiEvent& event) override;
};

// --- Cultural attitudes (SE1B_Demographics_Cultural_Attitudes.cpp)
class SE1B_Demographics_Cultural_Attitudes : public SE1B_DemographicsPage {
public:
    static constexpr int32_t kPaneNumber = 56;
    static constexpr const char* kLayout = "SE1B_Demographics_Cultural_Attitudes.uil";
    enum : int32_t { kPanelId = 313, kTreeHolderId = 314, kTitleId = 315, kLegendId = 317, kTreeId = 4242 };
    // The tree, its entries, its branches and its scroll parts, from this
    // layout; the open button's style is borrowed from the target selector.
    enum : int32_t { kTreeStyle = 218, kEntryStyle = 359, kBranchStyle = 73, kBarStyle = 41, kUpStyle = 42, kDownStyle = 43 };
    enum : int32_t { kBorrowedOpenStyle = 60 };

    // Hides the tooltip and takes the borrowed style off the tree.
    ~SE1B_Demographics_Cultural_Attitudes() override;
    bool CreateLayout() override;
    void ShowPage() override;
    void Fill();
    bool OnCommand(const gbuiEvent& event) override;

    // The legend's level of an attitude sum (-2 .. 2).
    static int32_t AttitudeLevel(int32_t sum);
    gbuiScrollableTreeControl* GetTree() const { return m_tree; }

private:
    gbuiScrollableTreeControl* m_tree = nullptr;  // the layout owns it
};

// --- Policies (SE1B_Demographics_Policies.cpp)
class SE1B_Demographics_Policies : public SE1B_DemographicsPage {
public:
    static constexpr int32_t kPaneNumber = 57;
    void ShowPage() override;
    void Fill();
    bool OnCommand(const gbuiEvent& event) override;
};
