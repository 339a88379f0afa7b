/*
 * Sorts points into a box of equal buckets so that a sphere query visits just the buckets near it.
 * Each bucket heads a doubly linked list threaded through the entries themselves, which are never
 * allocated or freed here; points not inside the box share one extra list, outside.
 * SpatialGridInitEntry must come before an entry's first move, and SpatialGridMoveEntry then both
 * links and relinks it. The entry's bucket field holds the address of its list head, null while
 * unlinked, and moving and removing both go by it.
 */
#include "SpatialGrid.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace {

bool PositiveFinite(float v)
{
    return std::isfinite(v) && v > 0.0f;
}

// The bucket along one axis of a point known to lie inside the box. The float
// quotient can round up to div for a point just below the maximum face.
int32_t AxisBucket(float v, float origin, float size, int32_t div)
{
    // With origin 0, size 100 and 10 divisions, 37 gives 3.7 and so bucket 3.
    const float f = (v - origin) / size * static_cast<float>(div);
    const int32_t i = static_cast<int32_t>(f);
    return i < div ? i : div - 1;
}

// Clamps a lattice coordinate in float, before it becomes an integer, so huge
// or far values never overflow the conversion. Sets clipped when it had to.
int32_t ClampAxis(float f, int32_t div, bool& clipped)
{
    // Written as a negation so that NaN is caught here too and never reaches the cast.
    if (!(f >= 0.0f)) {
        clipped = true;
        return 0;
    }
    // A value equal to div lies on the maximum face, which belongs to the outside list, so it
    // counts as clipped.
    if (f >= static_cast<float>(div)) {
        clipped = true;
        return div - 1;
    }
    const int32_t i = static_cast<int32_t>(f);
    return i < div ? i : div - 1;
}

void ScanList(const SpatialGridEntry* head, float x, float y, float z, float radiusSq, SpatialGridCallback callback,
              void* state)
{
    // The next link is read after the callback returns, so a callback must not move or remove the
    // entry it is given: removal clears that link and would end the walk early.
    for (const SpatialGridEntry* e = head; e != nullptr; e = e->next) {
        const float dx = e->x - x;
        const float dy = e->y - y;
        const float dz = e->z - z;
        const float distSq = dx * dx + dy * dy + dz * dz;
        // Strictly less: a point exactly at the radius is not reported, nor is one with a NaN
        // coordinate, whose distance fails the comparison.
        if (distSq < radiusSq)
            callback(e->userData, distSq, state);
    }
}

}  // namespace

void SpatialGridInit(SpatialGrid* grid, float originX, float originY, float originZ, float sizeX, float sizeY,
                     float sizeZ, int32_t divX, int32_t divY, int32_t divZ)
{
    // Sets the box and divisions only. The bucket array is sized from the divisions, so changing
    // them on a live grid would make the index arithmetic disagree with it.
    grid->originX = originX;
    grid->originY = originY;
    grid->originZ = originZ;
    grid->sizeX = sizeX;
    grid->sizeY = sizeY;
    grid->sizeZ = sizeZ;
    grid->divX = divX;
    grid->divY = divY;
    grid->divZ = divZ;
}

SpatialGrid* SpatialGridCreate(float originX, float originY, float originZ, float sizeX, float sizeY, float sizeZ,
                               int32_t divX, int32_t divY, int32_t divZ)
{
    // Comes first because the overflow tests below divide by divY and divZ.
    if (divX < 1 || divY < 1 || divZ < 1)
        return nullptr;
    if (!PositiveFinite(sizeX) || !PositiveFinite(sizeY) || !PositiveFinite(sizeZ))
        return nullptr;
    const size_t limit = std::numeric_limits<size_t>::max() / sizeof(SpatialGridEntry*);
    size_t count = static_cast<size_t>(divX);
    // Dividing the limit tests the product before it is formed, so neither the count nor its size
    // in bytes can wrap.
    if (count > limit / static_cast<size_t>(divY))
        return nullptr;
    count *= static_cast<size_t>(divY);
    if (count > limit / static_cast<size_t>(divZ))
        return nullptr;
    count *= static_cast<size_t>(divZ);

    auto* grid = new SpatialGrid;
    SpatialGridInit(grid, originX, originY, originZ, sizeX, sizeY, sizeZ, divX, divY, divZ);
    // The empty parentheses set each head to null, which is an empty list.
    grid->buckets = new SpatialGridEntry*[count]();
    grid->outside = nullptr;
    return grid;
}

void SpatialGridDestroy(SpatialGrid* grid)
{
    if (grid == nullptr)
        return;
    // Entries still linked keep a bucket pointer into this freed array. Remove them beforehand, or
    // run SpatialGridInitEntry on them before using them again; a later remove or move would write
    // through the old pointer.
    delete[] grid->buckets;
    delete grid;
}

void SpatialGridInitEntry(SpatialGridEntry* entry, void* userData)
{
    entry->prev = nullptr;
    entry->next = nullptr;
    // Null marks the entry as unlinked, so a first move finds nothing to detach. The coordinates
    // stay unset until that move.
    entry->bucket = nullptr;
    entry->userData = userData;
}

void SpatialGridRemoveEntry(SpatialGridEntry* entry)
{
    // The stored head address makes the grid itself unnecessary here. An unlinked entry skips this
    // block, so removing twice does no more than removing once.
    if (entry->bucket != nullptr) {
        // Only the first entry of a list is held by the head, which must pass to its successor or
        // null.
        if (*entry->bucket == entry)
            *entry->bucket = entry->next;
        if (entry->prev != nullptr)
            entry->prev->next = entry->next;
        if (entry->next != nullptr)
            entry->next->prev = entry->prev;
    }
    entry->prev = nullptr;
    entry->next = nullptr;
    entry->bucket = nullptr;
}

