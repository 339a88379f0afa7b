// The alliance Description page.
#include "editor/pages/AllianceDescr.h"

#include <algorithm>

#include "editor/controls/DrawBitmapAt.h"
#include "editor/controls/MultilineText.h"
#include "editor/controls/UniqueName.h"
#include "editor/dialogs/BoxNumber.h"
#include "editor/images/ImageSearch.h"
#include "editor/pages/DocumentImages.h"
#include "editor/pages/ActorPageHost.h"
#include "editor/resources/AllianceIds.h"
#include "editor/shell/EditorStatics.h"
#include "editor/shell/PlotforgeDoc.h"
#include "game/data/GameVocabulary.h"
#include "game/model/Character.h"
#include "game/model/GameData.h"
#include "game/model/PoliticalOrg.h"

// Shows one alliance owned by the host and writes edits straight into it through m_pAlliance.
// OnInitDialog builds what stays fixed, above all the symbol list with its parallel picture and
// path vectors; OnSetActive refills the controls, so the host must set the pointers before
// activation. The handlers store the new value and report through NoteChange. m_bLoading,
// m_bSettingText and m_nameGuard keep the page's own writes to its controls from being taken for
// typing. m_chosen ties the stored small image path to the picture that OnPaint draws.
IMPLEMENT_DYNCREATE(CAllianceDescr, CPropertyPage)

BEGIN_MESSAGE_MAP(CAllianceDescr, CPropertyPage)
    ON_EN_CHANGE(alliance_ids::kNameEdit, &CAllianceDescr::OnNameChange)
    ON_EN_KILLFOCUS(alliance_ids::kNameEdit, &CAllianceDescr::CommitName)
    ON_EN_CHANGE(alliance_ids::kShortNameEdit, &CAllianceDescr::OnShortNameChange)
    ON_EN_CHANGE(alliance_ids::kAcronymEdit, &CAllianceDescr::OnAcronymChange)
    ON_EN_CHANGE(alliance_ids::kNotesEdit, &CAllianceDescr::OnNotesChange)
    ON_EN_CHANGE(alliance_ids::kThresholdEdit, &CAllianceDescr::OnThresholdChange)
    ON_CBN_SELCHANGE(alliance_ids::kStyleCombo, &CAllianceDescr::OnStyleChange)
    ON_CBN_SELCHANGE(alliance_ids::kFocusCombo, &CAllianceDescr::OnFocusChange)
    ON_CBN_SELCHANGE(alliance_ids::kLeaderCombo, &CAllianceDescr::OnLeaderChange)
    ON_NOTIFY_RANGE(NM_RELEASEDCAPTURE, alliance_ids::kEfficiencySlider, alliance_ids::kPostureSlider,
                    &CAllianceDescr::OnSliderRelease)
    ON_NOTIFY(NM_CLICK, alliance_ids::kSymbolList, &CAllianceDescr::OnClickSymbol)
    ON_NOTIFY_EX_ANY(TTN_NEEDTEXTA, &CAllianceDescr::OnToolTipText)
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

// Joined in front of each icon file name. The result is both stored in the alliance and compared
// in OnSetActive, so changing its spelling, doubled slashes included, would stop stored symbols
// from being recognised.
constexpr const char* kAllianceImageFolder = ".//gui//images//";
constexpr int kSymbolSize = 32;

bool IsAllianceBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

CAllianceDescr::CAllianceDescr() : CPropertyPage(alliance_ids::kDescriptionPage) {}

CAllianceDescr::~CAllianceDescr()
{
    for (IconPicture& p : m_iconPictures)
        p.Clear();
    m_boldFont.DeleteObject();
}

