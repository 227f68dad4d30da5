/*
 * Tests the small helpers the rest of the program leans on: number and size formatting, path and
 * text handling, dates in JSON, whole-file writes and the application's folders. The text and
 * number helpers are checked against tables of inputs and results. The file tests work in
 * temporary folders and repeat their steps on FUSE drives where these can be mounted, printing a
 * note where they cannot. One of them also sets a hook in AtomicFile, which has to be cleared
 * again before the locals it refers to go.
 */
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/ByteFormatter.h"
#include "platform/Int64Range.h"
#include "platform/JsonDates.h"
#include "platform/PathSafety.h"
#include "platform/PathText.h"
#include "platform/TextUtil.h"

#include "support/FuseExfatDrive.h"
#include "support/FuseFatDrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <cerrno>
#include <iostream>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(ByteFormatter, FileStyleDecimalUnits) {
    // Units step by 1000, and the value is rounded before the unit is settled: 999499 gives 999
    // KB, but 999500 would round to 1000 KB and so becomes 1 MB. KB shows no decimals, so 1500
    // reads 2 KB, while MB keeps one and GB two, with trailing zeros dropped. The space is a
    // no-break one, which keeps number and unit on one line.
    const struct { qint64 bytes; const char* text; } cases[] = {
        {0, "Zero\u00A0KB"},          {1, "1\u00A0byte"},           {999, "999\u00A0bytes"},
        {1000, "1\u00A0KB"},          {1500, "2\u00A0KB"},          {999499, "999\u00A0KB"},
        {999500, "1\u00A0MB"},        {1500000, "1.5\u00A0MB"},     {1000000, "1\u00A0MB"},
        {2460000000, "2.46\u00A0GB"}, {1000000000000, "1\u00A0TB"}, {-1500000, "-1.5\u00A0MB"},
    };
    for (const auto& c : cases) EXPECT_EQ(ByteFormatter::format(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}

TEST(Int64Range, DoublesAndSumsStayInsideTheRange) {
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A double holds 2^63 exactly but not the largest qint64, 2^63 - 1, which rounds up to it. A
    // range check against max converted to double would let 2^63 through, and converting that to
    // qint64 is undefined. The lower end, -2^63, is exact and valid.
    const double twoTo63 = 9223372036854775808.0;
    // An empty second column means there is no such integer. Finite values out of range clamp to
    // the nearer end, but infinities and NaN clamp to 0, so 1e300 and infinity differ.
    const struct { double value; std::optional<qint64> truncated; qint64 clamped; } cases[] = {
        {2.9, 2, 2},        {-2.9, -2, -2},         {-twoTo63, min, min},
        {twoTo63, {}, max}, {-twoTo63 * 2, {}, min}, {1e300, {}, max},
        {inf, {}, 0},       {-inf, {}, 0},          {nan, {}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Int64Range::truncated(c.value), c.truncated) << c.value;
        EXPECT_EQ(Int64Range::clamped(c.value), c.clamped) << c.value;
    }
    // The true sum would be max + 4. Signed overflow is undefined in C++, so the limit has to be
    // tested before the addition and not read off its result.
    EXPECT_EQ(Int64Range::saturatingAdd(max - 1, 5), max);
    EXPECT_EQ(Int64Range::saturatingAdd(min + 1, -5), min);
    EXPECT_EQ(Int64Range::saturatingAdd(40, -2), 38);
    // Subtracting -1 adds 1, so this passes the upper end although it is a subtraction; the next
    // line passes the lower end.
    EXPECT_EQ(Int64Range::checkedSubtract(max, -1), std::nullopt);
    EXPECT_EQ(Int64Range::checkedSubtract(min, 1), std::nullopt);
    EXPECT_EQ(Int64Range::checkedSubtract(10, 25), -15);
    // The low 32 bits of 2^40 are all zero, so a plain narrowing cast would typically give 0
    // instead of the largest int.
    EXPECT_EQ(Int64Range::clampedToInt(qint64(1) << 40), std::numeric_limits<int>::max());
    EXPECT_EQ(Int64Range::clampedToInt(-(qint64(1) << 40)), std::numeric_limits<int>::min());
    EXPECT_EQ(Int64Range::clampedToInt(-12), -12);
}

TEST(PathText, TrailingSlashesAndTheLastComponent) {
    EXPECT_EQ(PathText::lastPathComponent(QStringLiteral("/media/me/Footage Day 1")), QStringLiteral("Footage Day 1"));
    // The part after the last slash is empty here, so trailing slashes have to go before the name
    // is taken.
    EXPECT_EQ(PathText::lastPathComponent(QStringLiteral("/srv/x/")), QStringLiteral("x"));
    EXPECT_EQ(PathText::lastPathComponent(QStringLiteral("/")), QStringLiteral("/"));
    // Stripping every slash would leave nothing; the root keeps one and serves as its own name.
    EXPECT_EQ(PathText::lastPathComponent(QStringLiteral("//")), QStringLiteral("/"));
    EXPECT_EQ(PathText::withoutTrailingSlash(QStringLiteral("/srv/x//")), QStringLiteral("/srv/x"));
    EXPECT_EQ(PathText::withoutTrailingSlash(QStringLiteral("/")), QStringLiteral("/"));
}

TEST(TextUtil, FillsOncePlaceholdersInArgumentsStayLiteral) {
    // The first argument contains {2}. Filling one placeholder after another would replace that
    // too and give "%1 of %1"; a single pass over the pattern leaves inserted text alone.
    EXPECT_EQ(TextUtil::fill(QStringLiteral("{1} of {2}"), {QStringLiteral("{2}"), QStringLiteral("%1")}),
              QStringLiteral("{2} of %1"));
    // Placeholders go by number and not by position, and {3}, which has no argument, stays
    // visible.
    EXPECT_EQ(TextUtil::fill(QStringLiteral("{2}-{1}-{3}"), {QStringLiteral("a"), QStringLiteral("b")}),
              QStringLiteral("b-a-{3}"));
    // Braces without a number, or without an end, are ordinary text.
    EXPECT_EQ(TextUtil::fill(QStringLiteral("{x} {} {1"), {QStringLiteral("a")}), QStringLiteral("{x} {} {1"));
    EXPECT_EQ(TextUtil::fillArgs(QStringLiteral("拷贝 {1} 个"), QString::number(3)), QStringLiteral("拷贝 3 个"));
}

TEST(TextUtil, TrimsSpacesAndTabsButKeepsLineBreaks) {
    EXPECT_EQ(TextUtil::trimSpacesAndTabs(QStringLiteral(" \t A B\t ")), QStringLiteral("A B"));
    // Trimming stops at the first line break from either end: the space after the last break goes,
    // the break itself stays.
    EXPECT_EQ(TextUtil::trimSpacesAndTabs(QStringLiteral("\nA\n ")), QStringLiteral("\nA\n"));
    EXPECT_EQ(TextUtil::trimSpacesAndTabs(QStringLiteral(" \t ")), QString());
}

// Each character either goes from both ends of a name, or stays wherever it
// is: every Unicode space separator and the tab go; line breaks, the
// zero-width space and letters stay.
TEST(TextUtil, TrimsEveryUnicodeSpaceSeparatorAndTheTabOnly) {
    const struct {
        char16_t c;
        bool trimmed;
    } cases[] = {
        {u' ', true},      {u'\t', true},     {u'\u00A0', true}, {u'\u3000', true}, {u'\u2002', true},
        {u'\u2009', true}, {u'\u202F', true}, {u'\u205F', true}, {u'\u1680', true}, {u'\n', false},
        {u'\r', false},    {u'\u2028', false}, {u'\u000B', false}, {u'\u200B', false}, {u'x', false},
    };
    for (const auto& c : cases) {
        const QString ch(QChar(c.c));
        // Most of these characters cannot be seen or told apart in a failure message, so the trace
        // gives the code in hexadecimal.
        SCOPED_TRACE(QString::number(c.c, 16).toStdString());
        EXPECT_EQ(TextUtil::trimSpacesAndTabs(ch + QStringLiteral("Cam A") + ch),
                  c.trimmed ? QStringLiteral("Cam A") : ch + QStringLiteral("Cam A") + ch);
        // A text made only of the character has no name to stop at: trimming from both ends must
        // leave nothing, or leave both characters.
        EXPECT_EQ(TextUtil::trimSpacesAndTabs(ch + ch).isEmpty(), c.trimmed);
    }
    // Inside a name they all stay.
    EXPECT_EQ(TextUtil::trimSpacesAndTabs(QStringLiteral("\u3000A\u00A0B\u3000")), QStringLiteral("A\u00A0B"));
}

TEST(TextUtil, MenuTextDoublesEveryAmpersand) {
    // Qt menus take a single ampersand as the mark of a shortcut letter and show a doubled one as
    // one ampersand.
    EXPECT_EQ(TextUtil::menuText(QStringLiteral("R&D")), QStringLiteral("R&&D"));
    // A pair already in the text is not taken for an escape: three ampersands become six, and the
    // menu shows the three again.
    EXPECT_EQ(TextUtil::menuText(QStringLiteral("&&x&")), QStringLiteral("&&&&x&&"));
    EXPECT_EQ(TextUtil::menuText(QStringLiteral("Plain")), QStringLiteral("Plain"));
}

TEST(PathSafety, SegmentsNeverLeaveTheirFolder) {
    // Only names that are exactly one or two dots, or empty, are replaced whole; three dots are an
    // ordinary name. A slash inside becomes an underscore, so "../x" turns into the single name
    // ".._x".
    const struct { const char* in; const char* out; } cases[] = {
        {"A001", "A001"}, {"NO NAME", "NO NAME"}, {"..", "_"}, {".", "_"}, {"", "_"},
        {"a/b", "a_b"},   {"/", "_"},             {"...", "..."}, {"../x", ".._x"},
    };
    for (const auto& c : cases) EXPECT_EQ(PathSafety::safeSegment(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // A NUL character would end the path early once it is passed to a system call as a C string.
    EXPECT_EQ(PathSafety::safeSegment(QString(QChar(u'\0'))), QStringLiteral("_"));
    EXPECT_EQ(PathSafety::safeSegment(QString(), QStringLiteral("Card")), QStringLiteral("Card"));
    // The fallback goes through the same rules as the name, so a caller cannot bring in ".." that
    // way.
    EXPECT_EQ(PathSafety::safeSegment(QString(), QStringLiteral("..")), QStringLiteral("_"));
    // Empty parts from the leading and the doubled slash vanish, while ".." becomes an underscore
    // and keeps its level.
    EXPECT_EQ(PathSafety::safeRelativePath(QStringLiteral("/a/../b//c")), QStringLiteral("a/_/b/c"));
}

TEST(PathSafety, UnderRootAndRelativePathChecks) {
    EXPECT_TRUE(PathSafety::isUnderRoot(QStringLiteral("/d/root"), QStringLiteral("/d/root/a/b")));
    EXPECT_TRUE(PathSafety::isUnderRoot(QStringLiteral("/d/root/"), QStringLiteral("/d/root")));
    // The sibling root2 shares the text of the root but is another folder; the match has to end at
    // a slash.
    EXPECT_FALSE(PathSafety::isUnderRoot(QStringLiteral("/d/root"), QStringLiteral("/d/root2/a")));
    // The text lies below the root, but the path leads to /d/x.
    EXPECT_FALSE(PathSafety::isUnderRoot(QStringLiteral("/d/root"), QStringLiteral("/d/root/../x")));
    EXPECT_FALSE(PathSafety::isUnderRoot(QString(), QStringLiteral("/x")));
    EXPECT_TRUE(PathSafety::isSafeRelativePath(QStringLiteral("DCIM/100/A.MOV")));
    EXPECT_TRUE(PathSafety::isSafeRelativePath(QStringLiteral("a..b/c")));
    // The last one, "a/..", would only lead back to the root itself, yet it is refused: a ".."
    // part is not accepted even where it stays inside.
    for (const char* bad : {"", "/etc/passwd", "../../x", "a/../../b", "a/.."})
        EXPECT_FALSE(PathSafety::isSafeRelativePath(QString::fromUtf8(bad))) << bad;
}

TEST(JsonDates, SecondsSince2001) {
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_DOUBLE_EQ(JsonDates::toReferenceSeconds(reference), 0.0);
    // 86400500 ms is one day and half a second, so the fraction shows that milliseconds survive
    // the way to seconds and back.
    const QDateTime later = reference.addMSecs(86400500);
    EXPECT_DOUBLE_EQ(JsonDates::toReferenceSeconds(later), 86400.5);
    EXPECT_EQ(JsonDates::fromJson(JsonDates::toJson(later)), later);
    EXPECT_FALSE(JsonDates::fromJson(QJsonValue(QStringLiteral("x"))).isValid());
    // Mend: a count of seconds whose milliseconds pass the 64-bit range was
    // rounded to an arbitrary integer and read as some date.
    EXPECT_FALSE(JsonDates::fromJson(QJsonValue(1e300)).isValid());
    // -1e17 seconds are -1e20 milliseconds, while a qint64 ends near -9.2e18. The answer is an
    // invalid date, as for a value that is not a number.
    EXPECT_FALSE(JsonDates::fromJson(QJsonValue(-1e17)).isValid());
}

TEST(AtomicFile, ReplacesWholeFilesAndNeverWritesThroughALink) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("m.json"));
    ASSERT_TRUE(AtomicFile::write(target, "one").ok);
    ASSERT_TRUE(AtomicFile::write(target, "two").ok);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("two"));
    // Hidden files are counted too, so a temporary left behind by either write would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    const QString victim = dir.filePath(QStringLiteral("victim"));
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(AtomicFile::write(victim, "safe").ok);
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(link).constData()), 0);
    // The name is taken by a link, which counts as taken whatever it points to. Following it would
    // overwrite the file at the other end, which is read back below.
    EXPECT_FALSE(AtomicFile::createExclusive(link, "evil").ok);
    QFile kept(victim);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("safe"));
}

