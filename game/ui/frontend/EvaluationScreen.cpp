#include "EvaluationScreen.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "AssetFolderTable.h"
#include "ControlStates.h"
#include "GameData.h"
#include "GameServices.h"
#include "HtmlLog.h"
#include "InGameRoot.h"
#include "PaneHost.h"
#include "PanelLines.h"
#include "Phase.h"
#include "TextFit.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiBasicControl.h"
#include "gbuiScreenMetrics.h"
#include "gbuiScrollbar.h"
#include "gbuiString2D.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Path.h"
#include "platform/win32/Window.h"

namespace {

constexpr int32_t kEvaluationClickSound = 3;
constexpr uint32_t kEvaluationLogRed = 0xFF0000;
const NiColorA kEvaluationGreen(0.0f, 1.0f, 0.0f, 1.0f);
const NiColorA kEvaluationRed(1.0f, 0.0f, 0.0f, 1.0f);
const NiColorA kEvaluationBlack(0.0f, 0.0f, 0.0f, 1.0f);
const NiColorA kEvaluationComment(0.0f, 0.0f, 1.0f, 1.0f);

GameView* MakeEvaluationView() { return new EvaluationView(); }

const bool g_evaluationViewRegistered = [] {
    InGameRoot::SetViewMaker(InGameRoot::kEvaluationView, MakeEvaluationView);
    return true;
}();

// The text's height in its control's units: pixel text in a box sized in
// screen shares is measured in pixels.
float EvaluationTextHeight(const gbuiBasicControl& control)
{
    float h = PanelTextHeight(control);
    const NiPointer<gbuiString2D> text = control.GetTextDrawable();
    if ((control.m_flags & GBUI_CTRL_SCALED) && text && !text->IsRelative() && gbuiScreenMetrics::Get()->height > 0.0f)
        h /= gbuiScreenMetrics::Get()->height;
    return h;
}

bool IsForbiddenInName(unsigned char c)
{
    return c < 0x20 || c == 0x7F || c == '\\' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
           c == '|' || c == '/';
}

}  // namespace

std::string HallOfFameRecordName(const std::string& scenario, const SYSTEMTIME& local)
{
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "  (%02u/%02u/%02u %02u:%02u:%02u).hof", unsigned(local.wMonth),
                  unsigned(local.wDay), unsigned(local.wYear % 100), unsigned(local.wHour), unsigned(local.wMinute),
                  unsigned(local.wSecond));
    const std::string whole = scenario + stamp;
    std::string name;
    name.reserve(whole.size());
    for (char c : whole) {
        if (c == ':')
            continue;
        name += IsForbiddenInName(static_cast<unsigned char>(c)) ? '-' : c;
    }
    return name;
}

const char* EvaluationScreen::PriorityComment(int32_t playerPriority, int32_t designer)
{
    const int32_t p = playerPriority + 1;
    if (p < designer)
        return kLowerComment;
    if (p > designer)
        return kHigherComment;
    return kSameComment;
}

bool EvaluationScreen::WriteRecord(GameData& game)
{
    AssetFolderTable& folders = AssetFolderTable::Instance();
    // A game folder where nothing was saved yet has no saves folder: the
    // writer makes only the last level, and the record would be lost.
    folders.Push(kAssetSaves);
    const std::string saves = folders.GetCurrentPath();
    folders.Pop(1);
    std::error_code error;
    const platform::PathResolver resolver(std::filesystem::current_path(error));
    if (!error && !resolver.Resolve(saves)) {
        if (const auto target = resolver.ResolveForWrite(saves))
            std::filesystem::create_directory(*target, error);
    }
    folders.Push(kAssetHallOfFame);
    const std::string folder = folders.GetCurrentPath();
    folders.Pop(1);
    SYSTEMTIME local{};
    GetLocalTime(&local);
    const std::string name = HallOfFameRecordName(game.Title, local);
    std::string why;
    if (game.SaveHeaderOnly(name, folder, &why))
        return true;
    const std::string line = "Hall-of-fame record not written: " + folder + name + ": " + why;
    GetHtmlLog().WriteText(kEvaluationLogRed, line.c_str());
    return false;
}

