#pragma once

#include <QFile>
#include <QString>

#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A FIFO standing where the app keeps one of its files, and a way to run the
// code that opens that file so that a regression fails the test instead of
// hanging the suite.
namespace FifoInPlace {

inline bool make(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

inline bool isFifo(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// Runs `work` on a thread of its own; true when it returned within the
// timeout. When it did not, `fifo` is opened from this side, which lets an
// open() or read() blocked on it return, and the thread is joined.
inline bool finishesWithoutBlocking(const QString& fifo, const std::function<void()>& work,
                                    std::chrono::seconds timeout = std::chrono::seconds(30)) {
    // A writer let through below may write after this side closed again:
    // it is to get EPIPE, not end the test program.
    ::signal(SIGPIPE, SIG_IGN);
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread worker([&] {
        work();
        done.set_value();
    });
    const bool inTime = finished.wait_for(timeout) == std::future_status::ready;
    while (finished.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        // Both ends at once never waits; closing again gives a blocked
        // reader its end of file.
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            char sink[4096];
            while (::read(fd, sink, sizeof sink) > 0) {
            }
            ::close(fd);
        }
    }
    worker.join();
    return inTime;
}

}  // namespace FifoInPlace
