// The process-wide running list (owning every started vignette) and the
// play queue (vignettes waiting to be shown; not owning). Main thread only;
// the grid's static members (CCityTileGrid.h) are the operations on them.
#pragma once

#include <cstddef>
#include <vector>

class CVignette;

// In the order they started.
const std::vector<CVignette*>& GetRunningVignettes();
// Head first.
std::vector<CVignette*> GetQueuedVignettes();
size_t GetVignetteQueueCount();
// The head of the play queue; null when it is empty.
CVignette* GetHeadVignette();
// The per-frame hook of every running vignette; the finished ones leave the
// queue and are deleted.
void UpdateRunningVignettes(float dt);
