#include "model/CopyReport.h"

#include "l10n/CopyProofTexts.h"
#include "l10n/HistoryTexts.h"
#include "l10n/NetworkShareTexts.h"
#include "l10n/OutcomeTexts.h"
#include "l10n/RecordKeepingTexts.h"

#include "model/FolderDisplayName.h"
#include "model/JsonRead.h"
#include "model/RunFigures.h"
#include "model/StoredText.h"
#include "model/VolumeInfo.h"
#include "platform/AtomicFile.h"
#include "platform/ByteFormatter.h"
#include "platform/Int64Range.h"
#include "platform/JsonDates.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

bool passes(const FileVerifyResult& result, const std::optional<FullVerifyAlgorithm>& algorithm) {
    return algorithm ? result.passed(*algorithm) : result.passed();
}

// A spreadsheet takes a cell beginning with one of these as a formula and
// runs it; a card's label, a path or a message can begin with any of them.
bool readsAsFormula(const QString& value) {
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    return !value.isEmpty() && formulaStarts.contains(value.front());
}

// Every text field, so that a spreadsheet shows it as text: one that would
// read as a formula gets a leading quote mark inside quotes, and one holding
// a separator, a quote or a line break of either kind is quoted. The figures
// the report writes itself go in as they are.
QString csvEscape(const QString& value) {
    const bool formula = readsAsFormula(value);
    if (!formula && !value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) &&
        !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')))
        return value;
    QString escaped = value;
    escaped.replace(QLatin1String("\""), QLatin1String("\"\""));
    if (formula) escaped.prepend(QLatin1Char('\''));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// A text of the report as a client gets it: every path in it that lies in
// a share named as the user knows the share.
QString clientText(const QString& text) { return FolderDisplayName::inText(text); }

QString isoSeconds(const QDateTime& date) { return date.toUTC().toString(Qt::ISODate); }

// A count the report may not hold: empty when absent.
QString optionalCount(const std::optional<qint64>& count) { return count ? QString::number(*count) : QString(); }

// The later, optional keys: a value of another type counts as absent rather
// than making an otherwise sound report unreadable.
void readOptionalAdditions(const QJsonObject& object, CopyReport* report) {
    const QJsonValue message = object.value(QLatin1String("errorMessage"));
    if (message.isString()) report->errorMessage = message.toString();
    const QJsonValue proofRecord = object.value(QLatin1String("proofRecord"));
    if (proofRecord.isString()) report->proofRecord = proofRecord.toString();
    const QJsonValue copyPlaces = object.value(QLatin1String("copyPlaces"));
    if (copyPlaces.isString()) report->copyPlaces = copyPlaces.toString();
    // Any value but false counts: a record that could not be written is never read as written.
    const QJsonValue unwritten = object.value(QLatin1String("cleanupRecordsUnwritten"));
    report->recordsUnwritten = !unwritten.isUndefined() && unwritten != QJsonValue(false);
    if (unwritten.isString()) report->recordsUnwrittenReason = StoredText::cut(unwritten.toString(), StoredText::kMessage);
    const QJsonValue marker = object.value(QLatin1String("cardMarkerNotWritten"));
    if (marker.isString()) report->markerNotWritten = StoredText::cut(marker.toString(), StoredText::kMessage);
    report->errorTexts = RecordedText::fromJson(object.value(QLatin1String("errorMessageTexts")));
    report->recordsUnwrittenTexts = RecordedText::fromJson(object.value(QLatin1String("cleanupRecordsUnwrittenTexts")));
    report->markerNotWrittenTexts = RecordedText::fromJson(object.value(QLatin1String("cardMarkerNotWrittenTexts")));
    report->unguardedTexts = RecordedText::fromJson(object.value(QLatin1String("destinationNotGuardedTexts")));
    const auto readCount = [&](const char* key, std::optional<qint64>* out) {
        qint64 value = 0;
        if (JsonRead::int64(object, key, &value) && value >= 0) *out = value;
    };
    readCount("copiedBytes", &report->copiedBytes);
    readCount("alreadyPresentByRecord", &report->alreadyPresentByRecord);
    readCount("alreadyPresentByContent", &report->alreadyPresentByContent);
    readCount("writtenBesideFiles", &report->writtenBesideFiles);
    readCount("alreadyPresentBytes", &report->alreadyPresentBytes);
    readCount("validatedFiles", &report->validatedFiles);
    readCount("continuedFiles", &report->continuedFiles);
    readCount("continuedBytes", &report->continuedBytes);
    report->backup = BackupCopy::fromJson(object.value(QLatin1String("backup")));
    report->mediaCounts = MediaFileCounts::fromJson(object.value(QLatin1String("mediaCounts")));
    report->nothingToCopy = nothingToCopyFromRawValue(object.value(QLatin1String("nothingToCopy")).toString());
    for (const QJsonValue& entry : object.value(QLatin1String("writtenBesidePlacements")).toArray())
        if (const auto placement = BesidePlacement::fromJson(entry)) report->besidePlacements << *placement;
    for (const QJsonValue& entry : object.value(QLatin1String("failureReasons")).toArray())
        if (const auto failure = FileFailure::fromJson(entry)) report->failureReasons << *failure;
    const QJsonValue unguarded = object.value(QLatin1String("destinationNotGuarded"));
    if (unguarded.isString()) report->unguardedReason = StoredText::cut(unguarded.toString(), StoredText::kMessage);
    for (const QJsonValue& link : object.value(QLatin1String("manifestLinks")).toArray())
        if (link.isString()) report->manifestLinks << StoredText::cut(link.toString(), StoredText::kPath);
    for (const QJsonValue& taken : object.value(QLatin1String("manifestNamesTaken")).toArray())
        if (taken.isString()) report->manifestNamesTaken << StoredText::cut(taken.toString(), StoredText::kPath);
    for (const QJsonValue& earlier : object.value(QLatin1String("earlierCopyManifests")).toArray())
        if (earlier.isString()) report->earlierManifests << StoredText::cut(earlier.toString(), StoredText::kPath);
    for (const QJsonValue& written : object.value(QLatin1String("manifestsWrittenAs")).toArray())
        if (written.isString()) report->manifestsWrittenAs << StoredText::cut(written.toString(), StoredText::kName);
    for (const QJsonValue& entry : object.value(QLatin1String("partFilesWrittenAgain")).toArray())
        if (auto part = RewrittenPart::fromJson(entry)) {
            part->path = StoredText::cut(part->path, StoredText::kPath);
            report->rewrittenParts << *part;
        }
    // The count covers the part files not named; never fewer than those named.
    qint64 rewritten = 0;
    if (!JsonRead::int64(object, "partFilesWrittenAgainCount", &rewritten) || rewritten < 0) rewritten = 0;
    report->rewrittenPartCount = std::max<qint64>(rewritten, report->rewrittenParts.size());
    const QJsonValue listed = object.value(QLatin1String("cardListed"));
    if (listed.isBool()) report->cardListed = listed.toBool();
}

}  // namespace

