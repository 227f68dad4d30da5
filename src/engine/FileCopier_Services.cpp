// What a job's endings hand over to: the report store, the desktop notice and
// the ejector; and the folder template that places every file.

#include "engine/FileCopier.h"

#include "engine/CompletionNotification.h"
#include "engine/FileCopier_p.h"
#include "platform/MainThread.h"
#include "engine/FolderPattern.h"

#include <QDir>
#include "platform/VolumeEjector.h"

void FileCopier::saveReport(const JobPtr& job, VerificationMode mode, std::optional<FullVerifyAlgorithm> algorithm,
                            const ReportExtras& extras, bool completed) {
    const QString folder = job->cardFolderName();
    // The record goes first, so no report ever names a record still to come;
    // written here, on the job's thread, since a card's record runs to megabytes.
    // A record that could not be written is named all the same and the
    // report says so: it never passes for one from before the records.
    std::optional<QString> proofRecord;
    std::optional<QString> copyPlaces;
    // What of the records could not be kept; the marker's fate (written
    // before this) is on the job by the time the report is made.
    std::optional<std::pair<QString, RecordedText>> recordsUnkept;
    if (extras.proofRecord && completed) {
        QString error;
        RecordedText reason;
        if (extras.copyPlaces) {
            copyPlaces = m_reportStore.writeCopyPlaces(*extras.copyPlaces, &error, &reason);
            if (!copyPlaces) {
                recordsUnkept.emplace(error, reason);
                copyPlaces = CopyPlaceRecord::fileNameFor(extras.copyPlaces->jobId);
            }
        }
        bool written = false;
        proofRecord = m_reportStore.writeProofRecord(*extras.proofRecord, &written, &error, &reason);
        if (!written) recordsUnkept.emplace(error, reason);
    }
    // Made on the GUI thread after every change this thread posted before,
    // so it records the job as it ended; the job thread goes on meanwhile.
    MainThread::post([this, job, mode, algorithm, folder, manifests = extras.checksumManifests, proofRecord, copyPlaces,
                      recordsUnkept] {
        UnkeptRecords unkept = job->unkeptRecords();
        if (recordsUnkept) {
            unkept.records = recordsUnkept->first;
            unkept.recordsTexts = recordsUnkept->second;
        }
        // The report is the job's ending: the moment its duration and speed
        // are measured to, on every surface.
        job->setEndedAt(QDateTime::currentDateTimeUtc());
        unkept.report =
            m_reportStore.saveReport(*job, mode, algorithm, folder, manifests, proofRecord, copyPlaces, unkept);
        // The completion card and the notice say what was not kept.
        if (unkept != job->unkeptRecords()) job->setUnkeptRecords(unkept);
    });
}

QString FileCopier::cardFolder(const JobPtr& job, const QString& destinationRoot) const {
    const QString root = QDir::cleanPath(destinationRoot);
    return job->keepParentDir() ? root : root + QLatin1Char('/') + job->cardFolderName();
}

void FileCopier::sendCompletionNotification(const JobPtr& job, VerificationMode level) {
    MainThread::post([job, level] { CompletionNotification::send(*job, level); });
}

// A card that cannot be ejected stays mounted; the job stays completed.
void FileCopier::ejectCard(const JobPtr& job) {
    VolumeEjector& ejector = m_tuning.ejector ? *m_tuning.ejector : VolumeEjector::shared();
    // Quitting does not wait for the unmount: the engine's end stops it.
    (void)ejector.ejectNow(job->sourceVolume().url, &m_shutdown);
}

