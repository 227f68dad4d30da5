/*
 * Lays out small folder pairs on disk, compares them and checks the verdicts, order, counts and
 * wording that come back, then checks the JSON form of a single verdict and the export of a whole
 * report. The comparison tests first write files with an exact size and modification time, because
 * those two decide between match, size and date verdicts, and then run quickDiff on the pair. The
 * export tests build a report by hand and point XDG_RUNTIME_DIR at a folder of their own before
 * the first export. Each fixture object holds its own temporary folder, so no test sees another's
 * files.
 */
#include "extras/DiffComparator.h"

#include "l10n/L10n.h"
#include "platform/JsonDates.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using DiffType = DiffComparator::DiffType;

constexpr qint64 kBaseTime = 1700000000;  // seconds since 1970

// Two trees side by side, with files of chosen sizes and modification times.
class DiffTrees : public ::testing::Test {
protected:
    QString source() const { return m_dir.filePath(QStringLiteral("CARD")); }
    QString dest() const { return m_dir.filePath(QStringLiteral("COPY")); }

    // A failed ASSERT here keeps the test body from running, so the tests can rely on both roots
    // being there.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The descriptions carry byte counts, worded in the language in force.
        L10n::setCurrent(AppLanguage::english);
        QDir().mkpath(source());
        QDir().mkpath(dest());
    }

    // The ASSERT lines leave this helper only; the calling test carries on with the failure
    // recorded. Parent folders are made on demand, so "DCIM/100/A001.MOV" needs no setup first.
    static void write(const QString& root, const QString& relative, qint64 size, double secondsAfterBase = 0) {
        const QString path = root + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(int(size), 'x'));
        // Closing writes out the buffered bytes. It has to come before the time is set, since a
        // later write would move the modification time to now.
        file.close();
        // Rounding down keeps the nanoseconds between 0 and 1e9 for negative offsets too: 2.5
        // becomes 2 s and 500000000 ns, and -0.5 would become -1 s and 500000000 ns.
        const double whole = std::floor(secondsAfterBase);
        timespec times[2];
        times[0].tv_sec = times[1].tv_sec = time_t(kBaseTime + qint64(whole));
        times[0].tv_nsec = times[1].tv_nsec = long((secondsAfterBase - whole) * 1e9);
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }

    // The pointer leads into report.diffs, so it holds only while that report lives and its list
    // is unchanged. A path that is not listed gives nullptr.
    static const DiffComparator::FileDiff* find(const DiffComparator::DiffReport& report, const QString& path) {
        for (const auto& diff : report.diffs)
            if (diff.relativePath == path) return &diff;
        return nullptr;
    }

    QTemporaryDir m_dir;
};