VerificationMode CopyReport::effectiveVerificationMode() const {
    return verificationModeFromRawValue(verificationMode).value_or(VerificationMode::none);
}

CopyVerdict CopyReport::verdict() const {
    return copyVerdictOf(status, effectiveVerificationMode(), checksumErrors, failedFileCount(),
                         nothingToCopy.has_value());
}

std::optional<FullVerifyAlgorithm> CopyReport::effectiveAlgorithm() const {
    return checksumAlgorithm ? fullVerifyAlgorithmFromRawValue(*checksumAlgorithm) : std::nullopt;
}

qint64 CopyReport::filesVerifiedOK() const {
    const auto algorithm = effectiveAlgorithm();
    if (listsOnDisk) {
        if (algorithm == FullVerifyAlgorithm::md5) return listsOnDisk->md5Passed;
        if (algorithm == FullVerifyAlgorithm::sha256) return listsOnDisk->sha256Passed;
        return listsOnDisk->bothPassed;
    }
    return std::count_if(fileResults.cbegin(), fileResults.cend(),
                         [&](const FileVerifyResult& r) { return passes(r, algorithm); });
}

qint64 CopyReport::filesVerificationFailed() const { return keptResultCount() - filesVerifiedOK(); }

qint64 CopyReport::sha256Errors() const {
    if (listsOnDisk) return listsOnDisk->keptResults - listsOnDisk->sha256Passed;
    return std::count_if(fileResults.cbegin(), fileResults.cend(),
                         [](const FileVerifyResult& r) { return !r.sha256Passed; });
}

