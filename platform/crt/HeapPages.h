// The C library's heap on huge pages, where the system offers them.
#pragma once

#include <cstddef>

namespace platform {

// Reserves `bytes` of address space at the top of the heap and asks for it
// to be backed by huge pages: a program that grows its heap by megabytes
// then takes a page fault per 2 MB instead of one per 4 KB, which is most
// of a short run's system time. Nothing is touched here; memory is taken as
// the program uses it. Does nothing (and answers false) where the heap is
// not the C library's (a sanitizer's allocator) or the system has no huge
// pages to offer. Call it once, before the heap holds much: first thing in
// main, or in a constructor that runs before the others (priority 101).
bool ReserveHugePageHeap(size_t bytes);

}  // namespace platform
