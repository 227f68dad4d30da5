/*
 * Checks how engine settings are read from a store: what an unset key gives, how stored numbers
 * are brought into range, and that stored values win over registered defaults. Each test gets a
 * new fixture and so a store with nothing in it. The getters take the store as an argument, so a
 * test sets raw values through the store and reads the result through EngineSettings.
 */
#include "engine/EngineSettings.h"
#include "platform/SettingsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The order of the members matters: the store's path is built from the folder, so the folder must
// be constructed first, and it is then destroyed last.
class EngineSettingsTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    SettingsStore m_store{m_dir.filePath(QStringLiteral("settings.json"))};
};

TEST_F(EngineSettingsTest, UnsetKeysGiveThePanesDefaultsWithOrWithoutRegistration) {
    // Run once before registration and once after, so the fallbacks inside the getters and the
    // registered defaults cannot drift apart unnoticed.
    auto check = [this] {
        EXPECT_EQ(EngineSettings::copyParallelism(m_store), 4);
        EXPECT_EQ(EngineSettings::verifyParallelism(m_store), 4);
        EXPECT_EQ(EngineSettings::batchConcurrency(m_store), 4);
        EXPECT_FALSE(EngineSettings::mediaOnlyCopy(m_store));
        EXPECT_TRUE(EngineSettings::completionSound(m_store));
        EXPECT_FALSE(EngineSettings::autoEjectAfterCopy(m_store));
        EXPECT_EQ(EngineSettings::checksumAlgorithmRaw(m_store), QStringLiteral("SHA-256+MD5"));
        EXPECT_EQ(EngineSettings::verificationModeRaw(m_store), QStringLiteral("full"));
        EXPECT_EQ(EngineSettings::conflictResolutionRaw(m_store), QStringLiteral("skip"));
        EXPECT_EQ(EngineSettings::affixSeparator(m_store), QStringLiteral("_"));
        EXPECT_EQ(EngineSettings::ioThrottleBytesPerSecond(m_store), 0);
    };
    check();
    EngineSettings::registerDefaults(m_store);
    check();
    // Registered defaults answer through the plain store too, so the pane and
    // the engine read one value; nothing is written to the file.
    EXPECT_EQ(m_store.intValue(EngineSettings::Keys::batchConcurrency), 4);
    EXPECT_TRUE(m_store.boolValue(EngineSettings::Keys::completionSound));
    EXPECT_FALSE(m_store.contains(EngineSettings::Keys::completionSound));
    EXPECT_TRUE(m_store.storedKeys().isEmpty());
}

TEST_F(EngineSettingsTest, StoredWidthsBelowOneGiveOne) {
    const struct {
        qint64 stored;
        // Widths are held between 1 and 64: 0 and -3 become 1, 8 stays 8, and 1000000 becomes 64.
        int expected;
    } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {2, 2}, {8, 8}, {1000000, 64}};
    for (const auto& c : cases) {
        m_store.setInt(EngineSettings::Keys::copyParallelism, c.stored);
        m_store.setInt(EngineSettings::Keys::verifyParallelism, c.stored);
        m_store.setInt(EngineSettings::Keys::batchConcurrency, c.stored);
        EXPECT_EQ(EngineSettings::copyParallelism(m_store), c.expected) << c.stored;
        EXPECT_EQ(EngineSettings::verifyParallelism(m_store), c.expected) << c.stored;
        EXPECT_EQ(EngineSettings::batchConcurrency(m_store), c.expected) << c.stored;
    }
}

TEST_F(EngineSettingsTest, StoredValuesWinOverDefaults) {
    // Defaults are registered first so that the stored values have something to win over. Each
    // value stored below differs from its default, so a getter that ignored the store would fail.
    EngineSettings::registerDefaults(m_store);
    m_store.setBool(EngineSettings::Keys::completionSound, false);
    m_store.setBool(EngineSettings::Keys::mediaOnlyCopy, true);
    m_store.setString(EngineSettings::Keys::affixSeparator, QString());
    m_store.setInt(EngineSettings::Keys::ioThrottleMB, 64);
    EXPECT_FALSE(EngineSettings::completionSound(m_store));
    EXPECT_TRUE(EngineSettings::mediaOnlyCopy(m_store));
    EXPECT_EQ(EngineSettings::affixSeparator(m_store), QString());  // empty means "no separator"
    // The setting counts decimal megabytes: 64 gives 64 * 1,000,000 bytes, not 64 * 1,048,576.
    EXPECT_EQ(EngineSettings::ioThrottleBytesPerSecond(m_store), 64'000'000);
    m_store.setInt(EngineSettings::Keys::ioThrottleMB, -5);
    // A negative rate gives 0, the same answer as an unset key.
    EXPECT_EQ(EngineSettings::ioThrottleBytesPerSecond(m_store), 0);
}

}  // namespace