qint64 CopyReport::md5Errors() const {
    if (listsOnDisk) return listsOnDisk->keptResults - listsOnDisk->md5Passed;
    return std::count_if(fileResults.cbegin(), fileResults.cend(),
                         [](const FileVerifyResult& r) { return !r.md5Passed; });
}

CopyReport CopyReport::withoutLists() const {
    if (listsOnDisk) return *this;
    CopyReport light = *this;
    ListFigures figures;
    figures.failedFiles = failedFiles.size();
    figures.keptResults = fileResults.size();
    for (const FileVerifyResult& result : fileResults) {
        figures.sha256Passed += result.sha256Passed ? 1 : 0;
        figures.md5Passed += result.md5Passed ? 1 : 0;
        figures.bothPassed += result.passed() ? 1 : 0;
    }
    // Fresh lists, so that no memory of the old ones stays reserved.
    light.firstFailedFiles = failedFiles.mid(0, kFirstFailedFilesKept);
    light.failedFiles = QStringList();
    light.failureReasons = failureReasons.mid(0, kNamedFilesAtMost);
    light.fileResults = QList<FileVerifyResult>();
    light.listsOnDisk = figures;
    return light;
}

namespace {

// `texts` in the language in force where the report holds them, else `stored` as it was stored.
std::optional<QString> shown(const std::optional<RecordedText>& texts, const std::optional<QString>& stored) {
    if (texts && stored) return texts->inForce();
    return stored;
}

}  // namespace

std::optional<QString> CopyReport::errorMessageShown() const { return shown(errorTexts, errorMessage); }
std::optional<QString> CopyReport::unguardedReasonShown() const { return shown(unguardedTexts, unguardedReason); }
std::optional<QString> CopyReport::recordsUnwrittenReasonShown() const {
    return shown(recordsUnwrittenTexts, recordsUnwrittenReason);
}
std::optional<QString> CopyReport::markerNotWrittenShown() const { return shown(markerNotWrittenTexts, markerNotWritten); }
std::optional<QString> CopyReport::reportNotSavedShown() const { return shown(reportNotSavedTexts, reportNotSaved); }

QStringList CopyReport::noteLines() const {
    QStringList lines;
    if (const std::optional<QString> unguarded = unguardedReasonShown())
        lines << NetworkShareTexts::destinationNotGuarded(*unguarded);
    // A record missing for a reason not known (a report from before reasons
    // were kept) says what it means all the same.
    if (recordsUnwritten && !recordsUnwrittenReason) lines << CopyProofTexts::recordsUnwritten();
    lines << RecordKeepingTexts::unkeptLines(reportNotSavedShown(), recordsUnwrittenReasonShown(), markerNotWrittenShown());
    lines << manifestsBeside().noteLines();
    lines << rewrittenPartLines(rewrittenParts, rewrittenPartCount);
    return lines;
}

std::optional<qint64> CopyReport::bytesAtDestination() const {
    if (!copiedBytes) return std::nullopt;
    return *copiedBytes + alreadyPresentBytes.value_or(0) + continuedBytes.value_or(0);
}

qint64 CopyReport::verifiedFiles() const {
    if (validatedFiles) return *validatedFiles;
    // Written before the counter was kept: a completed, verified copy
    // verified every file; of any other only the kept results are known.
    if (status == CopyJobStatus::completed && effectiveVerificationMode() != VerificationMode::none) return totalFiles;
    return keptResultCount();
}

