#pragma once

#include "engine/FileCopier.h"
#include "model/FileVerifyResult.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <sys/types.h>
#include <thread>
#include <vector>

// Full verification's read-back of copies that are already flushed and in
// place, started while later files of the card are still being copied: the
// medium and the hashing of the read-back then overlap with the copy instead
// of following it. Nothing is published here; the verification stage takes
// each result, as long as the copy is still the very file that was read
// (same inode, size and change time), and reads back the rest itself.
class FileCopier::EarlyReadBack {
public:
    EarlyReadBack(const QList<FileEntry>& files, const SourceDigests& digests, int width,
                  const std::atomic<bool>& cancel);
    ~EarlyReadBack();
    EarlyReadBack(const EarlyReadBack&) = delete;
    EarlyReadBack& operator=(const EarlyReadBack&) = delete;

    // The copy of files[index] is flushed and in place at `target`, and its
    // source digest recorded; from any thread, without waiting.
    void add(qsizetype index, const QString& target);
    // Drops what has not started and waits for the checks under way.
    void stop();
    // The result of files[index] read back from `target`, when that file is
    // unchanged since.
    std::optional<FileVerifyResult> take(qsizetype index, const QString& target) const;

    // What tells one state of a file from another: a file that was replaced,
    // written or truncated since has another inode or change time.
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const Identity&) const = default;
    };
    static std::optional<Identity> identityOf(const QString& path);

private:
    struct Checked {
        QString target;
        Identity identity;
        FileVerifyResult result;
    };
    void work();

    const QList<FileEntry>& m_files;
    const SourceDigests& m_digests;
    const std::atomic<bool>& m_cancel;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<qsizetype, QString>> m_queue;
    std::vector<std::optional<Checked>> m_checked;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;  // last: they start once the state above exists
};