// Runs from the base OnInitDialog. Until then the members have no window handle, which is why
// CommitName and OnThresholdChange test GetSafeHwnd.
void CAllianceDescr::DoDataExchange(CDataExchange* dx)
{
    using namespace alliance_ids;
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, kThresholdEdit, m_threshold);
    DDX_Control(dx, kPostureLabel, m_postureLabel);
    DDX_Control(dx, kPointsLabel, m_pointsLabel);
    DDX_Control(dx, kFocusLabel, m_focusLabel);
    DDX_Control(dx, kThresholdLabel, m_thresholdLabel);
    DDX_Control(dx, kSymbolPicture, m_picture);
    DDX_Control(dx, kSymbolList, m_symbols);
    DDX_Control(dx, kPostureGauge, m_postureGauge);
    DDX_Control(dx, kPostureSlider, m_posture);
    DDX_Control(dx, kSecurityGauge, m_securityGauge);
    DDX_Control(dx, kSecuritySlider, m_security);
    DDX_Control(dx, kEfficiencyGauge, m_efficiencyGauge);
    DDX_Control(dx, kEfficiencySlider, m_efficiency);
    DDX_Control(dx, kFocusCombo, m_focus);
    DDX_Control(dx, kThresholdSpin, m_thresholdSpin);
    DDX_Control(dx, kNotesEdit, m_notes);
    DDX_Control(dx, kLeaderCombo, m_leader);
    DDX_Control(dx, kStyleCombo, m_style);
    DDX_Control(dx, kAcronymEdit, m_acronym);
    DDX_Control(dx, kShortNameEdit, m_shortName);
    DDX_Control(dx, kNameEdit, m_name);
}

CAllianceDescr::SymbolNames CAllianceDescr::NamesOfSymbol(const std::string& smallPath)
{
    SymbolNames n;
    n.small = smallPath;
    const std::string suffix = "_32.tga";
    const bool sized = smallPath.size() >= suffix.size() &&
                       smallPath.compare(smallPath.size() - suffix.size(), suffix.size(), suffix) == 0;
    const std::string stem = sized ? smallPath.substr(0, smallPath.size() - suffix.size()) : smallPath;
    // A path that does not end in _32.tga has no size field to swap, so tiny, medium and large all
    // fall back to the given path.
    auto withSize = [&](const char* size) { return sized ? stem + "_" + size + ".tga" : smallPath; };
    n.tiny = withSize("16");
    n.medium = withSize("64");
    n.large = withSize("128");
    const size_t slash = n.large.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : n.large.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? n.large : n.large.substr(slash + 1);
    // The words between the third and fifth underscores of the file name.
    std::vector<size_t> bars;
    for (size_t i = 0; i < file.size(); ++i)
        if (file[i] == '_')
            bars.push_back(i);
    // In TEX_B_ICON_RED_STAR_128.tga the underscores stand at 3, 5, 10, 14 and 19, so the cut
    // starts at 11 and takes 8 characters: RED_STAR. The count test guards bars[4]; with fewer
    // than five underscores the words stay empty.
    const std::string words = bars.size() >= 5 ? file.substr(bars[2] + 1, bars[4] - bars[2] - 1) : std::string();
    n.graffiti = folder + "TEX_B_GRAFFITI_" + words + "_SHR.tga";
    return n;
}

BOOL CAllianceDescr::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // These captions are remembered by their text, and OnCtlColor leaves enabled controls showing
    // such a text in the normal font. It needs the windows attached by the base call above.
    for (CWnd* s : {GetDlgItem(alliance_ids::kArrowLabel), static_cast<CWnd*>(&m_pointsLabel),
                    GetDlgItem(alliance_ids::kSelectionLabel)})
        if (s)
            m_plainTexts.push_back(s->GetWindowTextString());
    m_efficiencyGauge.m_labelRow = 25;
    m_securityGauge.m_labelRow = 26;
    m_postureGauge.m_labelRow = 27;
    m_toolIds[0] = AddSliderTip(this, m_tips[0], m_efficiency);
    m_toolIds[1] = AddSliderTip(this, m_tips[1], m_security);
    m_toolIds[2] = AddSliderTip(this, m_tips[2], m_posture);
    // Every scale is shown inverted, position = 10 - value, so a value of 7 stands at position 3.
    // OnSetActive and OnSliderRelease must keep using the same conversion.
    for (CSliderCtrl* s : {&m_efficiency, &m_security, &m_posture})
        s->SetRange(0, 10);
    // The item data carries the number that OnStyleChange stores, while OnSetActive selects by
    // position, so the entries must stay in the order added here.
    for (int k = 0; k < vocab::kDecisionStyleCount; ++k)
        m_style.SetItemData(m_style.AddString(std::string(vocab::DecisionStyleNames[k]).c_str()), DWORD_PTR(k));
    m_acronym.SetLimitText(6);
    m_thresholdSpin.SetRange(0, kMaxThreshold);

    m_icons.Create(kSymbolSize, kSymbolSize, ILC_COLOR24, 1, 1);
    // The image list, m_iconPictures and m_iconPaths grow together, so one index means the same
    // symbol in all three and in the list control. The bitmap must be added before the picture is
    // moved away.
    for (FoundPicture& found :
         LoadSquarePictures(DocumentImageFolders(m_pDoc), kAllianceIconPattern, kSymbolSize, true)) {
        m_icons.Add(found.picture.bitmap.get(), nullptr);
        m_iconPictures.push_back(std::move(found.picture));
        m_iconPaths.push_back(kAllianceImageFolder + found.file);
    }
    m_symbols.SetImageList(&m_icons, LVSIL_NORMAL);
    for (int i = 0; i < IconCount(); ++i)
        m_symbols.InsertItem(i, "", i);
    return TRUE;
}

