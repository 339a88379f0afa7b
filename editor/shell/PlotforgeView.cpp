// The main form's filling from the model and the handlers of its general
// data: title, description, country name, dates, inflation and the bold
// captions.
#include "editor/shell/PlotforgeView.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/controls/MultilineText.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/shell/TitleFolder.h"
#include "editor/shell/Worklist.h"
#include "game/model/GameData.h"
#include "game/model/sDate.h"

using namespace plotforge_ids;

namespace {

// Moves data both ways between the form and the document's model. OnInitialUpdate attaches the
// controls, hooks the worklist's change callback and fills the boxes; OnUpdate later refreshes the
// parts that depend on the document. The edit and date handlers write back to the model. Since
// setting a box's text raises the same change message as typing, m_bFilling and m_bTitleReentry
// tell the handlers to ignore the form's own writes, and any new code that sets these texts has to
// raise one of them.
constexpr UINT kIdsDescriptionPlaceholder = 3019;
constexpr UINT kIdsTitlePlaceholder = 3020;
// A MaxDays of this value, or a negative one, means the game has no end. ReadDates also caps its
// result here, so a longer span turns into no end.
constexpr int32_t kNoEndDay = 99999;

// The category buttons and count labels in the order the view keeps them.
constexpr int kCategoryButtonIds[11] = {kMapFeaturesButton,       kObjectivesButton, kTacticsButton,
                                        kCulturalAttitudesButton, kPoliciesButton,   kCharactersButton,
                                        kGroupsButton,            kAlliancesButton,  kDemographicsButton,
                                        kBackgroundGoalButton,    kEventsButton};
// The positions matter: OnInitialUpdate hides button 10 and label 0, the events pair, and gives
// the focus to button 9. A reordered table would hide or focus the wrong control.
constexpr int kCountLabelIds[9] = {kEventCount,     kObjectiveCount, kTacticCount,     kPolicyCount,    kEthnicityCount,
                                   kReligionCount, kCharacterCount, kGroupCount,       kAllianceCount};

// Days since a fixed day of the proleptic Gregorian calendar.
int64_t ViewDayNumber(int64_t year, int64_t month, int64_t day)
{
    // The year is counted from March, so a leap day falls at its very end; January and February
    // belong to the year before.
    year -= month <= 2;
    // The 399 makes the division round down for negative years too: year -1 gives -400 / 400 = -1,
    // not 0.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yoe = year - era * 400;
    // Days since 1 March. April gives (153 * 1 + 2) / 5 = 31, the length of March, so 1 April is
    // day 31.
    const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years hold 146097 days. 28 February 2024 gives 8764 within its era and 1 March 2024
    // gives 8766, two days apart because of the 29th between them.
    return era * 146097 + doe;
}

SYSTEMTIME ViewSystemTime(const sDate& date)
{
    SYSTEMTIME st{};
    st.wYear = WORD(date.year);
    st.wMonth = WORD(date.month);
    st.wDay = WORD(date.day);
    return st;
}

// Both tests are needed: the control may report that it has no date, and the fields must also form
// a date the model accepts.
bool ViewValidTime(DWORD read, const SYSTEMTIME& st)
{
    return read == GDT_VALID && IsValidDate(int32_t(st.wMonth), int32_t(st.wDay), int32_t(st.wYear));
}

// The size is tested first because front and back are undefined on an empty string.
bool IsBracketed(const std::string& text) { return text.size() >= 2 && text.front() == '[' && text.back() == ']'; }

}  // namespace

// Shared by all views of the program, so just the first title focus of a run is treated
// differently, not the first of each scenario.
bool CPlotforgeView::s_firstTitleFocus = true;

IMPLEMENT_DYNCREATE(CPlotforgeView, CFormView)

