#include <fcntl.h>

#include "ReadOnlyFile.h"

int OpenReadOnly(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }
