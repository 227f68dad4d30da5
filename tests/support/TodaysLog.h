#pragma once

#include "engine/EngineLog.h"
#include "platform/AppPaths.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QString>

// Today's daily log of the engine, for tests that read what a run wrote there.
namespace TodaysLog {

inline QString path() { return QDir(AppPaths::logsDir()).filePath(EngineLog::fileNameFor(QDate::currentDate())); }

// The whole log of today; empty where nothing has been logged today.
inline QString read() {
    QFile file(path());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace TodaysLog
