#include "platform/SetAsideNotices.h"

SetAsideNotices& SetAsideNotices::instance() {
    static SetAsideNotices notices;
    return notices;
}

void SetAsideNotices::note(const QString& what, const QString& path) {
    SetAsideNotices& notices = instance();
    {
        QMutexLocker locker(&notices.m_mutex);
        notices.m_pending.append({what, path});
    }
    emit notices.noted();
}

QList<SetAsideNotices::Entry> SetAsideNotices::takePending() {
    QMutexLocker locker(&m_mutex);
    return std::exchange(m_pending, {});
}
