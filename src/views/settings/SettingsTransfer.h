#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

class SettingsStore;

// The settings file: the pane's twelve settings as one JSON object, carried
// from one machine to another.
namespace SettingsTransfer {

// A settings file is a few hundred bytes; anything larger than this is not
// one, and reading it is refused before it can fill the memory.
inline constexpr qint64 kMaxImportBytes = 1 << 20;

// The twelve settings as the pane shows them (the default for a key never
// written), values as stored.
QJsonObject snapshot(const SettingsStore& store);
// Pretty-printed, members in ascending key order.
QByteArray encode(const QJsonObject& snapshot);

// "yyyyMMdd-HHmm" of `when`, and the proposed file name built from it.
QString dateStamp(const QDateTime& when);
QString proposedFileName(const QDateTime& when);

// Writes the file through a temporary file and a rename, so a failed export
// leaves an earlier file of that name whole. Empty on success, else the reason.
QString write(const QString& path, const QByteArray& bytes);

// Reads a chosen file only when it is a regular file of at most
// kMaxImportBytes: a FIFO, a device or a huge file is refused without
// waiting on it. The reason, in the user's language, goes to `error`.
std::optional<QByteArray> read(const QString& path, QString* error = nullptr);

// What an import did with a file.
struct Applied {
    // The file is a JSON object; anything else writes nothing.
    bool isSettingsFile = false;
    // The keys written, in the pane's order.
    QStringList written;
    // Of those, the numbers brought into the range their picker offers.
    QStringList adjusted;
    // Keys present whose value was of the wrong kind or meant nothing (an
    // unknown verification mode, a width below 1): left as they were.
    QStringList skipped;
    // Each adjusted or skipped key with what the file gave and, when
    // adjusted, what was stored instead; in the pane's order.
    struct Note {
        QString key;
        QString given;                  // the file's value as JSON text
        std::optional<QString> stored;  // none: not used
    };
    QList<Note> notes;
};

// Stores every one of the twelve keys present as the pane's own rule for
// that key allows it (SettingsValues::check): a value it refuses is never
// written, one it brings into range is written as adjusted. Other members
// are passed over.
Applied apply(const QByteArray& bytes, SettingsStore& store);

// What the window says after an import: the file refused and why, or what
// was taken from it.
QString outcomeText(const Applied& applied);
// One line per adjusted or skipped key, naming the setting, its key and
// what became of the file's value; empty when every value was taken.
QStringList noteLines(const Applied& applied);

}  // namespace SettingsTransfer