bool EvaluationScreen::CreateLayout()
{
    GameData* game = GameData::GetCurrent();
    if (!game)
        return false;
    if (PaneHostScreen* host = PaneHostScreen::GetCurrent()) {
        for (int32_t number : {1, 27, 3, 2, 5})
            host->ShowPane(false, number);
        host->ShowEstimate(false);
    }
    LoadLayout(kLayout, nullptr, true);
    if (auto* bar = dynamic_cast<gbuiScrollbar*>(m_layout.GetControlById(kScrollId))) {
        bar->SetStepSize(1.0f);
        bar->SetForceValueToSteps(true, true);
        bar->SetThumbStyle(m_layout.FindStyleById(kThumbStyle), 0.015f, 0.02f);
    }
    if (gbuiBasicControl* toggle = m_layout.GetControlById(kToggleId)) {
        bool allSelected = true;
        for (const VictoryCondition* vc : game->VictoryConditions)
            allSelected = allSelected && vc && vc->selectedAsVC;
        SetControlEnabledSaying(toggle, !allSelected, kAllChosen);
        if (allSelected)
            toggle->Disable(true);
        else
            toggle->Enable(true);
    }
    for (int32_t r = 0; r < kRows; ++r) {
        if (gbuiBasicControl* comment = m_layout.GetControlById(kCommentIds[r])) {
            m_commentTop[r] = comment->m_y;
            m_commentHeight[r] = comment->m_h;
        }
        if (gbuiBasicControl* result = m_layout.GetControlById(kResultIds[r])) {
            m_resultTop[r] = result->m_y;
            m_resultHeight[r] = result->m_h;
        }
    }
    WriteRecord(*game);
    Refresh();
    if (!Show())
        return false;
    // The keys start on Main Menu, its frame shown, and Return (or the
    // keypad's Enter) presses it as the screen's default button.
    if (gbuiBasicControl* menu = m_layout.GetControlById(kMenuId)) {
        menu->SetState(menu->m_state | GBUI_STATE_DEFAULT, false);
        menu->Activate();
    }
    return true;
}

void EvaluationScreen::HideAndDelete()
{
    m_layout.Clear();
    GamePane::HideAndDelete();
}

void EvaluationScreen::SetRow(int32_t, int32_t id, const std::string& text)
{
    if (gbuiBasicControl* control = m_layout.GetControlById(id))
        control->SetText(text.c_str());
}

void EvaluationScreen::PlaceResult(int32_t row)
{
    gbuiBasicControl* result = m_layout.GetControlById(kResultIds[row]);
    if (!result)
        return;
    result->SetPosition(result->m_x, m_resultTop[row], false);
    result->SetHeight(m_resultHeight[row]);
    result->SetWordWrapWidth(BoxWrapWidth(*result, result->m_w));
    const gbuiBasicControl* description = m_layout.GetControlById(kDescriptionIds[row]);
    if (!description || EvaluationTextHeight(*result) <= m_resultHeight[row])
        return;
    // The description's second line is free when it takes one.
    const float top = description->m_y + EvaluationTextHeight(*description);
    if (top < m_resultTop[row]) {
        const float bottom = m_resultTop[row] + m_resultHeight[row];
        result->SetPosition(result->m_x, top, false);
        result->SetHeight(bottom - top);
    }
    FitResult(*result);
}

void EvaluationScreen::FitResult(gbuiBasicControl& result)
{
    if (EvaluationTextHeight(result) <= result.m_h || !result.GetText())
        return;
    // Longer than the row holds: as many whole words as fit, then "...",
    // the whole in the row's tooltip.
    const std::string whole = result.GetText();
    CutAtWord(result, whole, [&] { return EvaluationTextHeight(result) <= result.m_h; });
}

