#pragma once

#include "model/CardFileIdentity.h"
#include "model/VerificationMode.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <utility>

// The outcome of verifying one copied file. The digest fields hold lower-case
// hex where a digest was computed, otherwise whatever placeholder the copy
// engine wrote; the verdict rests on the two flags alone.
struct FileVerifyResult {
    FileVerifyResult() = default;
    FileVerifyResult(QString relativePath, QString sourceSHA256, QString targetSHA256, QString sourceMD5,
                     QString targetMD5, bool sha256Passed, bool md5Passed)
        : relativePath(std::move(relativePath)), sourceSHA256(std::move(sourceSHA256)),
          targetSHA256(std::move(targetSHA256)), sourceMD5(std::move(sourceMD5)), targetMD5(std::move(targetMD5)),
          sha256Passed(sha256Passed), md5Passed(md5Passed) {}

    QString relativePath;
    QString sourceSHA256;
    QString targetSHA256;
    QString sourceMD5;
    QString targetMD5;
    bool sha256Passed = false;
    bool md5Passed = false;
    // The card file as it was when copied, so a later look at the card can
    // tell whether a file there is the one this result vouches for. Stored
    // only when present; results written before they existed read as none.
    std::optional<qint64> sourceSize;
    std::optional<QDateTime> sourceModifiedAt;
    // The card file's identity as the copy's scan found it: kept only in the
    // card's proof record (CardProofRecord), never in the report.
    std::optional<CardFileIdentity> sourceIdentity;

    const QString& id() const { return relativePath; }

    bool passed(FullVerifyAlgorithm algorithm) const;
    // Both flags set: the verdict for reports that name no algorithm.
    bool passed() const { return sha256Passed && md5Passed; }

    QJsonObject toJson() const;
    // The seven digest keys must be present with the right type; the two
    // later keys are read where well typed and otherwise count as absent.
    static std::optional<FileVerifyResult> fromJson(const QJsonValue& value);

    bool operator==(const FileVerifyResult&) const = default;
};
