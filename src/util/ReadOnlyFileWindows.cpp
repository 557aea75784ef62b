#include <fcntl.h>
#include <io.h>

#include "ReadOnlyFile.h"

// Binary, so that no line end is changed on the way in.
int OpenReadOnly(const std::string& path) {
    return _open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}
