#include <windows.h>

#include <cstring>

#include "ZeroedPages.h"

// Windows cannot move pages to a larger range: the bytes are copied, once per doubling.
char* GrowZeroedPages(char* data, std::size_t capacity, std::size_t grown) {
    void* pages = VirtualAlloc(nullptr, grown, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!pages) return nullptr;
    if (data) {
        std::memcpy(pages, data, capacity);
        FreeZeroedPages(data, capacity);
    }
    return static_cast<char*>(pages);
}

void FreeZeroedPages(char* data, std::size_t) { VirtualFree(data, 0, MEM_RELEASE); }