qint64 CopyReport::passedFiles() const { return std::max<qint64>(0, verifiedFiles() - checksumErrors); }

std::optional<qint64> CopyReport::passPermille() const {
    const qint64 verified = verifiedFiles();
    if (!digestsCompared() || status != CopyJobStatus::completed || verified <= 0) return std::nullopt;
    return std::min(passedFiles(), verified) * 1000 / verified;
}

QString CopyReport::passRateText() const {
    const std::optional<qint64> permille = passPermille();
    if (!permille) return QStringLiteral("N/A");
    return QString::number(*permille / 10) + QLatin1Char('.') + QString::number(*permille % 10) + QLatin1Char('%');
}

QString CopyReport::formattedTotalBytes() const { return ByteFormatter::format(totalBytes); }

QString CopyReport::dataTotalText() const {
    if (!copiedBytes) return formattedTotalBytes();
    return RunFigures::dataTotalText(*copiedBytes, alreadyPresentBytes.value_or(0), continuedBytes.value_or(0));
}

double CopyReport::duration() const { return RunFigures::seconds(createdAt, completedAt); }

QString CopyReport::durationWithFractions() const {
    const double seconds = duration();
    if (!std::isfinite(seconds)) return QStringLiteral("0s");
    // The duration is kept to the millisecond: rounded from there.
    const std::optional<qint64> ms = Int64Range::truncated(std::round(std::abs(seconds) * 1000.0));
    if (!ms || *ms > std::numeric_limits<qint64>::max() - 5) return QStringLiteral("0s");
    const std::optional<qint64> hundredths = (*ms + 5) / 10;
    const qint64 whole = *hundredths / 100;
    QStringList parts;
    if (whole / 3600) parts << QString::number(whole / 3600) + QLatin1Char('h');
    if (whole / 60 % 60) parts << QString::number(whole / 60 % 60) + QLatin1Char('m');
    parts << QStringLiteral("%1.%2s").arg(whole % 60).arg(*hundredths % 100, 2, 10, QLatin1Char('0'));
    return (seconds < 0 && *hundredths > 0 ? QStringLiteral("-") : QString()) + parts.join(QLatin1Char(' '));
}

QString CopyReport::formattedDuration() const {
    const double seconds = duration();
    const std::optional<qint64> whole = Int64Range::truncated(seconds);
    if (!whole || *whole == 0) return HistoryTexts::durationSeconds(0);
    const qint64 magnitude = *whole < 0 ? -*whole : *whole;
    QStringList parts;
    if (magnitude / 3600) parts << HistoryTexts::durationHours(magnitude / 3600);
    if (magnitude / 60 % 60) parts << HistoryTexts::durationMinutes(int(magnitude / 60 % 60));
    if (magnitude % 60) parts << HistoryTexts::durationSeconds(int(magnitude % 60));
    return (*whole < 0 ? QStringLiteral("-") : QString()) + parts.join(HistoryTexts::durationJoiner());
}

std::optional<double> CopyReport::bytesPerSecond() const {
    // The bytes this job wrote where the report holds them (nothing written,
    // every file already there: no speed); a completed copy's report from
    // before, its total; of any other such report the bytes are not known.
    if (!copiedBytes && status != CopyJobStatus::completed) return std::nullopt;
    return RunFigures::bytesPerSecond(copiedBytes.value_or(totalBytes), duration());
}

QString CopyReport::averageSpeed() const {
    const std::optional<double> rate = bytesPerSecond();
    return rate ? ByteFormatter::formatSpeed(*rate) : QStringLiteral("N/A");
}

