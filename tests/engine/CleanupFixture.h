#pragma once

#include "engine/CleanupService.h"
#include "model/VolumeInfo.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A camera card as a temporary folder tree, built file by file. Paths are
// relative to the card root and given as bytes, so names may hold anything a
// card can (blanks, quotes, line feeds, leading dashes).
class FixtureCard {
public:
    FixtureCard() : m_root(m_dir.path() + QStringLiteral("/CARD")) { QDir().mkpath(m_root); }
    // Names that are not valid UTF-8 defeat QDir's removal; the byte-level one copes.
    ~FixtureCard() {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(m_dir.path()).toStdString()), ignored);
    }
    FixtureCard(const FixtureCard&) = delete;
    FixtureCard& operator=(const FixtureCard&) = delete;

    QString root() const { return m_root; }
    QString base() const { return m_dir.path(); }
    QByteArray native(const QByteArray& relative) const { return QFile::encodeName(m_root) + '/' + relative; }

    void file(const QByteArray& relative, int size = 10) const { writeAt(native(relative), size); }
    void folder(const QByteArray& relative) const { QDir().mkpath(QFile::decodeName(native(relative))); }
    void link(const QByteArray& relative, const QString& target) const {
        makeParent(native(relative));
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), native(relative).constData()), 0);
    }
    bool exists(const QByteArray& relative) const {
        struct stat info {};
        return ::lstat(native(relative).constData(), &info) == 0;
    }

    VolumeInfo volume(const QString& name = QStringLiteral("EOS_DIGITAL")) const {
        return VolumeInfo(m_root, name, 0, 0, true, true, false, std::nullopt, std::nullopt);
    }

    static void writeAt(const QByteArray& path, int size) {
        makeParent(path);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << path.constData();
        const QByteArray data(size, 'x');
        ASSERT_EQ(::write(fd, data.constData(), size_t(size)), ssize_t(size));
        ::close(fd);
    }

private:
    static void makeParent(const QByteArray& path) {
        const QString parent = QFile::decodeName(path).section(QLatin1Char('/'), 0, -2);
        QDir().mkpath(parent);
    }

    QTemporaryDir m_dir;
    QString m_root;
};
