#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <gtest/gtest.h>

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("config/settings.json")); }
    QTemporaryDir m_dir;
};

TEST_F(SettingsStoreTest, TypedValuesSurviveAReload) {
    {
        SettingsStore store(path());
        store.setBool(QStringLiteral("flag"), false);
        store.setInt(QStringLiteral("count"), 0);
        store.setInt(QStringLiteral("big"), 9007199254740993LL);  // above 2^53
        store.setDouble(QStringLiteral("ratio"), 0.25);
        store.setString(QStringLiteral("name"), QStringLiteral("卡 A"));
        store.setData(QStringLiteral("blob"), QByteArray("\x00\x01\xff", 3));
        store.setStringList(QStringLiteral("list"), {QStringLiteral("a"), QString()});
        EXPECT_TRUE(store.lastWriteSucceeded());
    }
    SettingsStore reloaded(path());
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
    EXPECT_EQ(store.intValue(QStringLiteral("missing"), 7), 7);
    EXPECT_EQ(store.intValue(QStringLiteral("withDefault")), 4);
    EXPECT_FALSE(store.contains(QStringLiteral("withDefault")));

    store.setInt(QStringLiteral("withDefault"), 0);
    EXPECT_EQ(store.optionalInt(QStringLiteral("withDefault")), std::optional<qint64>(0));
    store.remove(QStringLiteral("withDefault"));
    EXPECT_EQ(store.intValue(QStringLiteral("withDefault")), 4);

    SettingsStore reloaded(path());
    EXPECT_FALSE(reloaded.hasValue(QStringLiteral("withDefault")));
}

TEST_F(SettingsStoreTest, MalformedFileIsKeptAsideAndNeverOverwritten) {
    QDir().mkpath(QFileInfo(path()).absolutePath());
    const QByteArray garbage("{\"values\": {\"broken\": ");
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

        store.setBool(QStringLiteral("fresh"), true);
        EXPECT_TRUE(SettingsStore(path()).boolValue(QStringLiteral("fresh")));
        QFile::remove(aside);
    }
}

TEST_F(SettingsStoreTest, AnnouncesEachChange) {
    SettingsStore store(path());
    QSignalSpy spy(&store, &SettingsStore::changed);
    store.setString(QStringLiteral("a"), QStringLiteral("x"));
    store.remove(QStringLiteral("a"));
    store.remove(QStringLiteral("a"));  // nothing to remove: no notice
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("a"));
}

TEST_F(SettingsStoreTest, WorkersReadAndWriteWithoutLosingValues) {
    SettingsStore store(path());
    QList<int> keys;
    for (int i = 0; i < 32; ++i) keys << i;
    QtConcurrent::blockingMap(keys, [&store](int i) {
        const QString key = QStringLiteral("k%1").arg(i);
        store.setInt(key, i);
        EXPECT_EQ(store.intValue(key), i);
    });
    SettingsStore reloaded(path());
    for (int i = 0; i < 32; ++i) EXPECT_EQ(reloaded.intValue(QStringLiteral("k%1").arg(i), -1), i);
}

TEST_F(SettingsStoreTest, ReadsLooseTypesAsCallersAsk) {
    SettingsStore store(path());
    store.setString(QStringLiteral("s"), QStringLiteral("12"));
    store.setInt(QStringLiteral("i"), 3);
    EXPECT_EQ(store.intValue(QStringLiteral("s")), 12);
    EXPECT_TRUE(store.boolValue(QStringLiteral("i")));
    EXPECT_EQ(store.stringValue(QStringLiteral("i")), QStringLiteral("3"));
    store.setString(QStringLiteral("word"), QStringLiteral("maybe"));
    EXPECT_EQ(store.optionalBool(QStringLiteral("word")), std::nullopt);
}

}  // namespace