QJsonObject CopyReport::toJson() const {
    // Written without its lists, a report would lose them for good.
    Q_ASSERT(holdsLists());
    QJsonArray failed;
    for (const QString& file : failedFiles) failed.append(file);
    QJsonArray results;
    for (const FileVerifyResult& result : fileResults) results.append(result.toJson());
    QJsonObject object{
        {QStringLiteral("id"), JsonRead::uuidText(id)},
        {QStringLiteral("jobId"), JsonRead::uuidText(jobId)},
        {QStringLiteral("sourceName"), sourceName},
        {QStringLiteral("destinationPath"), destinationPath},
        {QStringLiteral("createdAt"), JsonDates::toJson(createdAt)},
        {QStringLiteral("completedAt"), JsonDates::toJson(completedAt)},
        {QStringLiteral("totalFiles"), totalFiles},
        {QStringLiteral("copiedFiles"), copiedFiles},
        {QStringLiteral("failedFiles"), failed},
        {QStringLiteral("totalBytes"), totalBytes},
        {QStringLiteral("checksumErrors"), checksumErrors},
        {QStringLiteral("status"), toRawValue(status)},
        {QStringLiteral("fileResults"), results},
        {QStringLiteral("verificationMode"), verificationMode},
    };
    if (checksumAlgorithm) object.insert(QStringLiteral("checksumAlgorithm"), *checksumAlgorithm);
    if (cardFolderName) object.insert(QStringLiteral("cardFolderName"), *cardFolderName);
    if (!checksumManifests.isEmpty())
        object.insert(QStringLiteral("checksumManifests"), QJsonArray::fromStringList(checksumManifests));
    if (errorMessage) object.insert(QStringLiteral("errorMessage"), *errorMessage);
    if (errorMessage && errorTexts) object.insert(QStringLiteral("errorMessageTexts"), errorTexts->toJson());
    if (proofRecord) object.insert(QStringLiteral("proofRecord"), *proofRecord);
    if (copyPlaces) object.insert(QStringLiteral("copyPlaces"), *copyPlaces);
    if (recordsUnwritten)
        object.insert(QStringLiteral("cleanupRecordsUnwritten"),
                      recordsUnwrittenReason ? QJsonValue(*recordsUnwrittenReason) : QJsonValue(true));
    if (markerNotWritten) object.insert(QStringLiteral("cardMarkerNotWritten"), *markerNotWritten);
    if (recordsUnwrittenReason && recordsUnwrittenTexts)
        object.insert(QStringLiteral("cleanupRecordsUnwrittenTexts"), recordsUnwrittenTexts->toJson());
    if (markerNotWritten && markerNotWrittenTexts)
        object.insert(QStringLiteral("cardMarkerNotWrittenTexts"), markerNotWrittenTexts->toJson());
    const auto insertCount = [&](const char* key, const std::optional<qint64>& count) {
        if (count) object.insert(QLatin1String(key), *count);
    };
    insertCount("copiedBytes", copiedBytes);
    insertCount("alreadyPresentByRecord", alreadyPresentByRecord);
    insertCount("alreadyPresentByContent", alreadyPresentByContent);
    insertCount("writtenBesideFiles", writtenBesideFiles);
    insertCount("alreadyPresentBytes", alreadyPresentBytes);
    insertCount("validatedFiles", validatedFiles);
    insertCount("continuedFiles", continuedFiles);
    insertCount("continuedBytes", continuedBytes);
    if (backup) object.insert(QStringLiteral("backup"), backup->toJson());
    if (mediaCounts) object.insert(QStringLiteral("mediaCounts"), mediaCounts->toJson());
    if (nothingToCopy) object.insert(QStringLiteral("nothingToCopy"), toRawValue(*nothingToCopy));
    // Each count beside the bytes of the same files, for whoever reads the
    // file: "copiedFiles" counts the files already there as well, while
    // "copiedBytes" holds only what this run wrote. Worked out again from
    // the keys above whenever a report is read.
    if (copiedBytes) {
        object.insert(QStringLiteral("bytesAtDestination"), *bytesAtDestination());
        object.insert(QStringLiteral("writtenFiles"), writtenFiles());
    }
    if (!besidePlacements.isEmpty()) {
        QJsonArray placements;
        for (const BesidePlacement& placement : besidePlacements) placements.append(placement.toJson());
        object.insert(QStringLiteral("writtenBesidePlacements"), placements);
    }
    if (!failureReasons.isEmpty()) {
        QJsonArray reasons;
        for (const FileFailure& failure : failureReasons) reasons.append(failure.toJson());
        object.insert(QStringLiteral("failureReasons"), reasons);
    }
    if (!cardListed) object.insert(QStringLiteral("cardListed"), false);
    if (unguardedReason) object.insert(QStringLiteral("destinationNotGuarded"), *unguardedReason);
    if (unguardedReason && unguardedTexts) object.insert(QStringLiteral("destinationNotGuardedTexts"), unguardedTexts->toJson());
    if (!manifestLinks.isEmpty()) object.insert(QStringLiteral("manifestLinks"), QJsonArray::fromStringList(manifestLinks));
    if (!manifestNamesTaken.isEmpty())
        object.insert(QStringLiteral("manifestNamesTaken"), QJsonArray::fromStringList(manifestNamesTaken));
    if (!earlierManifests.isEmpty())
        object.insert(QStringLiteral("earlierCopyManifests"), QJsonArray::fromStringList(earlierManifests));
    if (!manifestsWrittenAs.isEmpty())
        object.insert(QStringLiteral("manifestsWrittenAs"), QJsonArray::fromStringList(manifestsWrittenAs));
    if (rewrittenPartCount > 0) {
        QJsonArray parts;
        for (const RewrittenPart& part : rewrittenParts) parts.append(part.toJson());
        object.insert(QStringLiteral("partFilesWrittenAgain"), parts);
        object.insert(QStringLiteral("partFilesWrittenAgainCount"), rewrittenPartCount);
    }
    return object;
}

