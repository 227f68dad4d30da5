#include "model/SpeedHistoryRecorder.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Each test gets its own store file, so stored histories never leak between tests.
class SpeedHistoryRecorderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SettingsStore store{dir.filePath("settings.json")};

    QByteArray stored() const { return store.dataValue(SpeedHistoryRecorder::baselineKey); }
    // The copies set aside beside the store's file: their bytes, and how many hold them.
    QHash<QByteArray, int> keptAside() const {
        QHash<QByteArray, int> kept;
        const QDir folder(dir.path());
        for (const QString& name : folder.entryList({SpeedHistoryRecorder::baselineKey + ".corrupt-*"}, QDir::Files)) {
            QFile file(folder.filePath(name));
            if (file.open(QIODevice::ReadOnly)) ++kept[file.readAll()];
        }
        return kept;
    }
    QJsonArray storedArray() const { return QJsonDocument::fromJson(stored()).array(); }

    static SpeedSessionRecord record(double averageCopySpeed, const QString& name = "A001") {
        SpeedSessionRecord r;
        r.date = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
        r.sourceName = name;
        r.totalBytes = 1000;
        r.totalFiles = 3;
        r.duration = 12.5;
        r.averageCopySpeed = averageCopySpeed;
        r.peakCopySpeed = averageCopySpeed * 2;
        r.averageVerifySpeed = 4.5;
        r.verificationMode = "full";
        return r;
    }
    void storeRecords(const QList<SpeedSessionRecord>& records) {
        QJsonArray array;
        for (const SpeedSessionRecord& r : records) array.append(*r.toJson());
        store.setData(SpeedHistoryRecorder::baselineKey, QJsonDocument(array).toJson(QJsonDocument::Compact));
    }
    void saveOne(SpeedHistoryRecorder& recorder, double speed, const QString& name) {
        recorder.reset();
        recorder.recordCopySpeed(speed);
        recorder.saveSession(name, 100, 1, 1.0, "quick");
    }
};

TEST_F(SpeedHistoryRecorderTest, WindowsKeepTheNewestCapacityValuesEachOnItsOwn) {
    SpeedHistoryRecorder recorder(120, &store);
    QList<double> expected;
    for (int i = 1; i <= 121; ++i) recorder.recordCopySpeed(i);
    for (int i = 2; i <= 121; ++i) expected.append(i);
    EXPECT_EQ(recorder.samples(), expected);
    EXPECT_TRUE(recorder.verifySamples().isEmpty());

    recorder.recordVerifySpeed(3.5);
    EXPECT_EQ(recorder.verifySamples(), QList<double>{3.5});
    EXPECT_EQ(recorder.samples().size(), 120);

    SpeedHistoryRecorder small(2, &store);
    for (double v : {1.0, 2.0, 3.0}) small.recordVerifySpeed(v);
    EXPECT_EQ(small.verifySamples(), (QList<double>{2.0, 3.0}));

    SpeedHistoryRecorder none(0, &store);
    none.recordCopySpeed(5);
    EXPECT_TRUE(none.samples().isEmpty());
}

TEST_F(SpeedHistoryRecorderTest, ResetEmptiesTheWindowsAndKeepsTheHistory) {
    SpeedHistoryRecorder recorder(120, &store);
    saveOne(recorder, 50, "A001");
    recorder.recordCopySpeed(7);
    recorder.recordVerifySpeed(2);
    const QByteArray before = stored();
    recorder.reset();
    EXPECT_TRUE(recorder.samples().isEmpty());
    EXPECT_TRUE(recorder.verifySamples().isEmpty());
    EXPECT_EQ(recorder.baselineRecords().size(), 1);
    EXPECT_EQ(stored(), before);
}

TEST_F(SpeedHistoryRecorderTest, SaveTakesMeanAndPeakAndKeepsTheWindows) {
    SpeedHistoryRecorder recorder(120, &store);
    for (double v : {10.0, 0.0, 20.0}) recorder.recordCopySpeed(v);
    recorder.saveSession("CARD", 4096, 7, 33.0, "none");
    ASSERT_TRUE(recorder.lastSessionRecord().has_value());
    const SpeedSessionRecord saved = *recorder.lastSessionRecord();
    EXPECT_EQ(saved.averageCopySpeed, 10.0);
    EXPECT_EQ(saved.peakCopySpeed, 20.0);
    EXPECT_EQ(saved.averageVerifySpeed, 0.0);
    EXPECT_EQ(saved.sourceName, "CARD");
    EXPECT_EQ(saved.totalBytes, 4096);
    EXPECT_EQ(saved.totalFiles, 7);
    EXPECT_EQ(saved.duration, 33.0);
    EXPECT_EQ(saved.verificationMode, "none");
    EXPECT_EQ(recorder.samples().size(), 3);  // a save does not clear the window

    recorder.recordVerifySpeed(2);
    recorder.recordVerifySpeed(4);
    recorder.saveSession("CARD", 1, 1, 1, "bogus");
    EXPECT_EQ(recorder.lastSessionRecord()->averageVerifySpeed, 3.0);
    EXPECT_EQ(recorder.lastSessionRecord()->verificationMode, "bogus");  // passed through unchecked
}