BOOL CAllianceDescr::OnSetActive()
{
    // Filling an edit box sends EN_CHANGE at once; without this flag the handlers would take the
    // loading for edits and mark the alliance as changed. Both ways out must clear it.
    m_bLoading = true;
    m_focus.ResetContent();
    for (int k = 0; k < vocab::kIntensityCount; ++k)
        m_focus.SetItemData(m_focus.AddString(std::string(vocab::IntensityNames[k]).c_str()), DWORD_PTR(k));
    m_leader.ResetContent();
    m_chosen = -1;
    CWnd* all[] = {&m_name,      &m_shortName, &m_acronym,  &m_style,    &m_leader,        &m_notes,
                   &m_threshold, &m_thresholdSpin, &m_efficiency, &m_security, &m_posture, &m_focus,
                   &m_symbols};
    // With no alliance the inputs are only disabled. m_chosen is already -1 here, so the repaint
    // shows a white symbol field.
    if (!m_pAlliance) {
        for (CWnd* w : all)
            w->EnableWindow(FALSE);
        m_bLoading = false;
        Invalidate();
        return CPropertyPage::OnSetActive();
    }
    for (CWnd* w : all)
        w->EnableWindow(TRUE);
    PoliticalOrg& a = *m_pAlliance;
    const BOOL regime = a.IsGovernment ? TRUE : FALSE;
    // Must follow the general enabling, which it partly undoes: a government gets the threshold
    // controls, any other alliance the focus and posture ones.
    for (CWnd* w : std::initializer_list<CWnd*>{&m_thresholdLabel, &m_pointsLabel, &m_thresholdSpin, &m_threshold})
        w->EnableWindow(regime);
    for (CWnd* w : std::initializer_list<CWnd*>{&m_focusLabel, &m_focus, &m_posture, &m_postureGauge, &m_postureLabel})
        w->EnableWindow(!regime);
    m_name.SetWindowText(a.Name);
    m_scriptName.Shown(a.Name);
    m_shortName.SetWindowText(a.ShortName);
    m_acronym.SetWindowText(a.Acronym);
    // A number out of range selects nothing, and the stored value stays until the user picks a
    // style.
    m_style.SetCurSel(a.DecisionMakingStyle >= 0 && a.DecisionMakingStyle < vocab::kDecisionStyleCount
                          ? a.DecisionMakingStyle
                          : -1);
    SetMultilineText(&m_notes, a.Description);
    if (a.IsGovernment) {
        m_thresholdSpin.SetPos(a.CollapseThreshold);
    } else {
        m_focus.SetCurSel(a.InitialFocusOnMovement >= 0 && a.InitialFocusOnMovement < vocab::kIntensityCount
                              ? a.InitialFocusOnMovement
                              : -1);
        m_threshold.SetWindowText("");
    }
    for (const Character* c : m_candidates)
        if (c)
            m_leader.AddString(c->Name.c_str());
    // Looked up by name, since skipped null candidates shift the positions. A leader who is not
    // among the candidates gives -1, which clears the selection.
    if (a.Leader)
        m_leader.SetCurSel(m_leader.FindStringExact(-1, a.Leader->Name.c_str()));
    m_efficiency.SetPos(10 - a.CommEfficiency);
    m_security.SetPos(10 - a.CommSecurity);
    m_posture.SetPos(10 - a.RegimePosture);
    // The symbol is found by its exact path. One that matches no loaded icon gives -1, and the
    // stored name is left alone.
    const auto icon = std::find(m_iconPaths.begin(), m_iconPaths.end(), a.ImageFilenameSmall);
    m_chosen = icon == m_iconPaths.end() ? -1 : int(icon - m_iconPaths.begin());
    Invalidate();
    m_bLoading = false;
    return CPropertyPage::OnSetActive();
}