QByteArray CopyReport::encode() const { return QJsonDocument(toJson()).toJson(QJsonDocument::Compact); }

std::optional<CopyReport> CopyReport::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    CopyReport report;
    QString status;
    if (!JsonRead::uuid(object, "id", &report.id) || !JsonRead::uuid(object, "jobId", &report.jobId) ||
        !JsonRead::string(object, "sourceName", &report.sourceName) ||
        !JsonRead::string(object, "destinationPath", &report.destinationPath) ||
        !JsonRead::date(object, "createdAt", &report.createdAt) ||
        !JsonRead::date(object, "completedAt", &report.completedAt) ||
        !JsonRead::int64(object, "totalFiles", &report.totalFiles) ||
        !JsonRead::int64(object, "copiedFiles", &report.copiedFiles) ||
        !JsonRead::int64(object, "totalBytes", &report.totalBytes) ||
        !JsonRead::int64(object, "checksumErrors", &report.checksumErrors) ||
        !JsonRead::string(object, "status", &status) ||
        !JsonRead::string(object, "verificationMode", &report.verificationMode))
        return std::nullopt;

    // No copy counts below zero: a report that does was edited by hand or
    // damaged, and read as it stands it would pass (no errors) for a clean copy.
    if (report.totalFiles < 0 || report.copiedFiles < 0 || report.totalBytes < 0 || report.checksumErrors < 0)
        return std::nullopt;

    const std::optional<CopyJobStatus> parsedStatus = copyJobStatusFromRawValue(status);
    if (!parsedStatus) return std::nullopt;
    report.status = *parsedStatus;

    const QJsonValue failed = object.value(QLatin1String("failedFiles"));
    if (!failed.isArray()) return std::nullopt;
    for (const QJsonValue& file : failed.toArray()) {
        if (!file.isString()) return std::nullopt;
        report.failedFiles << file.toString();
    }

    const QJsonValue results = object.value(QLatin1String("fileResults"));
    if (!results.isArray()) return std::nullopt;
    for (const QJsonValue& entry : results.toArray()) {
        std::optional<FileVerifyResult> result = FileVerifyResult::fromJson(entry);
        if (!result) return std::nullopt;
        report.fileResults << *result;
    }

    const QJsonValue algorithm = object.value(QLatin1String("checksumAlgorithm"));
    if (algorithm.isString())
        report.checksumAlgorithm = algorithm.toString();
    else if (!algorithm.isUndefined() && !algorithm.isNull())
        return std::nullopt;

    // A later addition: anything but text counts as absent rather than
    // making an otherwise sound report unreadable.
    const QJsonValue folder = object.value(QLatin1String("cardFolderName"));
    if (folder.isString()) report.cardFolderName = folder.toString();
    for (const QJsonValue& manifest : object.value(QLatin1String("checksumManifests")).toArray())
        if (manifest.isString()) report.checksumManifests << manifest.toString();
    readOptionalAdditions(object, &report);
    report.cutStoredTexts();
    return report;
}

