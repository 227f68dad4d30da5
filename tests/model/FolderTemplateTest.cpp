/*
 * Checks how the built-in folder templates, the stored user templates and the stored list of
 * hidden built-in keys combine into the list that allPresets returns and find searches. The save
 * and reset calls change the stored state and the next read has to show it, so the order of calls
 * within a test matters. The settings live under a temporary home that belongs to the fixture, and
 * GoogleTest builds a new fixture for each test, so nothing saved in one reaches the next.
 */
#include "model/FolderStructureTemplate.h"

#include "l10n/L10n.h"
#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"

#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

class FolderTemplateTest : public ::testing::Test {
protected:
    // Keeps order and duplicates, so comparing two key lists also checks the position of each
    // template and how often it occurs.
    static QStringList keys(const QList<FolderStructureTemplate>& templates) {
        QStringList result;
        for (const auto& t : templates) result << t.key;
        return result;
    }
    static FolderStructureTemplate user(const QString& key, const QString& name) {
        return {key, name, "mine", "{project}/{camera}", "YYYYMMDD", "folder.fill", false, true, false};
    }
    static QStringList builtInKeys() { return keys(FolderStructureTemplate::builtInDefaults()); }
    // Lists the copies set aside from an unreadable user list. The end of the name is left open,
    // so a second copy under another name would be counted too.
    static QStringList corruptCopies() {
        return QDir(AppPaths::configDir()).entryList({"userFolderTemplates.corrupt-*"}, QDir::Files);
    }

    TempHome m_home;
};

}  // namespace

TEST_F(FolderTemplateTest, CatalogueWithAnEmptyStore) {
    const auto& catalogue = FolderStructureTemplate::builtInDefaults();
    ASSERT_EQ(catalogue.size(), 17);
    EXPECT_EQ(keys(FolderStructureTemplate::allPresets()), builtInKeys());
    const auto flat = FolderStructureTemplate::find("flat");
    ASSERT_TRUE(flat);
    EXPECT_TRUE(flat->isFlat);
    EXPECT_EQ(*flat, catalogue.first());
    const auto lto = FolderStructureTemplate::find("lto-camera-date");
    EXPECT_EQ(lto->dateFormat, QStringLiteral("YYYYMMDD"));
    EXPECT_TRUE(lto->uppercaseOutput);
    EXPECT_EQ(catalogue[10].key, QStringLiteral("cardname"));
    // Two neighbouring built-ins share one pattern, so a pattern doesn't identify a template; only
    // the key does.
    EXPECT_EQ(catalogue[10].pattern, catalogue[9].pattern);
    for (const auto& t : catalogue) EXPECT_FALSE(t.userDefined || t.name.isEmpty()) << t.key.toStdString();
    EXPECT_FALSE(FolderStructureTemplate::find("nope"));
}

TEST_F(FolderTemplateTest, OverridesHiddenKeysAndUserTemplatesMerge) {
    // Five entries cover the cases of the merge: date overrides a built-in twice, camera overrides
    // one that is hidden next, and x1 matches no built-in and occurs twice.
    FolderStructureTemplate::saveUserTemplates({user("date", "first"), user("x1", "A"), user("date", "second"),
                                                user("camera", "hidden override"), user("x1", "B")});
    FolderStructureTemplate::saveDeletedBuiltInKeys({"camera"});

    const auto merged = FolderStructureTemplate::allPresets();
    EXPECT_EQ(merged[1].key, QStringLiteral("date"));
    EXPECT_EQ(merged[1].name, QStringLiteral("second"));  // the later override wins, in place
    QStringList expected = builtInKeys();
    // Hiding beats overriding: camera stays out although a user template with that key is stored.
    expected.removeAll("camera");
    // With no built-in to replace, both x1 entries go to the end in stored order. find takes the
    // first match, A, whereas for a built-in key the last override wins.
    expected << "x1" << "x1";
    EXPECT_EQ(keys(merged), expected);
    EXPECT_EQ(FolderStructureTemplate::find("x1")->name, QStringLiteral("A"));

    // Drops both date entries, not just the winning one, so five stored templates become three.
    // The camera override stays stored while its key is hidden.
    FolderStructureTemplate::resetBuiltInToDefault("date");
    EXPECT_EQ(FolderStructureTemplate::allPresets()[1], FolderStructureTemplate::builtInDefaults()[1]);
    EXPECT_EQ(keys(FolderStructureTemplate::loadUserTemplates()), (QStringList{"x1", "camera", "x1"}));

    // Clears the user templates and the hidden keys together: x1 disappears and camera comes back.
    FolderStructureTemplate::resetAllToDefaults();
    EXPECT_EQ(keys(FolderStructureTemplate::allPresets()), builtInKeys());
}

TEST_F(FolderTemplateTest, StoredFormRoundTrips) {
    const QList<FolderStructureTemplate> list{user("user_1a2b3c4d", "Mine")};
    FolderStructureTemplate::saveUserTemplates(list);
    const QByteArray stored = SettingsStore::standard().dataValue("userFolderTemplates");
    // The list is stored as JSON on a single line.
    EXPECT_FALSE(stored.contains('\n'));
    EXPECT_EQ(FolderStructureTemplate::decodeList(stored), list);
    EXPECT_EQ(FolderStructureTemplate::loadUserTemplates(), list);
}

TEST_F(FolderTemplateTest, UnreadableListCountsAsEmptyAndIsKeptAsideBeforeReplacing) {
    QJsonObject incomplete = user("mine", "Mine").toJson();
    // One missing field in one template makes the whole list unreadable.
    incomplete.remove("uppercaseOutput");
    const QByteArray bad = QJsonDocument(QJsonArray{incomplete}).toJson(QJsonDocument::Compact);
    SettingsStore::standard().setData("userFolderTemplates", bad);
    // Hidden keys are stored apart from the templates, so hiding must still work while the
    // template list can't be read. flat is the first built-in, hence removeFirst below.
    FolderStructureTemplate::saveDeletedBuiltInKeys({"flat"});

    EXPECT_TRUE(FolderStructureTemplate::loadUserTemplates().isEmpty());
    QStringList expected = builtInKeys();
    expected.removeFirst();
    EXPECT_EQ(keys(FolderStructureTemplate::allPresets()), expected);
    // Reading leaves the bytes where they are.
    EXPECT_EQ(SettingsStore::standard().dataValue("userFolderTemplates"), bad);
    // Set aside once, at the first reading.
    EXPECT_EQ(corruptCopies().size(), 1);

    FolderStructureTemplate::saveUserTemplates({user("new", "New")});
    const QStringList copies = corruptCopies();
    // Still one: saving over the bad list must not set it aside a second time.
    ASSERT_EQ(copies.size(), 1);
    QFile copy(QDir(AppPaths::configDir()).filePath(copies.first()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), bad);
    EXPECT_EQ(FolderStructureTemplate::loadUserTemplates().size(), 1);
}

TEST_F(FolderTemplateTest, HiddenKeysOfAnotherTypeReadAsEmpty) {
    // A plain string stands where a list is expected. It must not be taken as a list of one key,
    // so flat stays visible and all 17 built-ins remain.
    SettingsStore::standard().setString("deletedBuiltInTemplateKeys", "flat");
    EXPECT_TRUE(FolderStructureTemplate::loadDeletedBuiltInKeys().isEmpty());
    EXPECT_EQ(FolderStructureTemplate::allPresets().size(), 17);
}