// Reports an edit in up to three places: the host's two flags and the alliance's own mark. Null
// pointers are skipped, so it may be called whatever the host has set.
void CAllianceDescr::NoteChange()
{
    if (m_pInUse)
        *m_pInUse = true;
    if (m_pModified)
        *m_pModified = true;
    if (m_pAlliance)
        m_pAlliance->edited = true;
}

// Strips the blanks in the box as well as in the result: "  Red" becomes "Red", and blanks alone
// become empty text. The box is rewritten only when needed, since SetWindowText moves the caret
// back to the start.
std::string CAllianceDescr::WithoutLeadingBlanks(CEdit& edit)
{
    std::string text = edit.GetWindowTextString();
    if (text.empty() || !IsAllianceBlank(text[0]))
        return text;
    size_t i = 0;
    while (i < text.size() && IsAllianceBlank(text[i]))
        ++i;
    text.erase(0, i);
    // SetWindowText raises EN_CHANGE before it returns; the flag makes that nested handler call
    // return early.
    m_bSettingText = true;
    edit.SetWindowText(text);
    m_bSettingText = false;
    return text;
}

// The name as typed: made unique only when committed, so that the keys
// typed reach the box as they are and the caret stays where they go.
void CAllianceDescr::OnNameChange()
{
    if (m_bLoading || m_bSettingText || m_nameGuard || !m_pAlliance)
        return;
    const std::string name = WithoutLeadingBlanks(m_name);
    CListBox* list = m_pHost ? m_pHost->NameList() : nullptr;
    // The host's list follows every keystroke, so its selected entry must be the alliance shown
    // here.
    if (list)
        RenameListItem(*list, list->GetCurSel(), name);
    m_pAlliance->Name = name;
    NoteChange();
}

void CAllianceDescr::CommitName()
{
    if (m_bLoading || !m_pAlliance || !m_name.GetSafeHwnd() || !m_pHost)
        return;
    // Copied before the commit, because the call is given the alliance's Name itself and the note
    // needs both the typed and the resulting name.
    const std::string typed = m_pAlliance->Name;
    const bool taken = CommitNameInList(m_nameGuard, m_pAlliance->Name, m_pHost->NameList(), m_name, "alliance");
    if (taken)
        NoteChange();
    if (const GameData* g = m_pAlliance->my_GameData)
        m_scriptName.Committed(m_name, g->sScenPath, m_pAlliance->Name,
                               taken ? TakenNameNote(typed, m_pAlliance->Name, "alliance") : "");
}

void CAllianceDescr::OnShortNameChange()
{
    if (m_bLoading || m_bSettingText || !m_pAlliance)
        return;
    m_pAlliance->ShortName = WithoutLeadingBlanks(m_shortName);
    NoteChange();
}

void CAllianceDescr::OnAcronymChange()
{
    if (m_bLoading || m_bSettingText || !m_pAlliance)
        return;
    m_pAlliance->Acronym = WithoutLeadingBlanks(m_acronym);
    NoteChange();
}

void CAllianceDescr::OnNotesChange()
{
    if (m_bLoading || !m_pAlliance)
        return;
    GetMultilineText(&m_notes, m_pAlliance->Description);
    NoteChange();
}

void CAllianceDescr::OnThresholdChange()
{
    if (m_bSettingNumber || !m_pAlliance || !m_threshold.GetSafeHwnd())
        return;
    // The number is taken over even while OnSetActive fills the box, but null is then passed in
    // place of the page and no change is noted. While m_bSettingNumber is set, this handler does
    // nothing.
    m_pAlliance->CollapseThreshold = KeepBoxNumber(m_threshold, kMaxThreshold, m_bSettingNumber,
                                                   m_bLoading ? nullptr : this);
    if (!m_bLoading)
        NoteChange();
}

void CAllianceDescr::OnStyleChange()
{
    if (m_bLoading || !m_pAlliance || m_style.GetCurSel() < 0)
        return;
    m_pAlliance->DecisionMakingStyle = int32_t(m_style.GetItemData(m_style.GetCurSel()));
    NoteChange();
}

void CAllianceDescr::OnFocusChange()
{
    if (m_bLoading || !m_pAlliance || m_focus.GetCurSel() < 0)
        return;
    m_pAlliance->InitialFocusOnMovement = int32_t(m_focus.GetItemData(m_focus.GetCurSel()));
    NoteChange();
}

