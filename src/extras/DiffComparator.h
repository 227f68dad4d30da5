#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// Compares a source tree with the tree a copy of it produced, file by file,
// by relative path, size and modification time, without reading contents.
// Keeps no state: every operation may run on any thread, also at once.
class DiffComparator {
public:
    enum class DiffType { match, missingInDest, missingInSource, sizeMismatch, dateMismatch, hashMismatch, destNewer };

    static QString rawValue(DiffType type);
    static std::optional<DiffType> diffTypeFromRawValue(const QString& raw);

    // One verdict per relative path.
    struct FileDiff {
        QString id;            // the verdict's prefix followed by relativePath
        QString relativePath;  // "/"-separated, no leading separator, NFC
        DiffType diffType = DiffType::match;
        std::optional<qint64> sourceSize;
        std::optional<qint64> destSize;
        std::optional<QDateTime> sourceDate;
        std::optional<QDateTime> destDate;
        std::optional<QString> sourceHash;
        std::optional<QString> destHash;

        QString displayName() const { return relativePath; }
        QString icon() const;         // a symbol name
        QString color() const;        // a colour name
        QString description() const;  // one English line

        QJsonObject toJson() const;
        // Nothing when a required key is missing, a field has the wrong type
        // or the verdict is not one of the known raw values.
        static std::optional<FileDiff> fromJson(const QJsonObject& object);

        bool operator==(const FileDiff&) const = default;
    };

    struct DiffReport {
        QString sourceRoot;
        QString destRoot;
        QDateTime comparedAt;
        qint64 totalFiles = 0;
        qint64 matchedFiles = 0;
        QList<FileDiff> diffs;  // ascending by path, matches included

        qint64 missingCount() const;   // missingInDest
        qint64 extraCount() const;     // missingInSource
        qint64 mismatchCount() const;  // sizeMismatch or hashMismatch
        double matchRate() const;      // 0…1; 0 for an empty report
    };

    // A root that cannot be walked counts as an empty tree.
    static DiffReport quickDiff(const QString& sourceRoot, const QString& destRoot);

    // Writes the verdicts as a pretty JSON array into the private per-user
    // temporary folder and returns the file's path, or nothing when the
    // folder or the file could not be written.
    static std::optional<QString> exportJSON(const DiffReport& report);

    // The folder exportJSON writes into (inside the private temporary folder);
    // empty when no private folder can be had.
    static QString exportFolder();

    // The text pair the JSON export writes for one verdict list.
    static QByteArray encodeDiffs(const QList<FileDiff>& diffs);
};
