/*
 * Turns a job status into text and back, and tells running stages from the rest; reading back goes
 * through the same switch as writing, so each string is spelled once.
 */
#include "model/CopyJobStatus.h"

#include <array>

namespace {
// A status left out here would still turn into text, but that text would read back as nullopt.
constexpr std::array kAll{CopyJobStatus::pending,   CopyJobStatus::scanning,      CopyJobStatus::copying,
                          CopyJobStatus::verifying, CopyJobStatus::syncingBackup, CopyJobStatus::completed,
                          CopyJobStatus::failed,    CopyJobStatus::cancelled};
}

QString toRawValue(CopyJobStatus status) {
    switch (status) {
    case CopyJobStatus::pending: return QStringLiteral("pending");
    case CopyJobStatus::scanning: return QStringLiteral("scanning");
    case CopyJobStatus::copying: return QStringLiteral("copying");
    case CopyJobStatus::verifying: return QStringLiteral("verifying");
    case CopyJobStatus::syncingBackup: return QStringLiteral("syncingBackup");
    case CopyJobStatus::completed: return QStringLiteral("completed");
    case CopyJobStatus::failed: return QStringLiteral("failed");
    case CopyJobStatus::cancelled: return QStringLiteral("cancelled");
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return {};
}

std::optional<CopyJobStatus> copyJobStatusFromRawValue(const QString& raw) {
    // The match is exact, case included: "syncingBackup" is found fifth, "SyncingBackup" or empty
    // text never.
    for (CopyJobStatus status : kAll)
        if (toRawValue(status) == raw) return status;
    return std::nullopt;
}

bool isActive(CopyJobStatus status) {
    // False does not mean finished: pending gives false too.
    return status == CopyJobStatus::scanning || status == CopyJobStatus::copying ||
           status == CopyJobStatus::verifying || status == CopyJobStatus::syncingBackup;
}
