#pragma once

// The cards the copy benches make: files of random bytes, which no file
// system or cache can shortcut.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include <algorithm>

// A file of `size` random bytes at `path`; a file that cannot be written ends the bench.
inline void writeRandomFile(const QString& path, qint64 size, QRandomGenerator& random) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 done = 0; done < size; done += block.size()) {
        random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        file.write(block.constData(), std::min<qint64>(block.size(), size - done));
    }
}

// A card of `count` photos of `size` bytes in DCIM/100CANON, 101CANON, …,
// `perFolder` to a folder, as a camera names them; returns its bytes.
inline qint64 makePhotoCard(const QString& root, int count, qint64 size, int perFolder) {
    QRandomGenerator random(42);
    QByteArray data(int(size), Qt::Uninitialized);
    for (int i = 0; i < count; ++i) {
        const QString folder = root + QStringLiteral("/DCIM/%1CANON").arg(100 + i / perFolder);
        if (i % perFolder == 0) QDir().mkpath(folder);
        random.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
        QFile file(folder + QStringLiteral("/IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) qFatal("cannot write the card");
    }
    return size * count;
}