void EvaluationScreen::PlaceComment(int32_t row)
{
    gbuiBasicControl* comment = m_layout.GetControlById(kCommentIds[row]);
    if (!comment)
        return;
    comment->SetPosition(comment->m_x, m_commentTop[row], false);
    comment->SetHeight(m_commentHeight[row]);
    comment->SetWordWrapWidth(BoxWrapWidth(*comment, comment->m_w));
    const gbuiBasicControl* result = m_layout.GetControlById(kResultIds[row]);
    const char* resultText = result ? result->GetText() : nullptr;
    if (!result || (resultText && *resultText) || EvaluationTextHeight(*comment) <= m_commentHeight[row])
        return;
    // The not-selected comment runs to two lines below 1024 x 768.
    const float bottom = m_commentTop[row] + m_commentHeight[row];
    comment->SetPosition(comment->m_x, result->m_y, false);
    comment->SetHeight(bottom - result->m_y);
}

int32_t EvaluationScreen::RowCount() const
{
    const GameData* game = GameData::GetCurrent();
    if (!game)
        return 0;
    int32_t rows = 0;
    for (const VictoryCondition* vc : game->VictoryConditions) {
        if (!vc || vc->selectedAsVC == m_showUnselected)
            continue;
        // Selected conditions sit at the row of their priority.
        rows = m_showUnselected ? rows + 1 : std::max(rows, vc->playerPriority + 1);
    }
    return rows;
}

int32_t EvaluationScreen::LastFirstRow() const { return std::max(0, RowCount() - kRows); }

