// Engine modules: each registers a start-up and a shutdown function while
// static objects are built; the program entry runs every start-up before
// the application exists and every shutdown after it is gone. The main
// module's hooks are kept apart and run first at start-up and last (before
// the system layer) at shutdown.
#pragma once

#include <cstdint>
#include <string>

#include "NiStream.h"

using NiModuleFunction = void (*)();

constexpr uint32_t NI_MAX_MODULES = 16;

class NiModuleTable {
public:
    NiModuleTable();

    // False, and a line in the debug output, when the table is full.
    bool Add(NiModuleFunction startup, NiModuleFunction shutdown);
    // Replaces earlier hooks.
    void SetMainHooks(NiModuleFunction startup, NiModuleFunction shutdown);
    void SetSystemHooks(NiModuleFunction startup, NiModuleFunction shutdown);
    // System, main, then the registered modules in registration order.
    void RunStartups() const;
    // The registered modules in registration order (not reversed), main,
    // then the system layer.
    void RunShutdowns() const;

    uint32_t GetCount() const { return m_uiCount; }
    bool HasMainHooks() const { return m_pfnMainStartup != nullptr; }

    // The process's table.
    static NiModuleTable& Get();

private:
    NiModuleFunction m_apfnStartup[NI_MAX_MODULES] = {};
    NiModuleFunction m_apfnShutdown[NI_MAX_MODULES] = {};
    uint32_t m_uiCount = 0;
    NiModuleFunction m_pfnMainStartup = nullptr;
    NiModuleFunction m_pfnMainShutdown = nullptr;
    NiModuleFunction m_pfnSystemStartup = nullptr;
    NiModuleFunction m_pfnSystemShutdown = nullptr;
};

bool AddModuleStartupShutdown(NiModuleFunction startup, NiModuleFunction shutdown);
void SetMainModuleHooks(NiModuleFunction startup, NiModuleFunction shutdown);
void RunModuleStartups();
void RunModuleShutdowns();

// A module's guard: the first Acquire registers the module, later ones
// only count. Each source file that uses a module holds one.
class NiMainModuleGuard {
public:
    NiMainModuleGuard() { Acquire(); }
    static void Acquire();
    static uint32_t GetCount();
};

// --- The main module (NiMainModule.cpp)
// Runs once until shut down: the stream's registries and the create
// functions of the main module's class names, and the shared tables.
void NiMainModuleStartup();
// Only after a start-up: the names leave the registry, the registries and
// tables are freed and the shared node pool's blocks released.
void NiMainModuleShutdown();
bool NiMainModuleIsStarted();

// A class makes its create function known here from a static object; the
// main module's start-up registers it under each of its names. A later
// declaration of a key replaces the earlier one.
bool NiDeclareCreateFunction(const char* key, NiStream::CreateFunction create);
NiStream::CreateFunction NiFindDeclaredCreateFunction(const char* key);

// The class names the main module registers, in order, and the key of the
// create function each uses (old names share the current class's).
struct NiMainModuleName {
    const char* m_pcName;
    const char* m_pcCreateKey;
};
const NiMainModuleName* GetMainModuleNames(uint32_t& count);

// The program entry's report of engine objects still alive after shutdown.
std::string FormatLeakReport(uint32_t initial, uint32_t final);
