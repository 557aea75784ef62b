#include <windows.h>

#include "SystemLibrary.h"

// The program's own folder comes first in the loader's search, and the zip and the installer
// put libcurl and the libraries it needs there.
const char* const kCurlLibraryName = "libcurl.dll";

void* LoadSystemLibrary(const char* name) { return reinterpret_cast<void*>(LoadLibraryA(name)); }

void* LibrarySymbol(void* library, const char* symbol) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), symbol));
}
