#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What happens to a file that already exists at the destination. Stored by
// raw value under the settings key "conflictResolution"; readers turn an
// unknown value into `skip`.
enum class ConflictResolution { skip, overwriteIfNewer, alwaysOverwrite, rename };

QString toRawValue(ConflictResolution resolution);
std::optional<ConflictResolution> conflictResolutionFromRawValue(const QString& raw);
QList<ConflictResolution> allConflictResolutions();
QString icon(ConflictResolution resolution);
// Texts in the current language.
QString label(ConflictResolution resolution);
QString shortLabel(ConflictResolution resolution);

// Compares the two modification dates only; `rename` answers false because
// the new file goes under another name.
bool shouldOverwrite(ConflictResolution resolution, const QDateTime& sourceModDate, const QDateTime& targetModDate);
