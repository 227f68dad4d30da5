#pragma once

#include "platform/DesktopNotifier.h"

#include <QUuid>

class CopyJob;
class SettingsStore;

// The one desktop notice a completed copy job posts: the card's name and
// whether every file passed verification.
namespace CompletionNotification {

// The notice for the given counters, texts in the language in force now.
// `verified`: whether quick or full verification ran; a copy that was not
// verified says so instead of claiming that every file passed.
DesktopNotifier::Notification build(const QUuid& jobId, const QString& sourceName, qint64 copiedFileCount,
                                    qint64 checksumErrors, bool playSound, bool verified = true);

// Reads the job's counters (call on the GUI thread, where they are written)
// and "completionSound", then posts without waiting for the notification
// service. Never fails: an absent service drops the notice.
void send(const CopyJob& job, DesktopNotifier& notifier, const SettingsStore& settings, bool verified = true);
// The same with the application's notifier and settings.
void send(const CopyJob& job, bool verified = true);

}  // namespace CompletionNotification
