/*
 * Plays the queued vignettes one after another as a state machine that Update() advances once per
 * frame, from a caption fading in, through the scene running in its city, to the next vignette or
 * the switch back to the previous view. CreateLayout() clears the cities' traffic, pedestrians,
 * detail and music for the show, and HideAndDelete() puts them back. One camera is shared by the
 * whole run: it is lent to the filmed city for a scene and handed back in EndVignette(), so
 * SetUpCamera() and GiveCameraBack() must stay paired. The caption's fades and holding time are
 * measured with the view's own timer, while the scene moves by the root's frame delta.
 */
#include "VignetteView.h"

#include <algorithm>
#include <string>

#include "AppTimer.h"
#include "CCity.h"
#include "CCityCamera.h"
#include "CCityTileGrid.h"
#include "CCityTileNeighborhood.h"
#include "CVignette.h"
#include "CityPopulations.h"
#include "CityRegistry.h"
#include "CityVignetteQueue.h"
#include "FrameEnd.h"
#include "GameApp.h"
#include "GameData.h"
#include "GameOptions.h"
#include "InGameRoot.h"
#include "NiNode.h"
#include "NiRenderer.h"
#include "PaneHost.h"
#include "SceneRenderHelper.h"
#include "SoundAssetList.h"
#include "TurnOverlay.h"
#include "gbuiBasicControl.h"
#include "gbuiLib.h"
#include "gbuiRectangle.h"
#include "gbuiString2D.h"

namespace {

GameView* MakeVignetteGameView() { return new VignetteGameView(); }

// Runs during static initialisation, so the maker is registered under view index 6 before
// InGameRoot is asked for that view.
const bool g_vignetteViewRegistered = [] {
    InGameRoot::SetViewMaker(VignetteView::kViewIndex, MakeVignetteGameView);
    return true;
}();

// The in-game panes the view hides: the tactic assembly, the navigation
// and information panels and their neighbours.
constexpr int32_t kVignetteHiddenPanes[] = {27, 3, 2, 5, 4};
constexpr float kCameraTiltLow = -0.959931f;
constexpr float kCameraTiltHigh = -0.698132f;
constexpr float kCameraHeading = 0.785398f;
constexpr float kCameraTilt = -0.785398f;
constexpr float kCameraFarSides = 3.5f;
constexpr float kCaptionDepth = 102.0f;
constexpr float kCaptionLineDepth = 101.0f;

// Visits direct children only and casts each one unchecked, so everything placed directly under
// the caption panel must be a gbuiBasicControl.
template <class F>
void ForEachCaptionLine(gbuiBasicControl* control, F f)
{
    for (const gbuiListBase::Node* node = control->m_children.GetHead(); node; node = node->next)
        f(static_cast<gbuiBasicControl*>(node->element));
}

// Needed after a node is attached, detached or given a new depth, so that the change reaches the
// nodes below the root at once.
void RefreshUiScene()
{
    if (NiNode* node = gbuiLib::Get()->GetRootNode())
        node->UpdateDownward(0.0f, false);
}

SoundAssetList* VignetteSounds()
{
    GameApp* app = GameApp::Get();
    return app ? app->m_soundList : nullptr;
}

GameOptions* VignetteOptions()
{
    GameApp* app = GameApp::Get();
    return app ? &app->m_options : nullptr;
}

// Compares pointers only and does not dereference the argument, so it can be asked about a city
// that may already have been deleted.
bool CityLoaded(const CCity* city)
{
    const std::vector<CCity*>& cities = GetCities();
    return city && std::find(cities.begin(), cities.end(), city) != cities.end();
}

void SetControlText(gbuiGUIPartition& layout, int32_t id, const char* text)
{
    if (gbuiBasicControl* control = layout.GetControlById(id))
        control->SetText(text);
}

}  // namespace

bool VignetteGameView::CreatePanes()
{
    AddPane(new VignetteView());
    return GameView::CreatePanes();
}

VignetteView::~VignetteView()
{
    // HideAndDelete() clears m_bEntered, so this runs only for a view that was entered and then
    // destroyed without it.
    if (m_bEntered)
        RestoreCamera();
}

