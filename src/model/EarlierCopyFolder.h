#pragma once

#include <QString>

// The card folder an earlier, interrupted copy of the card wrote into, left
// behind because the user chose the folder the card's naming gives it now.
// Its whole files stay; the part files of its unfinished copies are removed,
// as they are nobody's to continue.
struct EarlierCopyFolder {
    QString folder;  // right below the destination root
    qint64 wholeFiles = 0;
    qint64 removedPartFiles = 0;
    qint64 removedPartBytes = 0;
    bool operator==(const EarlierCopyFolder&) const = default;

    // What the completion card says of it.
    QString summaryLine() const;
};
