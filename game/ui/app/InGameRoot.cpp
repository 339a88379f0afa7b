// The in-game root's life: construction on the loading thread, Enter, the
// views, the frame's drawing and Leave.
#include "InGameRoot.h"

#include <atomic>

#include "AppCursor.h"
#include "AppTimer.h"
#include "CityRegistry.h"
#include "ErrorReporter.h"
#include "GameData.h"
#include "GameServices.h"
#include "NiApplication.h"
#include "NiCamera.h"
#include "NiRenderer.h"
#include "NiScreenSpaceCamera.h"
#include "PaneHost.h"
#include "PlaceholderPane.h"
#include "TurnOverlay.h"
#include "gbuiLock.h"
#include "platform/win32/WindowSystem.h"

namespace {

// Written by the loading thread, read by the main thread after the thread
// has ended.
std::atomic<InGameRoot*> g_inGameRoot{nullptr};

// The root's view part: its operations are the root's.
class InGameRootView : public GameView {
public:
    explicit InGameRootView(InGameRoot* root) : m_pRoot(root) {}
    bool CreatePanes() override { return m_pRoot->CreatePanes(); }
    int32_t DeleteAllPanes() override { return m_pRoot->TearDown(); }
    void Update() override { m_pRoot->Update(); }
    void RenderScene() override { m_pRoot->RenderScene(); }
    // The parts themselves, for the root.
    int32_t RemoveAllParts() { return GameView::DeleteAllPanes(); }
    void UpdateParts() { GameView::Update(); }
    void RenderParts() { GameView::RenderScene(); }

private:
    InGameRoot* m_pRoot;
};

InGameRootView* RootView(const InGameRoot* root) { return static_cast<InGameRootView*>(root->GetView()); }

// The views until their classes exist: a pane naming each.
const char* const kViewNames[InGameRoot::kViewCount] = {
    "City View", "National Map", "Organization", "Strategic Estimate",
    "Information", "Tactics Queue", "Vignette", "Evaluation",
};

std::array<InGameRoot::ViewMaker, InGameRoot::kViewCount>& ViewMakers()
{
    static std::array<InGameRoot::ViewMaker, InGameRoot::kViewCount> makers{};
    return makers;
}

}  // namespace

void InGameRoot::SetViewMaker(int32_t index, ViewMaker maker)
{
    if (index >= 0 && index < kViewCount)
        ViewMakers()[static_cast<size_t>(index)] = maker;
}

InGameRoot* InGameRoot::Get() { return g_inGameRoot.load(); }

PaneHostScreen* CurrentPaneHost()
{
    if (InGameRoot* root = InGameRoot::Get())
        if (PaneHostScreen* host = root->GetPaneHost())
            return host;
    return PaneHostScreen::GetCurrent();
}

InGameRoot* CreateInGameRoot()
{
    if (!g_inGameRoot.load())
        g_inGameRoot.store(new InGameRoot());
    return g_inGameRoot.load();
}

InGameRoot::InGameRoot() : InGameScreen(new InGameRootView(this))
{
    GameServices* services = GetGameServices();
    m_startSucceeded = services && services->StartGame();
    // The loading thread makes the root: a pane's layout joins the toolkit's
    // partitions in its base's constructor, before the pane is whole, and the
    // main thread walks those partitions each frame under the toolkit lock.
    // Each view holds the lock while it is made, not the whole root, so the
    // loading screen draws and takes a close between them; once asked to
    // end, the views of a game nobody will see are not made.
    for (int32_t i = 0; i < kViewCount; ++i) {
        const bool ending = platform::win32::CloseSignalNoted();
        if (ending)
            m_startSucceeded = false;
        const ViewMaker maker = ending ? nullptr : ViewMakers()[static_cast<size_t>(i)];
        gbuiLockGuard lock;
        GameView* view = maker ? maker() : nullptr;
        m_views[static_cast<size_t>(i)] = view ? view : new PlaceholderView(kViewNames[i]);
    }
    gbuiLockGuard lock;
    m_paneHost = new PaneHostScreen();
    m_paneHost->SetModalCounter(&m_openModalCount);
    m_turnOverlay = new TurnOverlay();
}

