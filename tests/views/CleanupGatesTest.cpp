/*
 * Checks the rules that decide whether the delete step for camera cards may proceed: the phrase a
 * person must type, the folders that look like camera media, and the evidence that a card's files
 * were copied. Two helpers supply the inputs: one builds a scanned card, the other builds a copy
 * report with its matching marker text. Each verification test alters one part of such a pair,
 * parses the marker again and looks at the resulting verdict, so a refusal can be traced to that
 * part. The evidence is tested first per card, then across several cards, then file by file. The
 * interface language is process-wide state, so the phrase test sets it and puts it back.
 */
#include "engine/CardMarker.h"
#include "l10n/L10n.h"
#include "views/cleanup/CleanupGates.h"

#include "engine/CleanupFixture.h"

#include <QDateTime>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace CleanupGates;

// Every call yields a card with a fresh id, even for equal arguments; the phrase test relies on
// this. Pass a different root when two cards share a name, because the status test tells them
// apart by volume url.
CardCleanupData scannedCard(const QString& name, const QString& root = QStringLiteral("/media/u/CARD")) {
    CardCleanupData card(VolumeInfo(root, name, 0, 0, true, true, false, std::nullopt, std::nullopt));
    card.scanStatus = ScanStatus::done;
    return card;
}

TEST(CleanupPhrase, SuffixTakesTheFirstNameInCodePointOrder) {
    const struct {
        // The first name in code point order is chosen, separators are dropped, the rest is cut to
        // 8 characters and then upper-cased. "A7S_III" sorts before "Untitled" and gives A7SIII.
        // No names at all falls back to CARD, but a name made of separators alone leaves an empty
        // suffix.
        QStringList names;
        // Cutting comes before upper-casing, so a suffix can exceed 8 characters: "straße12345" is
        // cut to "straße12", and ß becomes SS, which makes 9.
        QString suffix;
    } cases[] = {
        {{}, QStringLiteral("CARD")},
        {{QStringLiteral("Untitled"), QStringLiteral("A7S_III")}, QStringLiteral("A7SIII")},
        {{QStringLiteral("ZV-E10_backup")}, QStringLiteral("ZVE10BAC")},  // cut to 8, then upper-cased
        {{QStringLiteral("___")}, QString()},
        {{QStringLiteral("card"), QStringLiteral("Card")}, QStringLiteral("CARD")},  // upper case sorts first
        {{QStringLiteral("索尼相机卡一号二号三号")}, QStringLiteral("索尼相机卡一号二")},
        {{QStringLiteral("straße12345")}, QStringLiteral("STRASSE12")},  // ß grows after the cut
        // A letter with a combining mark is one character, and counts once.
        {{QStringLiteral("e\u0301e\u0301abcdefgh")}, QStringLiteral("E\u0301E\u0301ABCDEF")},
    };
    for (const auto& c : cases) EXPECT_EQ(phraseSuffix(c.names), c.suffix) << c.names.join(',').toStdString();
}

TEST(CleanupPhrase, CodeIsFourDigitsForEveryHashValue) {
    // The code is the last four decimal digits of the value's magnitude when read as signed,
    // padded with zeros on the left so the phrase keeps a fixed length.
    EXPECT_EQ(phraseCode(0), QStringLiteral("0000"));
    EXPECT_EQ(phraseCode(123456789), QStringLiteral("6789"));
    EXPECT_EQ(phraseCode(quint64(-42)), QStringLiteral("0042"));  // magnitude of a negative value
    // The smallest signed value has no signed magnitude; it still gives a code.
    EXPECT_EQ(phraseCode(quint64(1) << 63), QStringLiteral("5808"));
    // All bits set reads as -1 when signed, hence 0001. Taken as unsigned, the value ends in 1615,
    // so this case pins the signed reading.
    EXPECT_EQ(phraseCode(std::numeric_limits<quint64>::max()), QStringLiteral("0001"));
}

