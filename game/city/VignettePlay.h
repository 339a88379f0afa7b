// Playing the head of the play queue without a screen, in the vignette
// view's order: for tests, vltrsim and the view itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "CVignette.h"

// What one headless play showed, read before the vignette ended.
struct VignettePlayReport {
    std::string sceneClass;
    std::string city;
    std::string label;
    VignetteStage stage = VignetteStage::None;
    // Crowd, props, vehicles, walkers and lining.
    size_t counts[5] = {0, 0, 0, 0, 0};
    int32_t sounds[4] = {-1, -1, -1, -1};
    int32_t frames = 0;
    double seconds = 0.0;
};

// A stage that never times out stops after this many frames.
inline constexpr int32_t kMaxHeadlessFrames = 30 * 600;

// The head vignette's camera placement (on its city's camera, when the
// city has one), stage and timer restart; then frames of dt seconds, each
// the city's update and the head's orbit and timer check, until it times
// out; then its end, which takes it off the queue. Each frame moves an
// installed virtual clock on by dt (the real clock is waited for). False,
// doing nothing, for an empty queue or a dt that is not above 0.
bool PlayHeadVignette(float dt, VignettePlayReport* report = nullptr);
