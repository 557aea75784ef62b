/*
 * Opens files read-only with close-on-exec, so started programs do not inherit them, and sizes an
 * open file, refusing folders with EISDIR.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "ReadOnlyFile.h"

int OpenReadOnly(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

std::int64_t OpenFileSize(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return -1;
    if (S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    return info.st_size;
}