void CopyReport::cutStoredTexts() {
    using StoredText::cut;
    sourceName = cut(sourceName, StoredText::kName);
    destinationPath = cut(destinationPath, StoredText::kPath);
    if (cardFolderName) cardFolderName = cut(*cardFolderName, StoredText::kPath);
    if (errorMessage) errorMessage = cut(*errorMessage, StoredText::kMessage);
    for (std::optional<RecordedText>* texts : {&errorTexts, &unguardedTexts, &recordsUnwrittenTexts, &markerNotWrittenTexts})
        if (*texts) **texts = (*texts)->mapped([](const QString& text) { return cut(text, StoredText::kMessage); });
    if (proofRecord) proofRecord = cut(*proofRecord, StoredText::kName);
    if (copyPlaces) copyPlaces = cut(*copyPlaces, StoredText::kName);
    for (QString& file : failedFiles) file = cut(file, StoredText::kPath);
    for (QString& manifest : checksumManifests) manifest = cut(manifest, StoredText::kPath);
    for (FileVerifyResult& result : fileResults) result.relativePath = cut(result.relativePath, StoredText::kPath);
    if (unguardedReason) unguardedReason = cut(*unguardedReason, StoredText::kMessage);
}

std::optional<CopyReport> CopyReport::decode(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return fromJson(document.object());
}

QString CopyReport::storedFileName() const {
    const double seconds = double(createdAt.toMSecsSinceEpoch()) / 1000.0;
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    QString text = error == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QStringLiteral("0");
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text + QStringLiteral(".json");
}

QString CopyReport::writeToFolder(const QString& folder, QString* error, int* code) const {
    const QByteArray data = encode();
    const QString name = storedFileName();
    const QString stem = name.chopped(5);  // without ".json"
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const QString candidate = attempt == 1 ? name : stem + QLatin1Char('-') + QString::number(attempt) +
                                                            QStringLiteral(".json");
        const QString path = QDir(folder).filePath(candidate);
        const AtomicFile::Result written = AtomicFile::createWhole(path, data);
        if (written) return path;
        // Only a name that is taken is worth another try.
        if (written.code == EEXIST) continue;
        if (error) *error = written.error;
        if (code) *code = written.code;
        return {};
    }
    if (error) *error = QString::fromLocal8Bit(std::strerror(EEXIST));
    if (code) *code = EEXIST;
    return {};
}

QString CopyReport::csvHeader() {
    static const char* const kTitles[] = {"Created",       "Completed", "Source Card", "Destination", "Total Files",
                                          "Copied",        "Failed",    "Total Bytes", "Verify Errors", "Status",
                                          "Verify Mode",   "Algorithm", "Pass Rate",   "Duration",    "Avg Speed",
                                          // Added later, at the end so earlier columns keep their places.
                                          "Outcome",       "Copied Bytes", "Already There", "Written Beside", "Message",
                                          "Verified",      "Written Files", "Already There Bytes",
                                          "Backup",        "Backup Path",  "Backup Files",  "Backup Bytes",   "Backup Verified",
                                          "Written Bytes",
                                          "Failed File Reasons", "Written Beside Paths", "Card Listed",
                                          "Continued Files", "Continued Bytes", "Notes"};
    QStringList titles;
    for (const char* title : kTitles) titles << csvEscape(QString::fromLatin1(title));
    return titles.join(QLatin1Char(','));
}