// The extra time depends on the remainder, so it climbs and then starts over: 64 characters give 5
// + 0.5 * 4 = 7 s, 69 give 9.5 s, and 70 give 5 s again.
float VignetteView::CaptionSeconds(int32_t length)
{
    if (length <= 60)
        return 5.0f;
    return 5.0f + 0.5f * static_cast<float>((length - 60) % 10);
}

int32_t VignetteView::EntryDetailMask(bool hideVegetation, bool hideBuildings)
{
    // The three values are separate bits, so adding them equals combining them: vegetation alone
    // gives 64 + 32 = 96, both options give 224.
    return kHideUtilities + (hideVegetation ? kHideVegetation : 0) + (hideBuildings ? kHideBuildings : 0);
}

bool VignetteView::CreateLayout()
{
    (void)g_vignetteViewRegistered;
    // Set before anything is changed, so the destructor restores the camera even if the rest of
    // the entry does not complete.
    m_bEntered = true;
    if (GameApp* app = GameApp::Get())
        app->StopMusic(kMusicFade);
    if (SoundAssetList* sounds = VignetteSounds()) {
        // The setting has to be read before the next line turns it off, because HideAndDelete()
        // restores exactly this value.
        m_bMusicWasOn = sounds->IsMusicOn();
        sounds->SetMusicEnabled(false);
    }
    const GameData* game = GameData::GetCurrent();
    for (CCity* city : GetCities()) {
        if (!city)
            continue;
        // The streets are emptied for the scenes; HideAndDelete() fills them again with
        // Populate().
        if (CTrafficPopulation* traffic = city->GetTraffic())
            traffic->Clear();
        if (CPedestrianPopulation* people = city->GetPedestrians())
            people->Clear();
        if (!game)
            continue;
        const std::string cityName(city->GetName().CStr());
        for (const auto& tile : city->GetNeighborhoods()) {
            // Only tiles whose label the game data knows for this city lose their colouring and
            // highlight; without game data the tiles are left alone.
            if (tile && game->FindNeighborhoodByLabel(cityName, tile->m_Label)) {
                tile->RestoreColor();
                tile->SetHighlighted(false);
            }
        }
    }
    const GameOptions* options = VignetteOptions();
    SetHiddenDetailMaskAllCities(
        EntryDetailMask(options && options->m_vegetation != 0, options && options->m_building != 0));
    if (PaneHostScreen* host = CurrentPaneHost()) {
        for (int32_t pane : kVignetteHiddenPanes)
            host->ShowPane(false, pane);
    }
    m_pkTimer.reset(CreateAppTimer());
    if (m_pkTimer)
        m_pkTimer->Pause();
    m_spAccumulator = new NiTextureAccumulator();
    if (NiRenderer* renderer = NiRenderer::GetRenderer())
        renderer->SetAccumulator(m_spAccumulator.Get());

    LoadLayout(kLayout, nullptr, false);
    m_pkRoot = m_layout.GetControlById(kRootId);
    m_pkCaption = m_layout.GetControlById(kCaptionId);
    if (m_pkRoot) {
        // The root is detached from any parent and its events go to the layout's queue, then it
        // becomes the layout's root control before Show() is called on the layout.
        m_pkRoot->SetParent(nullptr);
        m_pkRoot->SetEventSink(&m_layout.GetEventQueue());
        m_pkRoot->Show(false);
        m_layout.SetRootControl(m_pkRoot);
    }
    // Registered with the toolkit, so the root's events reach OnCommand.
    m_layout.Show();
    SetCaptionAlpha(1.0f, 0.0f, false);
    SetCaptionAlpha(1.0f, 0.0f, true);
    m_bMessageShown = false;
    // Starts past the panel's fade-in (states 1 and 2), since the panel is already opaque and no
    // earlier vignette has to be ended behind it.
    m_state = 3;
    CreateCamera();
    ShowCaption();
    m_bEndRequested = false;
    return Show();
}

