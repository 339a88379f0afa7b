// vltrsim's scene play.
#include "SimScenes.h"

#include "platform/TerminalText.h"

#include "AppTimer.h"
#include "CCityTileGrid.h"
#include "CityMapsInstall.h"
#include "ModelServices.h"
#include "VignettePlay.h"
#include "platform/win32/Clock.h"

namespace {
// A virtual clock for the scenes' stage timers while they play: a scene
// takes its seconds without the run waiting for them.
class SceneClock {
public:
    SceneClock()
    {
        platform::SetClock(&m_kClock);
        AppTimerHP::ForgetFrequency();
    }
    ~SceneClock()
    {
        platform::SetClock(nullptr);
        AppTimerHP::ForgetFrequency();
    }
    SceneClock(const SceneClock&) = delete;
    SceneClock& operator=(const SceneClock&) = delete;

private:
    platform::VirtualClock m_kClock;
};

constexpr float kSceneFrame = 1.0f / 30.0f;
} // namespace

SimScenes::SimScenes()
{
    // The run may have put the city maps in place itself.
    if (!model::GetCityMaps())
        m_pInstall = std::make_unique<CityMapsInstall>();
}

SimScenes::~SimScenes() = default;

void SimScenes::BeforeDay() { CCityTileGrid::PurgeFinishedVignettes(); }

void SimScenes::AfterDay(int32_t day, std::FILE* out)
{
    CCityTileGrid::StepRunningVignettes();
    SceneClock clock;
    VignettePlayReport r;
    while (PlayHeadVignette(kSceneFrame, &r)) {
        // The city and place names come from the scenario.
        platform::PrintTerminal(out,
                     "  scene day %d: %s, %s, %s, stage %s, crowd %zu props %zu vehicles %zu walkers %zu lining %zu, "
                     "sounds %d %d %d %d, %.2f s\n",
                     day, r.sceneClass.empty() ? "(unnamed)" : r.sceneClass.c_str(),
                     platform::TerminalText(r.city, false).c_str(),
                     platform::TerminalText(r.label, false).c_str(),
                     VignetteStageName(r.stage), r.counts[0], r.counts[1], r.counts[2], r.counts[3], r.counts[4],
                     r.sounds[0], r.sounds[1], r.sounds[2], r.sounds[3], r.seconds);
        r = VignettePlayReport();
    }
}
