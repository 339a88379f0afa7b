// The vignette view (view 6): plays the queued vignettes one after another
// between turns, full screen, with a caption, the city's camera moved to each
// scene and the scene's sounds; afterwards the camera, the city and the
// previous view come back.
#pragma once

#include <cstdint>
#include <memory>

#include "NiPointer.h"
#include "NiTextureAccumulator.h"
#include "ScreenPart.h"

class AppTimer;
class CCity;
class CCityCamera;
class CVignette;

class VignetteGameView : public GameView {
public:
    bool CreatePanes() override;
};

class VignetteView : public GamePane {
public:
    static constexpr int32_t kViewIndex = 6;
    static constexpr const char* kLayout = "VignetteView.uil";
    enum : int32_t { kRootId = 5, kCaptionId = 20, kCityId = 21, kTitleId = 23, kPlaceId = 25, kMessageId = 27 };
    static constexpr int32_t kCameraId = 51;
    // The hidden-detail bits the view always sets, and those the options add.
    static constexpr int32_t kHideUtilities = 64;
    static constexpr int32_t kHideVegetation = 32;
    static constexpr int32_t kHideBuildings = 128;
    static constexpr float kMusicFade = 5.0f;
    static constexpr float kSoundFade = 0.7f;
    static constexpr float kCaptionFade = 0.3f;
    static constexpr float kCaptionFadeOut = 0.7f;
    static constexpr float kCameraHeight = 350.0f;

    VignetteView() = default;
    // Frees what a view left without HideAndDelete still holds.
    ~VignetteView() override;

    // How long a caption stays: 5 s up to 60 characters, then half a
    // second more for each character past a multiple of ten.
    static float CaptionSeconds(int32_t length);
    // The cities' hidden detail while the view is up: utilities always,
    // vegetation and buildings as the options hide them.
    static int32_t EntryDetailMask(bool hideVegetation, bool hideBuildings);

    bool CreateLayout() override;
    void HideAndDelete() override;
    void Update() override;
    // Any event of the root panel (a click on the view) ends the vignette.
    bool OnCommand(const gbuiEvent& event) override;
    void RenderScene() override;

    void ShowCaption();
    void HideCaption();
    // Panel alpha, and the text alpha of the message line (`message`) or of
    // the place and title lines; the other lines get 0.
    void SetCaptionAlpha(float panelAlpha, float textAlpha, bool message);
    // The head of the play queue; null when it is empty.
    static CVignette* GetHeadVignette();
    void CreateCamera();
    // Lends the vignette camera to the current city.
    void SetUpCamera();
    void BeginVignette();
    void EndVignette();
    // The city's own camera back, and the vignette camera deleted.
    void RestoreCamera();

    // --- What tests read
    int32_t GetState() const { return m_state; }
    float GetDuration() const { return m_fDuration; }
    bool IsEndRequested() const { return m_bEndRequested; }
    bool IsMessageShown() const { return m_bMessageShown; }
    bool IsCameraLent() const { return m_pkCameraCity != nullptr; }
    CCityCamera* GetVignetteCamera() const;
    int32_t GetPrimarySound() const { return m_iPrimarySound; }
    int32_t GetSecondarySound() const { return m_iSecondarySound; }
    gbuiBasicControl* GetCaption() const { return m_pkCaption; }

private:
    // The lent camera goes back to the city that took it (when that city
    // is still loaded).
    void GiveCameraBack();
    void PlayHeadSounds(const CVignette& head);
    void FollowUpSounds();

    std::unique_ptr<AppTimer> m_pkTimer;
    float m_fDuration = 0.0f;
    int32_t m_state = 3;
    gbuiBasicControl* m_pkRoot = nullptr;
    gbuiBasicControl* m_pkCaption = nullptr;
    bool m_bMessageShown = false;
    int32_t m_iPrimarySound = -1;
    int32_t m_iSecondarySound = -1;
    // The sound keys of the vignette whose sounds play.
    int32_t m_aSoundKeys[4] = {-1, -1, -1, -1};
    bool m_bEndRequested = false;
    // Owned while not lent; while lent the city holds it and its own camera
    // waits here.
    std::unique_ptr<CCityCamera> m_pkVignetteCamera;
    std::unique_ptr<CCityCamera> m_pkSavedCamera;
    CCity* m_pkCameraCity = nullptr;
    int32_t m_iSavedCity = -1;
    bool m_bMusicWasOn = true;
    bool m_bEntered = false;
    NiPointer<NiTextureAccumulator> m_spAccumulator;
};
