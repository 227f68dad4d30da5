/*
 * Checks the desktop entry in the source tree and the script that writes one for a local build.
 * Both go through the same small parser, which reports malformed lines as test failures and
 * returns the keys of the main group for comparison. The script tests run the real script under
 * bash with its XDG data folders pointed into a temporary directory, then read back the files it
 * left there. Each fixture starts with empty folders, so state carries over only between runs
 * within one test.
 */
#include "platform/BuildInfo.h"
#include "support/TempHome.h"

#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kSource = QStringLiteral(REDOROZ_SOURCE_DIR);

// A file that cannot be opened reads as empty text, so a missing entry shows up as failed key
// comparisons in the caller.
QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// The keys of the [Desktop Entry] group; a line that is neither a comment, a
// group header nor key=value, or a key given twice, fails the test.
QHash<QString, QString> desktopEntryKeys(const QString& text) {
    QHash<QString, QString> keys;
    QString group;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('['))) {
            EXPECT_TRUE(line.endsWith(QLatin1Char(']'))) << line.toStdString();
            if (group.isEmpty()) {
                EXPECT_EQ(line, "[Desktop Entry]") << "the first group must be the entry itself";
            }
            group = line;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Without an equals sign the index is -1, and with an empty key it is 0; both fail here.
        EXPECT_GT(eq, 0) << "not a key=value line: " << line.toStdString();
        EXPECT_FALSE(group.isEmpty()) << "key before any group: " << line.toStdString();
        // Keys of later groups are skipped, so a Name or Exec repeated there does not count as
        // given twice.
        if (eq <= 0 || group != QLatin1String("[Desktop Entry]")) continue;
        const QString key = line.left(eq).trimmed();
        EXPECT_FALSE(keys.contains(key)) << "key given twice: " << key.toStdString();
        // The split is at the first equals sign, so a value may contain more of them.
        keys.insert(key, line.mid(eq + 1).trimmed());
    }
    return keys;
}

TEST(DesktopEntry, ShippedEntryNamesTheProgramAndItsIcon) {
    const QString name = BuildInfo::desktopEntryName();
    const QHash<QString, QString> keys = desktopEntryKeys(readText(kSource + "/data/" + name + ".desktop"));
    EXPECT_EQ(keys.value("Type"), "Application");
    EXPECT_FALSE(keys.value("Name").isEmpty());
    EXPECT_EQ(keys.value("Exec"), "redoroz");
    EXPECT_EQ(keys.value("Icon"), name);
    EXPECT_EQ(keys.value("Terminal"), "false");
    EXPECT_TRUE(keys.value("Categories").endsWith(QLatin1Char(';')));
    QSvgRenderer icon(kSource + "/data/" + name + ".svg");
    EXPECT_TRUE(icon.isValid());
}

class DesktopEntryScript : public ::testing::Test {
protected:
    // Gives the script's exit code, or -1 when it does not finish within 20 seconds.
    int run(const QString& binary) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", dataHome());
        // Replaces the machine's own data folders, so an icon installed there cannot change the
        // result.
        env.insert("XDG_DATA_DIRS", dir.path() + "/system");
        process.setProcessEnvironment(env);
        process.start(QStringLiteral("/bin/bash"), {kSource + "/scripts/desktop-entry", binary});
        if (!process.waitForFinished(20000)) return -1;
        return process.exitCode();
    }
    QString dataHome() const { return dir.path() + "/data"; }
    QString entryPath() const { return dataHome() + "/applications/redoroz.desktop"; }

    TempHome home;
    QTemporaryDir dir;
};

TEST_F(DesktopEntryScript, WritesAnEntryThatStartsThisBuildWithTheIcon) {
    // Blanks, $, backslash, quote and % all survive the entry's two levels of quoting.
    const QString binary = QStringLiteral("/opt/my build/a$b\\c\"d%e/redoroz");
    ASSERT_EQ(run(binary), 0);
    const QHash<QString, QString> keys = desktopEntryKeys(readText(entryPath()));
    // Inside the quotes $, backslash and quote each gain a backslash, then every backslash is
    // doubled for the string value: $ ends as two backslashes and $, a backslash as four, a quote
    // as two and the quote. The percent sign is doubled because a single one starts a field code.
    EXPECT_EQ(keys.value("Exec"), QStringLiteral("\"/opt/my build/a\\\\$b\\\\\\\\c\\\\\"d%%e/redoroz\""));
    EXPECT_EQ(keys.value("Icon"), "redoroz");
    EXPECT_TRUE(QFileInfo::exists(dataHome() + "/icons/hicolor/scalable/apps/redoroz.svg"));

    // A later build folder replaces the entry the script wrote itself.
    ASSERT_EQ(run(QStringLiteral("/srv/other/redoroz")), 0);
    EXPECT_EQ(desktopEntryKeys(readText(entryPath())).value("Exec"), "\"/srv/other/redoroz\"");
}

TEST_F(DesktopEntryScript, LeavesTheUsersOwnEntryAndInstalledCopiesAlone) {
    QDir().mkpath(dataHome() + "/applications");
    QFile own(entryPath());
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("[Desktop Entry]\nType=Application\nName=Mine\nExec=/usr/bin/true\n");
    // Closing flushes the text to disk before the script, a separate process, looks at it.
    own.close();
    // The icon is installed system-wide: no copy goes into the user's folder.
    QDir().mkpath(dir.path() + "/system/icons/hicolor/scalable/apps");
    QFile installed(dir.path() + "/system/icons/hicolor/scalable/apps/redoroz.svg");
    ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
    // The file stays empty: its presence at this path is what the script has to notice.
    installed.close();

    ASSERT_EQ(run(QStringLiteral("/opt/build/redoroz")), 0);
    EXPECT_TRUE(readText(entryPath()).contains("Name=Mine"));
    EXPECT_FALSE(QFileInfo::exists(dataHome() + "/icons/hicolor/scalable/apps/redoroz.svg"));

    // A path that is not absolute must end in a non-zero exit code.
    EXPECT_NE(run(QStringLiteral("relative/redoroz")), 0);
}

}  // namespace
