// The protest aftermath's start and run.
#include "CProtestVignette.h"

bool CProtestAftermathVignette::Start()
{
    // The base start goes first because its result decides whether the protest it follows is
    // dismissed at all.
    const bool started = CVignette::Start();
    CVignette* protest = m_pPredecessor;
    m_pPredecessor = nullptr;
    if (started && protest)
        protest->Dismiss();
    return started;
}

void CProtestAftermathVignette::Run()
{
    CVignette::Run();
    m_bCloseAtEnd = true;
}
