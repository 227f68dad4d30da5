#include "model/ChecksumVerifier.h"

#include "platform/NativeName.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

void setError(ChecksumError* error, int code) {
    if (!error) return;
    error->code = code;
    error->message = QString::fromLocal8Bit(std::strerror(code));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);  // an error while closing a read-only file changes nothing
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Fills `buffer` up to `capacity` bytes or to the end of the file. Returns the
// byte count (less than `capacity` only at the end of the file), or -1 with
// errno set.
qsizetype readFull(int fd, char* buffer, qsizetype capacity) {
    qsizetype filled = 0;
    while (filled < capacity) {
        const ssize_t got = ::read(fd, buffer + filled, size_t(capacity - filled));
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;
        filled += got;
    }
    return filled;
}

// A file read piece by piece from its start. The cancel flag is looked at
// before each piece: a cancel costs at most the piece being read.
class PieceReader {
public:
    PieceReader(int fd, const std::atomic<bool>* cancelled, const std::function<void(qint64)>& beforeRead)
        : m_fd(fd), m_cancelled(cancelled), m_beforeRead(beforeRead) {}

    // Fills `buffer` with the next piece of up to `capacity` bytes (fewer only
    // at the end of the file). Returns its length, or -1 with `*failure` set
    // to the errno of the read or to ECANCELED.
    qsizetype next(char* buffer, qsizetype capacity, int* failure) {
        if (cancelled()) {
            *failure = ECANCELED;
            return -1;
        }
        if (m_beforeRead) m_beforeRead(m_offset);
        const qsizetype got = readFull(m_fd, buffer, capacity);
        if (got < 0) {
            *failure = errno;
            return -1;
        }
        m_offset += got;
        return got;
    }

    bool rewind() {
        if (::lseek(m_fd, 0, SEEK_SET) != 0) return false;
        m_offset = 0;
        return true;
    }

private:
    bool cancelled() const { return m_cancelled && m_cancelled->load(std::memory_order_relaxed); }

    int m_fd;
    const std::atomic<bool>* m_cancelled;
    const std::function<void(qint64)>& m_beforeRead;
    qint64 m_offset = 0;
};

// Read-ahead on the calling thread, one helper thread per digest. Pieces go
// through a small ring of buffers: the reader refills a slot once both
// digests are done with it.
class HashPipeline {
public:
    static constexpr int kSlots = 3;
    static constexpr qsizetype kChunk = ChecksumVerifier::kChunkSize;

    HashPipeline(DualHasher& hasher, std::unique_ptr<char[]> firstChunk) : m_hasher(hasher) {
        m_buffers[0] = std::move(firstChunk);
        m_lengths[0] = kChunk;
        m_produced = 1;
    }

    // Returns 0 on success, else the errno of the failing read, ECANCELED,
    // or EAGAIN when no helper thread could be started (nothing was digested
    // then beyond what the caller can start over).
    int run(PieceReader& reader) {
        std::thread sha;
        std::thread md5;
        try {
            sha = std::thread([this] { digest(0); });
            md5 = std::thread([this] { digest(1); });
        } catch (const std::system_error&) {
            {
                std::lock_guard lock(m_mutex);
                m_aborted = true;
                m_finished = true;
            }
            m_cv.notify_all();
            if (sha.joinable()) sha.join();
            return EAGAIN;
        }
        int failure = 0;
        for (qint64 k = 1;; ++k) {
            const int slot = int(k % kSlots);
            {
                std::unique_lock lock(m_mutex);
                m_cv.wait(lock, [&] { return std::min(m_consumed[0], m_consumed[1]) > k - kSlots; });
            }
            if (!m_buffers[slot]) m_buffers[slot].reset(new char[size_t(kChunk)]);
            const qsizetype got = reader.next(m_buffers[slot].get(), kChunk, &failure);
            std::lock_guard lock(m_mutex);
            if (got < 0) {
                m_aborted = true;
                m_finished = true;
            } else {
                if (got > 0) {
                    m_lengths[slot] = got;
                    m_produced = k + 1;
                }
                m_finished = got < kChunk;
            }
            m_cv.notify_all();
            if (m_finished) break;
        }
        sha.join();
        md5.join();
        return failure;
    }

private:
    void digest(int which) {
        for (qint64 k = 0;; ++k) {
            const int slot = int(k % kSlots);
            {
                std::unique_lock lock(m_mutex);
                m_cv.wait(lock, [&] { return m_aborted || m_produced > k || m_finished; });
                if (m_aborted || m_produced <= k) return;
            }
            const QByteArrayView piece(m_buffers[slot].get(), m_lengths[slot]);
            if (which == 0)
                m_hasher.updateSHA256(piece);
            else
                m_hasher.updateMD5(piece);
            std::lock_guard lock(m_mutex);
            m_consumed[which] = k + 1;
            m_cv.notify_all();
        }
    }

