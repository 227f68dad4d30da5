#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A card file whose copy stands under a free name beside a different file
// that held its name at the destination ("IMG_0500.JPG" copied as
// "IMG_0500 1.JPG"): the one place the copy departs from its plan, so every
// surface names it.
struct BesidePlacement {
    // The card file, as a path below the card's root.
    QString path;
    // Where its copy stands, as a path below the card's folder.
    QString placedAs;

    // "DCIM/IMG_0500.JPG → DCIM/IMG_0500 1.JPG".
    QString line() const;

    // Stored as an object in the report's "writtenBesidePlacements" list; an
    // entry that is not a sound record is left out.
    QJsonValue toJson() const;
    static std::optional<BesidePlacement> fromJson(const QJsonValue& value);

    bool operator==(const BesidePlacement&) const = default;
};

// The heading with the count, the first placements kept, then how many more
// of `count`; the count alone where no placement was kept; empty when
// `count` is 0.
QStringList besideLines(const QList<BesidePlacement>& placements, qint64 count);