BEGIN_MESSAGE_MAP(CPlotforgeView, CFormView)
    ON_BN_CLICKED(kBrowseMap, &CPlotforgeView::OnBrowseNationalMap)
    ON_BN_CLICKED(kCityOnlyCheck, &CPlotforgeView::OnCityOnlyMode)
    ON_BN_CLICKED(kCityMapsButton, &CPlotforgeView::OnCityMaps)
    ON_BN_CLICKED(kBackgroundGoalButton, &CPlotforgeView::OnBackgroundGoal)
    ON_BN_CLICKED(kDemographicsButton, &CPlotforgeView::OnDemographicsButton)
    ON_BN_CLICKED(kAlliancesButton, &CPlotforgeView::OnAlliancesButton)
    ON_BN_CLICKED(kGroupsButton, &CPlotforgeView::OnGroupsButton)
    ON_BN_CLICKED(kCharactersButton, &CPlotforgeView::OnCharactersButton)
    ON_BN_CLICKED(kCulturalAttitudesButton, &CPlotforgeView::OnCulturalAttitudes)
    ON_BN_CLICKED(kTacticsButton, &CPlotforgeView::OnTactics)
    ON_BN_CLICKED(kPoliciesButton, &CPlotforgeView::OnPolicies)
    ON_BN_CLICKED(kObjectivesButton, &CPlotforgeView::OnObjectivesButton)
    ON_BN_CLICKED(kMapFeaturesButton, &CPlotforgeView::OnMapFeaturesButton)
    ON_BN_CLICKED(kEventsButton, &CPlotforgeView::OnEvents)
    ON_EN_SETFOCUS(kTitleEdit, &CPlotforgeView::OnTitleSetFocus)
    ON_EN_SETFOCUS(kDescriptionEdit, &CPlotforgeView::OnDescriptionSetFocus)
    ON_EN_CHANGE(kTitleEdit, &CPlotforgeView::OnTitleChange)
    ON_EN_CHANGE(kDescriptionEdit, &CPlotforgeView::OnDescriptionChange)
    ON_EN_CHANGE(kCountryEdit, &CPlotforgeView::OnCountryNameChange)
    ON_NOTIFY(DTN_DATETIMECHANGE, kStartDate, &CPlotforgeView::OnStartDateChange)
    ON_NOTIFY(DTN_DATETIMECHANGE, kEndDate, &CPlotforgeView::OnEndDateChange)
    ON_NOTIFY(NM_RELEASEDCAPTURE, kInflationSlider, &CPlotforgeView::OnInflationReleased)
    ON_NOTIFY_EX_ANY(TTN_NEEDTEXTA, &CPlotforgeView::OnInflationToolTipText)
    ON_WM_CTLCOLOR()
    ON_LBN_DBLCLK(kWorklist, &CPlotforgeView::OnWorklistDblClk)
END_MESSAGE_MAP()

CPlotforgeView::CPlotforgeView() : CFormView(kMainForm) {}

// The callback holds a pointer to this view; left in place, the next worklist change would call
// into a destroyed object.
CPlotforgeView::~CPlotforgeView()
{
    if (CPlotforgeDoc* doc = GetDocument())
        doc->WorklistEntries().onChanged = nullptr;
    m_boldFont.DeleteObject();
}

void CPlotforgeView::DoDataExchange(CDataExchange* dx)
{
    CFormView::DoDataExchange(dx);
    DDX_Control(dx, kCityOnlyGroup, m_cityOnlyGroup);
    DDX_Control(dx, kCountryEdit, m_countryName);
    DDX_Control(dx, kCountryLabel, m_countryLabel);
    DDX_Control(dx, kVictoryConditionCount, m_victoryConditionCount);
    DDX_Control(dx, kInflationSlider, m_inflation);
    DDX_Control(dx, kInflationGauge, m_inflationGauge);
    DDX_Control(dx, kCityOnlyCheck, m_cityOnly);
    DDX_Control(dx, kBrowseMap, m_browseMap);
    for (int i = 0; i < 11; ++i)
        DDX_Control(dx, kCategoryButtonIds[i], m_categoryButtons[i]);
    DDX_Control(dx, kCityMapsButton, m_cityMapsButton);
    for (int i = 0; i < 9; ++i)
        DDX_Control(dx, kCountLabelIds[i], m_countLabels[i]);
    DDX_Control(dx, kWorklist, m_worklist);
    DDX_Control(dx, kCityCount, m_cityCount);
    DDX_Control(dx, kMapPathEdit, m_mapPath);
    DDX_Control(dx, kDescriptionEdit, m_description);
    DDX_Control(dx, kEndDate, m_endDate);
    DDX_Control(dx, kStartDate, m_startDate);
    DDX_Control(dx, kTitleEdit, m_title);
    // The eight captions are reached by counting up from kFirstBoldCaption, so their ids must stay
    // consecutive.
    for (int i = 0; i < 8; ++i)
        DDX_Control(dx, kFirstBoldCaption + i, m_captions[i]);
}

editor::Worklist* CPlotforgeView::Entries()
{
    CPlotforgeDoc* doc = GetDocument();
    return doc ? &doc->WorklistEntries() : nullptr;
}

