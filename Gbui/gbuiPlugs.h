// The hook through which style partitions are made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NiPointer.h"
#include "NiTexture.h"

// Style partitions are layouts; the layouts code makes and deletes them.
class gbuiGUIPartition;
struct gbuiPartitionHooks {
    // A new partition loaded from the path with the show flag set (empty
    // when the load failed); null when none can be made.
    gbuiGUIPartition* (*load)(const char* path) = nullptr;
    void (*destroy)(gbuiGUIPartition* partition) = nullptr;
};
void SetGbuiPartitionHooks(const gbuiPartitionHooks& hooks);
gbuiPartitionHooks GetGbuiPartitionHooks();
