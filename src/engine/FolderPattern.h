#pragma once

#include "model/ChecksumVerifier.h"
#include "model/VerificationMode.h"

#include <QString>

#include <optional>

class SettingsStore;

// The small decisions the copy engine takes from a job and the settings, each
// in one place so the copy, the verification and the destination picker's
// preview place and check every file the same way.
namespace FolderPattern {

// What the pattern rule needs of a folder template.
struct TemplateFacts {
    QString pattern;
    bool isFlat = false;
};

// The folder pattern (still holding {project}, {camera}, {date}…) under which
// a card's files go. A pure function of its inputs:
//   - key "custom": the custom pattern trimmed of blanks and tabs, "{camera}"
//     when that leaves nothing;
//   - otherwise the found template's pattern, or "" when the key names no
//     template (`found` empty; such a key is not flat);
//   - a flat template ignores prefix and suffix;
//   - prefix and suffix are trimmed, joined to the pattern as a whole with
//     `separator` (an empty separator joins them directly).
QString effectivePattern(const QString& templateKey, const QString& customPattern, const QString& prefix,
                         const QString& suffix, const std::optional<TemplateFacts>& found,
                         const QString& separator);

// The full-verification algorithm from the text stored under
// "checksumAlgorithm": the exact raw value, anything else both digests.
FullVerifyAlgorithm fullVerifyAlgorithm(const QString& storedText);
FullVerifyAlgorithm currentFullVerifyAlgorithm(const SettingsStore& settings);
FullVerifyAlgorithm currentFullVerifyAlgorithm();

// A new verifier for full verification: it always computes SHA-256 and MD5 in
// one pass; the algorithm above decides which of them a file must pass.
ChecksumVerifier makeVerifier();

}  // namespace FolderPattern
