// The entry of a static, position-independent program that makes its pages
// present before the C library starts (StartPages.h).
#include "platform/crt/StartPages.h"

#if VLTR_HAS_POPULATING_ENTRY
#include <elf.h>
#include <sys/syscall.h>

#include <cstdint>

#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22
#endif
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

// Runs before relocation and before the thread pointer is set: it reaches
// only hidden symbols (addressed relative to the code, so needing no
// relocation), makes its system call itself (the C library's wrapper would
// set errno through the thread pointer) and has no stack protector (its
// guard is read through the thread pointer too). An older system refuses
// the request, and the pages fault in one by one as before.
extern "C" {
extern const Elf64_Ehdr __ehdr_start __attribute__((visibility("hidden")));

__attribute__((used, visibility("hidden"), no_stack_protector, no_sanitize("address", "undefined"))) void
vltr_populate_program_pages()
{
    const auto* const file = &__ehdr_start;
    const uintptr_t header = reinterpret_cast<uintptr_t>(file);
    const auto* const segments = reinterpret_cast<const Elf64_Phdr*>(header + file->e_phoff);
    // The load bias: where the segment holding the file's header was put,
    // less its link-time address.
    uintptr_t bias = 0;
    bool found = false;
    for (unsigned i = 0; i < file->e_phnum; ++i) {
        if (segments[i].p_type == PT_LOAD && segments[i].p_offset == 0) {
            bias = header - segments[i].p_vaddr;
            found = true;
            break;
        }
    }
    if (!found)
        return;
    constexpr uintptr_t kPage = 4096;
    for (unsigned i = 0; i < file->e_phnum; ++i) {
        const Elf64_Phdr& s = segments[i];
        if (s.p_type != PT_LOAD || s.p_memsz == 0)
            continue;
        // The writable pages are written before main (relocation, data);
        // the code and constants are only mapped, from the file's cache.
        const long advice = (s.p_flags & PF_W) != 0 ? MADV_POPULATE_WRITE : MADV_POPULATE_READ;
        const uintptr_t start = (bias + s.p_vaddr) & ~(kPage - 1);
        const uintptr_t end = (bias + s.p_vaddr + s.p_memsz + kPage - 1) & ~(kPage - 1);
        long result = SYS_madvise;
        asm volatile("syscall"
                     : "+a"(result)
                     : "D"(start), "S"(end - start), "d"(advice)
                     : "rcx", "r11", "memory");
        static_cast<void>(result);
    }
}
}

// The entry: the stack as the system left it (argc on top, 16-byte
// aligned) and %rdx (the exit hook the ABI passes) are handed on to the C
// library's entry unchanged.
asm(R"(
    .text
    .globl vltr_start_populated
    .hidden vltr_start_populated
    .type vltr_start_populated, @function
vltr_start_populated:
    push %rdx
    sub $8, %rsp
    call vltr_populate_program_pages
    add $8, %rsp
    pop %rdx
    jmp _start
    .size vltr_start_populated, .-vltr_start_populated
)");
#endif
