/*
 * The POSIX loader: dlopen resolves every symbol at once and keeps them out of the global
 * namespace.
 */
#include <dlfcn.h>

#include "SystemLibrary.h"

const char* const kCurlLibraryName = "libcurl.so.4";

void* LoadSystemLibrary(const char* name) { return dlopen(name, RTLD_NOW | RTLD_LOCAL); }

void* LibrarySymbol(void* library, const char* symbol) { return dlsym(library, symbol); }
