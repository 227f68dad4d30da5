#pragma once

#include "model/ChecksumVerifier.h"
#include "model/FolderStructureTemplate.h"
#include "model/VerificationMode.h"

#include <QDateTime>
#include <QString>

#include <optional>

class CopyJob;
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

// The same rule with the template looked up in the catalogue and the
// separator read from "affixSeparator". Safe from any thread.
QString effectivePattern(const QString& templateKey, const QString& customPattern, const QString& prefix,
                         const QString& suffix);

// What places a card's files below its card folder: the job's template
// choice and the names its placeholders take.
struct Request {
    QString templateKey;
    QString customPattern;
    QString prefix;
    QString suffix;
    QString projectName;  // CopyJob::templateProjectName()
    QString cameraName;   // CopyJob::templateCameraName()
};
Request requestFor(const CopyJob& job);

// The template sub-path of one file (the folders between the card folder and
// the Images/Videos split), "" when the pattern is empty. The copy, both
// verifications and the destination picker's preview all take it from here.
// Pure: `found` is the catalogue's template for the key (none when the key
// names no template; its date format and upper-case flag then come from the
// first built-in template, `fallback`).
QString templateSubPath(const Request& request, const std::optional<QDateTime>& fileDate,
                        const std::optional<FolderStructureTemplate>& found, const FolderStructureTemplate& fallback,
                        const QString& separator);
// The same with the catalogue and the stored separator.
QString templateSubPath(const Request& request, const std::optional<QDateTime>& fileDate);

// The full-verification algorithm from the text stored under
// "checksumAlgorithm": the exact raw value, anything else both digests.
FullVerifyAlgorithm fullVerifyAlgorithm(const QString& storedText);
FullVerifyAlgorithm currentFullVerifyAlgorithm(const SettingsStore& settings);
FullVerifyAlgorithm currentFullVerifyAlgorithm();

// A new verifier for full verification: it always computes SHA-256 and MD5 in
// one pass; the algorithm above decides which of them a file must pass.
ChecksumVerifier makeVerifier();

}  // namespace FolderPattern
