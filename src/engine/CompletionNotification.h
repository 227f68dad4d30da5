#pragma once

#include "model/UnkeptRecords.h"
#include "model/VerificationMode.h"
#include "platform/DesktopNotifier.h"

#include <QUuid>

class CopyJob;
class SettingsStore;

// The one desktop notice a completed copy job posts: the card's name and
// whether every file passed verification.
namespace CompletionNotification {

// The notice for the given counters, texts in the language in force now.
// `level`: the verification that ran. Only a full one lets every file have
// "passed verification"; a quick one says it checked sizes only, and a copy
// that was not verified says so.
// `unkept`: what of its report, records and card marker the job could not
// write; the notice then warns in its title and says why in its body.
DesktopNotifier::Notification build(const QUuid& jobId, const QString& sourceName, qint64 copiedFileCount,
                                    qint64 checksumErrors, bool playSound,
                                    VerificationMode level = VerificationMode::full, const UnkeptRecords& unkept = {});

// Reads the job's counters (call on the GUI thread, where they are written)
// and "completionSound", then posts without waiting for the notification
// service. Never fails: an absent service drops the notice.
void send(const CopyJob& job, DesktopNotifier& notifier, const SettingsStore& settings,
          VerificationMode level = VerificationMode::full);
// The same with the application's notifier and settings.
void send(const CopyJob& job, VerificationMode level = VerificationMode::full);

}  // namespace CompletionNotification
