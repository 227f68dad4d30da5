/*
 * Pairs each plain manifest name a copy found occupied with the numbered name in `written`, and
 * turns the pairs into note lines.
 */
#include "model/ManifestNotes.h"

#include "l10n/OutcomeTexts.h"

#include <QFileInfo>

QString ManifestsBeside::writtenFor(const QString& standing) const {
    // A numbered name is the plain one with " <n>" before its extension.
    const QString base = QFileInfo(standing).completeBaseName();
    // The space matters: "MD5_MANIFEST 1.json" matches the base "MD5_MANIFEST", a longer name
    // without the space does not. The first match wins.
    for (const QString& name : written)
        if (name.startsWith(base + QLatin1Char(' '))) return name;
    return QString();
}

QStringList ManifestsBeside::noteLines() const {
    QStringList lines;
    for (const QString& link : links) lines << OutcomeTexts::manifestBesideLink(link, writtenFor(link));
    for (const QString& file : taken) lines << OutcomeTexts::manifestBesideFile(file, writtenFor(file));
    if (!earlier.isEmpty()) {
        QStringList names;
        for (const QString& path : earlier) names << QFileInfo(path).fileName();
        QStringList ours;
        for (const QString& path : earlier)
            if (const QString name = writtenFor(path); !name.isEmpty()) ours << name;
        // The folder shown is that of the first path and stands for all of them.
        lines << OutcomeTexts::manifestsBesideEarlierCopy(QFileInfo(earlier.first()).path(), names, ours);
    }
    return lines;
}
