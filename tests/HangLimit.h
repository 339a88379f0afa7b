// How long a test waits on work before it calls the work hung.
//
// Tests hold code to what it does, never to how fast it does it: under the
// sanitizers, on a machine whose other cores are busy, honest work may take
// many times its usual time, while the faults these limits catch (a wait on
// a pipe, a loop a limit fails to stop, a signal left unheard) never end at
// all. What a path costs is measured by the benchmarks, each against a peer.
#pragma once

#include <chrono>

namespace testlimits {

constexpr double kHangSeconds = 300;
constexpr std::chrono::seconds kHang(300);

}  // namespace testlimits
