/*
 * Asks the UDisks2 service over the system D-Bus about a block device and its drive, and has it
 * unmount, eject or power off. A caller resolves a device node to a block object first; the block
 * path then serves unmount, and the drive path that came with it serves the drive query, eject and
 * power-off. Each request blocks the calling thread, with a short limit for queries and a long one
 * for actions. Nothing is remembered between requests. A failed query comes back as an empty
 * optional, a failed action as a CallResult with the D-Bus error.
 */
#include "platform/UDisks2Client.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.UDisks2");
constexpr int kQueryTimeoutMs = 1500;
constexpr int kActionTimeoutMs = 60000;

class SystemUDisks2Client final : public UDisks2Client {
public:
    std::optional<BlockInfo> blockForDevice(const QString& devicePath) override {
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected()) return std::nullopt;
        QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/UDisks2/Manager"),
                                                           QStringLiteral("org.freedesktop.UDisks2.Manager"),
                                                           QStringLiteral("ResolveDevice"));
        // ResolveDevice takes two maps, the device specification and the options; the empty second
        // one must be sent for the signature to match.
        call << QVariantMap{{QStringLiteral("path"), devicePath}} << QVariantMap{};
        const QDBusMessage reply = bus.call(call, QDBus::Block, kQueryTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
        QList<QDBusObjectPath> paths;
        // Qt leaves an array of object paths undecoded as a QDBusArgument, so it has to be
        // streamed out by hand.
        reply.arguments().first().value<QDBusArgument>() >> paths;
        if (paths.isEmpty()) return std::nullopt;
        BlockInfo info;
        info.objectPath = paths.first().path();
        const QVariantMap props = properties(bus, info.objectPath, QStringLiteral("org.freedesktop.UDisks2.Block"));
        info.label = props.value(QStringLiteral("IdLabel")).toString();
        // If the property query failed, label and drivePath are just empty and the block is still
        // returned, because its object path is enough to unmount.
        info.drivePath = props.value(QStringLiteral("Drive")).value<QDBusObjectPath>().path();
        return info;
    }

    std::optional<DriveInfo> drive(const QString& drivePath) override {
        if (drivePath.isEmpty() || drivePath == QLatin1String("/")) return std::nullopt;
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected()) return std::nullopt;
        const QVariantMap props = properties(bus, drivePath, QStringLiteral("org.freedesktop.UDisks2.Drive"));
        // Without this check a failed query would pass for a drive with every capability false.
        if (props.isEmpty()) return std::nullopt;
        DriveInfo info;
        info.mediaRemovable = props.value(QStringLiteral("MediaRemovable")).toBool();
        info.ejectable = props.value(QStringLiteral("Ejectable")).toBool();
        info.canPowerOff = props.value(QStringLiteral("CanPowerOff")).toBool();
        info.connectionBus = props.value(QStringLiteral("ConnectionBus")).toString();
        return info;
    }

    CallResult unmount(const QString& blockPath) override {
        return action(blockPath, QStringLiteral("org.freedesktop.UDisks2.Filesystem"), QStringLiteral("Unmount"));
    }
    CallResult eject(const QString& drivePath) override {
        return action(drivePath, QStringLiteral("org.freedesktop.UDisks2.Drive"), QStringLiteral("Eject"));
    }
    CallResult powerOff(const QString& drivePath) override {
        return action(drivePath, QStringLiteral("org.freedesktop.UDisks2.Drive"), QStringLiteral("PowerOff"));
    }

private:
    static QVariantMap properties(QDBusConnection& bus, const QString& path, const QString& interface) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                           QStringLiteral("GetAll"));
        call << interface;
        const QDBusMessage reply = bus.call(call, QDBus::Block, kQueryTimeoutMs);
        // Failure gives an empty map, so callers read defaults or test isEmpty().
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        QVariantMap map;
        reply.arguments().first().value<QDBusArgument>() >> map;
        return map;
    }

    static CallResult action(const QString& path, const QString& interface, const QString& method) {
        QDBusConnection bus = QDBusConnection::systemBus();
        // This error name is filled in locally and does not end in ".DeviceBusy", so isBusy()
        // stays false.
        if (!bus.isConnected())
            return {false, QStringLiteral("org.freedesktop.DBus.Error.NoServer"), bus.lastError().message()};
        QDBusMessage call = QDBusMessage::createMethodCall(kService, path, interface, method);
        // The options map these three methods expect; left empty, it does not ask for a forced
        // unmount.
        call << QVariantMap{};
        const QDBusMessage reply = bus.call(call, QDBus::Block, kActionTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage) return {true, {}, {}};
        return {false, reply.errorName(), reply.errorMessage()};
    }
};

}  // namespace

std::shared_ptr<UDisks2Client> UDisks2Client::system() {
    // Built on first use; C++ guarantees one initialisation even when several threads arrive
    // together.
    static const std::shared_ptr<UDisks2Client> client = std::make_shared<SystemUDisks2Client>();
    return client;
}
