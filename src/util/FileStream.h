#pragma once

#include <sys/types.h>

#include <string>

#include "Streams.h"

// The text of a file error: `what` (such as "Cannot open file"), the quoted path and the
// system's reason.
std::string FileErrorText(const char* what, const std::string& path, const std::string& reason);

// An existing file for the container engine to read. Files are written through AtomicFile,
// never in place, so others may go on reading or replacing the file meanwhile.
class FileStream : public ByteSource {
  public:
    // Throws "Cannot open file "%s". %s" with the path and the system's reason.
    explicit FileStream(const std::string& path);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    std::size_t Read(std::uint8_t* data, std::size_t count) override;
    // The size when the file was opened.
    std::int64_t Size() const override { return size_; }
    // The message of the last read that failed, or empty. The engine turns a
    // stream's error into a plain false; this keeps its reason.
    const std::string& Error() const { return error_; }

  private:
    [[noreturn]] void Fail(int error);

    std::string path_;
    int fd_ = -1;
    std::int64_t size_ = 0;
    std::string error_;
};