void VignetteView::HideAndDelete()
{
    // A second call would populate the cities again and restore settings twice, so it stops here
    // once deletion is pending.
    if (IsDeletePending())
        return;
    if (m_pkTimer)
        m_pkTimer->Pause();
    RestoreCamera();
    for (CCity* city : GetCities()) {
        if (!city)
            continue;
        if (CTrafficPopulation* traffic = city->GetTraffic())
            traffic->Populate(*city);
        if (CPedestrianPopulation* people = city->GetPedestrians())
            people->Populate(*city);
    }
    // The player's music option as it was, not switched on regardless.
    if (SoundAssetList* sounds = VignetteSounds())
        sounds->SetMusicEnabled(m_bMusicWasOn);
    // Replaces the mask set on entry with the detail the player's options ask for.
    if (GameOptions* options = VignetteOptions())
        options->ApplyCityDetail();
    m_spAccumulator = nullptr;
    // HideCaption() uses gbuiLib::Get() without a test, so the toolkit must still exist here.
    if (gbuiLib::Exists()) {
        HideCaption();
        if (m_pkRoot)
            m_pkRoot->Hide(false);
    }
    m_bEntered = false;
    GamePane::HideAndDelete();
}

void VignetteView::ShowCaption()
{
    if (!m_pkCaption)
        return;
    m_pkCaption->Show(true);
    gbuiLib* lib = gbuiLib::Get();
    NiNode* uiRoot = lib->GetRootNode();
    // The lines' nodes stay under the panel's, so they keep their place in
    // it; the panel's joins the scene in front of everything.
    if (uiRoot && m_pkCaption->GetScreenNode() && m_pkCaption->GetScreenNode()->GetParent() != uiRoot)
        uiRoot->AddChildNode(m_pkCaption->GetScreenNode(), true);
    // The panel at 102 from the top depth, the lines at 101: a line's depth
    // counts from its panel's, so it sits one before it.
    const float base = lib->m_rootDepth;
    // With a root depth of 10 the panel gets 92, which adds up to 102; its lines get 101 - 102 =
    // -1 relative to it and end at 101.
    m_pkCaption->SetDepth(kCaptionDepth - base);
    ForEachCaptionLine(m_pkCaption, [](gbuiBasicControl* line) { line->SetDepth(kCaptionLineDepth - kCaptionDepth); });
    RefreshUiScene();
}

void VignetteView::HideCaption()
{
    if (!m_pkCaption)
        return;
    m_pkCaption->Hide(true);
    // The node is taken out of the UI root as well as hidden; ShowCaption() adds it again when it
    // finds a different parent.
    if (NiNode* uiRoot = gbuiLib::Get()->GetRootNode())
        uiRoot->RemoveChildNode(m_pkCaption->GetScreenNode());
    RefreshUiScene();
}

void VignetteView::SetCaptionAlpha(float panelAlpha, float textAlpha, bool message)
{
    if (!m_pkCaption)
        return;
    if (m_pkCaption->m_pRectangle) {
        // The current colour is copied and only its alpha replaced, so the layout's colours
        // survive every fade.
        NiColorA color = m_pkCaption->m_pRectangle->m_color;
        color.a = panelAlpha;
        m_pkCaption->m_pRectangle->SetColorA(color);
    }
    ForEachCaptionLine(m_pkCaption, [&](gbuiBasicControl* line) {
        NiColorA color = line->GetTextDrawable() ? line->GetTextDrawable()->m_color : NiColorA(1, 1, 1, 1);
        // The two comparisons must agree for a line to show. With message true, only kMessageId
        // matches and the others get 0; with message false, kMessageId gets 0 and the others get
        // textAlpha.
        color.a = (line->m_id == kMessageId) == message ? textAlpha : 0.0f;
        line->SetTextColor(color);
    });
}

// The leading :: selects the free function; without it this method would call itself.
CVignette* VignetteView::GetHeadVignette() { return ::GetHeadVignette(); }

CCityCamera* VignetteView::GetVignetteCamera() const
{
    // While the camera is lent, the owning pointer here is empty, so it is looked up through the
    // city that holds it.
    if (m_pkVignetteCamera)
        return m_pkVignetteCamera.get();
    return m_pkCameraCity ? m_pkCameraCity->GetCamera() : nullptr;
}

void VignetteView::CreateCamera()
{
    // A lent camera counts as existing, so no second one is made while a city holds it.
    if (!m_pkVignetteCamera && !m_pkCameraCity) {
        m_pkVignetteCamera = std::make_unique<CCityCamera>(SceneRenderer);
        m_pkVignetteCamera->SetId(kCameraId);
    }
}

