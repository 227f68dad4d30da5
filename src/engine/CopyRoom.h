#pragma once

#include <QHash>
#include <QString>

#include <optional>

// The room a copy takes on its destination's drive: what that file system
// will allocate, not the bytes it is handed. Each file takes whole
// allocation units (its cluster on FAT and exFAT, its block elsewhere), and
// each folder the copy makes takes at least one, more for the names it holds:
// a card of many small files needs far more than its bytes (205,000 files of
// 4-10 KB fill 2.2 GB of 4 KiB blocks, many times that in exFAT's 128 KiB
// clusters). On a share the unit is unknown and the figure is bytes.
// The one rule behind the sheet's figure, the window's refusal and the
// engine's own check before it writes.
class CopyRoom {
public:
    // `root`: the folder the copy writes below (its folders above the root
    // are never made). `unit`: the drive's allocation unit, none for bytes.
    CopyRoom(const QString& root, std::optional<qint64> unit);

    // The allocation unit of the drive holding `folder` (or its nearest
    // existing parent): the file system's fundamental block, none on a share
    // or where the drive would not tell. `isLocal`, when known, is taken as
    // the word on whether it is a share.
    static std::optional<qint64> unitAt(const QString& folder, std::optional<bool> isLocal = std::nullopt);

    bool inBytes() const { return !m_unit; }
    std::optional<qint64> unit() const { return m_unit; }

    // What a file of `bytes` takes on the drive.
    qint64 fileRoom(qint64 bytes) const;

    // A file the copy writes at `target`, `size` bytes long, of which
    // `held` already stand in a part file it continues; the folders its
    // target needs that are not there yet are counted with it.
    void add(const QString& target, qint64 size, qint64 held = 0);

    // The files' room and the folders' made.
    qint64 total() const;

private:
    struct MadeFolder {
        qint64 entryBytes = 0;
    };
    void noteName(const QString& path);

    QString m_root;
    std::optional<qint64> m_unit;
    qint64 m_files = 0;
    QHash<QString, MadeFolder> m_made;
    QHash<QString, bool> m_there;  // folders looked at: true where one stands
};
