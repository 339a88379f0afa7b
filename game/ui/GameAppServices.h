// Installs the application as the screens' services (GameServices).
#pragma once

#include "GameServices.h"

// True from Initialize to Shutdown.
void InstallGameAppServices(bool install);