void VignetteView::SetUpCamera()
{
    // Works on the current city, so BeginVignette() must select the vignette's city first. Does
    // nothing if the camera is already lent.
    CCity* city = GetCurrentCity();
    if (!city || !m_pkVignetteCamera || m_pkCameraCity)
        return;
    CCityCamera& camera = *m_pkVignetteCamera;
    NiFrustum frustum = camera.GetCamera()->GetViewFrustum();
    const float width = static_cast<float>(city->GetCols()) * kCityCellSize;
    const float depth = static_cast<float>(city->GetRows()) * kCityCellSize;
    // The far plane follows the longer side of the city: 20 by 16 cells give 3.5 * 20 = 70 cell
    // sizes.
    frustum.m_fFar = kCameraFarSides * std::max(depth, width);
    camera.GetCamera()->SetViewFrustum(frustum);
    const CCityGridRect& bounds = city->GetRect();
    camera.SetClampMask(CCityCamera::CLAMP_X | CCityCamera::CLAMP_Y | CCityCamera::CLAMP_TILT |
                        CCityCamera::CLAMP_ZOOM);
    // The rectangle's corners are sorted per axis, so the limits stay in order even if its min and
    // max are swapped.
    camera.SetPositionLimits(NiPoint3(std::min(bounds.minX, bounds.maxX), std::min(bounds.minY, bounds.maxY), 0.0f),
                             NiPoint3(std::max(bounds.minX, bounds.maxX), std::max(bounds.minY, bounds.maxY), 0.0f));
    camera.SetTiltLimits(kCameraTiltLow, kCameraTiltHigh);
    camera.SetZoomLimits(0.0f, 4.0f);
    camera.SetPosition(city->GetCentreX(), city->GetCentreY(), kCameraHeight);
    camera.SetHeading(kCameraHeading);
    camera.SetTilt(kCameraTilt);
    camera.SetZoom(1.0f);
    camera.ApplyMovement(0.0f, false);
    // Ownership moves to the city but the camera object stays where it is, so the reference used
    // below remains valid. The city's own camera is kept until GiveCameraBack().
    m_pkSavedCamera = city->ReplaceCamera(std::move(m_pkVignetteCamera));
    m_pkCameraCity = city;
    city->MakeCurrent();
    // Comes last, so the vignette's own placement overrides the default position, heading, tilt
    // and zoom set above.
    if (CVignette* head = GetHeadVignette())
        head->PositionCamera(camera);
}

void VignetteView::GiveCameraBack()
{
    CCity* city = m_pkCameraCity;
    // Cleared before anything else, which makes a repeated call harmless: EndVignette() and
    // RestoreCamera() may both arrive here for the same loan.
    m_pkCameraCity = nullptr;
    if (!city)
        return;
    if (CityLoaded(city)) {
        m_pkVignetteCamera = city->ReplaceCamera(std::move(m_pkSavedCamera));
        city->MakeCurrent();
    } else {
        // The city and the camera it held are gone.
        m_pkSavedCamera.reset();
    }
}

void VignetteView::BeginVignette()
{
    CCity* city = CCityTileGrid::GetActiveVignetteCity();
    if (!city)
        return;
    // Remembered before the selection changes. If there is no active vignette city, the index
    // stays -1 and EndVignette() selects nothing.
    m_iSavedCity = static_cast<int32_t>(GetCurrentCityIndex());
    if (InGameRoot* root = InGameRoot::Get())
        root->SelectCity(city);
    else
        SelectCity(city);
    SetUpCamera();
    CCityTileGrid::RunActiveVignette();
    CCityTileGrid::RestartActiveVignette();
}

void VignetteView::EndVignette()
{
    CCityTileGrid::EndActiveVignette();
    // The camera goes back before the saved city is selected, because GiveCameraBack() calls
    // MakeCurrent() on the filmed city.
    GiveCameraBack();
    if (m_iSavedCity >= 0)
        SelectCityByIndex(static_cast<uint32_t>(m_iSavedCity));
    m_iSavedCity = -1;
}

void VignetteView::RestoreCamera()
{
    // The camera must return from the city first; only then does this view own it and can delete
    // it.
    GiveCameraBack();
    m_pkVignetteCamera.reset();
}

