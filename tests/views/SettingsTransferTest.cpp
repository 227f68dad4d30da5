/*
 * Checks how a settings file becomes stored values and how stored values become such a file.
 * SettingsTransfer::apply reads JSON bytes into the store and returns which keys it wrote,
 * adjusted or skipped. The snapshot and encode functions go the other way, and outcomeText turns
 * the result of apply into the sentence shown to the user. The tests work on the shared standard
 * store, so the number cases put a known value there before each import.
 */
#include "views/settings/SettingsTransfer.h"

#include "engine/EngineSettings.h"
#include "l10n/L10n.h"
#include "platform/SettingsStore.h"
#include "views/settings/SettingsValues.h"

#include "support/TempHome.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

namespace {

namespace Keys = EngineSettings::Keys;

class SettingsTransferTest : public ::testing::Test {
protected:
    void SetUp() override { L10n::setCurrent(AppLanguage::english); }
    // The last test leaves the language at Chinese, and that choice outlives the fixture, so it is
    // handed back here.
    void TearDown() override { L10n::setCurrent(AppLanguage::system); }
    SettingsStore& store() { return SettingsStore::standard(); }
    TempHome home;
};

// Every imported number lands on a value its picker offers; a number no
// picker could mean leaves the setting as it was.
TEST_F(SettingsTransferTest, ImportedNumbersAreBroughtIntoTheRangeTheirPickerOffers) {
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    // In these rows parallelism goes down to a choice below the number: 3 becomes 2, 7 becomes 4,
    // 100 becomes 8. The throttle goes up to a multiple of 64: 100 becomes 128 and 1 becomes 64.
    // Zero is refused for parallelism but is a valid throttle.
    const struct {
        const QString& key;
        qint64 imported;
        std::optional<qint64> stored;  // none: refused, the earlier value stays
    } cases[] = {
        {Keys::copyParallelism, -999, std::nullopt},
        {Keys::copyParallelism, 0, std::nullopt},
        {Keys::copyParallelism, 1, 1},
        {Keys::copyParallelism, 3, 2},
        {Keys::copyParallelism, 7, 4},
        {Keys::copyParallelism, 8, 8},
        {Keys::copyParallelism, kMax, 8},
        {Keys::verifyParallelism, 2, 2},
        {Keys::verifyParallelism, kMin, std::nullopt},
        {Keys::batchConcurrency, -1, std::nullopt},
        {Keys::batchConcurrency, 100, 8},
        {Keys::ioThrottleMB, 0, 0},
        {Keys::ioThrottleMB, -5, std::nullopt},
        {Keys::ioThrottleMB, 1, 64},  // a limit stays a limit, never "unlimited"
        {Keys::ioThrottleMB, 64, 64},
        {Keys::ioThrottleMB, 100, 128},
        {Keys::ioThrottleMB, 1024, 1024},
        {Keys::ioThrottleMB, kMax, 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString() + " " + std::to_string(c.imported));
        // A refused import must leave this 2 in place. Where the expected result is 2 as well, the
        // store alone proves nothing and the lists below decide.
        store().setInt(c.key, 2);
        const QByteArray file = QByteArray("{\"") + c.key.toUtf8() + "\": " + QByteArray::number(c.imported) + "}";
        const SettingsTransfer::Applied applied = SettingsTransfer::apply(file, store());
        EXPECT_EQ(store().intValue(c.key), c.stored.value_or(2));
        // An adjusted key counts as written too: for copyParallelism, 3 is in both written and
        // adjusted, 8 in written alone and -999 in skipped alone.
        EXPECT_EQ(applied.written.contains(c.key), c.stored.has_value());
        EXPECT_EQ(applied.skipped.contains(c.key), !c.stored.has_value());
        EXPECT_EQ(applied.adjusted.contains(c.key), c.stored && *c.stored != c.imported);
        // The pickers show the stored number as one of their choices.
        if (!c.stored) continue;
        if (c.key == Keys::ioThrottleMB) {
            EXPECT_EQ(SettingsValues::throttleValueOfStop(SettingsValues::throttleSliderStop(*c.stored)), *c.stored);
        } else {
            EXPECT_TRUE(SettingsValues::parallelismChoices().contains(int(*c.stored)));
        }
    }
}

// What the window says after an import, in both languages.
// Stored values the import would refuse or change (a hand-edited settings
// file) are exported as the values in force, so an exported file always
// imports whole and as it reads.
TEST_F(SettingsTransferTest, AnExportedFileImportsWhole) {
    // These values go straight into the store, past the checks an import makes.
    store().setString(Keys::verificationMode, "bogus");
    store().setString(Keys::checksumAlgorithm, "sha256");
    store().setInt(Keys::copyParallelism, 3);
    store().setInt(Keys::batchConcurrency, 0);
    store().setInt(Keys::ioThrottleMB, -5);
    store().setBool(Keys::todayOnly, true);
    const QByteArray exported = SettingsTransfer::encode(SettingsTransfer::snapshot(store()));
    const QJsonObject file = QJsonDocument::fromJson(exported).object();
    EXPECT_EQ(file.value(Keys::verificationMode).toString(), "full");
    // The lower-case spelling is not recognised, so the default algorithm is exported in its
    // place.
    EXPECT_EQ(file.value(Keys::checksumAlgorithm).toString(), "SHA-256+MD5");
    EXPECT_EQ(file.value(Keys::copyParallelism).toInteger(), 2);
    EXPECT_GE(file.value(Keys::batchConcurrency).toInteger(), 1);
    EXPECT_EQ(file.value(Keys::ioThrottleMB).toInteger(), 0);
    EXPECT_EQ(file.value(Keys::todayOnly).toBool(), true);

    const SettingsTransfer::Applied applied = SettingsTransfer::apply(exported, store());
    EXPECT_EQ(applied.written.size(), SettingsValues::all().size());
    EXPECT_TRUE(applied.skipped.isEmpty()) << applied.skipped.join(' ').toStdString();
    EXPECT_TRUE(applied.adjusted.isEmpty()) << applied.adjusted.join(' ').toStdString();
    // The store now holds the corrected values, so a second export must give the same bytes as the
    // first.
    EXPECT_EQ(SettingsTransfer::encode(SettingsTransfer::snapshot(store())), exported);
}

TEST_F(SettingsTransferTest, TheOutcomeSaysWhatWasTakenOrWhyTheFileWasRefused) {
    const auto outcome = [&](const QByteArray& bytes) {
        return SettingsTransfer::outcomeText(SettingsTransfer::apply(bytes, store()));
    };
    // -999 and "yes" are refused, 6 is brought into range and true is taken: 2 values stored, 1 of
    // them adjusted, 2 not used.
    const QByteArray mixed = R"({"copyParallelism": -999, "verifyParallelism": 6, "todayOnly": true, "mediaOnlyCopy": "yes"})";
    EXPECT_EQ(outcome(mixed), "Settings imported: 2 values, 1 brought into the allowed range; 2 not used (invalid)");
    EXPECT_EQ(outcome(R"({"todayOnly": false})"), "Settings imported: 1 value");
    EXPECT_EQ(outcome("[1, 2]"), "Settings not imported: not a settings file");
    // A key that belongs to no setting is not counted as invalid; with nothing else in it, the
    // file is refused as a whole.
    EXPECT_EQ(outcome(R"({"somethingElse": 1})"), "Settings not imported: the file holds no usable settings");
    L10n::setCurrent(AppLanguage::chinese);
    EXPECT_EQ(outcome(mixed), "已导入 2 项设置，其中 1 项已调整到允许范围；2 项无效，未使用");
    EXPECT_EQ(outcome("not json"), "未导入设置：不是设置文件");
}

}  // namespace