// All cases go into one pair of trees and one comparison, then each is looked up by its path. This
// way the totals at the end can be checked against the same table.
TEST_F(DiffTrees, EachKindOfDifferenceGetsItsVerdict) {
    const struct {
        const char* path;
        qint64 sourceSize;  // -1: not in the source
        double sourceTime;
        qint64 destSize;  // -1: not in the copy
        double destTime;
        DiffType expected;
        const char* idPrefix;
    } cases[] = {
        {"DCIM/100/A001.MOV", 10, 0, 10, 0, DiffType::match, "ok-"},
        {"DCIM/100/A002.MOV", 10, 0, 10, 2.0, DiffType::match, "ok-"},            // the 2.0 s edge is still equal
        {"DCIM/100/A003.MOV", 10, 2.5, 10, 0, DiffType::dateMismatch, "date-"},   // whichever side is newer
        {"DCIM/100/A004.MOV", 10, 0, 10, 10, DiffType::dateMismatch, "date-"},    // a newer copy is no match either
        {"DCIM/100/A005.MOV", 10, 0, 11, 50, DiffType::sizeMismatch, "size-"},    // size wins over time
        {"DCIM/100/A006.MOV", 10, 0, -1, 0, DiffType::missingInDest, "miss-"},
        {"DCIM/100/A007.MOV", -1, 0, 10, 0, DiffType::missingInSource, "extra-"},
    };
    for (const auto& c : cases) {
        // A size of -1 skips the write, which is how a file comes to exist on one side only.
        if (c.sourceSize >= 0) write(source(), QLatin1String(c.path), c.sourceSize, c.sourceTime);
        if (c.destSize >= 0) write(dest(), QLatin1String(c.path), c.destSize, c.destTime);
    }
    const auto report = DiffComparator::quickDiff(source(), dest());
    // Together with the lookups below, the equal count shows that no path was added or listed
    // twice.
    ASSERT_EQ(report.diffs.size(), qsizetype(std::size(cases)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto* diff = find(report, QLatin1String(c.path));
        ASSERT_NE(diff, nullptr);
        EXPECT_EQ(diff->diffType, c.expected);
        // The id is the verdict's prefix joined to the relative path, such as
        // "size-DCIM/100/A005.MOV".
        EXPECT_EQ(diff->id, QLatin1String(c.idPrefix) + QLatin1String(c.path));
        // A size is present exactly on the side where the file exists: A006 has a source size and
        // no copy size, A007 the reverse.
        EXPECT_EQ(diff->sourceSize.has_value(), c.sourceSize >= 0);
        EXPECT_EQ(diff->destSize.has_value(), c.destSize >= 0);
        EXPECT_EQ(diff->sourceDate.has_value(), c.sourceSize >= 0);
        // quickDiff fills in no hash on either side, not even for a match.
        EXPECT_FALSE(diff->sourceHash || diff->destHash);
    }
    EXPECT_EQ(report.totalFiles, 7);
    EXPECT_EQ(report.matchedFiles, 2);
    EXPECT_EQ(report.missingCount(), 1);
    EXPECT_EQ(report.extraCount(), 1);
    EXPECT_EQ(report.mismatchCount(), 1);  // date verdicts fall under no count
    // A001 and A002 match, out of seven paths counted over both trees together.
    EXPECT_DOUBLE_EQ(report.matchRate(), 2.0 / 7.0);

    const auto* size = find(report, QStringLiteral("DCIM/100/A005.MOV"));
    // The space between number and unit is a no-break space, so an ordinary one in the expected
    // text would fail.
    EXPECT_EQ(size->description(), QStringLiteral("Size mismatch: src 10\u00A0bytes → dst 11\u00A0bytes"));
    const auto* extra = find(report, QStringLiteral("DCIM/100/A007.MOV"));
    EXPECT_EQ(extra->description(), QStringLiteral("Extra in dest"));
    EXPECT_EQ(extra->icon(), QStringLiteral("plus.circle.fill"));
    EXPECT_EQ(extra->color(), QStringLiteral("blue"));
}

TEST_F(DiffTrees, HiddenAndPartFilesAreLeftOutAndNamesMeetUnderOneSpelling) {
    // These exist on the card only, so one that slipped through would be reported as missing in
    // the copy. The hidden folder takes its visible file with it. The suffix counts in its exact
    // case: "clip.MOV.Dazovoda" is dropped, "CLIP.DAZOVODA" stays.
    for (const char* name : {".hidden", "clip.MOV.Dazovoda", ".DS_Store", ".cache/inside.MOV", "CLIP.DAZOVODA"})
        write(source(), QLatin1String(name), 3);
    // "é" composed on the card and decomposed in the copy is one file.
    write(source(), QStringLiteral("Caf\u00e9.MOV"), 4);
    // The same size and the same default time as its partner, so once the two spellings are paired
    // the verdict can only be a match.
    write(dest(), QStringLiteral("Cafe\u0301.MOV"), 4);
    // A linked folder is not walked into, so its files are not counted twice.
    QDir().mkpath(m_dir.filePath(QStringLiteral("elsewhere")));
    // This lies outside both trees and could enter the report only through the link, as
    // "linked/far.MOV".
    write(m_dir.filePath(QStringLiteral("elsewhere")), QStringLiteral("far.MOV"), 1);
    ASSERT_EQ(::symlink(QFile::encodeName(m_dir.filePath(QStringLiteral("elsewhere"))).constData(),
                        QFile::encodeName(source() + QStringLiteral("/linked")).constData()),
              0);

    const auto report = DiffComparator::quickDiff(source(), dest());
    QStringList paths;
    for (const auto& diff : report.diffs) paths.append(diff.relativePath);
    // The pair is reported once, under the composed spelling. "CLIP" comes first because L (0x4C)
    // sorts before a (0x61), which is why last() below is the accented file.
    EXPECT_EQ(paths, (QStringList{QStringLiteral("CLIP.DAZOVODA"), QStringLiteral("Caf\u00e9.MOV")}));
    EXPECT_EQ(report.diffs.last().diffType, DiffType::match);
}

TEST_F(DiffTrees, PathsSortByCodePointAndAMissingRootIsAnEmptyTree) {
    // The last two names are UTF-8 bytes for U+1F3AC and U+FF41. In UTF-16 the first starts with
    // the unit 0xD83C, below 0xFF41, so a plain QString sort would swap them. "A.jpg" precedes
    // "A/b.jpg" since '.' is 0x2E and '/' is 0x2F.
    for (const char* name : {"a.mov", "B.MOV", "A/b.jpg", "A.jpg", "\xF0\x9F\x8E\xAC.mov", "\xEF\xBD\x81.mov"})
        write(source(), QString::fromUtf8(name), 1);
    const auto report = DiffComparator::quickDiff(source(), m_dir.filePath(QStringLiteral("no-such-folder")));
    QStringList paths;
    for (const auto& diff : report.diffs) {
        paths.append(diff.relativePath);
        EXPECT_EQ(diff.diffType, DiffType::missingInDest);
    }
    // U+FF41 sorts before U+1F3AC by code point, although UTF-16 units say otherwise.
    EXPECT_EQ(paths, (QStringList{QStringLiteral("A.jpg"), QStringLiteral("A/b.jpg"), QStringLiteral("B.MOV"),
                                  QStringLiteral("a.mov"), QString::fromUtf8("\xEF\xBD\x81.mov"),
                                  QString::fromUtf8("\xF0\x9F\x8E\xAC.mov")}));

    const auto empty = DiffComparator::quickDiff(m_dir.filePath(QStringLiteral("x")), m_dir.filePath(QStringLiteral("y")));
    EXPECT_EQ(empty.totalFiles, 0);
    // With no files at all the rate is a plain 0.0 and not the result of 0 divided by 0.
    EXPECT_EQ(empty.matchRate(), 0.0);
}

TEST(DiffJson, VerdictsRoundTripAndBadOnesAreRefused) {
    DiffComparator::FileDiff diff;
    diff.id = QStringLiteral("extra-DCIM/A.MOV");
    diff.relativePath = QStringLiteral("DCIM/A.MOV");
    diff.diffType = DiffType::missingInSource;
    // Too large for 32 bits, so a size squeezed through an int would not survive the round trip.
    diff.destSize = 5000000000LL;
    // A quarter second is exact in binary, which lets the check below compare without a tolerance.
    diff.destDate = JsonDates::fromReferenceSeconds(700000000.25);
    const QJsonObject object = diff.toJson();
    // QJsonObject returns its keys sorted. The unset source fields and hashes leave no key behind,
    // not even a null one.
    EXPECT_EQ(object.keys(), (QStringList{QStringLiteral("destDate"), QStringLiteral("destSize"), QStringLiteral("diffType"),
                                          QStringLiteral("id"), QStringLiteral("relativePath")}));
    EXPECT_EQ(object.value(QStringLiteral("destDate")).toDouble(), 700000000.25);
    EXPECT_EQ(DiffComparator::FileDiff::fromJson(object), diff);

    // A null counts as an absent value and an unknown key is ignored, so the result still equals
    // the original.
    QJsonObject withNull = object;
    withNull.insert(QStringLiteral("sourceSize"), QJsonValue::Null);
    withNull.insert(QStringLiteral("unknown"), 1);
    EXPECT_EQ(DiffComparator::FileDiff::fromJson(withNull), diff);

    // Spoils one key of an otherwise good object, so a refusal can only be due to that key. An
    // undefined value means the key is taken out.
    const auto broken = [&](const char* key, const QJsonValue& value) {
        QJsonObject bad = object;
        if (value.isUndefined())
            bad.remove(QLatin1String(key));
        else
            bad.insert(QLatin1String(key), value);
        return DiffComparator::FileDiff::fromJson(bad).has_value();
    };
    EXPECT_FALSE(broken("diffType", QStringLiteral("Match")));
    EXPECT_FALSE(broken("id", QJsonValue::Undefined));
    EXPECT_FALSE(broken("destSize", QStringLiteral("5")));
    EXPECT_FALSE(broken("destDate", QStringLiteral("yesterday")));

    DiffComparator::FileDiff readBack = *DiffComparator::FileDiff::fromJson(object);
    readBack.diffType = DiffType::sizeMismatch;
    // The source size was never set and the copy's is now gone, so both sides print as "?".
    readBack.destSize.reset();
    EXPECT_EQ(readBack.description(), QStringLiteral("Size mismatch: src ? → dst ?"));
}

// Points the private temporary folder at a folder of the test's own.
class DiffExport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_runtime.isValid());
        // The environment belongs to the whole process, so the old value is kept for TearDown to
        // put back.
        m_saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_saved); }

    static DiffComparator::DiffReport sample() {
        DiffComparator::DiffReport report;
        // A fixed moment, because the export takes its file name from it.
        report.comparedAt = QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9));
        DiffComparator::FileDiff diff;
        diff.id = QStringLiteral("miss-A.MOV");
        diff.relativePath = QStringLiteral("A.MOV");
        diff.diffType = DiffType::missingInDest;
        diff.sourceSize = 12;
        report.diffs = {diff};
        report.totalFiles = 1;
        return report;
    }

    QTemporaryDir m_runtime;
    QByteArray m_saved;
};

