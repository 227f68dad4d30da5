/*
 * Maps each way of handling an existing destination file to its stored text, icon name and
 * translated labels, and decides by date whether the source replaces the target. The functions are
 * stateless switches over the enum. Reading a stored text back goes through
 * allConflictResolutions() and toRawValue(), so one spelling serves both directions.
 */
#include "model/ConflictResolution.h"

#include "l10n/L10n.h"

QString toRawValue(ConflictResolution resolution) {
    switch (resolution) {
    case ConflictResolution::skip: return QStringLiteral("skip");
    case ConflictResolution::overwriteIfNewer: return QStringLiteral("overwriteIfNewer");
    case ConflictResolution::alwaysOverwrite: return QStringLiteral("alwaysOverwrite");
    case ConflictResolution::rename: return QStringLiteral("rename");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; it yields
    // an empty text.
    return {};
}

std::optional<ConflictResolution> conflictResolutionFromRawValue(const QString& raw) {
    // The match is exact and case-sensitive. A choice absent from allConflictResolutions() could
    // be stored but not read back.
    for (ConflictResolution resolution : allConflictResolutions())
        if (toRawValue(resolution) == raw) return resolution;
    return std::nullopt;
}

QList<ConflictResolution> allConflictResolutions() {
    return {ConflictResolution::skip, ConflictResolution::overwriteIfNewer, ConflictResolution::alwaysOverwrite,
            ConflictResolution::rename};
}

QString icon(ConflictResolution resolution) {
    switch (resolution) {
    case ConflictResolution::skip: return QStringLiteral("forward.fill");
    case ConflictResolution::overwriteIfNewer: return QStringLiteral("arrow.triangle.swap");
    case ConflictResolution::alwaysOverwrite: return QStringLiteral("arrow.triangle.pull");
    case ConflictResolution::rename: return QStringLiteral("plus.square.on.square");
    }
    return {};
}

bool shouldOverwrite(ConflictResolution resolution, const QDateTime& sourceModDate, const QDateTime& targetModDate) {
    switch (resolution) {
    case ConflictResolution::skip:
    case ConflictResolution::rename: return false;
    case ConflictResolution::alwaysOverwrite: return true;
    // Dates are compared as milliseconds since the epoch, so time zones do not matter.
    case ConflictResolution::overwriteIfNewer: {
        // A missing date counts as the earliest possible date.
        const qint64 source = sourceModDate.isValid() ? sourceModDate.toMSecsSinceEpoch() : INT64_MIN;
        const qint64 target = targetModDate.isValid() ? targetModDate.toMSecsSinceEpoch() : INT64_MIN;
        // Strictly later wins: source 2000 against target 1000 overwrites, while 1000 against 1000
        // does not. Two missing dates are equal too, so the target stays.
        return source > target;
    }
    }
    return false;
}

QString label(ConflictResolution resolution) {
    switch (resolution) {
    case ConflictResolution::skip: return L10n::conflictSkip();
    case ConflictResolution::overwriteIfNewer: return L10n::conflictOverwriteIfNewer();
    case ConflictResolution::alwaysOverwrite: return L10n::conflictAlwaysOverwrite();
    case ConflictResolution::rename: return L10n::conflictRename();
    }
    return {};
}

QString shortLabel(ConflictResolution resolution) {
    switch (resolution) {
    case ConflictResolution::skip: return L10n::conflictSkipShort();
    case ConflictResolution::overwriteIfNewer: return L10n::conflictOverwriteNewerShort();
    case ConflictResolution::alwaysOverwrite: return L10n::conflictAlwaysOverwriteShort();
    case ConflictResolution::rename: return L10n::conflictRenameShort();
    }
    return {};
}
