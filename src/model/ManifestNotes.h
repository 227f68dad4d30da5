#pragma once

#include <QString>
#include <QStringList>

// What a copy met where its checksum manifests' plain names go, and the
// numbered names it wrote them under instead: the notes the completion card,
// the history, the CSV and the PDF give of it, each naming the file written.
struct ManifestsBeside {
    // Links at a manifest's name, as the destination names them.
    QStringList links;
    // Files at a manifest's name that no copy's report names: somebody's.
    QStringList taken;
    // Manifests an earlier copy's report names, at their plain names: the
    // copy's own records, never foreign.
    QStringList earlier;
    // The names this copy's manifests were written under, in the order of
    // the plain names ("SHA256_MANIFEST 1.json", "MD5_MANIFEST 1.json");
    // empty in a report from before they were kept.
    QStringList written;

    bool isEmpty() const { return links.isEmpty() && taken.isEmpty() && earlier.isEmpty(); }
    // One line for each link and each file of others, and one for the
    // earlier copy's manifests together.
    QStringList noteLines() const;
    // Of `written`, the name the manifest whose plain name `standing` ends
    // with went under ("SHA256_MANIFEST.json" → "SHA256_MANIFEST 1.json");
    // empty when none is known.
    QString writtenFor(const QString& standing) const;
};
