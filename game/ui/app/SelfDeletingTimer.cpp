#include "SelfDeletingTimer.h"

void SelfDeletingTimer::OnTimer(DWORD)
{
    // The timer procedure touches nothing of the timer after this returns.
    delete this;
}
