/*
 * Turns a finished job's counters into one desktop notice and posts it. The short send fetches the
 * application's notifier and settings and passes them to the longer one, which reads the job and
 * hands plain values to build; build touches neither job nor settings.
 */
#include "engine/CompletionNotification.h"

#include "engine/EngineSettings.h"
#include "l10n/L10n.h"
#include "l10n/RecordKeepingTexts.h"
#include "model/CopyJob.h"
#include "platform/SettingsStore.h"

#include <algorithm>
#include <limits>

namespace CompletionNotification {
namespace {

// The text functions are given an int, so a count of 3,000,000,000 is shown as 2,147,483,647 and a
// negative one as 0 instead of wrapping round.
int asTextCount(qint64 count) { return int(std::clamp<qint64>(count, 0, std::numeric_limits<int>::max())); }

}  // namespace

DesktopNotifier::Notification build(const QUuid& jobId, const QString& sourceName, qint64 copiedFileCount,
                                    qint64 checksumErrors, bool playSound, VerificationMode level,
                                    const UnkeptRecords& unkept) {
    const bool hasErrors = checksumErrors != 0;
    DesktopNotifier::Notification notice;
    notice.identifier = jobId.toString(QUuid::WithoutBraces).toUpper();
    notice.title = L10n::copierCopyCompleteTitle(hasErrors);
    // Checksum errors come before the verification level: with one error the body is the error
    // text whatever level ran.
    if (hasErrors)
        notice.body = L10n::copierCopyCompleteErrorBody(sourceName, asTextCount(checksumErrors));
    else if (level == VerificationMode::full)
        notice.body = L10n::copierCopyCompleteBody(sourceName, asTextCount(copiedFileCount));
    else if (level == VerificationMode::quick)
        notice.body = L10n::copierCopyCompleteSizesCheckedBody(sourceName, asTextCount(copiedFileCount));
    else
        notice.body = L10n::copierCopyCompleteNotVerifiedBody(sourceName, asTextCount(copiedFileCount));
    if (unkept.any()) {
        // Not a plain "Copy Complete": its proof is not all there.
        if (!hasErrors) notice.title = RecordKeepingTexts::copyCompleteNotKeptTitle();
        // These lines are added to an error notice too, though its title stays the error title, as
        // that is the graver news.
        const QStringList lines = RecordKeepingTexts::unkeptLines(unkept.report, unkept.records, unkept.marker);
        notice.body += QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
    }
    notice.playSound = playSound;
    return notice;
}

void send(const CopyJob& job, DesktopNotifier& notifier, const SettingsStore& settings, VerificationMode level) {
    notifier.post(build(job.id(), job.sourceVolume().shownName(), job.copiedFileCount(), job.checksumErrors(),
                        EngineSettings::completionSound(settings), level, job.unkeptRecords()));
}

void send(const CopyJob& job, VerificationMode level) {
    send(job, DesktopNotifier::shared(), SettingsStore::standard(), level);
}

}  // namespace CompletionNotification
