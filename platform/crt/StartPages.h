// An entry point for static, position-independent programs.
#pragma once

// Before main, such a program relocates its pointer tables and writes its
// data, a page fault for each page it writes; where faults are dear (a
// virtual machine) that is a good part of a short run. A program linked
// with `--entry=vltr_start_populated` asks the system for all its writable
// pages in one call (MADV_POPULATE_WRITE) and then goes on to the C
// library's own entry, `_start`. x86-64 Linux only; elsewhere the entry is
// not defined and the program keeps the C library's.
#if defined(__x86_64__) && defined(__linux__) && defined(__ELF__)
#define VLTR_HAS_POPULATING_ENTRY 1
#else
#define VLTR_HAS_POPULATING_ENTRY 0
#endif
