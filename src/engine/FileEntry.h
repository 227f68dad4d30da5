#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The copy engine's record of one file to copy, built by the source scan and
// read by the copy and the verification.
struct FileEntry {
    QString relativePath;  // below the card root, "/"-separated, no leading "/"
    qint64 size = 0;
    QString sourceURL;     // absolute path on the card
    std::optional<QDateTime> modificationDate;
    int retryCount = 0;

    QString fileName() const;       // last component of sourceURL
    QString extension() const;      // of relativePath's last component, empty when none
    bool operator==(const FileEntry&) const = default;
};
