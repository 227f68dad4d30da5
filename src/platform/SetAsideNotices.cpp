#include "platform/SetAsideNotices.h"

SetAsideNotices& SetAsideNotices::instance() {
    static SetAsideNotices notices;
    return notices;
}

void SetAsideNotices::add(const Entry& entry) {
    SetAsideNotices& notices = instance();
    {
        QMutexLocker locker(&notices.m_mutex);
        notices.m_pending.append(entry);
    }
    emit notices.noted();
}

void SetAsideNotices::note(const QString& what, const QString& path) { add({what, path, Kind::setAside, {}}); }

void SetAsideNotices::noteReport(const QString& name, const QString& path) {
    add({name, path, Kind::reportSetAside, {}});
}

void SetAsideNotices::noteCannotSave(const QString& what, const QString& path, const QString& reason) {
    add({what, path, Kind::cannotSave, reason});
}

QList<SetAsideNotices::Entry> SetAsideNotices::takePending() {
    QMutexLocker locker(&m_mutex);
    return std::exchange(m_pending, {});
}
