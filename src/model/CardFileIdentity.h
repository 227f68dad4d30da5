#pragma once

#include <QtGlobal>

#include <optional>

#include <sys/stat.h>

// A card file as the copy read it: on a file system that gives every change
// a new change time (ext4 and the like, while it stays mounted), a file with
// all of these as they were is the very file that was read, without reading
// it again. Its mounting tells it stayed mounted since: while a card is away,
// anything can change it unseen.
struct CardFileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 mounting = 0;  // MountInstance::idOf; 0 when unknown

    static CardFileIdentity of(const struct stat& info, quint64 mounting) {
        const auto ns = [](const struct timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
        return {quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size), ns(info.st_mtim), ns(info.st_ctim),
                mounting};
    }
    bool operator==(const CardFileIdentity&) const = default;
};
