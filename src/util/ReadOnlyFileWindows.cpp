#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

#include "ReadOnlyFile.h"

// Binary, so that no line end is changed on the way in. Windows refuses to open a folder as
// it would a file it may not read: the owner is told it is a folder.
int OpenReadOnly(const std::string& path) {
    const int fd = _open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0 && errno == EACCES) {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            errno = EISDIR;
    }
    return fd;
}

// The plain stat of MinGW holds a file's size in 32 bits.
std::int64_t OpenFileSize(int fd) {
    struct _stat64 info {};
    if (_fstat64(fd, &info) != 0) return -1;
    if ((info.st_mode & _S_IFMT) == _S_IFDIR) {
        errno = EISDIR;
        return -1;
    }
    return info.st_size;
}
