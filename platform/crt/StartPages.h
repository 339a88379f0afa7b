// An entry point for static, position-independent programs.
#pragma once

// Before main, such a program relocates its pointer tables and writes its
// data, a page fault for each page it writes, and its code and constants
// come in by page faults as they are first used; where faults are dear (a
// virtual machine) that is a good part of a short run. A program linked
// with `--entry=vltr_start_populated` asks the system for its pages, a
// call a segment (MADV_POPULATE_WRITE for the writable ones,
// MADV_POPULATE_READ for the others), and then goes on to the C library's
// own entry, `_start`. A system without those requests refuses them and the
// pages fault in as before. x86-64 Linux only; elsewhere the entry is not
// defined and the program keeps the C library's.
#if defined(__x86_64__) && defined(__linux__) && defined(__ELF__)
#define VLTR_HAS_POPULATING_ENTRY 1
#else
#define VLTR_HAS_POPULATING_ENTRY 0
#endif
