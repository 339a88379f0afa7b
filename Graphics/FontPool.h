// Fixed-size blocks for the many small records of text layouts (placements
// and words), recycled per thread instead of going through the heap each
// time. Blocks live in chunks that are never returned, so a record freed on
// another thread than it was made on is simply reused there. Sanitizer
// builds use the heap directly, so every misuse is still caught.
#pragma once

#include <cstddef>
#include <new>

namespace fontpool {

void* Allocate(size_t blockSize);
void Free(void* block, size_t blockSize);

} // namespace fontpool

// Inside a class: gives it the pool's operator new and delete.
#define FONT_POOLED_CLASS(Class)                                                   \
    static void* operator new(size_t size) { return fontpool::Allocate(size); }   \
    static void operator delete(void* p, size_t size) { fontpool::Free(p, size); }
