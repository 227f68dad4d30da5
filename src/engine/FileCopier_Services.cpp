// What a job's endings hand over to: the report store, the desktop notice and
// the ejector; and the folder template that places every file.

#include "engine/FileCopier.h"

#include "engine/CompletionNotification.h"
#include "engine/FileCopier_p.h"
#include "engine/FolderPattern.h"
#include "platform/VolumeEjector.h"

using FileCopierDetail::onMain;

void FileCopier::saveReport(const JobPtr& job, VerificationMode mode, std::optional<FullVerifyAlgorithm> algorithm) {
    onMain([&] {
        const auto folder = m_distinctFolders.constFind(job->id());
        m_reportStore.saveReport(*job, mode, algorithm,
                                 folder == m_distinctFolders.cend() ? std::nullopt : std::optional<QString>(*folder));
    });
}

void FileCopier::sendCompletionNotification(const JobPtr& job) {
    onMain([&] { CompletionNotification::send(*job); });
}

// A card that cannot be ejected stays mounted; the job stays completed.
void FileCopier::ejectCard(const JobPtr& job) {
    VolumeEjector& ejector = m_tuning.ejector ? *m_tuning.ejector : VolumeEjector::shared();
    (void)ejector.ejectNow(job->sourceVolume().url);
}

QString FileCopier::templateSubPath(const FileEntry& entry, const JobPtr& job) const {
    return FolderPattern::templateSubPath(FolderPattern::requestFor(*job), entry.modificationDate);
}
