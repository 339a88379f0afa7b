// Chooses the back end: headless with --headless, VLTR_HEADLESS or no
// display (said once in the log), else wxWidgets.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/mfc/MfcBackend.h"

namespace mfc {

namespace {
// Picks the back end on the first GetBackend call and keeps it in g_backend for later calls.
// RequestHeadless only matters before that choice; SetBackend overrides it, and setting null makes
// the next GetBackend choose again. A wxWidgets back end once created is kept in g_wx and reused.
Backend* g_backend = nullptr;
Backend* g_wx = nullptr;
bool g_headlessRequested = false;
std::string g_headlessReason;

HeadlessBackend& Headless()
{
    static HeadlessBackend headless;
    return headless;
}

void Choose()
{
    const char* env = std::getenv("VLTR_HEADLESS");
    // The value "0" counts as not set; an empty value still asks for headless.
    if (g_headlessRequested || (env && strcmp(env, "0") != 0)) {
        Log(std::string("editor windows: headless (") + (g_headlessRequested ? "--headless" : "VLTR_HEADLESS") + ")");
        g_headlessReason = g_headlessRequested ? "" : "VLTR_HEADLESS is set";
        g_backend = &Headless();
        return;
    }
    std::string reason;
    if (!g_wx)
        g_wx = CreateWxBackend(&reason);
    if (g_wx) {
        g_backend = g_wx;
        return;
    }
    Log("editor windows: no display (" + reason + "); headless");
    g_headlessReason = reason;
    g_backend = &Headless();
}
}  // namespace

Backend& GetBackend()
{
    if (!g_backend)
        Choose();
    return *g_backend;
}

void SetBackend(Backend* backend) { g_backend = backend; }

void RequestHeadless() { g_headlessRequested = true; }

std::string HeadlessWithoutAsking()
{
    // GetBackend comes first because choosing is what fills in the reason; after --headless the
    // reason is empty.
    Backend& chosen = GetBackend();
    return &chosen == &Headless() ? g_headlessReason : std::string();
}

}  // namespace mfc
