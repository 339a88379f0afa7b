// The module table, its hooks and the order of start-up and shutdown.
#include "NiModules.h"

#include "NiSystem.h"
#include "platform/win32/Debug.h"
#include "DebugText.h"

namespace {
// Holds start-up and shutdown functions in one process-wide table and runs them in a fixed order
// around the application. The free functions pass their work to the table from Get, which guards
// fill while static objects are built, so registration has to come before RunModuleStartups.
void RunSystemStartup() { SystemStartup(); }
void RunSystemShutdown() { SystemShutdown(); }
}

// The system layer's hooks are set from the beginning, so it runs unless SetSystemHooks replaces
// them.
NiModuleTable::NiModuleTable() : m_pfnSystemStartup(RunSystemStartup), m_pfnSystemShutdown(RunSystemShutdown) {}

bool NiModuleTable::Add(NiModuleFunction startup, NiModuleFunction shutdown)
{
    // Keeps the index inside the arrays: with 16 modules held, the next slot would be 16, one past
    // the end. Duplicates are not looked for, so a pair added twice runs twice.
    if (m_uiCount >= NI_MAX_MODULES) {
        OutputDebugStringA(FormatDebugPrintf("engine: module refused, the table holds %u modules\n",
                                             NI_MAX_MODULES)
                               .c_str());
        return false;
    }
    m_apfnStartup[m_uiCount] = startup;
    m_apfnShutdown[m_uiCount] = shutdown;
    ++m_uiCount;
    return true;
}

void NiModuleTable::SetMainHooks(NiModuleFunction startup, NiModuleFunction shutdown)
{
    m_pfnMainStartup = startup;
    m_pfnMainShutdown = shutdown;
}

void NiModuleTable::SetSystemHooks(NiModuleFunction startup, NiModuleFunction shutdown)
{
    m_pfnSystemStartup = startup;
    m_pfnSystemShutdown = shutdown;
}

void NiModuleTable::RunStartups() const
{
    if (m_pfnSystemStartup)
        m_pfnSystemStartup();
    if (m_pfnMainStartup)
        m_pfnMainStartup();
    // The count is read again on each pass, so a module added by another's start-up still gets its
    // turn.
    for (uint32_t i = 0; i < m_uiCount; ++i) {
        if (m_apfnStartup[i])
            m_apfnStartup[i]();
    }
}

void NiModuleTable::RunShutdowns() const
{
    // Modules go first, while the main module and system layer they may use are still up.
    for (uint32_t i = 0; i < m_uiCount; ++i) {
        if (m_apfnShutdown[i])
            m_apfnShutdown[i]();
    }
    if (m_pfnMainShutdown)
        m_pfnMainShutdown();
    if (m_pfnSystemShutdown)
        m_pfnSystemShutdown();
}

NiModuleTable& NiModuleTable::Get()
{
    // Built on first use: guards run from other files' static objects.
    static NiModuleTable s_kTable;
    return s_kTable;
}

bool AddModuleStartupShutdown(NiModuleFunction startup, NiModuleFunction shutdown)
{
    return NiModuleTable::Get().Add(startup, shutdown);
}

void SetMainModuleHooks(NiModuleFunction startup, NiModuleFunction shutdown)
{
    NiModuleTable::Get().SetMainHooks(startup, shutdown);
}

void RunModuleStartups() { NiModuleTable::Get().RunStartups(); }

void RunModuleShutdowns() { NiModuleTable::Get().RunShutdowns(); }

namespace {
uint32_t& MainGuardCount()
{
    static uint32_t s_uiCount = 0;
    return s_uiCount;
}
}

void NiMainModuleGuard::Acquire()
{
    // The old count decides: the first call sees 0 and sets the hooks, the second sees 1. Later
    // guards therefore do not overwrite hooks replaced in between.
    if (MainGuardCount()++ == 0)
        SetMainModuleHooks(NiMainModuleStartup, NiMainModuleShutdown);
}

uint32_t NiMainModuleGuard::GetCount() { return MainGuardCount(); }

std::string FormatLeakReport(uint32_t initial, uint32_t final)
{
    return FormatDebugPrintf("\nTessarin NiRefObject counts:  initial = %u, final = %u. ", initial, final);
}