TEST_F(SpeedHistoryRecorderTest, SaveGuardsLeaveHistoryAndStoreUntouched) {
    struct Case {
        const char* name;
        bool withSamples;
        double duration;
        bool saves;
    };
    const Case cases[] = {
        {"no copy samples", false, 10, false},
        {"zero duration", true, 0, false},
        {"negative duration", true, -1, false},
        {"duration not a number", true, std::nan(""), false},
        {"half a second", true, 0.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.remove(SpeedHistoryRecorder::baselineKey);
        SpeedHistoryRecorder recorder(120, &store);
        if (c.withSamples) recorder.recordCopySpeed(100);
        recorder.recordVerifySpeed(1);
        recorder.saveSession("A", 1, 1, c.duration, "full");
        EXPECT_EQ(recorder.baselineRecords().size(), c.saves ? 1 : 0);
        EXPECT_EQ(store.contains(SpeedHistoryRecorder::baselineKey), c.saves);
    }
}

TEST_F(SpeedHistoryRecorderTest, HistoryIsCutToFiftyNewestFirst) {
    SpeedHistoryRecorder recorder(120, &store);
    for (int i = 1; i <= 51; ++i) saveOne(recorder, i, QString::number(i));
    ASSERT_EQ(recorder.baselineRecords().size(), 50);
    EXPECT_EQ(recorder.baselineRecords().first().sourceName, "51");
    EXPECT_EQ(recorder.baselineRecords().last().sourceName, "2");
    const QJsonArray array = storedArray();
    ASSERT_EQ(array.size(), 50);
    EXPECT_EQ(array.first().toObject().value("sourceName").toString(), "51");
    EXPECT_FALSE(stored().contains('\n'));  // compact
}

TEST_F(SpeedHistoryRecorderTest, LongStoredListLoadsWholeAndTheNextSaveCutsIt) {
    QList<SpeedSessionRecord> sixty;
    for (int i = 0; i < 60; ++i) sixty.append(record(i, QString::number(i)));
    storeRecords(sixty);
    SpeedHistoryRecorder recorder(120, &store);
    EXPECT_EQ(recorder.baselineRecords(), sixty);
    EXPECT_EQ(recorder.lastSessionRecord(), sixty.first());
    saveOne(recorder, 9, "new");
    EXPECT_EQ(recorder.baselineRecords().size(), 50);
    EXPECT_EQ(storedArray().size(), 50);
}

TEST_F(SpeedHistoryRecorderTest, BaselineIsTheMeanOfTheNewestTenAndPercentComparesTheWindow) {
    SpeedHistoryRecorder empty(120, &store);
    empty.recordCopySpeed(80);
    EXPECT_EQ(empty.baselineAverageSpeed(), 0.0);
    EXPECT_EQ(empty.currentVsBaselinePercent(), 0.0);

    storeRecords({record(100), record(200), record(300)});
    SpeedHistoryRecorder three(120, &store);
    EXPECT_EQ(three.baselineAverageSpeed(), 200.0);
    EXPECT_EQ(three.currentVsBaselinePercent(), 0.0);  // no samples yet
    three.recordCopySpeed(100);
    three.recordCopySpeed(200);
    EXPECT_DOUBLE_EQ(three.currentVsBaselinePercent(), -25.0);

    QList<SpeedSessionRecord> twelve;
    for (int i = 0; i < 10; ++i) twelve.append(record(100));
    twelve.append(record(10'000));
    twelve.append(record(10'000));
    storeRecords(twelve);
    SpeedHistoryRecorder newestTen(120, &store);
    EXPECT_EQ(newestTen.baselineAverageSpeed(), 100.0);
    newestTen.recordCopySpeed(150);
    EXPECT_DOUBLE_EQ(newestTen.currentVsBaselinePercent(), 50.0);
    newestTen.reset();
    newestTen.recordCopySpeed(80);
    EXPECT_DOUBLE_EQ(newestTen.currentVsBaselinePercent(), -20.0);
}

TEST_F(SpeedHistoryRecorderTest, DamagedStoredListLoadsAsEmptyAndStaysUntilTheNextSave) {
    QJsonObject missingMode = *record(1).toJson();
    missingMode.remove("verificationMode");
    QJsonObject badId = *record(1).toJson();
    badId.insert("id", "not-a-uuid");
    QJsonObject stringBytes = *record(1).toJson();
    stringBytes.insert("totalBytes", "1000");
    const QByteArray good = QJsonDocument(QJsonArray{*record(1).toJson()}).toJson(QJsonDocument::Compact);
    const QList<QByteArray> damaged{
        "not json",
        "{\"a\":1}",
        QJsonDocument(QJsonArray{*record(1).toJson(), missingMode}).toJson(),
        QJsonDocument(QJsonArray{badId}).toJson(),
        QJsonDocument(QJsonArray{stringBytes}).toJson(),
    };
    for (const QByteArray& data : damaged) {
        SCOPED_TRACE(data.left(40).toStdString());
        store.setData(SpeedHistoryRecorder::baselineKey, data);
        SpeedHistoryRecorder recorder(120, &store);
        EXPECT_TRUE(recorder.baselineRecords().isEmpty());
        EXPECT_FALSE(recorder.lastSessionRecord().has_value());
        EXPECT_EQ(stored(), data);
        saveOne(recorder, 5, "after");
        EXPECT_EQ(storedArray().size(), 1);
        // The damaged history was kept, byte for byte, before it was saved over.
        EXPECT_EQ(keptAside().value(data), 1);
    }
    // Text holding a history is kept as the text it was.
    const QString asText = QString::fromUtf8(good);
    store.setString(SpeedHistoryRecorder::baselineKey, asText);
    SpeedHistoryRecorder textual(120, &store);
    saveOne(textual, 5, "after");
    EXPECT_EQ(keptAside().value(good), 1);
    store.setData(SpeedHistoryRecorder::baselineKey, good);
    EXPECT_EQ(SpeedHistoryRecorder(120, &store).baselineRecords().size(), 1);
}

TEST_F(SpeedHistoryRecorderTest, RecordRoundTripsThroughTheStoredForm) {
    const SpeedSessionRecord original = record(123.75, "Crew \"A\" 卡");
    storeRecords({original});
    const QJsonObject object = storedArray().first().toObject();
    EXPECT_EQ(object.size(), 10);
    EXPECT_EQ(object.value("id").toString(), original.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_DOUBLE_EQ(object.value("date").toDouble(), 1'700'000'000.123 - 978'307'200.0);
    SpeedHistoryRecorder recorder(120, &store);
    ASSERT_EQ(recorder.baselineRecords().size(), 1);
    EXPECT_EQ(recorder.baselineRecords().first(), original);
}

TEST_F(SpeedHistoryRecorderTest, TwoRecordersSavingInTurnKeepEachOthersSessions) {
    SpeedHistoryRecorder first(120, &store);
    SpeedHistoryRecorder second(120, &store);
    saveOne(first, 10, "A001");
    saveOne(second, 20, "B002");
    saveOne(first, 30, "C003");
    QStringList names;
    for (const QJsonValue& v : storedArray()) names.append(v.toObject().value("sourceName").toString());
    EXPECT_EQ(names, (QStringList{"C003", "B002", "A001"}));
    EXPECT_EQ(first.baselineRecords().size(), 3);
    EXPECT_EQ(first.baselineAverageSpeed(), 20.0);
}

TEST_F(SpeedHistoryRecorderTest, NonFiniteSessionIsKeptInMemoryButNeverStored) {
    SpeedHistoryRecorder recorder(120, &store);
    saveOne(recorder, 10, "A001");
    const QByteArray before = stored();
    recorder.reset();
    recorder.recordCopySpeed(std::numeric_limits<double>::infinity());
    recorder.saveSession("B002", 1, 1, 1, "full");
    EXPECT_EQ(recorder.baselineRecords().size(), 2);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(recorder.lastSessionRecord()->formattedAvgSpeed(), "Zero\u00A0KB/s");
}

TEST(SpeedSessionRecordTest, FormattedTextsTruncateAndNeverCastNonFiniteValues) {
    SpeedSessionRecord r;
    r.totalBytes = 1'500'000;
    r.averageCopySpeed = 1'500'000.9;
    r.peakCopySpeed = std::nan("");
    EXPECT_EQ(r.formattedTotalSize(), "1.5\u00A0MB");
    EXPECT_EQ(r.formattedAvgSpeed(), "1.5\u00A0MB/s");
    EXPECT_EQ(r.formattedPeakSpeed(), "Zero\u00A0KB/s");
    r.averageCopySpeed = 0.9;
    EXPECT_EQ(r.formattedAvgSpeed(), "Zero\u00A0KB/s");
    r.averageCopySpeed = 1e300;
    EXPECT_EQ(r.formattedAvgSpeed(), "9.22\u00A0EB/s");
    r.averageCopySpeed = -std::numeric_limits<double>::infinity();
    EXPECT_EQ(r.formattedAvgSpeed(), "Zero\u00A0KB/s");
}

}  // namespace