void CPlotforgeView::MarkModified()
{
    if (CPlotforgeDoc* doc = GetDocument())
        doc->SetModifiedFlag(TRUE);
}

void CPlotforgeView::OnInitialUpdate()
{
    // Must come first: the data exchange attaches the control members, and the lines below use
    // their windows.
    CFormView::OnInitialUpdate();
    CPlotforgeDoc* doc = GetDocument();
    if (!doc)
        return;
    m_pGameData = &doc->Model();
    // The frame is fitted to the form once, when the editor starts: a
    // scenario opened later leaves the window the size the author has.
    const bool firstUpdate = m_bFirstFill;
    // Runs once per view, though this method runs again for a scenario opened later in the same
    // window.
    if (!m_bound) {
        m_bound = true;
        doc->WorklistEntries().onChanged = [this] { RefillWorklist(); };
    }
    GameData& g = *m_pGameData;

    // Cleared before refilling, or a second scenario would add the same texts again. OnCtlColor
    // recognises the bold captions by them.
    m_boldCaptions.clear();
    for (int i = 0; i < 8; ++i)
        m_boldCaptions.push_back(m_captions[i].GetWindowTextString());

    // The quoted parts are literal blanks: 5 March 2024 shows as 05 Mar 2024 in an English locale.
    m_startDate.SetFormat("dd' 'MMM' 'yyyy");
    m_endDate.SetFormat("dd' 'MMM' 'yyyy");
    SYSTEMTIME start = ViewSystemTime(g.StartDate);
    m_startDate.SetTime(&start);
    // A scenario without an end (a new one among them) shows its start
    // date as its end; a stored end shows as it is.
    sDate end = g.StartDate;
    // A start of 1 January with a MaxDays of 30 shows 31 January as the end; ReadDates does the
    // reverse.
    if (g.MaxDays >= 0 && g.MaxDays != kNoEndDay)
        end.AddDays(g.MaxDays);
    SYSTEMTIME endTime = ViewSystemTime(end);
    m_endDate.SetTime(&endTime);

    m_mapPath.SetWindowText(g.MapFile.empty() ? std::string() : g.sScenPath + g.MapFile);

    UpdateAllCounts();
    m_categoryButtons[9].SetFocus();

    // Without this flag the change handlers would take the texts set here for typing and store the
    // placeholders in the model as the scenario's own title and description.
    m_bFilling = true;
    m_titlePlaceholder = g.Title.empty();
    m_title.SetWindowText(m_titlePlaceholder ? editor::EditorString(kIdsTitlePlaceholder) : g.Title);
    m_descriptionPlaceholder = g.Description.empty();
    if (m_descriptionPlaceholder)
        m_description.SetWindowText(editor::EditorString(kIdsDescriptionPlaceholder));
    else
        SetMultilineText(&m_description, g.Description);
    OnUpdate(nullptr, 0, nullptr);
    m_bFilling = false;

    // The gauge row and the slider's tip belong to the view, not the scenario; on a later open
    // they are already there.
    if (m_bFirstFill) {
        m_inflationGauge.m_labelRow = 5;
        m_sliderToolId = AddSliderTip(this, m_tooltip, m_inflation);
        m_bFirstFill = false;
    }
    m_inflation.SetPos(InflationPosition(g.Inflation));

    // The open has already run its checks and restored the kept entries;
    // a new scenario has none to restore. The kept entries (the only ones
    // of kinds 6 to 8 an open makes) come after this first update's.
    editor::UpdateGeneralPublicWarning(doc->WorklistEntries(), g, true);
    editor::AddSymbolWarnings(doc->WorklistEntries(), g);
    editor::AddShortNameWarnings(doc->WorklistEntries(), g);
    doc->WorklistEntries().MoveKindsToEnd(6, 8);

    m_categoryButtons[10].ShowWindow(SW_HIDE);
    m_countLabels[0].ShowWindow(SW_HIDE);
    if (CFrameWnd* frame = dynamic_cast<CFrameWnd*>(GetParent()))
        frame->RecalcLayout();
    // Uses the copy taken at the top, because m_bFirstFill has been cleared by now. The frame's
    // layout is recalculated first, so the fit works on current sizes.
    if (firstUpdate)
        ResizeParentToFit(TRUE);
}

