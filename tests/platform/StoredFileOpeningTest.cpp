/*
 * Checks what RegularFile, SettingsStore and StoredDataRescue do when a path or a stored value is
 * not of the expected kind. Opening a FIFO can block for as long as nobody holds the other end, so
 * calls that meet one run inside finishesWithoutBlocking and hand their result out through a
 * captured variable. The later tests compare the bytes left on disk, since the point is that
 * nothing unreadable is lost or altered. The fixture empties the process-wide notices around each
 * test, which lets tests compare the whole list.
 */
#include "platform/RegularFile.h"
#include "platform/SetAsideNotices.h"
#include "platform/SettingsStore.h"
#include "platform/StoredDataRescue.h"
#include "support/FifoInPlace.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The outcome is dropped, so a missing or refused file looks like an empty one here. Callers
// compare against content that is not empty.
QByteArray bytesOf(const QString& path) {
    const RegularFile::Contents contents = RegularFile::read(path);
    return contents.data;
}

// The QFile is closed when the helper returns, which flushes the data before the caller opens the
// path.
void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

class StoredFileOpening : public ::testing::Test {
protected:
    // Notices left by an earlier test in the same process would otherwise appear in this test's
    // list.
    void SetUp() override { SetAsideNotices::instance().takePending(); }
    void TearDown() override { SetAsideNotices::instance().takePending(); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(StoredFileOpening, OnlyARegularFileIsRead) {
    writeFile(path("plain"), "bytes");
    ASSERT_TRUE(FifoInPlace::make(path("fifo")));
    ASSERT_TRUE(QDir().mkpath(path("folder")));
    // The target is relative to the link's own folder, so both links point at their neighbours in
    // the temporary folder.
    ASSERT_EQ(::symlink("plain", QFile::encodeName(path("link to plain")).constData()), 0);
    ASSERT_EQ(::symlink("fifo", QFile::encodeName(path("link to fifo")).constData()), 0);
    using O = RegularFile::Outcome;
    using L = RegularFile::Links;
    // Under refuse, a link counts as not regular even when its target is. Under follow, the target
    // decides: the link to plain is read, the link to the FIFO is not.
    const struct {
        const char* name;
        L links;
        O outcome;
    } cases[] = {
        {"plain", L::refuse, O::read},          {"missing", L::refuse, O::absent},
        {"fifo", L::refuse, O::notRegular},     {"fifo", L::follow, O::notRegular},
        {"folder", L::refuse, O::notRegular},   {"link to plain", L::refuse, O::notRegular},
        {"link to plain", L::follow, O::read},  {"link to fifo", L::follow, O::notRegular},
    };
    for (const auto& c : cases) {
        RegularFile::Contents contents;
        // Reading a FIFO that has no writer would normally wait in open, so a plain call could
        // hang the whole run instead of failing.
        EXPECT_TRUE(FifoInPlace::finishesWithoutBlocking(path("fifo"), [&] { contents = RegularFile::read(path(c.name), c.links); }))
            << c.name;
        EXPECT_EQ(contents.outcome, c.outcome) << c.name;
        EXPECT_EQ(contents.data, c.outcome == O::read ? QByteArray("bytes") : QByteArray()) << c.name;
    }
    // The file holds 5 bytes against a limit of 4, so it is reported as too large.
    EXPECT_EQ(RegularFile::read(path("plain"), L::refuse, 4).outcome, O::tooLarge);
    EXPECT_TRUE(FifoInPlace::isFifo(path("fifo")));

    // Appending: a regular file takes the bytes; a FIFO nobody reads is
    // refused at once and left as it is.
    const int fd = RegularFile::openToAppend(path("plain"), 0600);
    // Stops before write and close are given an invalid descriptor.
    ASSERT_GE(fd, 0);
    // Nothing seeks to the end first, so the descriptor itself must append: "bytes" becomes
    // "bytes+".
    EXPECT_EQ(::write(fd, "+", 1), 1);
    ::close(fd);
    EXPECT_EQ(bytesOf(path("plain")), QByteArray("bytes+"));
    // Starts at 0 so that the -1 expected below can only come from the call.
    int fifoFd = 0;
    EXPECT_TRUE(FifoInPlace::finishesWithoutBlocking(path("fifo"), [&] { fifoFd = RegularFile::openToAppend(path("fifo"), 0600); }));
    EXPECT_EQ(fifoFd, -1);
    // The link is refused although it leads to a regular file that was accepted above.
    EXPECT_EQ(RegularFile::openToAppend(path("link to plain"), 0600), -1);
    EXPECT_TRUE(FifoInPlace::isFifo(path("fifo")));
}

// A FIFO made settings.json: the store starts on defaults without opening
// it, moves it aside as it is, says so once and writes its own file.
TEST_F(StoredFileOpening, AFifoInPlaceOfTheSettingsFileIsSetAsideUnopened) {
    const QString settings = path("config/settings.json");
    QDir().mkpath(path("config"));
    ASSERT_TRUE(FifoInPlace::make(settings));
    // The store is built inside the lambda but used after it, so it needs an owner out here.
    std::unique_ptr<SettingsStore> store;
    EXPECT_TRUE(FifoInPlace::finishesWithoutBlocking(settings, [&] { store = std::make_unique<SettingsStore>(settings); }));
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->storedKeys().isEmpty());
    const QString aside = store->quarantinedFilePath();
    ASSERT_FALSE(aside.isEmpty());
    EXPECT_TRUE(FifoInPlace::isFifo(aside));
    // The whole list is compared: exactly one entry, with the FIFO's new path and an empty reason.
    // Taking the entries also removes them, so the second call must find none.
    EXPECT_EQ(SetAsideNotices::instance().takePending(),
              (QList<SetAsideNotices::Entry>{{QStringLiteral("settings.json"), aside, SetAsideNotices::Kind::setAside, {}}}));
    EXPECT_TRUE(SetAsideNotices::instance().takePending().isEmpty());

    store->setBool(QStringLiteral("fresh"), true);
    EXPECT_TRUE(store->lastWriteSucceeded());
    EXPECT_TRUE(SettingsStore(settings).boolValue(QStringLiteral("fresh")));
    // Saving the new file must not touch what was set aside.
    EXPECT_TRUE(FifoInPlace::isFifo(aside));
}

// A list stored as another type than data (text holding the list, a
// number) is kept in the bytes it was stored as, never re-encoded, and a
// value read again is not copied again.
TEST_F(StoredFileOpening, AValueOfTheWrongTypeIsKeptAsItWasStored) {
    const QString settings = path("config/settings.json");
    SettingsStore store(settings);
    const QString list = QStringLiteral(R"([{"name":"Footage – 素材","path":"/mnt/nas"}])");
    store.setString(QStringLiteral("presets"), list);

    const QString kept = StoredDataRescue::keepStoredValueAside(store, QStringLiteral("presets"));
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_EQ(QFileInfo(kept).absolutePath(), QFileInfo(settings).absolutePath());
    // The kept file holds the text itself in UTF-8, without the JSON quoting and escaping it has
    // inside the settings file.
    EXPECT_EQ(bytesOf(kept), list.toUtf8());
    // The value has not changed, so the second call returns the first copy's path. The single
    // notice and single matching file below confirm that no new copy was made.
    EXPECT_EQ(StoredDataRescue::keepStoredValueAside(store, QStringLiteral("presets")), kept);
    EXPECT_EQ(SetAsideNotices::instance().takePending(),
              (QList<SetAsideNotices::Entry>{{QStringLiteral("presets"), kept, SetAsideNotices::Kind::setAside, {}}}));
    EXPECT_EQ(QDir(path("config")).entryList({"presets.corrupt-*"}, QDir::Files).size(), 1);

    store.setInt(QStringLiteral("count"), 7);
    // Taken before the call, because for a number the whole settings file is kept, and the copy
    // must match it byte for byte.
    const QByteArray file = bytesOf(settings);
    const QString whole = StoredDataRescue::keepStoredValueAside(store, QStringLiteral("count"));
    ASSERT_FALSE(whole.isEmpty());
    EXPECT_EQ(bytesOf(whole), file);
}

// An entry this build cannot read (a type it does not know) is written back
// as it stood until the key is set or removed.
TEST_F(StoredFileOpening, EntriesTheStoreCannotReadSurviveItsWrites) {
    const QString settings = path("config/settings.json");
    // Two unreadable entries of different sorts: "odd" has a known type but a number where data
    // belongs, and "later" has an unknown type. "flag" is a readable neighbour.
    writeFile(settings, R"({"format":1,"values":{"odd":{"type":"data","value":5},"later":{"type":"colour","value":"red"},)"
                        R"("flag":{"type":"bool","value":true}}})");
    SettingsStore store(settings);
    EXPECT_FALSE(store.contains(QStringLiteral("odd")));
    // Changing an unrelated key rewrites the file, which is the moment when entries the store
    // could not load might be dropped.
    store.setBool(QStringLiteral("other"), false);
    // Reads the file again on each call, so every check sees the result of the latest write.
    const auto values = [&] { return QJsonDocument::fromJson(bytesOf(settings)).object().value("values").toObject(); };
    EXPECT_EQ(values().value("odd").toObject(), (QJsonObject{{"type", "data"}, {"value", 5}}));
    EXPECT_EQ(values().value("later").toObject(), (QJsonObject{{"type", "colour"}, {"value", "red"}}));
    // Removal must work even though contains() reports this key as absent.
    store.remove(QStringLiteral("odd"));
    store.setString(QStringLiteral("later"), QStringLiteral("blue"));
    EXPECT_FALSE(values().contains("odd"));
    EXPECT_EQ(SettingsStore(settings).stringValue(QStringLiteral("later")), QStringLiteral("blue"));
    // The readable entry has to survive all three writes too.
    EXPECT_TRUE(SettingsStore(settings).boolValue(QStringLiteral("flag")));
}

}  // namespace
