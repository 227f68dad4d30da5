#pragma once

#include "model/VerificationMode.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// The outcome of verifying one copied file. The digest fields hold lower-case
// hex where a digest was computed, otherwise whatever placeholder the copy
// engine wrote; the verdict rests on the two flags alone.
struct FileVerifyResult {
    QString relativePath;
    QString sourceSHA256;
    QString targetSHA256;
    QString sourceMD5;
    QString targetMD5;
    bool sha256Passed = false;
    bool md5Passed = false;

    const QString& id() const { return relativePath; }

    bool passed(FullVerifyAlgorithm algorithm) const;
    // Both flags set: the verdict for reports that name no algorithm.
    bool passed() const { return sha256Passed && md5Passed; }

    QJsonObject toJson() const;
    // Every one of the seven keys must be present with the right type.
    static std::optional<FileVerifyResult> fromJson(const QJsonValue& value);

    bool operator==(const FileVerifyResult&) const = default;
};
