#pragma once

// A shared library loaded at run time through the system's own loader, one file per
// platform.

// The file name of libcurl's library as the system's loader finds it.
extern const char* const kCurlLibraryName;

// The library `name`, never closed; nullptr when it cannot be loaded.
void* LoadSystemLibrary(const char* name);

// The function `symbol` of `library`, or nullptr when it has none.
void* LibrarySymbol(void* library, const char* symbol);
