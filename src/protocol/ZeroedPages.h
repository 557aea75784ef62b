#pragma once

#include <cstddef>

// Memory straight from the system in whole pages, all zeros when fresh: a list's text can be
// hundreds of megabytes, which should neither be copied at each doubling where the system can
// move pages instead, nor stay with the heap after the list is gone. One file per platform.

// Grows `data` (nullptr for none yet) of `capacity` bytes to `grown` bytes, its bytes kept and
// the new ones zero; nullptr, with `data` left as it was, when the system has no room.
char* GrowZeroedPages(char* data, std::size_t capacity, std::size_t grown);

// Gives back `data` of `capacity` bytes.
void FreeZeroedPages(char* data, std::size_t capacity);
