#pragma once

#include <QObject>
#include <QString>

// The application's in-process notifications: the "Copy" menu posts them and
// the window answers. Posting is synchronous on the GUI thread.
namespace AppNotification {
inline const QString startCopy = QStringLiteral("ImageVoviCopier.startCopy");
inline const QString startBatchCopy = QStringLiteral("ImageVoviCopier.startBatchCopy");
inline const QString cancelCopy = QStringLiteral("ImageVoviCopier.cancelCopy");
}  // namespace AppNotification

class CommandBus : public QObject {
    Q_OBJECT
public:
    static CommandBus& instance();
    void post(const QString& name) { emit posted(name); }

signals:
    void posted(const QString& name);
};