TEST(CleanupPhrase, PhraseFollowsTheScanAndMustBeTypedExactly) {
    // The first word of the phrase depends on the current language, so it is fixed before any
    // phrase is built, whatever an earlier test left behind.
    L10n::setCurrent(AppLanguage::english);
    // Without cards both parts take their fallback: CARD for the suffix and 0000 for the code.
    EXPECT_EQ(confirmPhrase({}), QStringLiteral("delete-CARD-0000"));
    const CardCleanupData card = scannedCard(QStringLiteral("EOS_DIGITAL"));
    const QString phrase = confirmPhrase({card});
    EXPECT_TRUE(phrase.startsWith(QStringLiteral("delete-EOSDIGIT-")));
    // The code's digits vary with the card's record id, so the test compares the length instead of
    // a literal: 6 + 1 + 8 + 1 + 4 = 20 characters.
    EXPECT_EQ(phrase.size(), QStringLiteral("delete-EOSDIGIT-0000").size());
    EXPECT_EQ(confirmPhrase({card}), phrase);  // stable between redraws
    // A new scan gives new record ids; the code may change but the phrase still fits the pattern.
    const CardCleanupData rescanned = scannedCard(QStringLiteral("EOS_DIGITAL"));
    EXPECT_NE(card.id, rescanned.id);
    EXPECT_TRUE(confirmPhrase({rescanned}).startsWith(QStringLiteral("delete-EOSDIGIT-")));

    // The gate needs both the flag and an exact match. The next lines break one condition at a
    // time: flag off, other letter case, then a trailing space, which shows that input is not
    // trimmed.
    EXPECT_TRUE(deleteGateOpen(true, phrase, phrase));
    EXPECT_FALSE(deleteGateOpen(false, phrase, phrase));
    EXPECT_FALSE(deleteGateOpen(true, phrase.toUpper(), phrase));
    EXPECT_FALSE(deleteGateOpen(true, phrase + QLatin1Char(' '), phrase));
    // An empty expected phrase keeps the gate shut although both texts are equal and the flag is
    // on; otherwise an untouched input field would open it.
    EXPECT_FALSE(deleteGateOpen(true, QString(), QString()));
    // Canonically equal forms are the same text.
    EXPECT_TRUE(typedPhraseMatches(QStringLiteral("delete-E\u0301-0001"), QStringLiteral("delete-\u00C9-0001")));
    // Only the leading word is translated. The suffix stays EOSDIGIT because it comes from the
    // card's name.
    L10n::setCurrent(AppLanguage::chinese);
    EXPECT_TRUE(confirmPhrase({card}).startsWith(QStringLiteral("删除-EOSDIGIT-")));
    // Restores the language for tests that run later in this process. The checks above are EXPECT,
    // not ASSERT, so a failed one still lets control reach this line.
    L10n::setCurrent(AppLanguage::english);
}

TEST(CleanupWhitelist, CameraLayoutsPassAndOtherFoldersAreListed) {
    // Pins the size of the list, so adding or removing a pattern has to be matched here on
    // purpose.
    EXPECT_EQ(safeMediaPathPatterns().size(), 23);
    // "dcim/100canon" shows that letter case does not matter for folder patterns, unlike the typed
    // phrase.
    for (const char* path : {"DCIM/100MSDCF", "PRIVATE/M4ROOT/CLIP", "dcim/100canon", "Projects/CLIPS", "XDROOT/Clip"})
        EXPECT_TRUE(isWhitelistedPath(QString::fromUtf8(path))) << path;
    for (const char* path : {"Photos/2024", "Exports", "Weird 9"}) EXPECT_FALSE(isWhitelistedPath(QString::fromUtf8(path))) << path;

    QList<CleanupFolderItem> chosen;
    for (const char* path : {"DCIM/100CANON", "Exports", "PRIVATE/M4ROOT/CLIP", "Photos/2024"})
        chosen << CleanupFolderItem(QStringLiteral("/x"), QString::fromUtf8(path), CleanupMediaType::photo, 1, 1);
    QStringList outside;
    for (const CleanupFolderItem& folder : nonWhitelistFolders(chosen)) outside << folder.relativePath;
    // List equality also compares order, so the two folders must come out as Exports and then
    // Photos/2024, with the two camera folders left out.
    EXPECT_EQ(outside, (QStringList{QStringLiteral("Exports"), QStringLiteral("Photos/2024")}));
}

