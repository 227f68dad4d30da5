// What a job's endings hand over to: the report store, the desktop notice,
// the ejector and the folder template.

#include "engine/FileCopier.h"

#include "engine/CompletionNotification.h"
#include "engine/FileCopier_p.h"

using FileCopierDetail::onMain;

void FileCopier::saveReport(const JobPtr& job, VerificationMode mode, std::optional<FullVerifyAlgorithm> algorithm) {
    onMain([&] { m_reportStore.saveReport(*job, mode, algorithm); });
}

void FileCopier::sendCompletionNotification(const JobPtr& job) {
    onMain([&] { CompletionNotification::send(*job); });
}

// The card stays mounted until the shared ejector is in the tree.
void FileCopier::ejectCard(const JobPtr& job) { (void)job; }

// Only the flat layout until the template catalogue and resolver are in the tree.
QString FileCopier::templateSubPath(const FileEntry& entry, const JobPtr& job) const {
    (void)entry;
    (void)job;
    return {};
}
