#pragma once

#include <QDateTime>
#include <QString>

#include "model/CardFileIdentity.h"

#include <optional>

// The copy engine's record of one file to copy, built by the source scan and
// read by the copy and the verification.
struct FileEntry {
    // Below the card root, "/"-separated, no leading "/". A name on the card
    // that is not UTF-8 appears under the name the scan gave it (its bytes
    // written out, see NativeName::shownForm).
    QString relativePath;
    qint64 size = 0;
    // Absolute path on the card, every byte of its names kept
    // (NativeName::decode): opened through NativeName::encode.
    QString sourceURL;
    std::optional<QDateTime> modificationDate;
    int retryCount = 0;
    // The file as the scan found it, kept in the card's proof record so that
    // the cleanup can tell it is still that file; none when its mounting was
    // unknown.
    std::optional<CardFileIdentity> identity;

    QString fileName() const;       // last component of relativePath
    QString extension() const;      // of relativePath's last component, empty when none
    bool operator==(const FileEntry&) const = default;
};
