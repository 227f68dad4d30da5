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
    enum class Kind {
        setAside,        // a stored list or the settings file, moved aside
        reportSetAside,  // a delivery report file, moved aside in the reports folder
        cannotSave,      // a stored file the app cannot write: changes are kept in memory only
    };
    struct Entry {
        // The settings key of a stored list, or the name of the file (such as
        // the settings file's "settings.json" or a report's file name) that
        // could not be read or written.
        QString what;
        // Where the original now is (set aside), or the file that cannot be
        // written.
        QString path;
        Kind kind = Kind::setAside;
        // The system's reason, where one is known.
        QString reason;
        bool operator==(const Entry&) const = default;
    };

    static SetAsideNotices& instance();
    // Safe from any thread.
    static void note(const QString& what, const QString& path);
    static void noteReport(const QString& name, const QString& path);
    static void noteCannotSave(const QString& what, const QString& path, const QString& reason);

    // The notes not yet taken; each is handed out once.
    QList<Entry> takePending();

signals:
    // A note was added; connect with a receiver on the thread that shows it.
    void noted();

private:
    SetAsideNotices() = default;
    static void add(const Entry& entry);
    QMutex m_mutex;
    QList<Entry> m_pending;
};
