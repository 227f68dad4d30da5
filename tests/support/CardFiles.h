#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Files on a fake camera card, as the pictures and the window's scenes show
// them: numbered clips and stills where a Sony camera writes them, and what
// the cleanup pane looks for besides.
namespace CardFiles {

// `size` bytes at `path`, its folders made as needed.
inline void write(const QString& path, qint64 size) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(static_cast<int>(size), 'x'));
}

// Clips PRIVATE/M4ROOT/CLIP/<prefix>0001.MP4 … and stills
// DCIM/100MSDCF/<prefix>0001.JPG …, so the media statistics have something to show.
inline void fill(const QString& root, const QString& prefix, int clips, int stills, qint64 clipBytes = 40960,
                 qint64 stillBytes = 20480) {
    for (int i = 1; i <= clips; ++i)
        write(QStringLiteral("%1/PRIVATE/M4ROOT/CLIP/%2%3.MP4").arg(root, prefix).arg(i, 4, 10, QLatin1Char('0')),
              clipBytes);
    for (int i = 1; i <= stills; ++i)
        write(QStringLiteral("%1/DCIM/100MSDCF/%2%3.JPG").arg(root, prefix).arg(i, 4, 10, QLatin1Char('0')), stillBytes);
}

// An empty numbered camera folder: safe for the cleanup to delete.
inline void addEmptyNumberedFolder(const QString& root) { QDir().mkpath(root + QStringLiteral("/DCIM/101MSDCF")); }

// A still outside the camera's folders and a take left in the trash.
inline void addStrayFiles(const QString& root) {
    write(root + QStringLiteral("/Exports/still_01.JPG"), 30000);
    write(root + QStringLiteral("/.Trashes/501/old_take.MP4"), 120000);
}

}  // namespace CardFiles