void CAllianceDescr::OnLeaderChange()
{
    if (m_bLoading || !m_pAlliance || m_leader.GetCurSel() < 0)
        return;
    std::string text;
    m_leader.GetLBText(m_leader.GetCurSel(), text);
    // The entries carry no item data, so the name leads back to the pointer; with equal names the
    // first candidate wins. The alliance only points to the candidate, which must therefore stay
    // alive.
    for (Character* c : m_candidates)
        if (c && c->Name == text) {
            m_pAlliance->Leader = c;
            break;
        }
    if (m_pHost)
        m_pHost->SetLeaderText(text);
    NoteChange();
}

void CAllianceDescr::OnSliderRelease(UINT id, NMHDR*, LRESULT* result)
{
    if (result)
        *result = 0;
    if (!m_pAlliance)
        return;
    // The message map covers a range of ids, so one that is none of the three sliders leaves
    // before NoteChange. A slider released at position 2 stores 8.
    if (id == UINT(alliance_ids::kEfficiencySlider))
        m_pAlliance->CommEfficiency = 10 - m_efficiency.GetPos();
    else if (id == UINT(alliance_ids::kSecuritySlider))
        m_pAlliance->CommSecurity = 10 - m_security.GetPos();
    else if (id == UINT(alliance_ids::kPostureSlider))
        m_pAlliance->RegimePosture = 10 - m_posture.GetPos();
    else
        return;
    NoteChange();
}

void CAllianceDescr::OnClickSymbol(NMHDR*, LRESULT* result)
{
    if (result)
        *result = 0;
    if (!m_pAlliance)
        return;
    // Kept to undo a refused choice: m_chosen moves to the clicked symbol first and goes back when
    // the host names an alliance that already uses the path.
    const int remembered = m_chosen;
    const int marked = m_symbols.GetSelectionMark();
    if (marked >= 0 && marked < IconCount()) {
        m_chosen = marked;
        const std::string& path = m_iconPaths[size_t(marked)];
        const PoliticalOrg* user = m_pHost ? m_pHost->SymbolUser(path) : nullptr;
        if (user) {
            const std::string text = editor::EditorString(alliance_ids::kIdsSymbolUsed) + user->Name;
            const std::string caption = editor::EditorString(alliance_ids::kIdsIconSelection);
            MessageBox(text.c_str(), caption.c_str(), MB_ICONEXCLAMATION | MB_OK);
            m_chosen = remembered;
        } else {
            // All five names are replaced together, so the sizes cannot end up showing different
            // symbols.
            const SymbolNames n = NamesOfSymbol(path);
            m_pAlliance->ImageFilenameSmall = n.small;
            m_pAlliance->ImageFilenameTiny = n.tiny;
            m_pAlliance->ImageFilenameMedium = n.medium;
            m_pAlliance->ImageFilename = n.large;
            m_pAlliance->ImageFilenameGraffiti = n.graffiti;
        }
    }
    Invalidate();
    NoteChange();
}

BOOL CAllianceDescr::OnToolTipText(UINT, NMHDR* header, LRESULT*)
{
    // Same order as the tool ids filled in OnInitDialog, since the two arrays are handed over side
    // by side.
    CSliderCtrl* sliders[3] = {&m_efficiency, &m_security, &m_posture};
    return FillSliderTip(reinterpret_cast<NMTTDISPINFOA*>(header), m_toolIds, sliders, 3) ? TRUE : FALSE;
}

void CAllianceDescr::OnPaint()
{
    // The page's normal painting runs first; the symbol is then drawn into the child control's own
    // window.
    Default();
    CPaintDC dc(&m_picture);
    if (m_chosen >= 0 && m_chosen < IconCount()) {
        DrawBitmapAt(&dc, m_iconPictures[size_t(m_chosen)].bitmap.get(), 0, 0);
    } else {
        CRect client;
        m_picture.GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(255, 255, 255));
    }
}

HBRUSH CAllianceDescr::OnCtlColor(CDC* dc, CWnd* control, UINT type)
{
    const HBRUSH brush = CPropertyPage::OnCtlColor(dc, control, type);
    if (type != CTLCOLOR_STATIC || !dc || !control || !control->IsWindowEnabled())
        return brush;
    const std::string text = control->GetWindowTextString();
    // Static texts turn bold unless they are disabled or were collected in OnInitDialog. The
    // current text is compared, so a collected caption that is changed later would turn bold too.
    if (std::find(m_plainTexts.begin(), m_plainTexts.end(), text) == m_plainTexts.end())
        dc->SelectObject(BoldFontOf(this, m_boldFont));
    return brush;
}