// A report and the marker its copy left, as the copy engine writes them.
struct CopyOf {
    CopyReport report;
    QByteArray marker;
};
// Mode goes into the report and verdict into the marker, independently of each other, so a test
// can pair a passing marker with a report that verified nothing.
CopyOf copyOf(const QString& card, const QString& mode = QStringLiteral("full"), const QString& verdict = QStringLiteral("PASS")) {
    CopyOf copy;
    copy.report.sourceName = card;
    copy.report.destinationPath = QStringLiteral("/srv/Footage/Day1");
    copy.report.status = CopyJobStatus::completed;
    copy.report.verificationMode = mode;
    // The report ends at 10:00:00 while the marker says 10:00:02. Matching therefore has to
    // tolerate a small gap between the two times; an exact comparison would reject every pair
    // built here.
    copy.report.completedAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0), Qt::UTC);
    // The two-argument form of arg fills both places in one pass, so a card name containing "%2"
    // would not be substituted again. The text ends without a newline, which is why tests that add
    // a line begin it with one.
    copy.marker = QStringLiteral("card: %1\ncopied_at: 2026-03-01T10:00:02Z\nfiles: 12/12\ndestination: /srv/Footage/Day1\nverified: %2")
                      .arg(card, verdict)
                      .toUtf8();
    return copy;
}

TEST(CleanupVerification, NeedsAVerifiedReportAndTheMarkerOfThatCopyOnTheCard) {
    const CopyOf copy = copyOf(QStringLiteral("NO NAME"));
    const std::optional<CardMarker> marker = CardMarker::parse(copy.marker);
    // Stops the test here if the helper's marker text no longer parses, since the refusals below
    // would then pass for the wrong reason.
    ASSERT_TRUE(marker);
    EXPECT_TRUE(isCardVerified(QStringLiteral("NO NAME"), marker, {copy.report}));
    // Report only: another card with the same label, never copied, holds no marker.
    EXPECT_FALSE(isCardVerified(QStringLiteral("NO NAME"), std::nullopt, {copy.report}));
    // Marker only: the report is gone from the history.
    EXPECT_FALSE(isCardVerified(QStringLiteral("NO NAME"), marker, {}));

    // The marker of another copy of this label does not vouch for this report.
    CopyOf elsewhere = copyOf(QStringLiteral("NO NAME"));
    // Only the marker is changed; the report keeps its own destination, so label and time still
    // agree and the path alone causes the refusal.
    elsewhere.marker.replace("/srv/Footage/Day1", "/srv/Other");
    EXPECT_FALSE(isCardVerified(QStringLiteral("NO NAME"), CardMarker::parse(elsewhere.marker), {copy.report}));
    CopyOf older = copyOf(QStringLiteral("NO NAME"));
    // Nine days before the report's time, against the two seconds that are accepted above.
    older.marker.replace("2026-03-01T10:00:02Z", "2026-02-20T10:00:02Z");
    EXPECT_FALSE(isCardVerified(QStringLiteral("NO NAME"), CardMarker::parse(older.marker), {copy.report}));
    // A copy into the card's own folder below the report's destination is the same copy.
    CopyOf ownFolder = copyOf(QStringLiteral("NO NAME"));
    ownFolder.marker.replace("/srv/Footage/Day1", "/srv/Footage/Day1/NO NAME-2");
    EXPECT_TRUE(isCardVerified(QStringLiteral("NO NAME"), CardMarker::parse(ownFolder.marker), {copy.report}));

    // Two same-label cards of one batch: each marker names its own folder.
    CopyOf first = copyOf(QStringLiteral("NO NAME"));
    // Both reports share label, destination and time. The card folder name is the one thing that
    // separates them.
    first.report.cardFolderName = QStringLiteral("NO NAME");
    CopyOf second = copyOf(QStringLiteral("NO NAME"));
    second.report.cardFolderName = QStringLiteral("NO NAME (2)");
    // This line names the folder outright, so a marker with it is matched to the report whose
    // destination plus card folder name gives the same path. The first card's report has "NO NAME"
    // and is refused.
    second.marker += "\nfolder: /srv/Footage/Day1/NO NAME (2)";
    EXPECT_TRUE(CardMarker::parse(second.marker)->belongsTo(second.report));
    EXPECT_FALSE(CardMarker::parse(second.marker)->belongsTo(first.report));
    CopyOf flat = copyOf(QStringLiteral("NO NAME"));
    flat.report.cardFolderName = QString();  // kept straight in the destination
    // With no card folder the files lie directly in the destination, so the marker's folder equals
    // the destination itself and still counts as a match.
    flat.marker += "\nfolder: /srv/Footage/Day1";
    EXPECT_TRUE(isCardVerified(QStringLiteral("NO NAME"), CardMarker::parse(flat.marker), {flat.report}));
    const CopyOf unverifiedCopy = copyOf(QStringLiteral("NO NAME"), QStringLiteral("quick"), QStringLiteral("NOT VERIFIED (copied only)"));
    EXPECT_FALSE(isCardVerified(QStringLiteral("NO NAME"), CardMarker::parse(unverifiedCopy.marker), {unverifiedCopy.report}));

    // Verdicts and reports that do not count.
    const CopyOf warned = copyOf(QStringLiteral("A"), QStringLiteral("full"), QStringLiteral("WARN (3 errors)"));
    EXPECT_FALSE(isCardVerified(QStringLiteral("A"), CardMarker::parse(warned.marker), {warned.report}));
    // The reverse case: the marker says PASS, but the report's mode says nothing was compared.
    const CopyOf unverified = copyOf(QStringLiteral("A"), QStringLiteral("none"));
    EXPECT_FALSE(isCardVerified(QStringLiteral("A"), CardMarker::parse(unverified.marker), {unverified.report}));
    // A quick copy compared sizes only: it earns a warning, never "verified".
    const CopyOf quick = copyOf(QStringLiteral("A"), QStringLiteral("quick"));
    EXPECT_FALSE(isCardVerified(QStringLiteral("A"), CardMarker::parse(quick.marker), {quick.report}));
    // levelOf grades the evidence where isCardVerified answers yes or no, so a sizes-only copy can
    // be told apart from no copy at all.
    EXPECT_EQ(CardCopyProofs::levelOf(QStringLiteral("A"), CardMarker::parse(quick.marker), {quick.report}),
              CopyProofLevel::sizesChecked);
    CopyOf failed = copyOf(QStringLiteral("A"));
    failed.report.status = CopyJobStatus::failed;
    EXPECT_FALSE(isCardVerified(QStringLiteral("A"), CardMarker::parse(failed.marker), {failed.report}));
    CopyOf errors = copyOf(QStringLiteral("A"));
    // The status stays completed, so this shows that a finished job with a single checksum error
    // is refused on the error count.
    errors.report.checksumErrors = 1;
    EXPECT_FALSE(isCardVerified(QStringLiteral("A"), CardMarker::parse(errors.marker), {errors.report}));
    EXPECT_FALSE(isCardVerified(QStringLiteral("a"), CardMarker::parse(quick.marker), {quick.report}));  // case counts
}