void CPlotforgeView::OnUpdate(CView*, LPARAM hint, CObject*)
{
    CPlotforgeDoc* doc = GetDocument();
    // An update that arrives before OnInitialUpdate has bound the view is ignored; OnInitialUpdate
    // calls this method itself once it has bound it.
    if (!m_bound || !doc)
        return;
    m_pGameData = &doc->Model();
    // The title box is rewritten on this hint alone, so other updates leave the text and caret of
    // someone typing untouched. The reentry flag keeps OnTitleChange from counting the rewrite as
    // an edit.
    if (hint == CPlotforgeDoc::kHintTitle) {
        m_bTitleReentry = true;
        m_titlePlaceholder = m_pGameData->Title.empty();
        m_title.SetWindowText(m_titlePlaceholder ? editor::EditorString(kIdsTitlePlaceholder) : m_pGameData->Title);
        m_bTitleReentry = false;
    }
    ApplyCityOnlyControls();
    RefillWorklist();
    UpdateAllCounts();
}

void CPlotforgeView::ApplyCityOnlyControls()
{
    CPlotforgeDoc* doc = GetDocument();
    if (!doc || !m_pGameData)
        return;
    const CityOnlyForm& form = doc->Form();
    const GameData& g = *m_pGameData;
    // The former value is put back at the end instead of false, because OnInitialUpdate calls this
    // through OnUpdate while its own filling is still going on.
    const bool filling = m_bFilling;
    m_bFilling = true;
    m_cityOnly.SetCheck(form.checked ? BST_CHECKED : BST_UNCHECKED);
    m_cityOnly.EnableWindow(form.checkEnabled);
    m_cityOnlyGroup.EnableWindow(form.groupEnabled);
    m_cityMapsButton.EnableWindow(!g.MapFile.empty() || form.checked);
    m_browseMap.EnableWindow(!form.checked);
    // Without city-only mode the box is emptied but the model keeps its CountryName: m_bFilling
    // stops OnCountryNameChange from storing the empty text.
    m_countryName.SetWindowText(form.checked ? g.CountryName : std::string());
    m_countryName.EnableWindow(form.checked && form.countryEnabled);
    m_countryLabel.EnableWindow(form.checked && form.countryEnabled);
    m_bFilling = filling;
}

void CPlotforgeView::RefillWorklist()
{
    CPlotforgeDoc* doc = GetDocument();
    // The worklist can change while the list box has no window, so the handle is tested too.
    if (!m_bound || !doc || !m_worklist.GetSafeHwnd())
        return;
    m_worklist.ResetContent();
    for (const editor::WorklistEntry& e : doc->WorklistEntries().Entries()) {
        // The kind is attached at the index AddString returns, not at a running count, so the two
        // stay together even if the box sorts its rows. A negative index means the row was not
        // added.
        const int at = m_worklist.AddString(e.text.c_str());
        if (at >= 0)
            m_worklist.SetItemData(at, DWORD_PTR(e.kind));
    }
}

// --- Title and description

void CPlotforgeView::OnTitleChange()
{
    if (m_bFilling || m_bTitleReentry || !m_pGameData)
        return;
    if (CPlotforgeDoc* doc = GetDocument())
        doc->MarkTitleEdited();
    // Once the author types, the text is theirs. Emptying the box leaves an empty title, and the
    // placeholder comes back only with the next fill or title hint.
    m_titlePlaceholder = false;
    // The title kept has no commas and no blanks before it: the box shows
    // what is kept, the caret where it was, and a dropped comma is told.
    const std::string typed = m_title.GetWindowTextString();
    int caret = 0, selEnd = 0;
    m_title.GetSel(caret, selEnd);
    std::string text;
    bool comma = false;
    for (size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i];
        // Blanks count as leading until a character has been kept, so \", A\" becomes \"A\", while
        // \"A, B\" becomes \"A B\" with its inner blank.
        const bool leading = text.empty() && (c == ' ' || c == '\t' || c == '\r' || c == '\n');
        if (c == ',' || leading) {
            comma = comma || c == ',';
            if (int(i) < selEnd)
                --selEnd;
            continue;
        }
        text += c;
    }
    // The box is rewritten only when something was dropped. The rewrite raises another change
    // message, which the reentry flag swallows. Dropped blanks give no balloon.
    if (text != typed) {
        m_bTitleReentry = true;
        m_title.SetWindowText(text);
        m_title.SetSel(std::max(selEnd, 0), std::max(selEnd, 0));
        m_bTitleReentry = false;
        if (comma)
            m_title.ShowBalloonTip("No Commas", "A scenario's title holds no commas: the comma was dropped.",
                                   TTI_INFO);
    }
    m_pGameData->Title = text;
    // Comes after the title is stored, because the check reads it from the model.
    if (CPlotforgeDoc* doc = GetDocument())
        editor::UpdateTitleFolderWarning(doc->WorklistEntries(), *m_pGameData, doc->m_strGameDir);
}

