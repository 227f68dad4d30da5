#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

// What the app could not read from its own stored files this session and
// set aside, kept until a window has said so once. The stores note each
// original as they set it aside, on whatever thread they run; the window
// takes the notes and shows them.
class SetAsideNotices : public QObject {
    Q_OBJECT
public:
    struct Entry {
        // The settings key of a stored list, or the name of the file (such as
        // the settings file's "settings.json") that could not be read.
        QString what;
        // Where the original now is.
        QString path;
        bool operator==(const Entry&) const = default;
    };

    static SetAsideNotices& instance();
    // Safe from any thread.
    static void note(const QString& what, const QString& path);

    // The notes not yet taken; each is handed out once.
    QList<Entry> takePending();

signals:
    // A note was added; connect with a receiver on the thread that shows it.
    void noted();

private:
    SetAsideNotices() = default;
    QMutex m_mutex;
    QList<Entry> m_pending;
};
