/*
 * Builds the application's folder paths from environment variables, each with a fallback below the
 * home folder, and adds the application's own folder name. The path functions only put strings
 * together and create nothing on disk. Two functions do touch the disk: privateTempDir() makes its
 * folder and then checks it, and ensureDir() creates what it is given.
 */
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace AppPaths {
namespace {

QString homeRelative(const char* variable, const char* fallback) {
    const QString fromEnv = qEnvironmentVariable(variable);
    // A relative value is ignored, as the XDG rules ask: XDG_CONFIG_HOME=conf still gives .config
    // below the home folder.
    if (!fromEnv.isEmpty() && QDir::isAbsolutePath(fromEnv)) return QDir::cleanPath(fromEnv);
    return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback);
}

QString inApp(const QString& base) { return base + QLatin1Char('/') + QLatin1String(kAppFolder); }

bool isPrivateFolder(const QString& path) {
    // lstat() does not follow a link, so a link to a folder fails S_ISDIR. Mode 0750 & 0077 leaves
    // 0050 and is refused, 0700 leaves 0.
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 0077) == 0;
}

}  // namespace

QString configDir() { return inApp(homeRelative("XDG_CONFIG_HOME", ".config")); }
QString dataDir() { return inApp(homeRelative("XDG_DATA_HOME", ".local/share")); }
QString reportsDir() { return dataDir() + QLatin1String("/Reports"); }
QString stateDir() { return inApp(homeRelative("XDG_STATE_HOME", ".local/state")); }
QString logsDir() { return stateDir() + QLatin1String("/Logs"); }
QString settingsFilePath() { return configDir() + QLatin1String("/settings.json"); }

QString privateTempDir() {
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QDir(base).exists()) base = QDir::tempPath();
    const QString folder = base + QLatin1String("/redoroz-") + QString::number(::getuid());
    const QByteArray native = QFile::encodeName(folder);
    // EEXIST is normal from the second call on; who owns the standing folder is checked next.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return {};
    // Someone else's folder, a link or a loose mode under that name is never used.
    return isPrivateFolder(folder) ? folder : QString();
}

bool ensureDir(const QString& path) { return QDir().mkpath(path); }

}  // namespace AppPaths
