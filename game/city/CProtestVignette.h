// The rally's and the vigil's shared base, and their aftermaths' base: how
// strong the protest is and who takes part; an aftermath ties itself to the
// protest it follows.
#pragma once

#include <cstdint>

#include "CVignette.h"

class CProtestVignette : public CVignette {
public:
    CProtestVignette() = default;
    ~CProtestVignette() override = default;

    // The organising side's support (its highest level) and enthusiasm;
    // stages size their crowds from them.
    int32_t m_iPublicSupport = 0;
    int32_t m_iPublicEnthusiasm = 0;
    // Dock workers and farmers take part.
    bool m_bDockworkers = false;
    bool m_bFarmers = false;
};

class CProtestAftermathVignette : public CVignette {
public:
    // The protest may be null; it is not owned.
    explicit CProtestAftermathVignette(CVignette* predecessor) : m_pPredecessor(predecessor) {}
    ~CProtestAftermathVignette() override = default;

    // A successful start dismisses the protest it follows. The protest is
    // used here only: a day step may delete it later, so the pointer is
    // cleared either way.
    bool Start() override;
    // The stage, then close at end: the aftermath's End releases everything.
    void Run() override;

    int32_t m_iPublicSupport = 0;
    int32_t m_iPublicEnthusiasm = 0;
    bool m_bDockworkers = false;
    bool m_bFarmers = false;
    CVignette* m_pPredecessor = nullptr;
};