TEST(CleanupVerification, StatusSortsEveryCardThatIsNotSafeByWhatItLacks) {
    const CardCleanupData copied = scannedCard(QStringLiteral("NO NAME"), QStringLiteral("/media/u/NO NAME"));
    const CardCleanupData twin = scannedCard(QStringLiteral("NO NAME"), QStringLiteral("/media/u/NO NAME1"));
    const CardCleanupData quick = scannedCard(QStringLiteral("Q001"), QStringLiteral("/media/u/Q001"));
    const CardCleanupData old = scannedCard(QStringLiteral("O001"), QStringLiteral("/media/u/O001"));
    const CardCleanupData reused = scannedCard(QStringLiteral("R001"), QStringLiteral("/media/u/R001"));
    // Looks the card up by url, not by name, because copied and twin share a label. No branch
    // matches twin, so it keeps the level of a default proof and ends up as unmatched.
    const auto proofOf = [&](const CardCleanupData& card) {
        CardCopyProof proof;
        if (card.volume.url == copied.volume.url) proof.level = CopyProofLevel::contentVerified;
        if (card.volume.url == quick.volume.url) proof.level = CopyProofLevel::sizesChecked;
        if (card.volume.url == old.volume.url) {
            proof.level = CopyProofLevel::contentVerified;
            // The content was verified, but the record cannot say which files that covers, so the
            // card goes to its own list instead of counting as verified.
            proof.recordListsFiles = false;
        }
        if (card.volume.url == reused.volume.url) {
            proof.level = CopyProofLevel::contentVerified;
            // One unproven file is enough to move a card with verified content to the partly
            // covered list.
            proof.unprovenFiles = {QStringLiteral("DCIM/100MSDCF/DSC09999.JPG")};
        }
        return proof;
    };
    const VerificationStatus status = copyVerificationStatus({copied, twin, quick, old, reused}, proofOf);
    EXPECT_FALSE(status.allVerified);
    // A single entry proves that twin is listed and copied is not, although both would appear
    // under the same label.
    EXPECT_EQ(status.unmatchedCards, QStringList{QStringLiteral("NO NAME")});
    EXPECT_EQ(status.sizesOnlyCards, QStringList{QStringLiteral("Q001")});
    EXPECT_EQ(status.oldRecordCards, QStringList{QStringLiteral("O001")});
    EXPECT_EQ(status.partlyCoveredCards, QStringList{QStringLiteral("R001")});
    EXPECT_EQ(status.unprovenFiles, QStringList{QStringLiteral("DCIM/100MSDCF/DSC09999.JPG")});
    EXPECT_TRUE(copyVerificationStatus({copied}, proofOf).allVerified);

    // Files the copy's record cannot speak for are listed apart, by why.
    for (const CopyRecordGap gap : {CopyRecordGap::predatesCheck, CopyRecordGap::unreadable}) {
        const auto partlyRecorded = [&](const CardCleanupData&) {
            CardCopyProof proof;
            proof.level = CopyProofLevel::contentVerified;
            proof.unprovenFiles = {QStringLiteral("DCIM/100MSDCF/NEW.JPG"), QStringLiteral("DCIM/100MSDCF/OLD.JPG")};
            // The files in unrecordedFiles are also in unprovenFiles. The status takes them out of
            // the general list and files them under the reason given by recordGap: OLD.JPG moves,
            // NEW.JPG stays.
            proof.recordGap = gap;
            proof.unrecordedFiles = {QStringLiteral("DCIM/100MSDCF/OLD.JPG")};
            return proof;
        };
        const VerificationStatus split = copyVerificationStatus({reused}, partlyRecorded);
        EXPECT_FALSE(split.allVerified);
        EXPECT_EQ(split.unprovenFiles, QStringList{QStringLiteral("DCIM/100MSDCF/NEW.JPG")});
        EXPECT_EQ(gap == CopyRecordGap::predatesCheck ? split.predatingRecordFiles : split.unreadableRecordFiles,
                  QStringList{QStringLiteral("DCIM/100MSDCF/OLD.JPG")});
        // The list for the other reason must stay empty, so a file is not reported under both
        // explanations.
        EXPECT_TRUE((gap == CopyRecordGap::predatesCheck ? split.unreadableRecordFiles : split.predatingRecordFiles)
                        .isEmpty());
    }
    const VerificationStatus none = copyVerificationStatus({}, proofOf);
    // No cards means nothing failed, so allVerified is true. A caller must check separately that
    // there is a card at all.
    EXPECT_TRUE(none.allVerified);
    EXPECT_TRUE(none.unmatchedCards.isEmpty());
}

