#pragma once

#include "model/CameraPosition.h"
#include "model/VolumeIconKind.h"

#include <QString>
#include <QUuid>

#include <optional>

// One mounted volume as listed for the user. Only VolumeScanner makes these.
// Identity is `id` alone: equality and hashing look at nothing else.
struct VolumeInfo {
    QUuid id;
    QString url;  // the mount point, absolute, no trailing slash
    QString name;
    qint64 totalSize = 0;
    qint64 freeSize = 0;
    bool isRemovable = false;
    bool isLocal = true;
    bool isInternal = false;
    std::optional<QString> filesystemType;
    std::optional<CameraPosition> cameraPosition;

    // An empty record (null id); containers need it.
    VolumeInfo() = default;

    // A record of a newly seen volume: a fresh random id.
    VolumeInfo(QString url, QString name, qint64 totalSize, qint64 freeSize, bool isRemovable, bool isLocal,
               bool isInternal, std::optional<QString> filesystemType, std::optional<CameraPosition> cameraPosition);

    // A record that keeps the id of a volume still mounted as before, so that
    // selections and per-card settings keyed by it survive a rescan.
    VolumeInfo(QUuid id, QString url, QString name, qint64 totalSize, qint64 freeSize, bool isRemovable,
               bool isLocal, bool isInternal, std::optional<QString> filesystemType,
               std::optional<CameraPosition> cameraPosition);

    // The name the card goes by on every surface, record and export (its
    // list row, the sheet, the progress rows, the completion card, the
    // history, cleanup, the daily log, the CSV and the PDF): its label, a
    // GVfs share by its share and server, with every character that would
    // draw nothing or pass for another written by its code (VisibleText):
    // a card labelled with three blanks reads "[U+0020][U+0020][U+0020]",
    // never as nothing, and seven such cards are told apart. What is stored
    // and matched keeps `name` itself (see CardKey).
    QString shownName() const;
    // The same for a card known by its label alone: a stored report's.
    static QString shownLabel(const QString& label);

    qint64 usedSize() const { return totalSize - freeSize; }
    double usedFraction() const;
    QString formattedTotalSize() const;
    QString formattedFreeSize() const;
    QString formattedUsedSize() const;

    VolumeIconKind iconKind() const;
    QString volumeTypeLabel() const;
    QString icon() const;

    bool operator==(const VolumeInfo& other) const { return id == other.id; }
};

inline size_t qHash(const VolumeInfo& volume, size_t seed = 0) { return qHash(volume.id, seed); }
