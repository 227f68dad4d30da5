/*
 * Sends desktop notices over the session bus without making the caller wait. A post is queued to
 * the notifier's thread, asks the service for its capabilities, and only from that reply goes on
 * to send the notice itself. A missing bus or an error reply to either call ends in the same drop
 * step; success passes on the server's id. A separate query records whether a service answers, and
 * posting does not depend on its result.
 */
#include "platform/DesktopNotifier.h"

#include "platform/BuildInfo.h"

#include "platform/Console.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

// Applies to each call by itself. A post makes two in a row, so a slow service can take close to
// 10 s before the notice is dropped.
constexpr int kCallTimeoutMs = 5000;

QDBusMessage makeCall(const QString& method) {
    return QDBusMessage::createMethodCall(QLatin1String(DesktopNotifier::kService), QLatin1String(DesktopNotifier::kPath),
                                          QLatin1String(DesktopNotifier::kService), method);
}

}  // namespace

DesktopNotifier::DesktopNotifier(QObject* parent) : DesktopNotifier(QDBusConnection::sessionBus(), parent) {}

DesktopNotifier::DesktopNotifier(const QDBusConnection& bus, QObject* parent) : QObject(parent), m_bus(bus) {}

DesktopNotifier& DesktopNotifier::shared() {
    static DesktopNotifier* instance = [] {
        auto* notifier = new DesktopNotifier();
        // The first caller may be on a worker thread. Queued calls and reply handlers run on the
        // thread that owns this object, and only that thread may move it, so the move happens
        // right here.
        if (QCoreApplication::instance() && notifier->thread() != QCoreApplication::instance()->thread())
            notifier->moveToThread(QCoreApplication::instance()->thread());
        return notifier;
    }();
    return *instance;
}

QString DesktopNotifier::escapeMarkup(const QString& text) {
    // One pass over the input, so an ampersand written by a replacement is not escaped again.
    // "A&B" grows from 3 to 7 characters.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('&'))
            out += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            out += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}

void DesktopNotifier::post(const Notification& notification) {
    // Captures a copy, since the caller's notice may be gone by the time the queued call runs.
    QMetaObject::invokeMethod(this, [this, notification] { postNow(notification); }, Qt::QueuedConnection);
}

void DesktopNotifier::drop(const QString& identifier, const QString& reason) {
    // Never reset: later drops print nothing but still emit the signal.
    if (!m_warned) {
        m_warned = true;
        Console::line(QStringLiteral("⚠️ [Notify] Desktop notifications unavailable: ") + reason);
    }
    emit dropped(identifier, reason);
}

void DesktopNotifier::requestAuthorisation() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_bus.isConnected()) {
                m_authorised = false;
                emit authorisationChanged(false);
                return;
            }
            auto* watcher = new QDBusPendingCallWatcher(
                m_bus.asyncCall(makeCall(QStringLiteral("GetServerInformation")), kCallTimeoutMs), this);
            connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
                watcher->deleteLater();
                // Any reply that is not an error counts; its contents are not read.
                m_authorised = !watcher->isError();
                emit authorisationChanged(m_authorised);
            });
        },
        Qt::QueuedConnection);
}

void DesktopNotifier::postNow(const Notification& notification) {
    if (!m_bus.isConnected()) {
        drop(notification.identifier, QStringLiteral("no session bus"));
        return;
    }
    // Whether the body is read as markup is the server's choice; ask first so
    // a card named "A&B <1>" shows as written.
    auto* watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(makeCall(QStringLiteral("GetCapabilities")), kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, notification] {
        watcher->deleteLater();
        const QDBusPendingReply<QStringList> reply = *watcher;
        if (reply.isError()) {
            drop(notification.identifier, reply.error().message());
            return;
        }
        sendNotify(notification, reply.value().contains(QStringLiteral("body-markup")));
    });
}

void DesktopNotifier::sendNotify(const Notification& notification, bool bodyMarkup) {
    QVariantMap hints = notification.extraHints;
    // Inserted after the extra hints, so these keys win over the same keys given there.
    hints.insert(QStringLiteral("category"), notification.category);
    // Kept as uchar so that it travels as a D-Bus byte; an int would go out as a 32-bit integer.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(notification.urgency));
    // Lets the server show the application's own name and icon.
    hints.insert(QStringLiteral("desktop-entry"), BuildInfo::desktopEntryName());
    // Without a sound hint the server plays its own default sound; silence
    // has to be asked for.
    if (!notification.playSound) hints.insert(QStringLiteral("suppress-sound"), true);
    else if (!notification.soundName.isEmpty()) hints.insert(QStringLiteral("sound-name"), notification.soundName);

    QDBusMessage call = makeCall(QStringLiteral("Notify"));
    // Types and order must match the signature of Notify. The id 0 means no earlier notice is
    // replaced.
    call.setArguments({QStringLiteral("Redoroz"), uint(0), QString(), notification.title,
                       bodyMarkup ? escapeMarkup(notification.body) : notification.body, QStringList(), hints,
                       notification.expireTimeoutMs});
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, identifier = notification.identifier] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError())
            drop(identifier, reply.error().message());
        else
            emit delivered(identifier, reply.value());
    });
}