void CPlotforgeView::OnTitleSetFocus()
{
    // The flag is used up by the first focus whatever the box holds; that first time the
    // placeholder stays visible.
    const bool first = s_firstTitleFocus;
    s_firstTitleFocus = false;
    // Only the placeholder goes: an author's own text in brackets stays.
    if (first || !m_titlePlaceholder)
        return;
    m_titlePlaceholder = false;
    // The model's title is already empty: clearing the box changes nothing.
    m_bTitleReentry = true;
    m_title.SetWindowText("");
    m_bTitleReentry = false;
}

void CPlotforgeView::OnDescriptionSetFocus()
{
    // The flag tells the placeholder from an author's own text in brackets, which must not be
    // cleared.
    if (!m_descriptionPlaceholder || !IsBracketed(m_description.GetWindowTextString()))
        return;
    m_descriptionPlaceholder = false;
    const bool filling = m_bFilling;
    // Clearing the placeholder is no edit: with the flag set, OnDescriptionChange neither marks
    // the document modified nor writes to the model.
    m_bFilling = true;
    m_description.SetWindowText("");
    m_bFilling = filling;
}

void CPlotforgeView::OnDescriptionChange()
{
    if (m_bFilling || !m_pGameData)
        return;
    MarkModified();
    m_descriptionPlaceholder = false;
    GetMultilineText(&m_description, m_pGameData->Description);
}

void CPlotforgeView::OnCountryNameChange()
{
    if (m_bFilling || !m_pGameData)
        return;
    MarkModified();
    m_pGameData->CountryName = m_countryName.GetWindowTextString();
}

// --- Dates

void CPlotforgeView::ReadDates(int32_t* days)
{
    SYSTEMTIME start{}, end{};
    const DWORD readStart = m_startDate.GetTime(&start);
    const DWORD readEnd = m_endDate.GetTime(&end);
    // An unreadable date gives -1, the same answer as an end before the start, so callers that
    // need to tell them apart check their own box first.
    if (!ViewValidTime(readStart, start) || !ViewValidTime(readEnd, end)) {
        *days = -1;
        return;
    }
    // From 28 February to 1 March 2024 gives 2, the same day gives 0, and an end ten days early is
    // clamped to -1.
    const int64_t span = ViewDayNumber(end.wYear, end.wMonth, end.wDay) - ViewDayNumber(start.wYear, start.wMonth, start.wDay);
    *days = int32_t(std::clamp<int64_t>(span, -1, kNoEndDay));
}

void CPlotforgeView::ApplyEndDate(int32_t days, bool startMoved)
{
    if (days >= 0) {
        m_pGameData->MaxDays = days;
        return;
    }
    // An end before the start is told, never clamped: the game keeps its
    // length and the end shown follows the start.
    const int32_t kept = std::max<int32_t>(0, m_pGameData->MaxDays);
    // With a start of 10 March, a MaxDays of 5 and an end typed as 8 March, days is -1: the end
    // goes back to 15 March and the balloon names that date.
    sDate end = m_pGameData->StartDate;
    end.AddDays(kept);
    // As the date boxes write it: month and day of two digits.
    char shown[16];
    std::snprintf(shown, sizeof shown, "%02d/%02d/%04d", int(end.month), int(end.day), int(end.year));
    // The length said as the game counts it: the days from the start to the end.
    const std::string after = kept == 0   ? ", the start date."
                              : kept == 1 ? ", 1 day after the start date."
                                          : ", " + std::to_string(kept) + " days after the start date.";
    // A start moved past the end takes the end along: the message says so.
    const std::string text = startMoved ? "The end date cannot come before the start date. The end date moves to " +
                                              std::string(shown) + after + " The game's length is kept."
                                        : std::string("The end date cannot come before the start date. The end date "
                                                      "stays ") +
                                              shown + after;
    // Told beside the box typed into: a date comes while its keys are typed,
    // and a message box would take the keys that follow.
    (startMoved ? m_startDate : m_endDate).ShowBalloonTip("Dates", text.c_str(), TTI_WARNING);
    m_pGameData->MaxDays = kept;
    SYSTEMTIME endTime = ViewSystemTime(end);
    m_endDate.SetTime(&endTime);
}