void EvaluationScreen::Refresh()
{
    const GameData* game = GameData::GetCurrent();
    if (!game)
        return;
    m_firstRow = std::clamp(m_firstRow, 0, LastFirstRow());
    if (gbuiBasicControl* reason = m_layout.GetControlById(kReasonId)) {
        // The reason runs to several lines: it wraps inside its box, at the
        // font's own line height (the shipped font's leading leaves no room for a
        // tighter pitch; lines drawn 8 closer overlap).
        reason->SetWordWrapWidth(BoxWrapWidth(*reason, reason->m_w));
        reason->SetText(game->m_sReasonForEnding.c_str());
        // A reason longer than its box scrolls inside it.
        if (auto* panel = dynamic_cast<gbuiAutoScrollPanel*>(m_layout.GetControlById(kReasonPanelId))) {
            const float height = std::max(PanelTextHeight(*reason), panel->m_h);
            reason->SetHeight(height);
            panel->SetContentSize(height, true);
        }
    }
    // A description wraps to a second line inside its box, at the font's
    // own line height for the same reason as the reason's.
    for (int32_t id : kDescriptionIds) {
        if (gbuiBasicControl* control = m_layout.GetControlById(id))
            control->SetWordWrapWidth(BoxWrapWidth(*control, control->m_w));
    }
    // The bar runs over the first rows a page can start at: the conditions
    // shown (selected or not) decide how far. The thumb is the page's share
    // of those rows, the whole track when they all fit; the arrows are live
    // only where they can move the page.
    if (auto* bar = dynamic_cast<gbuiScrollbar*>(m_layout.GetControlById(kScrollId))) {
        bar->SetRange(0.0f, static_cast<float>(LastFirstRow()), true);
        bar->SetThumbSize(static_cast<float>(kRows) / static_cast<float>(std::max(RowCount(), kRows)));
        // Rows that all fit leave nothing to scroll: the bar looks it and
        // takes no keys.
        SetControlEnabled(bar, LastFirstRow() > 0);
    }
    SetControlEnabledSaying(m_layout.GetControlById(kUpId), m_firstRow > 0, kAtTop);
    SetControlEnabledSaying(m_layout.GetControlById(kDownId), m_firstRow < LastFirstRow(), kAtEnd);
    if (auto* bar = dynamic_cast<gbuiProgressBar*>(m_layout.GetControlById(kScrollId)))
        bar->SetValue(static_cast<float>(m_firstRow), true);
    for (int32_t r = 0; r < kRows; ++r) {
        for (int32_t id : {kNumberIds[r], kDescriptionIds[r], kWordIds[r], kResultIds[r], kCommentIds[r]})
            SetRow(r, id, "");
        if (gbuiBasicControl* comment = m_layout.GetControlById(kCommentIds[r]))
            comment->SetTextColor(kEvaluationComment);
    }
    auto colour = [this](int32_t id, const NiColorA& c) {
        if (gbuiBasicControl* control = m_layout.GetControlById(id))
            control->SetTextColor(c);
    };
    if (m_showUnselected) {
        int32_t number = 0;
        for (const VictoryCondition* vc : game->VictoryConditions) {
            if (!vc || vc->selectedAsVC)
                continue;
            ++number;
            const int32_t row = number - 1 - m_firstRow;
            if (row < 0 || row >= kRows)
                continue;
            SetRow(row, kNumberIds[row], std::to_string(number) + ".");
            SetRow(row, kDescriptionIds[row], vc->DescriptionText);
            SetRow(row, kWordIds[row], "Not Selected");
            colour(kWordIds[row], kEvaluationBlack);
            SetRow(row, kCommentIds[row], kNotSelectedComment);
            colour(kCommentIds[row], kEvaluationComment);
        }
    } else {
        for (int32_t p = m_firstRow; p <= m_firstRow + kRows - 1; ++p) {
            const int32_t row = p - m_firstRow;
            for (const VictoryCondition* vc : game->VictoryConditions) {
                if (!vc || !vc->selectedAsVC || vc->playerPriority != p)
                    continue;
                SetRow(row, kNumberIds[row], std::to_string(p + 1) + ".");
                SetRow(row, kDescriptionIds[row], vc->DescriptionText);
                SetRow(row, kCommentIds[row], PriorityComment(p, vc->designerPriority));
                if (vc->completed) {
                    SetRow(row, kWordIds[row], "Success");
                    colour(kWordIds[row], kEvaluationGreen);
                    SetRow(row, kResultIds[row], vc->SuccessText);
                } else {
                    SetRow(row, kWordIds[row], "Failure");
                    colour(kWordIds[row], kEvaluationRed);
                    SetRow(row, kResultIds[row], vc->FailureText);
                }
            }
        }
    }
    for (int32_t r = 0; r < kRows; ++r) {
        PlaceResult(r);
        PlaceComment(r);
    }
}

bool EvaluationScreen::OnCommand(const gbuiEvent& event)
{
    const GameData* game = GameData::GetCurrent();
    if (!game)
        return false;
    GameServices* services = GetGameServices();
    if (event.m_code != 1)
        return true;
    if (services)
        services->PlaySoundKey(kEvaluationClickSound);
    switch (event.m_controlId) {
    case kMenuId:
        ShowCursor(FALSE);
        if (services)
            services->ReturnToMainMenu();
        // Shown again whether or not the menu came up: a failed switch
        // must not leave the player without a cursor.
        ShowCursor(TRUE);
        return false;
    case kToggleId:
        m_showUnselected = !m_showUnselected;
        m_firstRow = 0;
        Refresh();
        return true;
    case kScrollId:
        if (auto* bar = dynamic_cast<gbuiProgressBar*>(m_layout.GetControlById(kScrollId)))
            m_firstRow = static_cast<int32_t>(bar->GetValue());
        Refresh();
        return true;
    case kUpId:
        m_firstRow = m_firstRow - 1 < 0 ? 0 : m_firstRow - 1;
        Refresh();
        return true;
    case kDownId:
        // The last page stays: no empty rows past the last condition, and
        // no jump back to the first.
        m_firstRow = std::min(m_firstRow + 1, LastFirstRow());
        Refresh();
        return true;
    default: return true;
    }
}

bool EvaluationView::CreatePanes()
{
    AddPane(new EvaluationScreen());
    return GameView::CreatePanes();
}