// A card file counts only when the verified copy passed that very file: same
// path, same size, same time to the millisecond.
TEST(CleanupVerification, EachFileMustBeTheOneTheVerifiedCopyPassed) {
    const QDateTime shot(QDate(2026, 3, 1), QTime(9, 30, 0, 120), Qt::UTC);
    CopyOf copy = copyOf(QStringLiteral("A001"));
    // Size and time are set after construction because the constructor does not take them. They
    // describe the file on the card, and they are what a scanned file is compared with.
    const auto result = [&](const QString& path, qint64 size, bool passed = true) {
        FileVerifyResult r(path, QStringLiteral("s"), QStringLiteral("s"), QStringLiteral("m"), QStringLiteral("m"), passed,
                           passed);
        r.sourceSize = size;
        r.sourceModifiedAt = shot;
        return r;
    };
    copy.report.fileResults = {result(QStringLiteral("DCIM/100MSDCF/A.JPG"), 100),
                               result(QStringLiteral("DCIM/100MSDCF/B.JPG"), 100),
                               result(QStringLiteral("PRIVATE/M4ROOT/CLIP/C0001.MP4"), 900, false)};
    // Its copies stand at the destination, as the copy left them.
    QTemporaryDir destination;
    // The marker must be changed before the report: the report's old path is the text being
    // searched for. Swapped, the search would look for the temporary path, find nothing and leave
    // marker and report disagreeing.
    copy.marker.replace(copy.report.destinationPath.toUtf8(), destination.path().toUtf8());
    copy.report.destinationPath = destination.path();
    for (const char* name : {"A.JPG", "B.JPG"}) {
        QDir().mkpath(destination.filePath(QStringLiteral("DCIM/100MSDCF")));
        QFile file(destination.filePath(QStringLiteral("DCIM/100MSDCF/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 100 bytes, the size that the results for A.JPG and B.JPG record. The file is closed when
        // it goes out of scope at the end of each pass.
        file.write(QByteArray(100, 'p'));
    }
    const std::optional<CardMarker> marker = CardMarker::parse(copy.marker);
    const qint64 ms = shot.toMSecsSinceEpoch();
    // Each row after the first departs from the copied file in a single property, so the row's
    // name tells which comparison broke.
    const struct {
        const char* what;
        QByteArray name;
        qint64 size;
        qint64 modifiedMs;
        bool proven;
    } cases[] = {
        {"the copied file", "A.JPG", 100, ms, true},
        {"another size", "A.JPG", 101, ms, false},
        {"rewritten a moment later", "A.JPG", 100, ms + 1, false},
        {"added after the copy", "DSC09999.JPG", 100, ms, false},
    };
    for (const auto& c : cases) {
        // B.JPG matches its result in every row, so the folder's outcome depends on the second
        // file. One unproven file keeps the whole folder out of provenFolders.
        const CardCopyProofs::ScannedMediaFolder folder{QUuid::createUuid(), QStringLiteral("DCIM/100MSDCF"),
                                                        {{"B.JPG", 100, ms}, {c.name, c.size, c.modifiedMs}}};
        const CardCopyProof proof = CardCopyProofs::prove(QStringLiteral("A001"), {folder}, marker, {copy.report});
        // The level speaks for the copy as a whole and stays contentVerified even when a file on
        // the card is unproven; safeToClean needs both.
        EXPECT_EQ(proof.level, CopyProofLevel::contentVerified) << c.what;
        EXPECT_EQ(proof.provenFolders.contains(folder.id), c.proven) << c.what;
        EXPECT_EQ(proof.safeToClean(), c.proven) << c.what;
        EXPECT_EQ(proof.unprovenFiles, c.proven ? QStringList{} : QStringList{"DCIM/100MSDCF/" + QString::fromLatin1(c.name)})
            << c.what;
    }

    // A file whose verification failed is not proven, nor its folder.
    const CardCopyProofs::ScannedMediaFolder clips{QUuid::createUuid(), QStringLiteral("PRIVATE/M4ROOT/CLIP"),
                                                   {{"C0001.MP4", 900, ms}}};
    EXPECT_TRUE(CardCopyProofs::prove(QStringLiteral("A001"), {clips}, marker, {copy.report}).provenFolders.isEmpty());

    // The same files under a quick copy, or without the card's marker, prove nothing.
    const CardCopyProofs::ScannedMediaFolder photos{QUuid::createUuid(), QStringLiteral("DCIM/100MSDCF"),
                                                    {{"A.JPG", 100, ms}}};
    CopyOf quick = copy;
    // The marker and the file results stay as they were, so the mode alone lowers the level and
    // empties provenFolders.
    quick.report.verificationMode = QStringLiteral("quick");
    const CardCopyProof sizesOnly = CardCopyProofs::prove(QStringLiteral("A001"), {photos}, marker, {quick.report});
    EXPECT_EQ(sizesOnly.level, CopyProofLevel::sizesChecked);
    EXPECT_TRUE(sizesOnly.provenFolders.isEmpty());
    EXPECT_FALSE(sizesOnly.safeToClean());
    EXPECT_TRUE(CardCopyProofs::prove(QStringLiteral("A001"), {photos}, std::nullopt, {copy.report}).provenFolders.isEmpty());

    // A report written before results kept the card file's size and time
    // cannot prove any file: it says so instead of calling the card safe.
    CopyOf older = copy;
    // Works on a copy of the report; Qt's list detaches when written to, so the results in the
    // original keep their sizes and times.
    for (FileVerifyResult& r : older.report.fileResults) {
        r.sourceSize.reset();
        r.sourceModifiedAt.reset();
    }
    const CardCopyProof unmatched = CardCopyProofs::prove(QStringLiteral("A001"), {photos}, marker, {older.report});
    EXPECT_EQ(unmatched.level, CopyProofLevel::contentVerified);
    // Tells a record without file details apart from files that failed to match, which would
    // otherwise look alike because neither proves a folder.
    EXPECT_FALSE(unmatched.recordListsFiles);
    EXPECT_TRUE(unmatched.provenFolders.isEmpty());
    EXPECT_FALSE(unmatched.safeToClean());
}

// A report of an earlier version kept the results of only the first files a
// full verification checked: a file beyond them is unproven because the
// record predates the check, never because it was added after the copy.
TEST(CleanupVerification, FilesBeyondAnEarlierVersionsKeptResultsAreUnrecorded) {
    const QDateTime shot(QDate(2026, 3, 1), QTime(9, 30, 0, 120), Qt::UTC);
    const qint64 ms = shot.toMSecsSinceEpoch();
    CopyOf copy = copyOf(QStringLiteral("A001"));
    FileVerifyResult kept(QStringLiteral("DCIM/100MSDCF/A.JPG"), QStringLiteral("s"), QStringLiteral("s"),
                          QStringLiteral("m"), QStringLiteral("m"), true, true);
    kept.sourceSize = 100;
    kept.sourceModifiedAt = shot;
    // One result is kept, for A.JPG. Setting totalFiles above or equal to that count is what
    // distinguishes the two halves of this test.
    copy.report.fileResults = {kept};
    const std::optional<CardMarker> marker = CardMarker::parse(copy.marker);
    const CardCopyProofs::ScannedMediaFolder folder{
        QUuid::createUuid(), QStringLiteral("DCIM/100MSDCF"),
        {{"A.JPG", 101, ms}, {"B.JPG", 100, ms}}};  // A changed since the copy; B beyond the kept results
    const QStringList both{QStringLiteral("DCIM/100MSDCF/A.JPG"), QStringLiteral("DCIM/100MSDCF/B.JPG")};

    // 2500 files verified against 1 result kept means the record is incomplete, so a missing path
    // may still have been checked.
    copy.report.totalFiles = 2500;  // the copy verified more than it kept
    const CardCopyProof beyond = CardCopyProofs::prove(QStringLiteral("A001"), {folder}, marker, {copy.report});
    EXPECT_EQ(beyond.unprovenFiles, both);
    EXPECT_EQ(beyond.recordGap, CopyRecordGap::predatesCheck);
    // A.JPG is unproven too, but the record does hold a result for it: 100 bytes then, 101 now. It
    // counts as changed, so only B.JPG is unrecorded.
    EXPECT_EQ(beyond.unrecordedFiles, QStringList{QStringLiteral("DCIM/100MSDCF/B.JPG")});
    EXPECT_FALSE(beyond.safeToClean());

    // Now the count equals the number of kept results, so the record is whole and a path missing
    // from it really was not in the copy. The gap disappears while both files stay unproven.
    copy.report.totalFiles = 1;  // every result kept: B was never copied
    const CardCopyProof whole = CardCopyProofs::prove(QStringLiteral("A001"), {folder}, marker, {copy.report});
    EXPECT_EQ(whole.unprovenFiles, both);
    EXPECT_EQ(whole.recordGap, CopyRecordGap::none);
    EXPECT_TRUE(whole.unrecordedFiles.isEmpty());
}

TEST(CleanupVerification, MarkerIsReadFromTheCardButNeverThroughALink) {
    FixtureCard card;
    // A card without a marker file gives an empty optional.
    EXPECT_FALSE(CardMarker::readFromCard(card.root()));
    card.file("elsewhere.txt");
    {
        // The inner scope closes the file, so its content is written out before anything reads it.
        QFile real(card.root() + QStringLiteral("/elsewhere.txt"));
        ASSERT_TRUE(real.open(QIODevice::WriteOnly));
        real.write(copyOf(QStringLiteral("EOS")).marker);
    }
    // The link leads to a complete, valid marker, so an empty result can only come from refusing
    // the link and not from bad content.
    card.link(CardMarker::fileName().toUtf8(), card.root() + QStringLiteral("/elsewhere.txt"));
    EXPECT_FALSE(CardMarker::readFromCard(card.root()));
    // Removes the link and not its target. Were it left in place, opening the same name for
    // writing below would follow it and write into elsewhere.txt, and the marker would still be a
    // link.
    QFile::remove(card.root() + QLatin1Char('/') + CardMarker::fileName());
    {
        QFile marker(card.root() + QLatin1Char('/') + CardMarker::fileName());
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.write(copyOf(QStringLiteral("EOS")).marker);
    }
    const std::optional<CardMarker> read = CardMarker::readFromCard(card.root());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->card(), QStringLiteral("EOS"));
    EXPECT_TRUE(read->passed());
    // This is the marker's own time, 10:00:02, not the 10:00:00 stored in the report.
    EXPECT_EQ(read->copiedAt(), QDateTime(QDate(2026, 3, 1), QTime(10, 0, 2), Qt::UTC));
}

}  // namespace
