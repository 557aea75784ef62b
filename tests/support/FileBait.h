#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

// Local paths that third parties' HTML may name, to show that nothing reads them: a FIFO,
// whose reader would wait for ever, and a readable file. A watcher opens the FIFO's other end
// whenever a reader waits on it: the reader is seen, and let go with an empty read instead of
// hanging the test.
class FileBait {
  public:
    FileBait() {
        ::mkfifo(Fifo().c_str(), 0600);
        std::ofstream(File()) << "secret bytes of the owner";
        watcher_ = std::thread([this] {
            while (!stop_) {
                const int fd = ::open(Fifo().c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    fifoOpened_ = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~FileBait() {
        stop_ = true;
        watcher_.join();
    }
    FileBait(const FileBait&) = delete;
    FileBait& operator=(const FileBait&) = delete;

    std::string Fifo() const { return dir_.filePath("fifo").toStdString(); }
    std::string File() const { return dir_.filePath("private.txt").toStdString(); }
    // Whether anything opened the FIFO to read it.
    bool FifoOpened() const { return fifoOpened_; }

  private:
    QTemporaryDir dir_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> fifoOpened_{false};
    std::thread watcher_;
};
