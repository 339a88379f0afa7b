// rand() and srand(): the classic formula, one state per thread.
#include "platform/crt/CrtRand.h"

#include <atomic>
#include <mutex>

namespace crt {
namespace {

thread_local uint32_t t_state = 1;

// The script in force. The flag lets ordinary draws skip the lock.
std::atomic<bool> g_scripted{false};
std::mutex g_scriptMutex;
std::vector<int> g_script;
size_t g_scriptUsed = 0;

bool ScriptedDraw(int* out)
{
    std::lock_guard<std::mutex> lock(g_scriptMutex);
    if (g_script.empty())
        return false;  // ended between the flag test and the lock
    *out = g_script[g_scriptUsed % g_script.size()];
    ++g_scriptUsed;
    return true;
}

}  // namespace

int rand()
{
    if (g_scripted.load(std::memory_order_acquire)) {
        int value = 0;
        if (ScriptedDraw(&value))
            return value;
    }
    t_state = t_state * 214013u + 2531011u;
    return static_cast<int>((t_state >> 16) & RAND_MAX_VALUE);
}

void srand(uint32_t seed)
{
    t_state = seed;
}

// One script at a time: a new one replaces the one in force. An empty list
// leaves the generator alone.
ScriptedRand::ScriptedRand(std::vector<int> draws)
{
    std::lock_guard<std::mutex> lock(g_scriptMutex);
    g_script = std::move(draws);
    g_scriptUsed = 0;
    g_scripted.store(!g_script.empty(), std::memory_order_release);
}

ScriptedRand::~ScriptedRand()
{
    std::lock_guard<std::mutex> lock(g_scriptMutex);
    g_scripted.store(false, std::memory_order_release);
    g_script.clear();
    g_scriptUsed = 0;
}

size_t ScriptedRand::Used() const
{
    std::lock_guard<std::mutex> lock(g_scriptMutex);
    return g_scriptUsed;
}

}  // namespace crt
