// Starts the engine modules once for the program (the map's drawables need
// them) and destroys the toolkit library the features' icons made.
#include <gtest/gtest.h>

#include "NiModules.h"
#include "gbuiLib.h"
#include "platform/win32/WindowSystem.h"

namespace {
class EngineModules : public testing::Environment {
public:
    void SetUp() override
    {
        // Never a real window: the toolkit asks the window layer for input state.
        platform::win32::RequestHeadless();
        RunModuleStartups();
    }
    void TearDown() override { gbuiLib::Destroy(); }
};
const testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new EngineModules);
}  // namespace