TEST_F(DiffExport, WritesAPrivateFileAndReplacesItOnASecondExport) {
    const auto report = sample();
    const auto first = DiffComparator::exportJSON(report);
    ASSERT_TRUE(first.has_value());
    // Built from comparedAt with zero padding: 5 March 2025, 14:07:09 becomes 20250305_140709.
    EXPECT_EQ(QFileInfo(*first).fileName(), QStringLiteral("diff_20250305_140709.json"));
    EXPECT_TRUE(first->startsWith(m_runtime.path()));
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(*first).path()).constData(), &folder), 0);
    // The mask drops the file type bits; what remains must be access for the owner alone.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    QFile file(*first);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray array = QJsonDocument::fromJson(file.readAll()).array();
    file.close();
    ASSERT_EQ(array.size(), 1);
    EXPECT_EQ(DiffComparator::FileDiff::fromJson(array.first().toObject()), report.diffs.first());

    // The copy keeps comparedAt and so gets the same file name. An empty array afterwards proves
    // that the old content was replaced.
    auto empty = report;
    empty.diffs.clear();
    const auto second = DiffComparator::exportJSON(empty);
    ASSERT_EQ(second, first);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QJsonDocument::fromJson(file.readAll()).array().isEmpty());
}

TEST_F(DiffExport, GivesNoFileWhenTheFolderCannotBeItsOwn) {
    // Asking for the folder's name must not create it, or the file below could not be opened under
    // that name.
    const QString folder = DiffComparator::exportFolder();
    ASSERT_FALSE(folder.isEmpty());
    // A file planted under the folder's name, then a link to somebody else's folder.
    {
        QFile planted(folder);
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(DiffComparator::exportJSON(sample()).has_value());
    // Frees the name, since symlink fails when something already stands there.
    QFile::remove(folder);
    QTemporaryDir elsewhere;
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere.path()).constData(), QFile::encodeName(folder).constData()), 0);
    EXPECT_FALSE(DiffComparator::exportJSON(sample()).has_value());
    // The refusal has to come before anything is written through the link.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

}  // namespace
