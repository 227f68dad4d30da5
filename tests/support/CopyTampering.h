#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

// What is done to a copy at a destination behind the app's back, as a
// metadata tool run with "preserve date" leaves it.
namespace CopyTampering {

// Other bytes of the copy's size written into it, its modification time put
// back to the nanosecond, as `touch -d` does.
inline void writeOverKeepingTime(const QString& path) {
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0) << path.toStdString();
    {
        QFile copy(path);
        ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
        ASSERT_EQ(copy.write(QByteArray(int(before.st_size), 'X')), before.st_size);
    }
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

}  // namespace CopyTampering
