// The services a job's endings hand over to: reports, notification, eject and
// the folder template. Interim forms until the report store, the notifier,
// the ejector and the template catalogue are in the tree.

#include "engine/FileCopier.h"

#include "platform/Console.h"

void FileCopier::saveReport(const JobPtr& job, VerificationMode mode, std::optional<FullVerifyAlgorithm> algorithm) {
    (void)job;
    (void)mode;
    (void)algorithm;
}

void FileCopier::sendCompletionNotification(const JobPtr& job) { (void)job; }

void FileCopier::ejectCard(const JobPtr& job) { (void)job; }

QString FileCopier::templateSubPath(const FileEntry& entry, const JobPtr& job) const {
    (void)entry;
    (void)job;
    return {};
}
