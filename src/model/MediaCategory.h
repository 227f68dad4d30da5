#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The one classifier of files by extension: image, video, audio or other,
// plus the RAW-photo and preview-JPEG rules. Pure and safe from any thread.
struct MediaCategory {
    enum Kind { image, video, audio, other };

    static QList<Kind> allCases() { return {image, video, audio, other}; }

    // Extensions are given without the dot; letter case does not matter.
    static Kind category(const QString& extension);
    static bool isMediaExtension(const QString& extension);

    // A small JPEG whose base name (the name less its last extension) is
    // exactly one of `rawBaseNames` is only the camera's preview of a RAW
    // file. The caller checks the extension against previewCandidateExtensions().
    static bool isPreviewJPG(const QString& fileName, const QSet<QString>& rawBaseNames, qint64 fileSize);

    static const QSet<QString>& imageExtensions();
    static const QSet<QString>& videoExtensions();
    static const QSet<QString>& audioExtensions();
    static const QSet<QString>& rawExtensions();
    static const QSet<QString>& previewCandidateExtensions();
    static const QSet<QString>& allMediaExtensions();

    static constexpr qint64 kPreviewSizeLimit = 3'000'000;
};

QString toRawValue(MediaCategory::Kind kind);
std::optional<MediaCategory::Kind> mediaCategoryFromRawValue(const QString& raw);