InGameRoot::~InGameRoot()
{
    // Parts still held (a root deleted without Leave) go before the views;
    // a root never entered still owns its host and overlay.
    RootView(this)->RemoveAllParts();
    if (!m_partsAdded) {
        delete m_paneHost;
        delete m_turnOverlay;
    }
    UnloadAllCities();
    for (GameView*& view : m_views) {
        delete view;
        view = nullptr;
    }
    if (GameServices* services = GetGameServices())
        services->ClearGame();
    delete m_timer;
    m_timer = nullptr;
    InGameRoot* self = this;
    g_inGameRoot.compare_exchange_strong(self, nullptr);
}

bool InGameRoot::CreatePanes()
{
    const int32_t saved = GetCurrentViewIndex();
    InGameRootView* view = RootView(this);
    m_partsAdded = true;
    // The host deletes itself when its factory makes no pane at all.
    if (view->AddPane(m_paneHost->GetViewPart()) == 0)
        m_paneHost = nullptr;
    if (m_paneHost)
        SetInGamePanes(m_paneHost);
    if (view->AddPane(m_turnOverlay) == 0)
        m_turnOverlay = nullptr;
    // No view is on screen yet, whatever the saved game remembers.
    SetCurrentViewIndex(-1);
    SwitchView(kCityView, true);
    SwitchView(saved >= 0 && saved < kViewCount ? saved : kEstimateView, true);
    m_timer = CreateAppTimer();
    if (m_timer)
        m_timer->Reset();
    return view->GetPaneCount() > 0;
}

int32_t InGameRoot::TearDown()
{
    const int32_t current = GetCurrentViewIndex();
    if (current >= 0 && current < kViewCount) {
        RootView(this)->RemovePane(m_views[static_cast<size_t>(current)]);
        m_previousView = current;
        SetCurrentViewIndex(-1);
    }
    if (m_paneHost && GetInGamePanes() == m_paneHost)
        SetInGamePanes(nullptr);
    m_paneHost = nullptr;
    m_turnOverlay = nullptr;
    return RootView(this)->RemoveAllParts();
}

int32_t InGameRoot::GetCurrentViewIndex() const
{
    if (const GameData* game = GameData::GetCurrent())
        return game->nView;
    return m_viewWithoutGame;
}

void InGameRoot::SetCurrentViewIndex(int32_t index)
{
    if (GameData* game = GameData::GetCurrent())
        game->nView = index;
    m_viewWithoutGame = index;
}

GameView* InGameRoot::GetViewAt(int32_t index) const
{
    if (index < 0 || index >= kViewCount)
        return nullptr;
    return m_views[static_cast<size_t>(index)];
}

void InGameRoot::SwitchView(int32_t index, bool force)
{
    const int32_t current = GetCurrentViewIndex();
    if (!force && index == current)
        return;
    if (current >= 0 && current < kViewCount) {
        RootView(this)->RemovePane(m_views[static_cast<size_t>(current)]);
        m_previousView = current;
        SetCurrentViewIndex(-1);
    }
    if (GameView* next = GetViewAt(index)) {
        if (RootView(this)->AddPane(next) != 0)
            SetCurrentViewIndex(index);
    }
    // The information panel's title names the view.
    if (m_paneHost) {
        if (GamePane* info = m_paneHost->GetPaneByNumber(5))
            info->OnViewSwitched();
    }
}

void InGameRoot::SelectCity(CCity* city)
{
    const int32_t index = ::SelectCity(city);
    if (GameData* game = GameData::GetCurrent())
        game->nCurrentCity = index;
}

void InGameRoot::Render()
{
    Update();
    if (m_pendingAction == kShowEvaluation) {
        m_pendingAction = 0;
        SwitchView(kEvaluationView, false);
        return;
    }
    RenderScene();
}

void InGameRoot::RenderScene()
{
    if (NiRenderer* renderer = NiRenderer::GetRenderer())
        renderer->ClearBuffer(nullptr, NI_CLEAR_COLOR | NI_CLEAR_DEPTH);
    RootView(this)->RenderParts();
    if (NiPointer<NiScreenSpaceCamera> camera = NiApplication::ms_spScreenSpaceCamera) {
        camera->ClearViewport(NI_CLEAR_DEPTH);
        camera->RenderScene();
    }
    if (AppCursor* cursor = AppCursor::GetCurrent())
        cursor->Draw();
    if (NiApplication* app = NiApplication::GetApplication())
        app->UpdateFrameRateText();
    if (NiPointer<NiCamera> camera = NiApplication::ms_spCamera)
        camera->DisplayFrame();
}
