/*
 * Builds the table's panes once and then only shows and hides them. A pane number leads through
 * m_paneIds to the id its view gave it, and the shown and counting flags are kept by that id, not
 * by the number. ShowPane is where both the flags and the modal count change after creation, so
 * the estimate pages and information panes go through it. Opening a subject by name picks the
 * pane, sets its subject, records the name and shows the pane; the history steps reuse that path
 * with recording switched off.
 */
#include "PaneHost.h"

#include "GameData.h"
#include "ErrorPanes.h"
#include "gbuiBasicControl.h"

namespace {

PaneHostScreen* g_pCurrentPaneHost = nullptr;

// The host's view part: the factory on creation; its removal deletes every
// pane and then the host that owns it.
class PaneHostView : public GameView {
public:
    explicit PaneHostView(PaneHostScreen* host) : m_pHost(host) {}
    bool CreatePanes() override { return m_pHost->CreatePanes(); }
    void Remove() override
    {
        // The panes go while their host still lives. No member of this view may be used once the
        // host is deleted.
        DeleteAllPanes();
        // Deletes this view too.
        delete m_pHost;
    }

private:
    PaneHostScreen* m_pHost;
};

}  // namespace

PaneHostScreen* PaneHostScreen::GetCurrent() { return g_pCurrentPaneHost; }

// The view gets the host's address before the host is fully constructed, so its constructor may
// only store it.
PaneHostScreen::PaneHostScreen() : InGameScreen(new PaneHostView(this)) {}

PaneHostScreen::~PaneHostScreen()
{
    // Another host may have run its factory since; its registration must survive this one's end.
    if (g_pCurrentPaneHost == this)
        g_pCurrentPaneHost = nullptr;
    if (GetInGamePanes() == this)
        SetInGamePanes(nullptr);
}

bool PaneHostScreen::CreatePanes()
{
    g_pCurrentPaneHost = this;
    m_counting.fill(0);
    GameView* view = GetView();
    for (int32_t number = 1; number <= kPaneCount; ++number) {
        const PaneTableEntry& entry = *FindPaneEntry(number);
        // An id of 0 means the pane was not created. The ids index m_shown and m_counting, so they
        // must stay below kSlotCount.
        const int32_t id = view->AddPane(MakePane(entry));
        if (id == 0)
            return view->GetPaneCount() > 0;
        m_paneIds[static_cast<size_t>(number)] = id;
        // Marked shown first, because ShowPane returns early when the flag already matches and
        // would leave the layout unhidden.
        m_shown[static_cast<size_t>(id)] = 1;
        // Hidden before it counts: the factory's hides open nothing.
        if (!entry.shown)
            ShowPane(false, number);
        m_counting[static_cast<size_t>(id)] = entry.counts ? 1 : 0;
    }
    return view->GetPaneCount() > 0;
}

GamePane* PaneHostScreen::GetPaneByNumber(int32_t number) const
{
    if (number < 0 || number >= kSlotCount)
        return nullptr;
    return static_cast<GamePane*>(GetView()->GetPane(m_paneIds[static_cast<size_t>(number)]));
}

bool PaneHostScreen::IsPaneShown(int32_t number) const
{
    if (number < 0 || number >= kSlotCount)
        return false;
    return m_shown[static_cast<size_t>(m_paneIds[static_cast<size_t>(number)])] != 0;
}

bool PaneHostScreen::ShowPane(bool show, int32_t number)
{
    if (number < 0 || number >= kSlotCount)
        return false;
    const size_t id = static_cast<size_t>(m_paneIds[static_cast<size_t>(number)]);
    // A repeated call ends here, so the modal count moves once per real change. A number without a
    // pane has id 0, whose flag stays 0.
    if ((m_shown[id] != 0) == show)
        return show;
    GamePane* pane = GetPaneByNumber(number);
    if (!pane)
        return m_shown[id] != 0;
    gbuiGUIPartition& layout = pane->GetLayout();
    gbuiBasicControl* root = layout.GetRootControl();
    if (show) {
        layout.Show();
        if (root)
            root->Show(true);
        if (m_counting[id])
            ++*m_pModalCount;
    } else {
        // Events still queued are dropped, so that they do not wait for the next time the pane is
        // shown.
        layout.GetEventQueue().Clear();
        layout.Hide();
        if (root)
            root->Hide(true);
        if (m_counting[id])
            --*m_pModalCount;
    }
    m_shown[id] = show ? 1 : 0;
    return show;
}

