/*
 * Defines the three display flags, each one false until something sets it.
 */
#include "CityDebugSwitches.h"

bool g_bCityShowNeighborhoods = false;
bool g_bCityShowNavigation = false;
bool g_bCityShowRoads = false;
