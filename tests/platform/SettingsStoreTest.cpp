/*
 * Drives SettingsStore against real files in a temporary folder. Where persistence is the point, a
 * second store is opened on the same path, so the check sees what reached the disk and not the
 * first store's memory. Other cases plant a broken, oversized, linked or unwritable settings file
 * before the store is built, since the store judges the file as it opens it. SetAsideNotices is
 * shared by the whole process, so the case that counts notices empties it before the store is
 * built and takes the result afterwards.
 */
#include "platform/SettingsStore.h"

#include "platform/SetAsideNotices.h"
#include "support/RefusedFolder.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    // The config folder does not exist at first. Tests that plant a file there create it
    // themselves; the others rely on the store to make it on the first write.
    QString path() const { return m_dir.filePath(QStringLiteral("config/settings.json")); }
    QTemporaryDir m_dir;
};

TEST_F(SettingsStoreTest, TypedValuesSurviveAReload) {
    {
        SettingsStore store(path());
        store.setBool(QStringLiteral("flag"), false);
        store.setInt(QStringLiteral("count"), 0);
        // This is 2^53 + 1. A double would round it to 9007199254740992, so the exact comparison
        // after the reload fails if the number ever passes through one.
        store.setInt(QStringLiteral("big"), 9007199254740993LL);  // above 2^53
        store.setDouble(QStringLiteral("ratio"), 0.25);
        store.setString(QStringLiteral("name"), QStringLiteral("卡 A"));
        // The explicit length is needed because the data begins with a NUL, where a plain C string
        // would end. The 0xff byte is not valid UTF-8, so the bytes cannot survive as ordinary
        // text.
        store.setData(QStringLiteral("blob"), QByteArray("\x00\x01\xff", 3));
        // A null QString compares equal to an empty one, so the reload proves that the second
        // element is still there, not that it is still null.
        store.setStringList(QStringLiteral("list"), {QStringLiteral("a"), QString()});
        EXPECT_TRUE(store.lastWriteSucceeded());
    }
    SettingsStore reloaded(path());
    // Comparing optionals tells a stored false or 0 apart from a key that was lost, which would
    // give nullopt.
    EXPECT_EQ(reloaded.optionalBool(QStringLiteral("flag")), std::optional<bool>(false));
    EXPECT_EQ(reloaded.optionalInt(QStringLiteral("count")), std::optional<qint64>(0));
    EXPECT_EQ(reloaded.intValue(QStringLiteral("big")), 9007199254740993LL);
    EXPECT_DOUBLE_EQ(reloaded.doubleValue(QStringLiteral("ratio")), 0.25);
    EXPECT_EQ(reloaded.stringValue(QStringLiteral("name")), QStringLiteral("卡 A"));
    EXPECT_EQ(reloaded.dataValue(QStringLiteral("blob")), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(reloaded.stringListValue(QStringLiteral("list")), (QStringList{QStringLiteral("a"), QString()}));
}

TEST_F(SettingsStoreTest, UnsetIsDistinctFromZeroAndDefaultsAreNeverWritten) {
    SettingsStore store(path());
    store.registerDefaults({{QStringLiteral("withDefault"), 4}});
    EXPECT_FALSE(store.contains(QStringLiteral("missing")));
    EXPECT_EQ(store.optionalInt(QStringLiteral("missing")), std::nullopt);
    // With neither a stored value nor a registered default, the caller's fallback of 7 is
    // returned.
    EXPECT_EQ(store.intValue(QStringLiteral("missing"), 7), 7);
    EXPECT_EQ(store.intValue(QStringLiteral("withDefault")), 4);
    EXPECT_FALSE(store.contains(QStringLiteral("withDefault")));

    // A stored 0 must hide the default of 4, and removing it must bring the 4 back.
    store.setInt(QStringLiteral("withDefault"), 0);
    EXPECT_EQ(store.optionalInt(QStringLiteral("withDefault")), std::optional<qint64>(0));
    store.remove(QStringLiteral("withDefault"));
    EXPECT_EQ(store.intValue(QStringLiteral("withDefault")), 4);

    // No defaults are registered on this second store, so a value found here could only have come
    // from the file.
    SettingsStore reloaded(path());
    EXPECT_FALSE(reloaded.hasValue(QStringLiteral("withDefault")));
}

TEST_F(SettingsStoreTest, MalformedFileIsKeptAsideAndNeverOverwritten) {
    QDir().mkpath(QFileInfo(path()).absolutePath());
    const QByteArray garbage("{\"values\": {\"broken\": ");
    // Three ways to be malformed: JSON cut off midway, valid JSON whose root is an array, and an
    // object whose "values" is a number.
    for (const QByteArray& content : {garbage, QByteArray("[1,2,3]"), QByteArray("{\"values\": 3}")}) {
        QFile::remove(path());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        SettingsStore store(path());
        EXPECT_TRUE(store.storedKeys().isEmpty());
        const QString aside = store.quarantinedFilePath();
        ASSERT_FALSE(aside.isEmpty());
        QFile kept(aside);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), content);

        // Once the bad file has been moved away, its path is free for a normal save, which a
        // separate store must be able to read.
        store.setBool(QStringLiteral("fresh"), true);
        EXPECT_TRUE(SettingsStore(path()).boolValue(QStringLiteral("fresh")));
        QFile::remove(aside);
    }
}

