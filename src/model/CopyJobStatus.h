#pragma once

#include <QString>

#include <optional>

// The stage a copy job is in; the raw value of each case is its name.
enum class CopyJobStatus { pending, scanning, copying, verifying, syncingBackup, completed, failed, cancelled };

QString toRawValue(CopyJobStatus status);
std::optional<CopyJobStatus> copyJobStatusFromRawValue(const QString& raw);

// Scanning, copying, verifying or syncing the backup: work a cancel would stop.
bool isActive(CopyJobStatus status);
