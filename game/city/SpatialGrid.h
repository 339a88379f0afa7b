// A bucket lattice over a box of world space that finds the objects within a
// sphere, for objects that move every frame. Entries are embedded in their
// owners; the grid never allocates or frees them. Main thread only.
#pragma once

#include <cstdint>

struct SpatialGridEntry {
    SpatialGridEntry* prev = nullptr;
    SpatialGridEntry* next = nullptr;
    // The head pointer of the list that holds the entry (a bucket or the
    // outside list); null while the entry is in no list.
    SpatialGridEntry** bucket = nullptr;
    void* userData = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// (userData, squared distance, query state).
using SpatialGridCallback = void (*)(void* userData, float distSq, void* state);

struct SpatialGrid {
    float originX = 0.0f, originY = 0.0f, originZ = 0.0f;
    float sizeX = 0.0f, sizeY = 0.0f, sizeZ = 0.0f;
    int32_t divX = 0, divY = 0, divZ = 0;
    // divX * divY * divZ heads; bucket (ix, iy, iz) is ix * divY * divZ + iy * divZ + iz.
    SpatialGridEntry** buckets = nullptr;
    // Entries whose point is not inside the box (NaN and infinite points too).
    SpatialGridEntry* outside = nullptr;
};

// Null when a division is below 1, a size is not positive and finite, or the
// bucket count does not fit in memory's address range.
SpatialGrid* SpatialGridCreate(float originX, float originY, float originZ, float sizeX, float sizeY, float sizeZ,
                               int32_t divX, int32_t divY, int32_t divZ);
// Stores the nine values; the bucket array is left alone.
void SpatialGridInit(SpatialGrid* grid, float originX, float originY, float originZ, float sizeX, float sizeY,
                     float sizeZ, int32_t divX, int32_t divY, int32_t divZ);
// Entries still linked are not touched: their owners remove or abandon them first.
void SpatialGridDestroy(SpatialGrid* grid);

// Unlinks nothing: the entry's links are cleared and the point is kept.
void SpatialGridInitEntry(SpatialGridEntry* entry, void* userData);
void SpatialGridRemoveEntry(SpatialGridEntry* entry);
// Stores the point; the entry changes lists only when its bucket changes, and
// then enters the new one at the head.
void SpatialGridMoveEntry(SpatialGrid* grid, SpatialGridEntry* entry, float x, float y, float z);
// The head pointer of the list a point belongs in.
SpatialGridEntry** SpatialGridBucketFor(SpatialGrid* grid, float x, float y, float z);

// Reports every entry strictly closer than radius (squared distance below
// radius squared). A sphere reaching out of the box reports the outside list
// first. A non-finite centre or radius, or a radius not above 0, reports
// nothing. The callback may not link or unlink entries of this grid.
void SpatialGridQuerySphere(SpatialGrid* grid, float x, float y, float z, float radius, SpatialGridCallback callback,
                            void* state);
// Every bucket in index order, then the outside list, each with distance 0.
void SpatialGridForEach(SpatialGrid* grid, SpatialGridCallback callback, void* state);