void VignetteView::PlayHeadSounds(const CVignette& head)
{
    // The keys are copied because FollowUpSounds() needs them later and is not given the vignette.
    std::copy(std::begin(head.m_aSoundKey), std::end(head.m_aSoundKey), std::begin(m_aSoundKeys));
    SoundAssetList* sounds = VignetteSounds();
    // Reset even without a sound list, so that handles from the previous vignette are not stopped
    // or reused later.
    m_iPrimarySound = -1;
    m_iSecondarySound = -1;
    if (!sounds)
        return;
    if (m_aSoundKeys[SCENE_SOUND_TITLE_1] != -1)
        m_iPrimarySound = sounds->PlaySound(m_aSoundKeys[SCENE_SOUND_TITLE_1], 1, 0.0f);
    if (m_aSoundKeys[SCENE_SOUND_TITLE_2] != -1)
        m_iSecondarySound = sounds->PlaySound(m_aSoundKeys[SCENE_SOUND_TITLE_2], 1, 0.0f);
}

void VignetteView::FollowUpSounds()
{
    SoundAssetList* sounds = VignetteSounds();
    if (!sounds)
        return;
    const int32_t primaryNext = m_aSoundKeys[SCENE_SOUND_SCENE_1];
    const int32_t secondaryNext = m_aSoundKeys[SCENE_SOUND_SCENE_2];
    const bool primaryFollows = primaryNext != -1 && sounds->HasSound(primaryNext);
    const bool secondaryFollows = secondaryNext != -1 && sounds->HasSound(secondaryNext);
    // A title sound is stopped only if its scene sound exists; otherwise it plays on until state 8
    // stops it. Both stops come before the new sounds start, since starting overwrites the
    // handles.
    if (primaryFollows)
        sounds->StopSound(m_iPrimarySound, kSoundFade);
    if (secondaryFollows)
        sounds->StopSound(m_iSecondarySound, kSoundFade);
    if (secondaryFollows)
        m_iSecondarySound = sounds->PlaySound(secondaryNext, 1, kSoundFade);
    if (primaryFollows)
        m_iPrimarySound = sounds->PlaySound(primaryNext, 1, 0.0f);
}

