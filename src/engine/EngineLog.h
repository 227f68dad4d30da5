#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// The engine's daily plain-text log: one file per local calendar day,
// "Vovi_yyyyMMdd.log", one line "[HH:mm:ss.SSS] message" per entry. Only
// milestones and errors go here; detailed progress goes to the console.
//
// Appends are safe from any thread: each line is one write() on a file opened
// with O_APPEND, so concurrent writers (threads or processes) never split or
// overwrite each other's lines, and two writers creating the day's file at the
// same moment both end up appending to the same file. No failure of logging
// ever reaches the caller.
class EngineLog {
public:
    using Clock = std::function<QDateTime()>;

    // `directory` empty: the user's log folder (AppPaths::logsDir()), looked up
    // at each call so the folder follows the environment. `clock` empty: the
    // local wall clock.
    explicit EngineLog(QString directory = {}, Clock clock = {});

    // Appends through a log on the user's log folder and the wall clock.
    static void append(const QString& message);
    // Prunes the user's log folder.
    static void pruneOld();

    void appendLine(const QString& message) const;
    // Removes "*.log" files whose last change is more than 30 days before now.
    void pruneOldLogs() const;

    QString directory() const;
    static QString fileNameFor(const QDate& day);
    static QString formatLine(const QDateTime& time, const QString& message);
    // What a message becomes in the log: one line, whatever line ends it
    // holds; each path in a share named as the user knows it where it
    // stands (a path marked by PathText::marked() whole, any other by its
    // form), and the share's folders on this machine after the message in
    // brackets.
    static QString entryText(const QString& message);

    static constexpr qint64 kMaxAgeSeconds = 30 * 86400;

private:
    QDateTime now() const;

    QString m_directory;
    Clock m_clock;
};
