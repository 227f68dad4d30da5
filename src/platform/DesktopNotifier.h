#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

// Desktop notifications through org.freedesktop.Notifications on the session
// bus. There is no permission model on Linux: "authorised" means a
// notification service answers. Where no session bus or no service exists,
// notifications are dropped with one console line, never an error.
//
// post() may be called from any thread and returns at once; the D-Bus calls
// run asynchronously on the notifier's own thread (the GUI thread for the
// shared instance), so a slow or hung notification service never blocks a
// caller.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    struct Notification {
        QString identifier;  // the caller's own key; echoed in the signals
        QString title;       // plain text (the summary is never markup)
        QString body;        // plain text; escaped when the server reads markup
        bool playSound = false;
        // The kind of notice (freedesktop category hint) and its urgency
        // (0 low, 1 normal, 2 critical).
        QString category = QStringLiteral("transfer.complete");
        uchar urgency = 1;
        QString soundName{};       // a sound-theme name to play instead of the server's default
        QVariantMap extraHints{};  // further hints ("x-redoroz-…"), sent as they are
        // How long the notice stays on screen: -1 leaves it to the server.
        int expireTimeoutMs = -1;
    };

    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";

    explicit DesktopNotifier(QObject* parent = nullptr);  // the session bus
    explicit DesktopNotifier(const QDBusConnection& bus, QObject* parent = nullptr);

    // The application's notifier, on the GUI thread.
    static DesktopNotifier& shared();

    void post(const Notification& notification);

    // Asks whether a service answers; the answer arrives as authorisationChanged().
    void requestAuthorisation();
    bool isAuthorised() const { return m_authorised; }

    // Body text made safe for servers that read the notification markup.
    static QString escapeMarkup(const QString& text);

signals:
    void authorisationChanged(bool authorised);
    void delivered(const QString& identifier, uint serverId);
    void dropped(const QString& identifier, const QString& reason);

private:
    void postNow(const Notification& notification);
    void sendNotify(const Notification& notification, bool bodyMarkup);
    void drop(const QString& identifier, const QString& reason);

    QDBusConnection m_bus;
    bool m_authorised = false;
    bool m_warned = false;
};