SpatialGridEntry** SpatialGridBucketFor(SpatialGrid* grid, float x, float y, float z)
{
    // Tested positively, so NaN points fall outside.
    const bool inside = x >= grid->originX && y >= grid->originY && z >= grid->originZ &&
                        x < grid->originX + grid->sizeX && y < grid->originY + grid->sizeY &&
                        z < grid->originZ + grid->sizeZ;
    // The minimum faces belong to the box and the maximum faces do not, so a point at exactly
    // originX + sizeX goes to the outside list.
    if (!inside)
        return &grid->outside;
    const int32_t ix = AxisBucket(x, grid->originX, grid->sizeX, grid->divX);
    const int32_t iy = AxisBucket(y, grid->originY, grid->sizeY, grid->divY);
    const int32_t iz = AxisBucket(z, grid->originZ, grid->sizeZ, grid->divZ);
    // Z varies fastest, then y, then x: with divY 3 and divZ 2, bucket (1, 2, 1) has index (1 * 3
    // + 2) * 2 + 1 = 11. The query loop repeats this formula and must stay in step with it.
    const size_t index = (static_cast<size_t>(ix) * static_cast<size_t>(grid->divY) + static_cast<size_t>(iy)) *
                             static_cast<size_t>(grid->divZ) +
                         static_cast<size_t>(iz);
    return &grid->buckets[index];
}

void SpatialGridMoveEntry(SpatialGrid* grid, SpatialGridEntry* entry, float x, float y, float z)
{
    SpatialGridEntry** head = SpatialGridBucketFor(grid, x, y, z);
    // Stored even when the bucket stays the same, since queries measure the distance from these
    // exact coordinates.
    entry->x = x;
    entry->y = y;
    entry->z = z;
    if (head == entry->bucket)
        return;
    // Must run before the links are overwritten, because it needs the old ones to join the entry's
    // former neighbours.
    SpatialGridRemoveEntry(entry);
    entry->prev = nullptr;
    // The entry goes to the front, so linking takes the same time however long the list is.
    entry->next = *head;
    if (*head != nullptr)
        (*head)->prev = entry;
    *head = entry;
    entry->bucket = head;
}

void SpatialGridQuerySphere(SpatialGrid* grid, float x, float y, float z, float radius, SpatialGridCallback callback,
                            void* state)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !PositiveFinite(radius))
        return;
    const float r = radius;
    const float radiusSq = r * r;
    // The sphere's bounding box misses the grid entirely, so no bucket can hold a match and the
    // outside list is enough.
    if (x + r < grid->originX || y + r < grid->originY || z + r < grid->originZ ||
        x - r >= grid->originX + grid->sizeX || y - r >= grid->originY + grid->sizeY ||
        z - r >= grid->originZ + grid->sizeZ) {
        ScanList(grid->outside, x, y, z, radiusSq, callback, state);
        return;
    }

    bool clipped = false;
    const auto lattice = [](float v, float origin, float size, int32_t div) {
        return (v - origin) / size * static_cast<float>(div);
    };
    // Both ends are inclusive. With origin 0, size 100 and 10 divisions, x = 95 and r = 10 give
    // 8.5 and 10.5, so buckets 8 to 9 with clipped set.
    const int32_t minX = ClampAxis(lattice(x - r, grid->originX, grid->sizeX, grid->divX), grid->divX, clipped);
    const int32_t maxX = ClampAxis(lattice(x + r, grid->originX, grid->sizeX, grid->divX), grid->divX, clipped);
    const int32_t minY = ClampAxis(lattice(y - r, grid->originY, grid->sizeY, grid->divY), grid->divY, clipped);
    const int32_t maxY = ClampAxis(lattice(y + r, grid->originY, grid->sizeY, grid->divY), grid->divY, clipped);
    const int32_t minZ = ClampAxis(lattice(z - r, grid->originZ, grid->sizeZ, grid->divZ), grid->divZ, clipped);
    const int32_t maxZ = ClampAxis(lattice(z + r, grid->originZ, grid->sizeZ, grid->divZ), grid->divZ, clipped);
    // Clipping on some axis means the sphere's bounding box reaches past the grid, where outside
    // points may match. One flag serves all six clamps, so the list is scanned once and no entry
    // is reported twice.
    if (clipped)
        ScanList(grid->outside, x, y, z, radiusSq, callback, state);

    const size_t divY = static_cast<size_t>(grid->divY);
    const size_t divZ = static_cast<size_t>(grid->divZ);
    // This walks the whole block around the sphere, corners included; ScanList's distance test
    // drops what lies beyond the radius.
    for (int32_t ix = minX; ix <= maxX; ++ix)
        for (int32_t iy = minY; iy <= maxY; ++iy)
            for (int32_t iz = minZ; iz <= maxZ; ++iz) {
                const size_t index = (static_cast<size_t>(ix) * divY + static_cast<size_t>(iy)) * divZ +
                                     static_cast<size_t>(iz);
                ScanList(grid->buckets[index], x, y, z, radiusSq, callback, state);
            }
}

void SpatialGridForEach(SpatialGrid* grid, SpatialGridCallback callback, void* state)
{
    const size_t count =
        static_cast<size_t>(grid->divX) * static_cast<size_t>(grid->divY) * static_cast<size_t>(grid->divZ);
    // An entry is in one list at a time, so each is reported once, with a distance of 0 as there
    // is no centre to measure from. The callback must leave the links alone here as well.
    for (size_t i = 0; i < count; ++i)
        for (const SpatialGridEntry* e = grid->buckets[i]; e != nullptr; e = e->next)
            callback(e->userData, 0.0f, state);
    for (const SpatialGridEntry* e = grid->outside; e != nullptr; e = e->next)
        callback(e->userData, 0.0f, state);
}