    DualHasher& m_hasher;
    std::array<std::unique_ptr<char[]>, kSlots> m_buffers;
    std::array<qsizetype, kSlots> m_lengths{};
    std::mutex m_mutex;
    std::condition_variable m_cv;
    qint64 m_produced = 0;        // pieces ready to digest
    qint64 m_consumed[2] = {0, 0};  // pieces each digest has finished
    bool m_finished = false;      // no piece will follow
    bool m_aborted = false;       // a read failed: stop digesting
};

}  // namespace

ChecksumVerifier::ChecksumVerifier(ChecksumAlgorithm algorithm) : m_algorithm(algorithm) {}

namespace {

// The system would not give us helper threads: the same digests, one after
// the other, from one buffer.
std::optional<DualHash> hashOnThisThread(ChecksumAlgorithm algorithm, PieceReader& reader, ChecksumError* error) {
    DualHasher hasher(algorithm);
    std::unique_ptr<char[]> buffer(new char[size_t(ChecksumVerifier::kChunkSize)]);
    for (;;) {
        int failure = 0;
        const qsizetype got = reader.next(buffer.get(), ChecksumVerifier::kChunkSize, &failure);
        if (got < 0) {
            setError(error, failure);
            return std::nullopt;
        }
        hasher.update(QByteArrayView(buffer.get(), got));
        if (got < ChecksumVerifier::kChunkSize) return hasher.finalize();
    }
}

}  // namespace

std::optional<DualHash> ChecksumVerifier::computeDualHash(const QString& path, ChecksumError* error,
                                                          const std::atomic<bool>* cancelled,
                                                          const std::function<void(qint64)>& beforeRead) const {
    // A card's name keeps its bytes, UTF-8 or not (see NativeName).
    const FileDescriptor file(::open(NativeName::encode(path).constData(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        setError(error, errno);
        return std::nullopt;
    }
    ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    PieceReader reader(file.get(), cancelled, beforeRead);
    DualHasher hasher(m_algorithm);
    std::unique_ptr<char[]> first(new char[size_t(kChunkSize)]);
    int failure = 0;
    const qsizetype got = reader.next(first.get(), kChunkSize, &failure);
    if (got < 0) {
        setError(error, failure);
        return std::nullopt;
    }
    if (got < kChunkSize) {
        // The whole file fits one piece: threads would cost more than they save.
        hasher.update(QByteArrayView(first.get(), got));
        return hasher.finalize();
    }
    HashPipeline pipeline(hasher, std::move(first));
    failure = pipeline.run(reader);
    if (failure == EAGAIN && reader.rewind()) return hashOnThisThread(m_algorithm, reader, error);
    if (failure) {
        setError(error, failure);
        return std::nullopt;
    }
    return hasher.finalize();
}

std::optional<QString> ChecksumVerifier::computeChecksum(const QString& path, ChecksumError* error,
                                                        const std::atomic<bool>* cancelled) const {
    const std::optional<DualHash> hash = computeDualHash(path, error, cancelled);
    if (!hash) return std::nullopt;
    return m_algorithm == ChecksumAlgorithm::md5 ? hash->md5 : hash->sha256;
}

std::optional<bool> ChecksumVerifier::verify(const QString& source, const QString& destination,
                                             ChecksumError* error) const {
    const std::optional<QString> sourceSum = computeChecksum(source, error);
    if (!sourceSum) return std::nullopt;
    const std::optional<QString> destinationSum = computeChecksum(destination, error);
    if (!destinationSum) return std::nullopt;
    return *sourceSum == *destinationSum;
}
