/*
 * Lists the hall-of-fame records and lays out a record's outcome as coloured lines of text.
 * CreateLayout fills the list and the captions, and OnCommand opens a record's details or goes
 * back to the main menu. BuildLines stacks the lines from the top down, placing each one by the
 * measured height of the line before it.
 */
#include "HallOfFameScreen.h"

#include <string>

#include "AssetFolderTable.h"
#include "EvaluationScreen.h"
#include "GameDataFile.h"
#include "GameServices.h"
#include "MainMenuScreen.h"
#include "Phase.h"
#include "TextFit.h"
#include "gbuiBasicControl.h"

namespace {

constexpr int32_t kFameClickSound = 3;
const NiColorA kFameDarkBlue(0.0f, 0.0f, 0.8f, 1.0f);
const NiColorA kFameGreen(0.0f, 0.6f, 0.0f, 1.0f);
const NiColorA kFameRed(1.0f, 0.0f, 0.0f, 1.0f);

}  // namespace

bool HallOfFamePane::CreateLayout()
{
    // The record list never loads: no double-click or press events, and
    // every record may be chosen first.
    if (!CreateList({kAssetHallOfFame, kPattern, nullptr, false, kContentFactor}))
        return false;
    if (m_pkLoad)
        m_pkLoad->Hide(true);
    if (gbuiBasicControl* caption = m_layout.GetControlById(kCaptionId))
        caption->SetText("Review Results");
    if (gbuiBasicControl* caption = m_layout.GetControlById(kSubCaptionId))
        caption->SetText("Scenario Evaluation");
    // An empty hall says so where a record's title would stand.
    if (m_entries.empty()) {
        if (gbuiBasicControl* title = m_layout.GetControlById(kTitleId))
            title->SetText(kNoEntries);
    }
    return true;
}

float HallOfFamePane::BuildLines(gbuiBasicControl& panel, const GameDataHeader& header)
{
    BasicControlStyle* style = m_layout.FindStyleById(kLineStyle);
    const float wrap = LineWrap(panel);
    // Every line takes the next id: a record with two selected conditions makes 1 + 2 * 3 = 7
    // lines, up to kFirstLineId + 6.
    int32_t id = kFirstLineId;
    auto line = [&](float y, const std::string& text, const NiColorA* colour) {
        gbuiStatic* made = AddPanelLine(m_lines, panel, style, id++, y, wrap, text.c_str());
        if (colour)
            made->SetTextColor(*colour);
        // Measured once the text is wrapped. The control is made slightly taller than its text,
        // but the bare text height is returned, so the extra does not push the next line down.
        const float h = PanelTextHeight(*made);
        made->SetHeight(h + 0.008333334f);
        AttachPanelLine(*made, panel, &m_layout.GetEventQueue());
        return h;
    };
    // A reason 0.05 high covers 0.01 to 0.06, and the conditions start at 0.05 + 0.02 = 0.07.
    float y = line(0.01f, header.m_sReasonForEnding, &kFameDarkBlue) + 0.02f;
    int32_t n = 1;
    for (const VictoryCondition* vc : SelectedByPriority(header)) {
        y += line(y, std::to_string(n) + ". " + vc->DescriptionText, nullptr) + 0.0033333334f;
        if (vc->completed)
            y += line(y, vc->AchievementText, &kFameGreen) + 0.0033333334f;
        else
            y += line(y, vc->FailureText, &kFameRed) + 0.0033333334f;
        y += line(y, EvaluationScreen::PriorityComment(vc->playerPriority, vc->designerPriority), &kFameDarkBlue) +
             0.01f;
        ++n;
    }
    return y;
}

bool HallOfFamePane::OnCommand(const gbuiEvent& event)
{
    GameServices* services = GetGameServices();
    if (event.m_code == 1 && services)
        services->PlaySoundKey(kFameClickSound);
    if (event.m_controlId == kListId) {
        // Code 25 opens the record. The sound is played here because the check above covers code 1
        // only.
        if (event.m_code == 25) {
            if (services)
                services->PlaySoundKey(kFameClickSound);
            ShowDetails();
        } else {
            ShowRowTooltip(event, m_pkList);
        }
        return true;
    }
    if (event.m_controlId == kBackId && event.m_code == 1 && services) {
        auto* menu = new MainMenuScreen();
        // The new menu is deleted here only when the switch is refused. After a successful switch
        // it must be left alone, and false is returned.
        if (services->SetCurrentScreen(menu))
            return false;
        delete menu;
    }
    return true;
}