// A file made whole takes a free name and never one that is taken, on a
// disk and on a drive whose rename cannot refuse to replace (exfat-fuse),
// where a name taken after it was seen free must stay as it stands.
TEST(AtomicFile, CreatingWholeNeverReplacesOnADiskOrOnExfatFuse) {
    QTemporaryDir dir;
    const QString drivePoint = dir.filePath(QStringLiteral("drive"));
    // Declared after the temporary folder and so destroyed before it, as the folder holds both the
    // image and the mount point.
    FuseExfatDrive drive(dir.filePath(QStringLiteral("drive.img")), drivePoint, 64 * 1024 * 1024);
    QStringList folders{dir.filePath(QStringLiteral("disk"))};
    // An empty reason means the drive is usable. Without it the test still runs on the disk
    // instead of being skipped as a whole.
    if (drive.skipReason().isEmpty())
        folders << drivePoint;
    else
        std::cout << "exfat-fuse case skipped: " << drive.skipReason().toStdString() << std::endl;
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString free = folder + QStringLiteral("/SHA256_MANIFEST.json");
        const AtomicFile::Result made = AtomicFile::createWhole(free, "whole", 0644, true);
        ASSERT_TRUE(made.ok) << made.error.toStdString();
        QFile written(free);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), QByteArray("whole"));

        const QString taken = folder + QStringLiteral("/MD5_MANIFEST.json");
        {
            // The inner scope closes the file, which writes out its buffered bytes before
            // createWhole() meets the name.
            QFile arrived(taken);
            ASSERT_TRUE(arrived.open(QIODevice::WriteOnly));
            arrived.write("an earlier copy's");
        }
        const AtomicFile::Result refused = AtomicFile::createWhole(taken, "newer", 0644, true);
        EXPECT_FALSE(refused.ok);
        // The code lets a caller tell a name that is taken from a failed write.
        EXPECT_EQ(refused.code, EEXIST);
        QFile standing(taken);
        ASSERT_TRUE(standing.open(QIODevice::ReadOnly));
        EXPECT_EQ(standing.readAll(), QByteArray("an earlier copy's"));
        // Nothing of the attempts is left beside them.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }
}

