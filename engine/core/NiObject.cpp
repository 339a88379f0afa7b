#include "NiObject.h"

const NiTypeRecord NiObject::ms_RTTI("NiObject", nullptr);
