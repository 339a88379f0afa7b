// Headless play of the head vignette.
#include "VignettePlay.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "CCity.h"
#include "CityVignetteQueue.h"
#include "platform/win32/Clock.h"

namespace {
// Moves the clock on to frame `frame` of dt: whole microseconds, rounded
// from the total so that no error piles up.
void AdvancePlayClock(int32_t frame, double dt)
{
    auto* clock = dynamic_cast<platform::VirtualClock*>(&platform::GetClock());
    const auto at = [dt](int32_t n) { return static_cast<int64_t>(std::llround(static_cast<double>(n) * dt * 1e6)); };
    if (clock)
        clock->AdvanceMicroseconds(at(frame) - at(frame - 1));
    else
        std::this_thread::sleep_for(std::chrono::microseconds(at(frame) - at(frame - 1)));
}

void ReportPlay(const CVignette& head, const CCity* city, int32_t frames, float dt, VignettePlayReport& report)
{
    report.sceneClass = head.m_sSceneClass;
    report.city = city ? city->GetName().CStr() : "";
    report.label = head.m_sLocationLabel;
    report.stage = head.m_eStage;
    report.counts[0] = head.m_kCrowd.size();
    report.counts[1] = head.m_kProps.size();
    report.counts[2] = head.m_kVehicles.size();
    report.counts[3] = head.m_kWalkers.size();
    report.counts[4] = head.m_kLining.size();
    for (int i = 0; i < 4; ++i)
        report.sounds[i] = head.m_aSoundKey[i];
    report.frames = frames;
    report.seconds = static_cast<double>(frames) * static_cast<double>(dt);
}
} // namespace

bool PlayHeadVignette(float dt, VignettePlayReport* report)
{
    CVignette* head = GetHeadVignette();
    if (!head || !(dt > 0.0f) || !std::isfinite(dt))
        return false;
    CCity* city = CCityTileGrid::GetActiveVignetteCity();
    if (city && city->GetCamera())
        head->PositionCamera(*city->GetCamera());
    CCityTileGrid::RunActiveVignette();
    // The timer has run since the vignette was made: it counts from now.
    CCityTileGrid::RestartActiveVignette();
    int32_t frames = 0;
    bool timedOut = false;
    while (!timedOut && frames < kMaxHeadlessFrames) {
        ++frames;
        AdvancePlayClock(frames, dt);
        if (city)
            city->Update(dt);
        // A city update deletes a vignette that was finished meanwhile.
        if (GetHeadVignette() != head)
            return true;
        timedOut = CCityTileGrid::UpdateActiveVignette(dt);
    }
    if (report)
        ReportPlay(*head, city, frames, dt, *report);
    CCityTileGrid::EndActiveVignette();
    return true;
}
