#pragma once

#include "platform/DesktopNotifier.h"

#include <QDateTime>
#include <QObject>

#include <optional>

class SettingsStore;

// Notices at the end of a copy, and silent notices that name the kind of a
// moment (success, failure, start, progress, warning) for a device that
// mirrors the desktop's notifications. Every notice has a title and a body
// and leaves the screen by itself. Both go through the desktop's
// notification service; one setting ("watchNotificationsEnabled") turns both
// on or off. Nothing here plays a pattern itself.
class WatchNotificationService : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kEnabledKey = "watchNotificationsEnabled";

    enum class HapticType { success, failure, start, progress, warning };
    enum class InterruptionLevel { passive, active, timeSensitive, critical };

    static QString rawValue(HapticType type);
    static std::optional<HapticType> hapticTypeFromRawValue(const QString& raw);
    static QString categoryIdentifier(HapticType type);
    static InterruptionLevel interruptionLevel(HapticType type);
    static QString interruptionLevelName(InterruptionLevel level);
    // The freedesktop urgency that stands for a level: low or normal (never
    // critical, which would keep the notice on screen until dismissed).
    static uchar urgency(InterruptionLevel level);

    WatchNotificationService(SettingsStore& settings, DesktopNotifier& notifier, QObject* parent = nullptr);
    static WatchNotificationService& shared();

    bool isEnabled() const { return m_isEnabled; }
    void setEnabled(bool enabled);  // written through to the store

    void sendCopyCompletion(const QString& sourceName, qint64 fileCount, qint64 totalSize, bool success);
    void sendHapticOnly(HapticType type);

    // The notices as they are handed to the notifier, for a given moment.
    static DesktopNotifier::Notification buildCopyCompletion(const QString& sourceName, qint64 fileCount,
                                                             qint64 totalSize, bool success, const QDateTime& now);
    static DesktopNotifier::Notification buildHaptic(HapticType type, const QDateTime& now);
    // Seconds since 1970 as the shortest decimal text that reads back the same.
    static QString timeIdentifier(const QDateTime& now);

signals:
    void changed();

private:
    void report(const QString& identifier, bool sent, const QString& failure);

    SettingsStore& m_settings;
    DesktopNotifier& m_notifier;
    bool m_isEnabled = true;
};
