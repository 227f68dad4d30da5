#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

// The destination roots that running copies write into, so that no stale
// part-file sweep takes a part file from under a running copy, whatever the
// file's times say: a part file that a copy resumes keeps the age of the run
// that left it until the copy reaches it again, and one that is being flushed
// already carries the card file's time. A sweep asks before each removal, and
// a root counts for every folder at or below it, so a copy whose destination
// lies inside a swept tree (or holds it) is left alone. Any thread.
class WritingRoots {
public:
    // Notes that a copy writes below `roots`; returns the form each was noted
    // in, for remove(). Reads the file system (the roots' real paths): keep
    // it off the GUI thread.
    QStringList add(const QStringList& roots);
    void remove(const QStringList& notedForms);

    // Whether `path` (in the form formOf() gives) lies at or below a root in use.
    bool covers(const QString& path) const;
    // Runs `removeFile` unless `path` lies at or below a root in use. A copy
    // that starts meanwhile waits until it has run, so the answer holds for
    // the removal. True when it ran.
    bool removeUnlessCovered(const QString& path, const std::function<void()>& removeFile);

    // The form paths are compared in: the real path where the folder exists
    // (a root named through a link or with ".." is the same root), otherwise
    // the cleaned path.
    static QString formOf(const QString& path);

private:
    bool coversLocked(const QString& path) const;

    mutable std::mutex m_mutex;
    QHash<QString, int> m_roots;
};