// ASSERT_TRUE needs a void function and returns only from this helper, so after a failed open the
// calling test is marked failed but runs on.
void writeBytes(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// A file that cannot be opened reads as empty, the same as an empty file.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Settings that cannot be saved: the store goes on in memory and tells the
// window once why. Tests may run as root, who writes through permission
// bits, so the folder refuses by what stands there or by a mark or mount
// root cannot pass (skipped where neither can be made).
TEST_F(SettingsStoreTest, SettingsThatCannotBeSavedAreNamedOnceWithWhy) {
    const QByteArray garbage("{\"values\": {\"broken\": ");
    const QByteArray sound("{\"format\": 1, \"values\": {\"completionSound\": {\"type\": \"bool\", \"value\": true}}}");
    // Without content no settings file is planted. Without a refusal kind, a plain file takes the
    // folder's place. The reason is the errno whose text the notice must carry.
    const struct Case {
        const char* what;
        const char* folder;
        std::optional<QByteArray> content;  // the settings file there, if any
        std::optional<RefusedFolder::Kind> refused;
        int reason;
    } cases[] = {
        {"a file in place of the folder", "file", std::nullopt, std::nullopt, ENOTDIR},
        {"garbage in a folder marked immutable", "immutable", garbage, RefusedFolder::Kind::immutable, EPERM},
        {"a readable file on a read-only mount", "mounted", sound, RefusedFolder::Kind::readOnlyMount, EROFS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = m_dir.filePath(QString::fromLatin1(c.folder));
        const QString settings = folder + QStringLiteral("/settings.json");
        // The content has to be written before the refusal is set up, because afterwards the
        // folder takes no files.
        if (c.content) writeBytes(settings, *c.content);
        if (!c.refused) writeBytes(folder, "a file where the folder goes");
        // Declared before the store, so it is destroyed after it and the refusal lasts for the
        // store's whole life.
        std::optional<RefusedFolder> refused;
        if (c.refused) {
            refused.emplace(folder, *c.refused);
            // Only this case is skipped; the loop goes on to the others.
            if (!refused->refuses()) {
                std::cout << "[ SKIPPED  ] " << c.what << ": the folder cannot be made to refuse files here\n";
                continue;
            }
        }
        (void)SetAsideNotices::instance().takePending();
        SettingsStore store(settings);
        store.setBool(QStringLiteral("fresh"), true);
        // A second change that also fails to save. With two failures and one notice expected
        // below, this line is what tests "once".
        store.setInt(QStringLiteral("copyParallelism"), 4);
        EXPECT_FALSE(store.lastWriteSucceeded());
        EXPECT_TRUE(store.boolValue(QStringLiteral("fresh")));  // kept for the session
        const QList<SetAsideNotices::Entry> notes = SetAsideNotices::instance().takePending();
        // Garbage that cannot be moved aside must not add a setAside notice of its own. The
        // assertion also stops the test before first() is called on an empty list.
        ASSERT_EQ(notes.size(), 1);
        EXPECT_EQ(notes.first().kind, SetAsideNotices::Kind::cannotSave);
        EXPECT_EQ(notes.first().path, settings);
        // strerror gives text in the local 8-bit encoding, so it is decoded that way before the
        // comparison.
        EXPECT_EQ(notes.first().reason, QString::fromLocal8Bit(std::strerror(c.reason)));
        // What stood there stays as it was.
        if (c.content) {
            EXPECT_EQ(readBytes(settings), *c.content);
        }
    }
}

// A settings file kept as a link (with the user's other dotfiles) is written
// where the link leads, and the link stays.
TEST_F(SettingsStoreTest, ALinkedSettingsFileIsWrittenThroughToItsTarget) {
    const QString target = m_dir.filePath(QStringLiteral("dotfiles/redoroz.json"));
    writeBytes(target, "{\"format\": 1, \"values\": {}}");
    QDir().mkpath(QFileInfo(path()).absolutePath());
    // A relative link is resolved from the folder that holds it, here config, so it leads up and
    // across to dotfiles.
    ASSERT_TRUE(QFile::link(QStringLiteral("../dotfiles/redoroz.json"), path()));
    {
        SettingsStore store(path());
        store.setString(QStringLiteral("name"), QStringLiteral("卡 A"));
        EXPECT_TRUE(store.lastWriteSucceeded());
    }
    // Saving by renaming a new file over the path would replace the link with a regular file and
    // leave the target stale. This check and the next catch each half of that.
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_TRUE(readBytes(target).contains("卡 A"));
    EXPECT_EQ(SettingsStore(path()).stringValue(QStringLiteral("name")), QStringLiteral("卡 A"));
}

// A file far larger than any settings (300 MB would hold the window seconds
// at each change) is set aside, untouched, and the store starts afresh.
TEST_F(SettingsStoreTest, ASettingsFileLargerThanAnyRealOneIsSetAside) {
    QByteArray huge("{\"format\": 1, \"values\": {\"x\": {\"type\": \"string\", \"value\": \"");
    // The JSON is well formed, with a value of 17 MiB, so only its size can be the reason for
    // setting it aside.
    huge.append(QByteArray(17 * 1024 * 1024, 'a')).append("\"}}}");
    writeBytes(path(), huge);
    SettingsStore store(path());
    EXPECT_TRUE(store.storedKeys().isEmpty());
    ASSERT_FALSE(store.quarantinedFilePath().isEmpty());
    EXPECT_EQ(QFileInfo(store.quarantinedFilePath()).size(), huge.size());
    store.setBool(QStringLiteral("fresh"), true);
    // The new file holds just the one fresh value, with nothing carried over from the huge one.
    EXPECT_LT(QFileInfo(path()).size(), 4096);
    (void)SetAsideNotices::instance().takePending();
}

TEST_F(SettingsStoreTest, AnnouncesEachChange) {
    SettingsStore store(path());
    QSignalSpy spy(&store, &SettingsStore::changed);
    store.setString(QStringLiteral("a"), QStringLiteral("x"));
    store.remove(QStringLiteral("a"));
    store.remove(QStringLiteral("a"));  // nothing to remove: no notice
    // One set and one effective remove make two signals. Stopping here on a wrong count keeps
    // at(0) from running on an empty spy.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("a"));
}

TEST_F(SettingsStoreTest, WorkersReadAndWriteWithoutLosingValues) {
    SettingsStore store(path());
    QList<int> keys;
    for (int i = 0; i < 32; ++i) keys << i;
    // blockingMap returns only when every call has finished, so capturing the store by reference
    // is valid. Each key belongs to one worker, so reading it straight back must give i whatever
    // the others write meanwhile.
    QtConcurrent::blockingMap(keys, [&store](int i) {
        const QString key = QStringLiteral("k%1").arg(i);
        store.setInt(key, i);
        EXPECT_EQ(store.intValue(key), i);
    });
    SettingsStore reloaded(path());
    // The fallback of -1 is outside 0 to 31, so a lost key cannot pass, not even k0, whose stored
    // value is 0.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(reloaded.intValue(QStringLiteral("k%1").arg(i), -1), i);
}

// A worker that asked for the application's store (every text formatted off
// the GUI thread reads the language from it) may still be reading it when the
// store is replaced, as each test's fresh home replaces it: the store it was
// handed stays whole.
TEST_F(SettingsStoreTest, AStoreHandedOutStaysWholeAfterTheApplicationsStoreIsReplaced) {
    // in_place builds the first home at once. The optional lets the test end it and start another
    // within one scope.
    std::optional<TempHome> home(std::in_place);
    // Held by reference, not copied, so the reads after the replacement go to the original object.
    SettingsStore& held = SettingsStore::standard();
    held.setString(QStringLiteral("appLanguage"), QStringLiteral("en"));
    home.reset();
    home.emplace();
    SettingsStore& fresh = SettingsStore::standard();
    fresh.setString(QStringLiteral("other"), QStringLiteral("x"));
    EXPECT_NE(&fresh, &held);
    // The old store must still answer from its own values, and neither store may see a key written
    // to the other.
    EXPECT_EQ(held.stringValue(QStringLiteral("appLanguage")), QStringLiteral("en"));
    EXPECT_FALSE(held.contains(QStringLiteral("other")));
    EXPECT_FALSE(fresh.contains(QStringLiteral("appLanguage")));
}

TEST_F(SettingsStoreTest, ReadsLooseTypesAsCallersAsk) {
    SettingsStore store(path());
    store.setString(QStringLiteral("s"), QStringLiteral("12"));
    store.setInt(QStringLiteral("i"), 3);
    // Conversions on reading: the text "12" gives 12, a nonzero 3 gives true, and 3 as text gives
    // "3".
    EXPECT_EQ(store.intValue(QStringLiteral("s")), 12);
    EXPECT_TRUE(store.boolValue(QStringLiteral("i")));
    EXPECT_EQ(store.stringValue(QStringLiteral("i")), QStringLiteral("3"));
    store.setString(QStringLiteral("word"), QStringLiteral("maybe"));
    // A word that is neither true nor false counts as no value, so it is not mistaken for a stored
    // false.
    EXPECT_EQ(store.optionalBool(QStringLiteral("word")), std::nullopt);
}

}  // namespace
