// The support breakdowns: pane 25 shows one support set under a title,
// pane 26 the support for up to two further alliances side by side. Each
// kind of support is a labelled level with its band's meter cell.
#pragma once

#include <cstdint>
#include <string>

#include "InfoPaneSeams.h"
#include "ScreenPart.h"

class PoliticalOrg;
class SupportSet;
class gbuiBasicControl;

// The label of the set's support of `kind` on `scale` in the control's text
// and its band as the glyph offset; a null control or set does nothing.
void ShowSupportLevel(gbuiBasicControl* control, const SupportSet* set, int32_t kind, int32_t scale);

class SupportLevelsDisplay : public PopupPane, public SupportBreakdownDisplay {
public:
    static constexpr int32_t kPaneNumber = 25;
    static constexpr const char* kLayout = "SupportLevelsDisplay.uil";
    enum : int32_t {
        kWidthId = 306,
        kFrameId = 308,
        kTitleId = 309,
        kLegitimacyId = 311,
        kIdeologyId = 313,
        kMoneyId = 315,
        kCloseId = 316,
    };

    ~SupportLevelsDisplay() override;
    bool CreateLayout() override;
    void OnLayoutShown() override { Refresh(); }
    void Refresh();
    bool OnCommand(const gbuiEvent& event) override;
    int32_t EscapeControlId() const override { return kCloseId; }

    void SetHeading(const std::string& heading) override { title = heading; }
    void SetSupportSubject(SupportSet* support) override { supportSet = support; }
    SupportSet* GetSupportSubject() const override { return supportSet; }

    // Kept after closing; the opener replaces them before the next showing.
    SupportSet* supportSet = nullptr;
    std::string title;
};

class SupportLevelsDisplayOther : public PopupPane, public OtherSupportDisplay {
public:
    static constexpr int32_t kPaneNumber = 26;
    static constexpr const char* kLayout = "SupportLevelsDisplayOther.uil";
    enum : int32_t {
        kFrameId = 699,
        kFirstBlockId = 701,
        kSecondBlockId = 702,
        kFirstImageId = 704,
        kSecondImageId = 705,
        kFirstLegitimacyId = 707,
        kFirstIdeologyId = 709,
        kFirstMoneyId = 711,
        kCloseId = 712,
        kSecondLegitimacyId = 714,
        kSecondIdeologyId = 716,
        kSecondMoneyId = 718,
    };

    ~SupportLevelsDisplayOther() override;
    bool CreateLayout() override;
    void OnLayoutShown() override { Refresh(); }
    void Refresh();
    bool OnCommand(const gbuiEvent& event) override;
    int32_t EscapeControlId() const override { return kCloseId; }

    // A null support leaves the slot as it was.
    void SetOtherSupport(int slot, SupportSet* support, PoliticalOrg* alliance) override;

    // Forgotten when closed with the close button.
    SupportSet* firstSupport = nullptr;
    SupportSet* secondSupport = nullptr;
    PoliticalOrg* firstAlliance = nullptr;
    PoliticalOrg* secondAlliance = nullptr;

private:
    void ShowBlock(int32_t block, int32_t image, PoliticalOrg* alliance, const SupportSet* set, int32_t legitimacy,
                   int32_t ideology, int32_t money);
};