void VignetteView::Update()
{
    if (!m_pkTimer)
        return;
    InGameRoot* root = InGameRoot::Get();
    TurnOverlay* overlay = root ? root->GetTurnOverlay() : nullptr;
    const float dt = root ? root->GetFrameDelta() : 0.0f;
    // Elapsed time and duration are read before the switch, so a state that resets the timer or
    // sets a new duration affects the next frame's comparison, not this one's.
    const float t = m_pkTimer->GetElapsed();
    const float d = m_fDuration;
    // The numbers are not in playing order. A vignette runs 3 (texts and sounds), 5 (text fades
    // in), 4 (scene is set up), 6 (caption holds), 7 (caption fades out), 0 (scene plays), 8
    // (leave). From 8 the path goes through 1 and 2, where the panel fades in over the old scene,
    // back to 3, or to 9 when the view is to close.
    switch (m_state) {
    case 1:
        m_pkTimer->Reset();
        m_fDuration = kCaptionFade;
        SetCaptionAlpha(0.0f, 0.0f, false);
        SetCaptionAlpha(0.0f, 0.0f, true);
        ShowCaption();
        m_state = 2;
        break;
    case 2:
        if (t < d) {
            SetCaptionAlpha(t / d, 0.0f, m_bMessageShown);
        } else {
            m_pkTimer->Pause();
            // The old scene is ended only once the panel is fully opaque, so the change of camera
            // and city happens behind it.
            EndVignette();
            SetCaptionAlpha(1.0f, 0.0f, m_bMessageShown);
            m_state = 3;
        }
        break;
    case 3: {
        // Waits here while the turn overlay is holding, so no caption text or sound starts early.
        if (overlay && overlay->IsHolding())
            break;
        const CVignette* head = GetHeadVignette();
        if (!head) {
            // The queue emptied under the view: nothing to caption or film.
            m_state = 8;
            break;
        }
        m_pkTimer->Reset();
        m_fDuration = kCaptionFade;
        PlayHeadSounds(*head);
        // A vignette with its own caption shows that single message; one without shows city, title
        // and place instead.
        if (head->m_sCaption.GetLength() == 0) {
            SetControlText(m_layout, kCityId, head->m_pCity ? head->m_pCity->GetName().CStr() : "");
            SetControlText(m_layout, kTitleId, head->m_sTitle.CStr());
            SetControlText(m_layout, kPlaceId, head->m_sLocationName.CStr());
            // The message line's length times the caption: the last one's must not count.
            SetControlText(m_layout, kMessageId, "");
            m_bMessageShown = false;
        } else {
            SetControlText(m_layout, kMessageId, head->m_sCaption.CStr());
            m_bMessageShown = true;
        }
        m_state = 5;
        break;
    }
    case 5:
        if (t < d) {
            SetCaptionAlpha(1.0f, t / d, m_bMessageShown);
        } else {
            SetCaptionAlpha(1.0f, 1.0f, m_bMessageShown);
            m_state = 4;
        }
        break;
    case 4: {
        m_pkTimer->Reset();
        // Paired with ResumeTimer() in state 6; the root's timer stands still while the caption
        // holds.
        if (root)
            root->PauseTimer();
        BeginVignette();
        const gbuiBasicControl* message = m_layout.GetControlById(kMessageId);
        const char* text = message ? message->GetText() : nullptr;
        m_fDuration = CaptionSeconds(text ? static_cast<int32_t>(std::string(text).size()) : 0);
        m_state = 6;
        break;
    }
    case 6:
        if (t >= d) {
            if (root)
                root->ResumeTimer();
            m_fDuration = kCaptionFadeOut;
            FollowUpSounds();
            m_pkTimer->Reset();
            m_state = 7;
        }
        break;
    case 7:
        if (t < d) {
            SetCaptionAlpha(1.0f - t / d, 1.0f - t / d, m_bMessageShown);
        } else {
            HideCaption();
            m_pkTimer->Pause();
            m_bMessageShown = false;
            m_state = 0;
        }
        break;
    case 8:
        if (SoundAssetList* sounds = VignetteSounds()) {
            sounds->StopSound(m_iPrimarySound, kSoundFade);
            sounds->StopSound(m_iSecondarySound, kSoundFade);
        }
        // The last one (or none left): the view ends behind the overlay's fade.
        if (GetVignetteQueueCount() <= 1) {
            if (overlay)
                overlay->Replay();
            m_state = 9;
        } else {
            HideCaption();
            m_state = 1;
        }
        break;
    case 9:
        // Without an overlay there is no fade to wait for, and the view closes on the first frame
        // of this state.
        if (!overlay || !overlay->IsAnimating()) {
            EndVignette();
            if (root) {
                // The switch removes this pane: its deletion waits for the
                // frame's end.
                DispatchScope scope;
                root->SwitchView(root->GetPreviousView(), false);
            }
            // Leaves at once, skipping the vignette and city updates below after the switch has
            // been requested.
            return;
        }
        break;
    default: break;
    }
    // The scene already moves while the caption fades out and keeps moving under the closing fade,
    // but only state 0 lets its end trigger the exit.
    if (m_state == 0 || m_state == 7 || m_state == 9) {
        const bool finished = CCityTileGrid::UpdateActiveVignette(dt);
        if (m_state == 0 && (GetVignetteQueueCount() == 0 || finished))
            m_bEndRequested = true;
    }
    // A click in an earlier state stays pending until state 0 is reached, so the caption sequence
    // and its timer pause are always completed first. State 8 itself runs on the next frame.
    if (m_state == 0 && m_bEndRequested) {
        m_state = 8;
        m_bEndRequested = false;
    }
    if (CCity* city = GetCurrentCity())
        city->Update(dt);
}

bool VignetteView::OnCommand(const gbuiEvent& event)
{
    // Only records the request; Update() acts on it. Other controls' events are consumed without
    // effect.
    if (event.m_controlId == kRootId)
        m_bEndRequested = true;
    return true;
}

void VignetteView::RenderScene()
{
    // During a scene the current city is the one BeginVignette() selected, so this draws through
    // the lent camera.
    if (CCity* city = GetCurrentCity())
        city->Render();
}
