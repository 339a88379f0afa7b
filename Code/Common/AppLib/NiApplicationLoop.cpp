// The main loop: the message pump, the frame limiter, one frame, and the
// activation and pause nesting.
#include <cstdio>

#include "AppCursor.h"
#include "AppFrameRate.h"
#include "AppScreen.h"
#include "AppTimer.h"
#include "NiApplication.h"

bool NiApplication::MessagePump(int32_t& exitCode)
{
    BeginMessages();
    MSG msg{};
    UINT lastMessage = WM_NULL;
    for (;;) {
        BOOL taken = FALSE;
        if (ms_bActive) {
            taken = PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
        } else {
            // GetMessage answers 0 for WM_QUIT: taken, but nothing to
            // dispatch.
            const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
            if (got == 0)
                lastMessage = WM_QUIT;
            taken = got > 0;
        }
        if (taken) {
            lastMessage = msg.message;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        if (lastMessage == WM_QUIT)
            break;
        if (IsFrameDue())
            break;
    }
    EndMessages();
    if (lastMessage == WM_QUIT) {
        exitCode = static_cast<int32_t>(msg.wParam);
        return false;
    }
    OnFrame();
    return true;
}

int32_t NiApplication::MainLoop()
{
    return RunMessageLoop();
}

int32_t NiApplication::RunMessageLoop()
{
    int32_t exitCode = 0;
    while (MessagePump(exitCode)) {
    }
    return exitCode;
}

// The frame timer is read in double: a float of seconds stops telling a
// millisecond apart after about 9 hours, and then every pass would be a
// frame. The float values the game and the frame-rate display read are
// rounded from it here.
bool NiApplication::IsFrameDue()
{
    const double now = ms_pkFrameTimer ? ms_pkFrameTimer->GetElapsedDouble() : 0.0;
    ms_dCurrentFrameTime = now;
    CurrentFrameTime = static_cast<float>(now);
    if (ms_dPreviousFrameReading == -1.0) {
        ms_dPreviousFrameReading = now;
        ms_dAccumulatedFrameTime = 0.0;
    }
    double delta = now - ms_dPreviousFrameReading;
    if (delta < 0.0)
        delta = 0.0;
    ms_dPreviousFrameReading = now;
    ms_dAccumulatedFrameTime += delta;
    if (static_cast<double>(m_fMinFrameTime) + ms_dLastFrameTime > ms_dAccumulatedFrameTime)
        return false;
    ms_dLastFrameTime = ms_dAccumulatedFrameTime;
    m_fLastFrameTime = static_cast<float>(ms_dAccumulatedFrameTime);
    if (m_pkFrameRate)
        m_pkFrameRate->CountFrame();
    return true;
}

void NiApplication::OnFrame()
{
    UpdateInput();
    ProcessInput();
    if (ms_pkScreen) {
        ms_pkScreen->Render();
        return;
    }
    if (NiPointer<NiCamera> camera = ms_spCamera) {
        camera->ClearViewport(NI_CLEAR_COLOR | NI_CLEAR_DEPTH);
        camera->RenderScene();
    }
    if (NiPointer<NiScreenSpaceCamera> camera = ms_spScreenSpaceCamera.Get()) {
        camera->ClearViewport(NI_CLEAR_DEPTH);
        camera->RenderScene();
    }
    if (AppCursor* cursor = AppCursor::GetCurrent())
        cursor->Draw();
    UpdateFrameRateText();
    if (NiPointer<NiCamera> camera = ms_spCamera)
        camera->DisplayFrame();
}

void NiApplication::UpdateInput()
{
    if (ms_pkScreen)
        ms_pkScreen->UpdateInput(ms_spInputSystem);
}

void NiApplication::BeginMessages()
{
    if (ms_pkScreen)
        ms_pkScreen->BeginMessages();
}

void NiApplication::EndMessages()
{
    if (ms_pkScreen)
        ms_pkScreen->EndMessages();
}

void NiApplication::ProcessInput()
{
    if (ms_pkScreen)
        ms_pkScreen->ProcessInput(ms_spInputSystem);
}

// Activation ends two pause levels and deactivation adds one: a pause level
// set before the deactivation is gone after the reactivation. Kept so.
void NiApplication::SetActive(bool active)
{
    if (active) {
        if (ActivationCount == 0) {
            ms_bActive = true;
            SetPaused(false);
            if (ms_pkAppTimer)
                ms_pkAppTimer->Resume();
            SetPaused(false);
            if (ms_pkFrameTimer)
                ms_pkFrameTimer->Resume();
            AppCursor::SetCurrent(AppCursor::CurrentId);
            SetPriorityClass(GetCurrentProcess(), ms_uiPriorityClass);
            SetThreadPriority(GetCurrentThread(), ms_iThreadPriority);
        }
        ++ActivationCount;
        return;
    }
    if (ActivationCount <= 0)
        return;
    if (--ActivationCount == 0) {
        ms_bActive = false;
        if (ms_pkAppTimer)
            ms_pkAppTimer->Pause();
        SetPaused(true);
        if (ms_pkFrameTimer)
            ms_pkFrameTimer->Pause();
        SetIdlePriority();
    }
}

void NiApplication::SetPaused(bool paused)
{
    if (paused) {
        if (PauseCount == 0) {
            ms_bGamePaused = true;
            if (ms_pkGameTimer)
                ms_pkGameTimer->Pause();
        }
        ++PauseCount;
        return;
    }
    if (PauseCount <= 0)
        return;
    if (--PauseCount == 0) {
        ms_bGamePaused = false;
        if (ms_pkGameTimer)
            ms_pkGameTimer->Resume();
    }
}