QString CopyReport::toCSVRow() const {
    const QStringList values{
        csvEscape(isoSeconds(createdAt)),
        csvEscape(isoSeconds(completedAt)),
        // The card as every surface names it: a label that draws nothing by
        // its codes (the stored report keeps the label itself).
        csvEscape(VolumeInfo::shownLabel(sourceName)),
        // The file goes to clients: a share is named as the user knows it
        // ("footage/DAY04 on 127.0.0.1"), never by the machine's own folder
        // for it; so is any path in the texts below.
        csvEscape(FolderDisplayName::ofPath(destinationPath)),
        // Unknown, not 0, where the copy ended before it listed the card.
        cardListed ? QString::number(totalFiles) : QString(),
        QString::number(copiedFiles),
        QString::number(failedFileCount()),
        QString::number(totalBytes),
        QString::number(checksumErrors),
        toRawValue(status),
        csvEscape(verificationMode),
        csvEscape(checksumAlgorithm.value_or(QString())),
        // A pass rate only where digests were compared: a size check, or a
        // copy that ended before its check did, has none.
        passRateText(),
        // To the hundredth: the speed beside it is worked out from the same seconds.
        durationWithFractions(),
        // With the plain space the CSV has always had: the window's no-break
        // space (which keeps a number and its unit on one line) is no concern
        // of a spreadsheet or a script reading the file.
        averageSpeed().replace(QChar(0x00A0), QLatin1Char(' ')),
        toRawValue(verdict()),
        // The bytes of the "Copied" files, those already there included;
        // what this run wrote itself stands under "Written Files" and
        // "Written Bytes".
        optionalCount(bytesAtDestination()),
        alreadyPresentByRecord || alreadyPresentByContent ? QString::number(alreadyPresentFiles()) : QString(),
        optionalCount(writtenBesideFiles),
        csvEscape(clientText(errorMessage ? *errorMessageShown() : nothingToCopy ? reasonText(*nothingToCopy) : QString())),
        // Counted over the whole card, where the report holds the counts.
        validatedFiles ? QString::number(*validatedFiles) : QString(),
        copiedBytes ? QString::number(writtenFiles()) : QString(),
        optionalCount(alreadyPresentBytes),
        // The backup copy, when the job began one; it is never verified.
        backup ? toRawValue(backup->state) : QString(),
        csvEscape(backup ? FolderDisplayName::ofPath(backup->path) : QString()),
        backup ? QString::number(backup->files) : QString(),
        backup ? QString::number(backup->bytes) : QString(),
        backup ? QStringLiteral("false") : QString(),
        optionalCount(copiedBytes),
        // Every failed file with its reason, one per line; where each file
        // written beside stands: the first ten, then how many more.
        csvEscape(clientText(allFailureLines().join(QLatin1Char('\n')))),
        csvEscape(besideLines().mid(1).join(QLatin1Char('\n'))),
        cardListed ? QStringLiteral("true") : QStringLiteral("false"),
        // Large files finished from the part files an earlier run left, and
        // the bytes those held: with "Written Bytes" and "Already There
        // Bytes" they make up "Copied Bytes".
        optionalCount(continuedFiles),
        optionalCount(continuedBytes),
        // What else the copy met, one per line, as its completion card said it.
        csvEscape(clientText(noteLines().join(QLatin1Char('\n')))),
    };
    return values.join(QLatin1Char(','));
}

QString CopyReport::csvDocument(const QList<CopyReport>& reports, const WholeReader& whole) {
    QList<CopyReport> sorted = reports;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CopyReport& a, const CopyReport& b) { return a.createdAt > b.createdAt; });
    QStringList lines{QChar(0xFEFF) + csvHeader()};
    for (const CopyReport& report : sorted) {
        const bool namesFewer = !report.holdsLists() && report.failedFileCount() > report.failureReasons.size();
        const std::optional<CopyReport> read = whole && namesFewer ? whole(report) : std::nullopt;
        lines << (read ? read->toCSVRow() : report.toCSVRow());
    }
    return lines.join(QLatin1Char('\n'));
}
