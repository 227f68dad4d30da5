/*
 * Exercises the camera preset list kept as encoded data under one settings key: first reading,
 * editing, emptying and recovery from data that does not decode. Reading has side effects, as
 * presets() stores the built-ins in a fresh store and sets unreadable data aside in a file in the
 * config folder. Tests that touch the store therefore create a TempHome first and call presets()
 * before looking at what it left behind.
 */
#include "model/CameraPosition.h"

#include "support/TempHome.h"
#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

const QString kKey = QString::fromLatin1(kCameraPresetsKey);

// The settings key is also the start of the rescued file's name. The folder is looked up on each
// call, so it follows the TempHome in force, and the names returned carry no folder.
QStringList rescuedFiles() {
    return QDir(AppPaths::configDir()).entryList({kKey + QStringLiteral(".corrupt-*")}, QDir::Files);
}

}  // namespace

TEST(CameraPosition, FreshStoreGivesAndStoresTheBuiltIns) {
    TempHome home;
    const QList<CameraPosition> presets = CameraPosition::presets();
    // An ASSERT, because first() and at(13) below need a list that is long enough.
    ASSERT_EQ(presets.size(), 15);
    EXPECT_EQ(presets.first().id, QStringLiteral("a"));
    EXPECT_EQ(presets.at(13).name, QStringLiteral("Pocket3"));
    EXPECT_EQ(presets.last().id, QStringLiteral("audio"));
    // Decodes the raw stored bytes, which shows that the call above wrote the built-ins and did
    // not just return them.
    EXPECT_EQ(CameraPosition::decodeList(SettingsStore::standard().dataValue(kKey)), presets);
}

TEST(CameraPosition, AddUpdateRemoveRoundTrip) {
    TempHome home;
    CameraPosition::addPreset(QStringLiteral("Crane"), QStringLiteral("camera.fill"));
    QList<CameraPosition> list = CameraPosition::presets();
    ASSERT_EQ(list.size(), 16);
    CameraPosition added = list.last();
    EXPECT_EQ(added.colorName, QStringLiteral("orange"));
    // The prefix "custom_" takes 7 of the 15 characters, which leaves 8 to tell custom presets
    // apart.
    EXPECT_EQ(added.id.size(), 15);
    EXPECT_TRUE(added.id.startsWith(QStringLiteral("custom_")));

    CameraPosition renamed = added;
    renamed.name = QStringLiteral("Jib");
    CameraPosition::updatePreset(renamed);
    EXPECT_EQ(CameraPosition::presets().last(), renamed);

    // An id that is not in the list is ignored by updatePreset, not added: the count stays at 16.
    CameraPosition stranger(QStringLiteral("nope"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("red"));
    CameraPosition::updatePreset(stranger);
    EXPECT_EQ(CameraPosition::presets().size(), 16);

    // Removal goes by id alone. The stored preset is called "Jib" by now and this copy "whatever",
    // yet the count drops from 16 to 15.
    CameraPosition sameIdOtherName = added;
    sameIdOtherName.name = QStringLiteral("whatever");
    CameraPosition::removePreset(sameIdOtherName);
    EXPECT_EQ(CameraPosition::presets().size(), 15);
}

TEST(CameraPosition, EmptyListTurnsBackIntoBuiltIns) {
    TempHome home;
    CameraPosition::saveAllPresets({});
    EXPECT_EQ(CameraPosition::presets().size(), 15);
    EXPECT_TRUE(rescuedFiles().isEmpty());  // an empty list is not damage
}

TEST(CameraPosition, UnreadableListIsKeptAsideThenReplaced) {
    // Text that is not JSON, an entry without colorName, and a colorName that is a number instead
    // of a string.
    const QByteArray broken[] = {
        QByteArrayLiteral("not json"),
        QByteArrayLiteral(R"([{"id":"x","name":"Mine","icon":"camera.fill"}])"),
        QByteArrayLiteral(R"([{"id":"x","name":"Mine","icon":"camera.fill","colorName":5}])"),
    };
    for (const QByteArray& data : broken) {
        // A new home for each round, so that a file rescued in one round does not count in the
        // next.
        TempHome home;
        SettingsStore::standard().setData(kKey, data);
        EXPECT_EQ(CameraPosition::presets().size(), 15) << data.constData();
        const QStringList rescued = rescuedFiles();
        ASSERT_EQ(rescued.size(), 1) << data.constData();
        QFile file(QDir(AppPaths::configDir()).filePath(rescued.first()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), data);
    }
}

// A list stored as text (the list's JSON in a string) was once "kept" as
// an empty file and then replaced: it is kept as the text it was.
TEST(CameraPosition, AListStoredAsTextIsKeptAsThatText) {
    TempHome home;
    // The text would be a complete list if stored as data; only the way it is stored makes it
    // unreadable.
    const QString list = QStringLiteral(R"([{"id":"x","name":"机位 X","icon":"camera.fill","colorName":"blue"}])");
    SettingsStore::standard().setString(kKey, list);
    EXPECT_EQ(CameraPosition::presets().size(), 15);
    const QStringList rescued = rescuedFiles();
    ASSERT_EQ(rescued.size(), 1);
    QFile file(QDir(AppPaths::configDir()).filePath(rescued.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), list.toUtf8());
}

TEST(CameraPosition, ColourNameMatchesThePaletteExactly) {
    CameraPosition position(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("i"), QStringLiteral("blue"));
    EXPECT_EQ(position.paletteColorName(), QStringLiteral("blue"));
    // The lookup is case-sensitive and yields no value for an unknown name, not a default colour.
    position.colorName = QStringLiteral("Blue");
    EXPECT_FALSE(position.paletteColorName().has_value());
    EXPECT_EQ(CameraPosition::presetColors().size(), 12);
}
