#pragma once

#include "engine/FileCopier.h"
#include "model/DualHasher.h"
#include "model/FileVerifyResult.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <thread>
#include <vector>

class ChecksumVerifier;

// Full verification's read-back of copies that are already flushed and in
// place, started while later files of the card are still being copied: the
// medium and the hashing of the read-back then overlap with the copy instead
// of following it. Nothing is published here; the verification stage takes
// each result, as long as the copy is still the very file that was read
// (same inode, size and change time), and reads back the rest itself.
//
// Each reader takes the copies queued so far as one batch: it opens them all,
// drops their cached pages (so their bytes come from the medium) and asks the
// medium for all of them at once, then hashes them one after the other. A
// card of small files is then read at the depth the medium serves best, not
// one file's wait at a time.
class FileCopier::EarlyReadBack {
public:
    // `cacheHintChecked` and `destinationRoot`: whether the destination
    // keeps dropped pages is looked at once per run, and logged for that root.
    EarlyReadBack(const QList<FileEntry>& files, const SourceDigests& digests, int width,
                  const std::atomic<bool>& cancel, std::atomic<bool>* cacheHintChecked, QString destinationRoot,
                  const Tuning& tuning);
    ~EarlyReadBack();
    EarlyReadBack(const EarlyReadBack&) = delete;
    EarlyReadBack& operator=(const EarlyReadBack&) = delete;

    // The copy of files[index] is flushed and in place at `target`, and its
    // source digest recorded; from any thread, without waiting.
    void add(qsizetype index, const QString& target);
    // Reads back what is queued, then stops; a cancel ends the reading
    // within a piece of a copy.
    void finish();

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
    static Identity identityOf(const struct stat& info);

    // The result of files[index] read back from `target`, when that file is
    // unchanged since; `identity`, if given, gets the file as it was read.
    std::optional<FileVerifyResult> take(qsizetype index, const QString& target, Identity* identity = nullptr) const;

private:
    struct Checked {
        QString target;
        Identity identity;
        FileVerifyResult result;
    };
    struct Opened;
    void stop();
    void work();
    void readBatch(const std::vector<std::pair<qsizetype, QString>>& batch, const ChecksumVerifier& verifier,
                   std::unique_ptr<char[]>& buffer, DualHasher& hasher);
    void readLarge(qsizetype index, const QString& target, const DualHash& source, const ChecksumVerifier& verifier);
    void record(qsizetype index, const QString& target, const Identity& identity, const DualHash& source,
                const DualHash& copy);

    const QList<FileEntry>& m_files;
    const SourceDigests& m_digests;
    const std::atomic<bool>& m_cancel;
    const Tuning& m_tuning;
    std::atomic<bool>* const m_cacheHintChecked;
    const QString m_destinationRoot;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::pair<qsizetype, QString>> m_queue;
    int m_reading = 0;  // readers with a batch in hand
    std::vector<std::optional<Checked>> m_checked;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;  // last: they start once the state above exists
};
