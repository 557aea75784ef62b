/*
 * Reads an existing file through a raw descriptor. The constructor opens the file and takes its
 * size, throwing an error text from FileErrorText when either step fails. Read fills the caller's
 * buffer until the count or the end of the file. A failed read stores its message in error_ before
 * throwing, so Error() can still report it.
 */
#include "FileStream.h"

#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "ReadOnlyFile.h"

namespace {

std::string FileError(const char* what, const std::string& path, int error) {
    return FileErrorText(what, path, std::generic_category().message(error));
}

}  // namespace

std::string FileErrorText(const char* what, const std::string& path, const std::string& reason) {
    return std::string(what) + " \"" + path + "\". " + reason;
}

FileStream::FileStream(const std::string& path) : path_(path) {
    fd_ = OpenReadOnly(path);
    if (fd_ < 0) throw std::runtime_error(FileError("Cannot open file", path, errno));
    size_ = OpenFileSize(fd_);
    if (size_ < 0) {
        // errno is saved first because close may overwrite it.
        const int error = errno;
        ::close(fd_);
        throw std::runtime_error(FileError("Cannot open file", path, error));
    }
}

FileStream::~FileStream() { ::close(fd_); }

void FileStream::Fail(int error) {
    error_ = FileError("Cannot read file", path_, error);
    throw std::runtime_error(error_);
}

std::size_t FileStream::Read(std::uint8_t* data, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd_, data + done, count - done);
        // Zero bytes means end of file: the count read so far is returned, shorter than asked.
        if (n == 0) break;
        if (n < 0) {
            // A read interrupted by a signal is simply retried.
            if (errno == EINTR) continue;
            Fail(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}
