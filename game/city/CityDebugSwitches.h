// The city's debug displays, flipped by the in-game debug keys and applied
// by the grid's per-frame update. Main thread only; all off at start.
#pragma once

// Neighbourhood outlines (Ctrl+N).
extern bool g_bCityShowNeighborhoods;
// The navigation graph's kinds over the cells (Ctrl+P).
extern bool g_bCityShowNavigation;
// Road-node markers and link lines (Ctrl+R).
extern bool g_bCityShowRoads;