// Left temporaries go, and only they: a file another program put at one's
// name after it was looked at (another machine on a shared destination)
// stays, on a disk and on the FUSE drives a destination may be.
TEST(AtomicFile, LeftTemporariesGoButAFilePutInTheirPlaceStays) {
    QTemporaryDir dir;
    const QString exfatPoint = dir.filePath(QStringLiteral("exfat"));
    const QString fatPoint = dir.filePath(QStringLiteral("fat"));
    FuseExfatDrive exfat(dir.filePath(QStringLiteral("exfat.img")), exfatPoint, 64 * 1024 * 1024);
    FuseFatDrive fat(dir.filePath(QStringLiteral("fat.img")), fatPoint, 64 * 1024 * 1024);
    QStringList folders{dir.filePath(QStringLiteral("disk"))};
    for (const auto& [point, skipReason] : {std::pair{exfatPoint, exfat.skipReason()}, {fatPoint, fat.skipReason()}}) {
        if (skipReason.isEmpty())
            folders << point;
        else
            std::cout << point.toStdString() << " case skipped: " << skipReason.toStdString() << std::endl;
    }
    auto write = [](const QString& path, const QByteArray& data) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    };
    // The marker keeps a missing file apart from an empty one, which would otherwise both read as
    // no bytes.
    auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    };
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString record = folder + QStringLiteral("/A001.resume.json");
        // A left temporary is named after its record, with a dot in front and .tmp- and a suffix
        // behind, which is how removeLeftTemporaries() can find it from the record's path alone.
        const QString left = folder + QStringLiteral("/.A001.resume.json.tmp-1f");
        const QString swapped = folder + QStringLiteral("/.A001.resume.json.tmp-2e");
        const QString theirs = folder + QStringLiteral("/theirs");
        ASSERT_TRUE(write(record, "record"));
        ASSERT_TRUE(write(left, "left by a write let go of"));
        ASSERT_TRUE(write(swapped, "left as well"));
        ASSERT_TRUE(write(theirs, "another program's"));
        // Between the look and the removal, the other program's file takes
        // the name (by a rename, as a writer puts a file in place).
        AtomicFile::setBeforeRemovingLeftTemporaryForTesting([&](const QString& path) {
            // The hook is given the path about to be removed. Only one of the two temporaries is
            // swapped, so the same call shows a plain removal and a prevented one.
            if (path != swapped) return;
            // QFile::rename does not replace an existing file, so the name has to be freed first.
            QFile::remove(swapped);
            ASSERT_TRUE(QFile::rename(theirs, swapped));
        });
        AtomicFile::removeLeftTemporaries(record);
        // The hook outlives this pass of the loop, while its lambda refers to swapped and theirs,
        // which do not.
        AtomicFile::setBeforeRemovingLeftTemporaryForTesting({});
        EXPECT_FALSE(QFileInfo::exists(left));
        // The name is the same but the file behind it is new, so a removal that went by the name
        // alone would have deleted the other program's data.
        EXPECT_EQ(read(swapped), QByteArray("another program's"));
        EXPECT_EQ(read(record), QByteArray("record"));
    }
}

TEST(AppPaths, FoldersFollowTheXdgVariables) {
    EXPECT_TRUE(AppPaths::configDir().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    EXPECT_TRUE(AppPaths::reportsDir().endsWith(QStringLiteral("VoviZudurOrodod/Reports")));
    EXPECT_TRUE(AppPaths::logsDir().endsWith(QStringLiteral("VoviZudurOrodod/Logs")));
    const QString temp = AppPaths::privateTempDir();
    ASSERT_FALSE(temp.isEmpty());
    struct stat info {};
    // lstat looks at the name itself, so a link to a folder elsewhere would be judged by its own
    // mode and not by its target's.
    ASSERT_EQ(::lstat(QFile::encodeName(temp).constData(), &info), 0);
    // The mask drops the file type bits, and 0700 leaves access to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

}  // namespace