void PaneHostScreen::ShowEstimate(bool show)
{
    for (int32_t number = kFirstEstimatePane; number <= kLastEstimatePane; ++number)
        ShowPane(false, number);
    if (show) {
        ShowPane(true, kFirstEstimatePane);
        ShowPane(true, kFirstEstimatePane + 1);
    }
}

void PaneHostScreen::ShowEstimatePage(int32_t number)
{
    for (int32_t page = kFirstEstimatePane; page <= kLastEstimatePane; ++page)
        ShowPane(false, page);
    // The control layout stays beside the page: asking for 58 leaves 49 and 58 shown out of 49 to
    // 65.
    ShowPane(true, kFirstEstimatePane);
    ShowPane(true, number);
}

void PaneHostScreen::ShowCSIP(int32_t number)
{
    // Hiding comes first, so moving from pane 7 to pane 8 takes the modal count down by one and up
    // again.
    for (int32_t csip : {9, 11, 12, 13, 7, 8, 10})
        ShowPane(false, csip);
    ShowPane(true, number);
}

void PaneHostScreen::ShowSubjectByName(const std::string& name)
{
    GameData* game = GameData::GetCurrent();
    PaneSubject subject;
    subject.name = name;
    int32_t number = 0;
    if (game) {
        subject.kind = game->ClassifyName(name);
        // Kinds 4 and 8 share pane 10, and kinds 2 and 10 share pane 8; a kind without a case
        // leaves number at 0 and opens nothing.
        switch (subject.kind) {
        case 1: number = 7, subject.object = game->FindCharacter(name); break;
        case 2: number = 8, subject.object = game->FindGroup(name); break;
        case 3: number = 9, subject.object = game->FindPoliticalOrg(name); break;
        case 4: number = 10, subject.object = game->FindBuilding(name); break;
        case 5: number = 12, subject.object = game->FindNeighborhood(name); break;
        case 6: number = 11, subject.object = game->FindRegion(name); break;
        case 8: number = 10, subject.object = game->FindMapFeature(name); break;
        case 9: number = 13, subject.object = game->FindCity(name); break;
        case 10: number = 8, subject.object = game->GenPublic; break;
        default: break;
        }
    }
    if (number != 0) {
        if (auto* pane = dynamic_cast<SubjectPane*>(GetPaneByNumber(number))) {
            // The subject is set before the pane is shown. Without a fitting pane, neither the
            // history nor the shown panes change.
            pane->SetSubject(subject);
            RecordSubject(name);
            ShowCSIP(number);
        }
    }
    // Cleared on every path, even when nothing opened, so one history step suppresses at most its
    // own record.
    m_historyNavigating = false;
}

void PaneHostScreen::RecordSubject(const std::string& name)
{
    if (m_historyNavigating)
        return;
    const size_t next = static_cast<size_t>(m_historyIndex) + 1;
    if (next < m_history.size())
        m_history[next] = name;
    else
        m_history.push_back(name);
    // The first name lands at index 0 although next is 1, so the index moves only from the second
    // entry on: recording A leaves it at 0, then B makes it 1.
    if (m_history.size() > 1)
        m_historyIndex = static_cast<int32_t>(next);
    m_forwardAllowed = false;
}

void PaneHostScreen::HistoryBack()
{
    // A step that opens nothing must not swallow the next subject's record.
    if (m_history.size() <= 1)
        return;
    m_historyNavigating = true;
    // At the first entry the index stays put and that subject is opened again.
    if (m_historyIndex > 0)
        --m_historyIndex;
    m_forwardAllowed = true;
    ShowSubjectByName(m_history[static_cast<size_t>(m_historyIndex)]);
}

void PaneHostScreen::HistoryForward()
{
    if (!m_forwardAllowed)
        return;
    if (!CanGoForward())
        return;
    m_historyNavigating = true;
    ++m_historyIndex;
    ShowSubjectByName(m_history[static_cast<size_t>(m_historyIndex)]);
}

bool PaneHostScreen::CanGoForward() const
{
    return m_forwardAllowed && static_cast<size_t>(m_historyIndex) + 1 < m_history.size();
}

void PaneHostScreen::SetPaneTexts(const char* first, const char* second, int32_t flag, int32_t number)
{
    // A number whose pane is absent or is not a NotebookPane is ignored.
    if (auto* pane = dynamic_cast<NotebookPane*>(GetPaneByNumber(number)))
        pane->SetTexts(first, second, flag);
}
