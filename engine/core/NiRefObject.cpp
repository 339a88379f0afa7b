// Reference counting and the count of live engine objects.
#include "NiRefObject.h"

namespace {
std::atomic<uint32_t> g_uiLiveObjects{0};
}

NiRefObject::NiRefObject()
{
    g_uiLiveObjects.fetch_add(1, std::memory_order_relaxed);
}

NiRefObject::NiRefObject(const NiRefObject&) : NiRefObject() {}

NiRefObject::~NiRefObject()
{
    g_uiLiveObjects.fetch_sub(1, std::memory_order_relaxed);
}

uint32_t NiRefObject::GetTotalObjectCount()
{
    return g_uiLiveObjects.load(std::memory_order_relaxed);
}
