// The running list and the play queue, and the grid's operations on them.
#include "CityVignetteQueue.h"

#include <algorithm>
#include <list>

#include "CCity.h"
#include "CCityTileGrid.h"
#include "CVignette.h"

namespace {
// The queue holds bare pointers, so code that deletes a vignette must take it out of the queue as
// well, or the head could point at freed memory.
struct VignetteLists {
    std::vector<CVignette*> running; // owning
    std::list<CVignette*> queue;
};

VignetteLists& Vignettes()
{
    // Built on first use, so the lists exist however early another file's static initialisation
    // asks for them.
    static VignetteLists lists;
    return lists;
}

// The first queue entry of the vignette goes.
void DropFirstQueueEntry(const CVignette* vignette)
{
    std::list<CVignette*>& queue = Vignettes().queue;
    auto it = std::find(queue.begin(), queue.end(), vignette);
    if (it != queue.end())
        queue.erase(it);
}

// Runs `step` on every running vignette in list order and deletes those
// that are finished afterwards; a step may start new vignettes, which are
// stepped in the same walk.
template <typename Step>
void WalkRunningVignettes(Step step)
{
    std::vector<CVignette*>& running = Vignettes().running;
    // An index and a size read anew each turn are used because a step may append to the vector and
    // move its storage, which would break iterators.
    for (size_t i = 0; i < running.size();) {
        CVignette* vignette = running[i];
        step(vignette);
        if (!vignette->m_bFinished) {
            ++i;
            continue;
        }
        DropFirstQueueEntry(vignette);
        // Erased before the delete, so the list holds no pointer to a vignette being destroyed.
        // The index stays put: with A, B, C running and B finished at 1, C slides into 1 and is
        // stepped next.
        running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        delete vignette;
    }
}
} // namespace

const std::vector<CVignette*>& GetRunningVignettes() { return Vignettes().running; }

// Answers a copy, so a caller can walk it while the queue changes; the vignettes themselves may
// still be deleted meanwhile.
std::vector<CVignette*> GetQueuedVignettes()
{
    const std::list<CVignette*>& queue = Vignettes().queue;
    return std::vector<CVignette*>(queue.begin(), queue.end());
}

size_t GetVignetteQueueCount() { return Vignettes().queue.size(); }

CVignette* GetHeadVignette()
{
    const std::list<CVignette*>& queue = Vignettes().queue;
    return queue.empty() ? nullptr : queue.front();
}

void UpdateRunningVignettes(float dt)
{
    WalkRunningVignettes([dt](CVignette* vignette) { vignette->Tick(dt); });
}

bool CCityTileGrid::StartVignette(CVignette* vignette)
{
    if (!vignette)
        return false;
    // Only a whole city can host a scene.
    CCity* city = dynamic_cast<CCity*>(this);
    // Set before Start, so Start can already use the city, and cleared again when starting fails.
    vignette->m_pCity = city;
    if (!city || !vignette->Start()) {
        vignette->m_pCity = nullptr;
        return false;
    }
    // From here the running list owns the vignette; after a false answer it still belongs to the
    // caller.
    Vignettes().running.push_back(vignette);
    return true;
}

void CCityTileGrid::QueueVignette(CVignette* vignette)
{
    if (!vignette)
        return;
    std::list<CVignette*>& queue = Vignettes().queue;
    const uint32_t key = vignette->m_pSourceTactic;
    // Vignettes with the same nonzero key stay together in arrival order. With keys 7, 7, 9
    // queued, a new 7 goes in behind the second one, giving 7, 7, 7, 9; the search runs from the
    // back to find the last match. Key 0 is not grouped and goes to the end.
    if (key != 0) {
        for (auto it = queue.end(); it != queue.begin();) {
            --it;
            if ((*it)->m_pSourceTactic == key) {
                queue.insert(std::next(it), vignette);
                return;
            }
        }
    }
    queue.push_back(vignette);
}

CCity* CCityTileGrid::GetActiveVignetteCity()
{
    const std::list<CVignette*>& queue = Vignettes().queue;
    // Null can mean an empty queue or a head that has no city.
    return queue.empty() ? nullptr : queue.front()->m_pCity;
}

bool CCityTileGrid::RunActiveVignette()
{
    std::list<CVignette*>& queue = Vignettes().queue;
    if (queue.empty())
        return false;
    queue.front()->Run();
    return true;
}

bool CCityTileGrid::RestartActiveVignette()
{
    std::list<CVignette*>& queue = Vignettes().queue;
    if (queue.empty())
        return false;
    queue.front()->RestartTimer();
    return true;
}

bool CCityTileGrid::UpdateActiveVignette(float dt)
{
    std::list<CVignette*>& queue = Vignettes().queue;
    if (queue.empty())
        return false;
    CVignette* head = queue.front();
    // A city without a camera (never loaded) has nothing to orbit.
    if (head->m_pCity && head->m_pCity->GetCamera())
        head->OrbitCamera(*head->m_pCity->GetCamera(), dt);
    // Outside the camera test, so a vignette can time out even when there is no camera to move.
    // The head stays queued after that until EndActiveVignette or its deletion takes it off.
    head->CheckTimer(dt);
    return head->m_bTimedOut;
}

void CCityTileGrid::EndActiveVignette()
{
    std::list<CVignette*>& queue = Vignettes().queue;
    if (queue.empty())
        return;
    // The vignette itself is not deleted here: it leaves the play queue but stays in the running
    // list until a walk finds it finished.
    CVignette* head = queue.front();
    head->End();
    // End may not touch the queue, but the head is looked up again anyway.
    DropFirstQueueEntry(head);
}

void CCityTileGrid::StepRunningVignettes()
{
    WalkRunningVignettes([](CVignette* vignette) {
        vignette->DayStep();
        // Counted after DayStep, so during the call the number does not yet include the current
        // step.
        ++vignette->m_nDaySteps;
    });
}

void CCityTileGrid::PurgeFinishedVignettes()
{
    WalkRunningVignettes([](CVignette* vignette) { vignette->PurgeStep(); });
}

int32_t CCityTileGrid::RemoveCityVignettes(const CCity* city)
{
    std::vector<CVignette*>& running = Vignettes().running;
    int32_t removed = 0;
    for (size_t i = 0; i < running.size();) {
        CVignette* vignette = running[i];
        // A match goes whether finished or not, and without a call to End, so no running vignette
        // keeps a pointer to the city afterwards.
        if (vignette->m_pCity != city) {
            ++i;
            continue;
        }
        DropFirstQueueEntry(vignette);
        running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        delete vignette;
        ++removed;
    }
    return removed;
}

void CCityTileGrid::ClearVignettes()
{
    VignetteLists& lists = Vignettes();
    while (!lists.running.empty()) {
        CVignette* vignette = lists.running.front();
        lists.running.erase(lists.running.begin());
        delete vignette;
    }
    // The queue owns nothing: a vignette that was queued but not started is forgotten here, not
    // freed.
    lists.queue.clear();
}