void CPlotforgeView::OnStartDateChange(NMHDR*, LRESULT* result)
{
    if (result)
        *result = 0;
    if (!m_pGameData)
        return;
    SYSTEMTIME start{};
    // A date the control cannot give leaves the model as it is.
    if (!ViewValidTime(m_startDate.GetTime(&start), start))
        return;
    MarkModified();
    // The model's start has to be set before ApplyEndDate runs, which counts the end from it.
    m_pGameData->StartDate.month = start.wMonth;
    m_pGameData->StartDate.day = start.wDay;
    m_pGameData->StartDate.year = start.wYear;
    // The game begins on the start date.
    m_pGameData->CurrentDate = m_pGameData->StartDate;
    // A game without an end keeps none: its end shown follows the start.
    if (m_pGameData->MaxDays < 0 || m_pGameData->MaxDays == kNoEndDay) {
        m_endDate.SetTime(&start);
        return;
    }
    // The end box keeps its date and the length changes: with the end on 11 March, moving the
    // start from 1 to 5 March turns 10 days into 6. Moving it to 20 March gives -1, so the 10 days
    // are kept and the end becomes 30 March.
    int32_t days = 0;
    ReadDates(&days);
    ApplyEndDate(days, true);
}

void CPlotforgeView::OnEndDateChange(NMHDR*, LRESULT* result)
{
    if (result)
        *result = 0;
    if (!m_pGameData)
        return;
    SYSTEMTIME end{};
    if (!ViewValidTime(m_endDate.GetTime(&end), end))
        return;
    int32_t days = 0;
    ReadDates(&days);
    // A notification that leaves the length as it was ends here, so it does not mark the document
    // modified.
    if (days == m_pGameData->MaxDays)
        return;
    if (days >= 0)
        MarkModified();
    ApplyEndDate(days, false);
}

// --- Inflation

int CPlotforgeView::InflationPosition(int32_t inflation)
{
    // Each position returned lies where InflationOfPosition gives the same value back: 6 goes to
    // 9, and 9 reads as 6. A value not listed takes position 5, which reads as 2.
    switch (inflation) {
    case -2: return 1;
    case 0: return 3;
    case 4: return 7;
    case 6: return 9;
    default: return 5;
    }
}

int32_t CPlotforgeView::InflationOfPosition(int position)
{
    static const int32_t kByShownValue[11] = {6, 6, 4, 4, 2, 2, 2, 0, 0, -2, -2};
    // The table runs against the slider: position 10 is entry 0. Neighbouring positions share a
    // value, so 4, 5 and 6 all give 2. The clamp keeps the index within the 11 entries.
    const int shown = 10 - std::clamp(position, 0, 10);
    return kByShownValue[shown];
}

void CPlotforgeView::OnInflationReleased(NMHDR*, LRESULT* result)
{
    if (m_pGameData) {
        m_pGameData->Inflation = InflationOfPosition(m_inflation.GetPos());
        MarkModified();
    }
    if (result)
        *result = 0;
}

BOOL CPlotforgeView::OnInflationToolTipText(UINT, NMHDR* header, LRESULT*)
{
    CSliderCtrl* slider = &m_inflation;
    // The helper takes arrays of tool ids and sliders with their count, so the single slider is
    // passed by address with a count of 1.
    return FillSliderTip(reinterpret_cast<NMTTDISPINFOA*>(header), &m_sliderToolId, &slider, 1);
}

HBRUSH CPlotforgeView::OnCtlColor(CDC* dc, CWnd* control, UINT type)
{
    const HBRUSH brush = CFormView::OnCtlColor(dc, control, type);
    if (type != CTLCOLOR_STATIC || !dc || !control)
        return brush;
    const std::string text = control->GetWindowTextString();
    // Matched by text, not by id, so another static control with the same text would be bold as
    // well.
    if (std::find(m_boldCaptions.begin(), m_boldCaptions.end(), text) == m_boldCaptions.end())
        return brush;
    // The font is made when the first caption is painted and then reused. It is a member because
    // the control still draws with it after this method returns; the destructor deletes it.
    if (!m_boldFont.GetSafeHandle()) {
        LOGFONT lf = mfc::DialogFont();
        if (CFont* own = GetFont())
            own->GetLogFont(&lf);
        lf.lfWeight = FW_BOLD;
        m_boldFont.CreateFontIndirect(&lf);
    }
    dc->SelectObject(&m_boldFont);
    return brush;
}
