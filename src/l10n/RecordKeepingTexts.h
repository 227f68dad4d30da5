#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the window and the notice say when the app could not keep its own
// files: a copy's report, records or card marker, and the settings.
namespace RecordKeepingTexts {

QString reportNotSaved(const QString& reason);
QString recordsNotSaved(const QString& reason);
QString markerNotWritten(const QString& reason);
// What a missing report, record or marker means for the card.
QString cleanupCannotProve();
// Each missing piece with its reason, then what that means; empty when
// nothing is missing.
QStringList unkeptLines(const std::optional<QString>& report, const std::optional<QString>& records,
                        const std::optional<QString>& marker);
// The completion card's subtitle and the notice's title for such a copy.
QString copiedButNotKept();
QString copyCompleteNotKeptTitle();

// The reports folder reached only through a link, which the app does not follow.
QString reportsFolderIsLink();

// The set-aside strip: a delivery report that could not be read, and
// settings that cannot be saved.
QString reportSetAside(const QString& name, const QString& path);
QString settingsCannotBeSaved(const QString& reason, const QString& path);

}  // namespace RecordKeepingTexts
