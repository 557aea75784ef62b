/*
 * Maps anonymous private pages, which the system zero-fills, and grows them with mremap, which may
 * move the pages instead of copying bytes.
 */
#include <sys/mman.h>

#include "ZeroedPages.h"

char* GrowZeroedPages(char* data, std::size_t capacity, std::size_t grown) {
    void* pages =
        data ? mremap(data, capacity, grown, MREMAP_MAYMOVE)
             : mmap(nullptr, grown, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : static_cast<char*>(pages);
}

void FreeZeroedPages(char* data, std::size_t capacity) { munmap(data, capacity); }
