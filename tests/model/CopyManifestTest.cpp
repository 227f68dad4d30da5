/*
 * Exercises the JSON record of a card copy: which files are done, which part files are left, how
 * it is written and read back, and when it is refused. The fixture's states, raw reader and raw
 * writer share one hidden path in a temporary folder, so a test can save a record, alter its JSON
 * and load it again. Constructing a state or marking a file complete writes the record, while
 * clearing a part file waits for the next write. Encoding is held against Qt's compact JSON writer
 * byte for byte, and decoding against a table of accepted and refused records. The last test
 * measures memory through Linux's proc files.
 */
#include "model/CopyManifest.h"
#include "model/CopyManifestState.h"

#include "platform/HeapRelease.h"
#include "platform/JsonDates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class CopyManifestTest : public ::testing::Test {
protected:
    QString manifestPath() const { return m_dir.filePath(".Vovi_copy_manifest.json"); }

    // The constructor already writes the record to manifestPath(), replacing what was there. The
    // file total matters beyond display: loading refuses a record that names more part files than
    // this.
    std::shared_ptr<CopyManifestState> fresh(qint64 totalFiles = 3) {
        return std::make_shared<CopyManifestState>(QUuid::createUuid(), "A001", m_dir.path(), totalFiles, 300,
                                                   manifestPath());
    }

    // A file that cannot be opened or parsed gives an empty object. A check that a key is absent
    // would then pass by itself, so such a check needs another one showing that the record is
    // there.
    QJsonObject fileObject() const {
        QFile file(manifestPath());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // ASSERT_TRUE returns from this helper only; the calling test goes on after a failed open.
    void writeFile(const QByteArray& data) const {
        QFile file(manifestPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(data);
    }

    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(CopyManifestTest, NewManifestIsWrittenAtOnceInTheStoredForm) {
    const QUuid job = QUuid::fromString(QStringLiteral("0b9f3c1e-5a6d-4e2f-9c1a-2b3c4d5e6f70"));
    // No save follows: the file read on the next line comes from the constructor alone.
    CopyManifestState state(job, "A001", "/dest/A001", 2, 200, manifestPath());
    const QJsonObject object = fileObject();
    // The id is stored in upper case and without braces, although it was given in lower case.
    EXPECT_EQ(object.value("jobId").toString(), QStringLiteral("0B9F3C1E-5A6D-4E2F-9C1A-2B3C4D5E6F70"));
    EXPECT_EQ(object.value("sourceName").toString(), QStringLiteral("A001"));
    EXPECT_EQ(object.value("totalFiles").toInteger(), 2);
    EXPECT_TRUE(object.value("completedFiles").isObject());
    EXPECT_FALSE(object.contains("partialFile"));
    // Seconds since 2001: a number in the range of present-day dates.
    EXPECT_GT(object.value("createdAt").toDouble(), 7e8);
    // Compact JSON has no line breaks of its own, and a newline inside a name would be escaped, so
    // a raw newline would mean another output form.
    QFile raw(manifestPath());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains('\n'));
}

TEST_F(CopyManifestTest, RoundTripKeepsEveryField) {
    auto state = fresh();
    // Ends in half a second on purpose. Counted from the start of 2001 it is 771692800.5, which a
    // double holds exactly, so the stored number can be compared for equality below.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1750000000500, Qt::UTC);
    state->markFileComplete("DCIM/100/A.MOV", 100, date);
    state->markFileComplete("DCIM/100/B.MOV", 200, date.addSecs(3));
    state->setPartialFile("DCIM/100/C.MOV", 4096);
    // Brings the part file set just before into the record; the two marks had already written
    // theirs.
    state->saveToDisk();

    const auto loaded = CopyManifestState::load(manifestPath());
    ASSERT_TRUE(loaded);
    // Compares the whole record, dates included, so the milliseconds must survive the way through
    // a JSON number and back.
    EXPECT_EQ(loaded->snapshot(), state->snapshot());
    EXPECT_EQ(loaded->jobId(), state->jobId());
    EXPECT_EQ(loaded->completedCount(), 2);
    EXPECT_EQ(loaded->getPartialInfo(), std::make_pair(QStringLiteral("DCIM/100/C.MOV"), qint64(4096)));
    // Half a second past a whole second is stored with its fraction.
    EXPECT_EQ(fileObject().value("completedFiles").toObject().value("DCIM/100/A.MOV").toObject()
                  .value("sourceModificationDate").toDouble(),
              JsonDates::toReferenceSeconds(date));
}

namespace {

// The record as the JSON writer makes it when handed the whole record at
// once: what every record on disk was written as.
QByteArray wholeRecordAsJson(const CopyManifest& manifest) {
    // QJsonObject keeps its keys sorted, so the order of the inserts here has no effect on the
    // output. The encoder has to produce that same sorted order for the members and for the file
    // names.
    QJsonObject completed;
    for (auto it = manifest.completedFiles.cbegin(); it != manifest.completedFiles.cend(); ++it) {
        QJsonObject entry{{"size", it->size}, {"sourceModificationDate", JsonDates::toJson(it->sourceModificationDate)}};
        // An empty placedAs is left out, not written as an empty string.
        if (!it->placedAs.isEmpty()) entry.insert("placedAs", it->placedAs);
        completed.insert(it.key(), entry);
    }
    // There is no partialFiles member here, since the manifests compared leave that list empty.
    // The encoder must then omit the key, even when the single partialFile is set.
    QJsonObject object{{"jobId", manifest.jobId.toString(QUuid::WithoutBraces).toUpper()},
                       {"sourceName", manifest.sourceName},
                       {"destinationPath", manifest.destinationPath},
                       {"totalFiles", manifest.totalFiles},
                       {"totalBytes", manifest.totalBytes},
                       {"completedFiles", completed},
                       {"partialBytes", manifest.partialBytes},
                       {"createdAt", JsonDates::toJson(manifest.createdAt)},
                       {"updatedAt", JsonDates::toJson(manifest.updatedAt)}};
    // Absent values leave no key behind, rather than a null. The identity is dropped when empty,
    // whereas the folder is dropped only when unset.
    if (manifest.partialFile) object.insert("partialFile", *manifest.partialFile);
    if (!manifest.cardIdentity.isEmpty()) object.insert("cardIdentity", manifest.cardIdentity);
    if (manifest.cardFolder) object.insert("cardFolder", *manifest.cardFolder);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

}  // namespace

// The record is written file by file; its bytes are those of the whole
// record written at once, whatever its names hold: quotes, backslashes,
// control characters, text beyond ASCII and beyond the first plane (whose
// order as UTF-16 differs from its order by code point), a name that looks
// like the record's own keys, fractions of seconds, a file placed beside.
TEST(CopyManifestEncoding, WritesTheBytesOfTheWholeRecordWrittenAtOnce) {
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1750000000500, Qt::UTC);
    // The name given as four UTF-8 bytes becomes a surrogate pair in UTF-16, with units from
    // 0xD800 to 0xDFFF. These sort below the single unit of the three-byte name after it, although
    // its code point is higher. The last name holds half a pair, which has no valid UTF-8 form, so
    // the encoder must treat it just as Qt's writer does.
    const QStringList names{
        QStringLiteral("DCIM/100/A.MOV"),
        QStringLiteral("DCIM/100/\"q\"\\b.MOV"),
        QStringLiteral("DCIM/tab\there\nnew\x01.JPG"),
        QStringLiteral("DCIM/时间/卡.JPG"),
        QString::fromUtf8("DCIM/\xF0\x9F\x93\xB7.JPG"),
        QString::fromUtf8("DCIM/\xEF\xBD\x81.JPG"),
        QStringLiteral("\"completedFiles\":{}"),
        QStringLiteral("Z"),
        QStringLiteral("a"),
        QString(QChar(0xD800)) + QStringLiteral(".lone"),
    };
    const struct {
        const char* name;
        bool partial;
        QString identity;
        std::optional<QString> folder;
        // How many entries to take from the front of names. It must not exceed the ten there are,
        // because the loop below indexes the list directly.
        int files;
    } cases[] = {
        {"empty record", false, {}, std::nullopt, 0},
        {"every field", true, QStringLiteral("id \"1\""), QStringLiteral("A001 \"completedFiles\":{}"), 10},
        {"one file", false, {}, QStringLiteral("A001"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CopyManifest manifest;
        manifest.jobId = QUuid::fromString(QStringLiteral("0b9f3c1e-5a6d-4e2f-9c1a-2b3c4d5e6f70"));
        manifest.sourceName = QStringLiteral("卡 \"A\"");
        manifest.destinationPath = QStringLiteral("/dest/A001");
        manifest.totalFiles = 12;
        manifest.totalBytes = 1'234'567'890'123;
        if (c.partial) {
            manifest.partialFile = QStringLiteral("DCIM/100/C.MOV");
            manifest.partialBytes = 4096;
        }
        manifest.cardIdentity = c.identity;
        manifest.cardFolder = c.folder;
        // The two stamps end in .933 and .501 seconds. Neither fraction has an exact binary form,
        // so the digits match only if the encoder prints doubles the way Qt does.
        manifest.createdAt = date.addMSecs(-1234567);
        manifest.updatedAt = date.addMSecs(1);
        // Entry 0 has size 0. The date moves by 250 ms a step and so covers fractions of .5, .75,
        // .0 and .25, and entries 1, 4 and 7 carry a placedAs name.
        for (int i = 0; i < c.files; ++i)
            manifest.completedFiles.insert(
                names[i], CompletedFileRecord{qint64(i) * 1'000'003, date.addMSecs(i * 250 - 1000),
                                              i % 3 == 1 ? QStringLiteral("DCIM/100/A 2.MOV") : QString()});
        EXPECT_EQ(manifest.encode(), wholeRecordAsJson(manifest));
    }
}

// The size must be equal and the dates less than one second apart in either direction: 999 ms
// still matches, 1000 ms does not. Without a date the size alone decides. Paths are compared with
// their case, so "dcim/100/a.mov" is a different file.
TEST_F(CopyManifestTest, IsFileCompleteComparesSizeAndDateWithinOneSecond) {
    auto state = fresh();
    const QDateTime t = QDateTime::fromSecsSinceEpoch(1750000000, Qt::UTC);
    state->markFileComplete("DCIM/100/A.MOV", 100, t);
    struct Case {
        const char* path;
        qint64 size;
        std::optional<QDateTime> date;
        bool expected;
    } cases[] = {
        {"DCIM/100/A.MOV", 100, t.addMSecs(999), true},   {"DCIM/100/A.MOV", 100, t.addMSecs(1000), false},
        {"DCIM/100/A.MOV", 100, t.addMSecs(-500), true},  {"DCIM/100/A.MOV", 100, std::nullopt, true},
        {"DCIM/100/A.MOV", 101, t, false},                {"dcim/100/a.mov", 100, t, false},
        {"DCIM/100/B.MOV", 100, t, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(state->isFileComplete(c.path, c.size, c.date), c.expected) << c.path << " " << c.size;
}

TEST_F(CopyManifestTest, PartialFileAndRemoval) {
    auto state = fresh(0);
    // With a total of 0 and nothing recorded the copy already counts as complete.
    EXPECT_TRUE(state->snapshot().isComplete());
    state->setPartialFile("big.mov", 10);
    // Puts the part on disk first, so that the check after the clearing can tell the file from the
    // state in memory.
    state->saveToDisk();
    state->clearPartialFile();
    EXPECT_FALSE(state->getPartialInfo());
    // Clearing writes nothing by itself: the file still names the old part.
    EXPECT_EQ(fileObject().value("partialFile").toString(), QStringLiteral("big.mov"));

    state->removeFromDisk();
    EXPECT_FALSE(QFile::exists(manifestPath()));
    state->removeFromDisk();  // already gone: nothing happens
    // Removal does not end the state's use: the next mark creates the file again from memory,
    // where the part file is already cleared.
    state->markFileComplete("a.mov", 1);
    // Has to come before the next check, which a missing file would also satisfy.
    ASSERT_TRUE(QFile::exists(manifestPath()));
    EXPECT_FALSE(fileObject().contains("partialFile"));
    EXPECT_EQ(state->completedCount(), 1);
}

// Parallel workers each leave a part file: the record names all of them,
// each with its own bytes, and one of them in the single field that earlier
// versions read. A file done takes only its own entry away.
TEST_F(CopyManifestTest, EveryPartFileIsRecordedAndTheSingleFieldNamesOneStillLeft) {
    auto state = fresh(4);
    state->setPartialFile("CLIPS/A.MP4", 0);
    state->setPartialFile("CLIPS/B.MP4", 0);
    // Setting a path again updates its byte count in place. A keeps its position ahead of B and
    // gets no second entry.
    state->setPartialFile("CLIPS/A.MP4", 8192);
    state->setPartialFile("CLIPS/C.MP4", 4096);
    state->clearPartialFile("CLIPS/C.MP4");
    state->saveToDisk();
    const QList<std::pair<QString, qint64>> expected{{"CLIPS/A.MP4", 8192}, {"CLIPS/B.MP4", 0}};
    EXPECT_EQ(state->partialFiles(), expected);
    const QJsonObject object = fileObject();
    EXPECT_EQ(object.value("partialFiles").toArray().size(), 2);
    // C was the one named last; once it is done the field names one left.
    EXPECT_EQ(object.value("partialFile").toString(), QStringLiteral("CLIPS/B.MP4"));
    // The byte count follows the name: it is B's own 0, neither the 4096 of the finished C nor the
    // 8192 of A.
    EXPECT_EQ(object.value("partialBytes").toInteger(), 0);

    const auto loaded = CopyManifestState::load(manifestPath());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->partialFiles(), expected);
    EXPECT_EQ(loaded->getPartialInfo(), std::make_pair(QStringLiteral("CLIPS/B.MP4"), qint64(0)));

    // Once the last part is cleared both keys disappear from the record; no empty list is written.
    state->clearPartialFile("CLIPS/B.MP4");
    state->clearPartialFile("CLIPS/A.MP4");
    state->saveToDisk();
    EXPECT_FALSE(state->getPartialInfo());
    EXPECT_FALSE(fileObject().contains("partialFile"));
    EXPECT_FALSE(fileObject().contains("partialFiles"));
}

// A record of a version that knew one part file reads as naming that one;
// entries of the list that are no path with a byte count name nothing and
// leave the record readable.
TEST_F(CopyManifestTest, ARecordWithoutTheListOrWithBadEntriesInItStillReads) {
    auto state = fresh();
    state->setPartialFile("CLIPS/A.MP4", 100);
    state->saveToDisk();
    // Taking the list out of a freshly written record gives the older form, with just partialFile
    // and partialBytes.
    QJsonObject object = fileObject();
    object.remove("partialFiles");
    // Written with Qt's default indentation, so the reader also has to take line breaks and blanks
    // between members.
    writeFile(QJsonDocument(object).toJson());
    auto loaded = CopyManifestState::load(manifestPath());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->partialFiles(), (QList<std::pair<QString, qint64>>{{"CLIPS/A.MP4", 100}}));

    // One good entry followed by a plain string, a path that is a number, and an entry without a
    // byte count. The last three are dropped one by one.
    object.insert("partialFiles", QJsonArray{QJsonObject{{"path", "CLIPS/B.MP4"}, {"bytes", 7}}, QJsonValue("x"),
                                             QJsonObject{{"path", 3}, {"bytes", 1}}, QJsonObject{{"path", "C"}}});
    writeFile(QJsonDocument(object).toJson());
    loaded = CopyManifestState::load(manifestPath());
    ASSERT_TRUE(loaded);
    // When the list is present it decides alone: A, named just by the single field, is not added
    // to it. The single field is still reported as stored, so the two may name different files.
    EXPECT_EQ(loaded->partialFiles(), (QList<std::pair<QString, qint64>>{{"CLIPS/B.MP4", 7}}));
    EXPECT_EQ(loaded->getPartialInfo(), std::make_pair(QStringLiteral("CLIPS/A.MP4"), qint64(100)));
}

// A card leaves at most one part file per file: a record naming more
// distinct part files than its files is damaged and does not load. A path
// named twice counts once, its first entry kept.
TEST_F(CopyManifestTest, ARecordNamingMorePartFilesThanItsFilesIsDamaged) {
    // The state is a temporary and is gone after this line; what stays is the file, read into good
    // as the base for the variants below.
    fresh(3)->saveToDisk();
    const QJsonObject good = fileObject();
    const auto entry = [](const char* path, qint64 bytes) { return QJsonObject{{"path", path}, {"bytes", bytes}}; };
    const struct {
        const char* name;
        QJsonArray parts;
        // With a total of 3 files, four distinct paths are refused. Five entries with three
        // distinct paths load, and A keeps 1 rather than 9 and B keeps 2 rather than 8.
        std::optional<QList<std::pair<QString, qint64>>> loaded;  // none: not loaded
    } cases[] = {
        {"as many as its files", QJsonArray{entry("A", 1), entry("B", 2), entry("C", 3)},
         QList<std::pair<QString, qint64>>{{"A", 1}, {"B", 2}, {"C", 3}}},
        {"one more than its files", QJsonArray{entry("A", 1), entry("B", 2), entry("C", 3), entry("D", 4)},
         std::nullopt},
        {"repeats counted once", QJsonArray{entry("A", 1), entry("B", 2), entry("A", 9), entry("C", 3), entry("B", 8)},
         QList<std::pair<QString, qint64>>{{"A", 1}, {"B", 2}, {"C", 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject object = good;
        object.insert("partialFiles", c.parts);
        writeFile(QJsonDocument(object).toJson(QJsonDocument::Compact));
        const auto loaded = CopyManifestState::load(manifestPath());
        // Ends the test on a mismatch, so a record that loads has an expected list to dereference
        // below.
        ASSERT_EQ(bool(loaded), c.loaded.has_value());
        if (loaded) {
            EXPECT_EQ(loaded->partialFiles(), *c.loaded);
        }
    }
    // The one field of an older record counts too.
    QJsonObject single = good;
    // One part file against a total of 0 files is already one too many, even without the list.
    single.insert("totalFiles", 0);
    single.insert("partialFile", "A");
    writeFile(QJsonDocument(single).toJson(QJsonDocument::Compact));
    EXPECT_FALSE(CopyManifestState::load(manifestPath()));
}

TEST_F(CopyManifestTest, UnwritableFolderStillWorksInMemory) {
    // The parent folder does not exist and is not created here, so the record cannot be written.
    // Neither the constructor nor the mark may fail because of that; progress is then kept in
    // memory alone.
    const QString path = m_dir.filePath("missing-folder/.Vovi_copy_manifest.json");
    CopyManifestState state(QUuid::createUuid(), "A001", "/x", 1, 1, path);
    state.markFileComplete("a.mov", 5);
    EXPECT_TRUE(state.isFileComplete("a.mov", 5, std::nullopt));
    EXPECT_FALSE(CopyManifestState::load(path));
}

TEST_F(CopyManifestTest, MalformedOrMissingFilesDoNotLoad) {
    // No state has been made yet, so the file is simply missing.
    EXPECT_FALSE(CopyManifestState::load(manifestPath()));

    auto state = fresh();
    state->markFileComplete("a.mov", 5);
    // The mark has written a complete, valid record. Each variant below is a copy of it with one
    // change, so a refusal can be traced to that change.
    const QJsonObject good = fileObject();

    const auto loadsWith = [&](const QJsonObject& object) {
        writeFile(QJsonDocument(object).toJson(QJsonDocument::Compact));
        return bool(CopyManifestState::load(manifestPath()));
    };
    QJsonObject nullPartial = good;
    // A null partialFile reads the same as an absent one.
    nullPartial.insert("partialFile", QJsonValue::Null);
    EXPECT_TRUE(loadsWith(nullPartial));
    QJsonObject lowerCaseId = good;
    // Ids are written in upper case but read in either case.
    lowerCaseId.insert("jobId", good.value("jobId").toString().toLower());
    EXPECT_TRUE(loadsWith(lowerCaseId));

    QJsonObject noCreated = good;
    noCreated.remove("createdAt");
    EXPECT_FALSE(loadsWith(noCreated));
    QJsonObject textDate = good;
    // Dates must be numbers; text is refused even when it looks like a date.
    textDate.insert("updatedAt", "2025-01-01");
    EXPECT_FALSE(loadsWith(textDate));
    QJsonObject fractionalCount = good;
    fractionalCount.insert("totalFiles", 2.5);
    EXPECT_FALSE(loadsWith(fractionalCount));
    QJsonObject badEntry = good;
    // The entry lacks its sourceModificationDate. One bad completed file refuses the whole record,
    // unlike a bad part file entry, which is merely dropped.
    badEntry.insert("completedFiles", QJsonObject{{"a.mov", QJsonObject{{"size", 5}}}});
    EXPECT_FALSE(loadsWith(badEntry));

    // In turn an empty file, valid JSON that is not an object, a record cut off in the middle, and
    // a bare null.
    for (const QByteArray& junk : {QByteArray(), QByteArray("[]"), QByteArray("{\"jobId\":"), QByteArray("null")}) {
        writeFile(junk);
        EXPECT_FALSE(CopyManifestState::load(manifestPath())) << junk.constData();
    }
    EXPECT_FALSE(CopyManifestState::load(m_dir.path()));  // a folder, not a file
}

// The manifest lies on a medium others write to: it is read like the other
// stored files, never through a link and never past a size cap.
TEST_F(CopyManifestTest, ALinkOrAnOversizedFileIsNotLoaded) {
    auto state = fresh();
    state->markFileComplete("a.mov", 5);
    // Shows that the record itself loads, so the refusal after the rename can come only from the
    // link.
    ASSERT_TRUE(CopyManifestState::load(manifestPath()));
    const QString elsewhere = m_dir.filePath("elsewhere.json");
    ASSERT_TRUE(QFile::rename(manifestPath(), elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, manifestPath()));
    EXPECT_FALSE(CopyManifestState::load(manifestPath()));
    // Deletes the link and not the file it points to. If the link stayed, opening the path for
    // writing below would follow it and change elsewhere.json.
    QFile::remove(manifestPath());

    // A sparse file past the cap: nothing of it is read.
    QFile big(manifestPath());
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 129 MiB is 135,266,304 bytes. Resizing writes no data, so on a file system that supports
    // holes the file takes hardly any space.
    ASSERT_TRUE(big.resize(129LL * 1024 * 1024));
    big.close();
    EXPECT_FALSE(CopyManifestState::load(manifestPath()));
}

TEST_F(CopyManifestTest, ConcurrentMarksLeaveAValidFileWithEveryRecord) {
    // The total equals 8 threads times 50 marks, so the finished record is consistent with its own
    // count.
    auto state = fresh(400);
    constexpr int kThreads = 8;
    constexpr int kPerThread = 50;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, since the loop variable changes while the
        // workers run. It is also part of each path, which keeps the 400 names distinct; two equal
        // names would make one entry and spoil the count.
        workers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                state->markFileComplete(QStringLiteral("DCIM/%1/%2.MOV").arg(t).arg(i), i + 1);
        });
    }
    // The joins must come before the load: each mark writes the record, and the file holds all 400
    // entries only after the last of them.
    for (std::thread& worker : workers) worker.join();

    const auto loaded = CopyManifestState::load(manifestPath());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->completedCount(), kThreads * kPerThread);
    // The directory listing after this asks for hidden files too, because the manifest's name
    // starts with a dot and would otherwise not be counted.
    EXPECT_EQ(loaded->snapshot(), state->snapshot());
    // No temporary file is left behind beside the manifest.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

namespace {

// The record is read as a JSON reader reads it: what one takes is taken with
// the same values, what one refuses is refused.
TEST(CopyManifestDecoding, ReadsWhatAJsonReaderReadsAndRefusesWhatItRefuses) {
    // The members shared by all rows, ending in a comma; each row adds the rest and, unless it is
    // meant to be broken, the closing brace. The escaped slash must read as "/dest", and 7.6e8 and
    // 760000000 are one number in two spellings.
    const QByteArray frame = R"({"jobId":"0B9F3C1E-5A6D-4E2F-9C1A-2B3C4D5E6F70","sourceName":"A001",)"
                             R"("destinationPath":"\/dest","totalFiles":3,"totalBytes":300,"partialBytes":0,)"
                             R"("createdAt":7.6e8,"updatedAt":760000000,)";
    const struct {
        const char* what;
        QByteArray rest;
        bool reads;
    } cases[] = {
        {"escapes and characters beyond ASCII",
         R"("completedFiles":{"D\u00e9j\u00E0\/\ud83d\ude00 \"q\"\\\t.MOV":{"size":1e3,"sourceModificationDate":-0.5},)"
         "\"\xE5\x8D\xA1.JPG\":{\"size\":9007199254740993,\"sourceModificationDate\":1,\"placedAs\":\"x 1.JPG\"}}}",
         true},
        {"blanks, unknown members and nested values passed over",
         " \r\n\t\"completedFiles\" : { } , \"later\" : [ {\"a\":[1,2,{\"b\":null}]}, true, false, -1.5E-3 ] } ",
         true},
        {"part files, a bad entry among them, and the one field of earlier versions",
         R"("completedFiles":{},"partialFile":"B.MOV","partialFiles":[{"path":"B.MOV","bytes":7},)"
         R"({"path":3,"bytes":1},"x",{"path":"C.MOV","bytes":1.5},{"path":"B.MOV","bytes":9}]})",
         true},
        {"a size with a fraction", R"("completedFiles":{"a":{"size":1.5,"sourceModificationDate":1}}})", false},
        {"a date that is text", R"("completedFiles":{"a":{"size":1,"sourceModificationDate":"1"}}})", false},
        {"a number past the 64-bit range", R"("completedFiles":{"a":{"size":1e19,"sourceModificationDate":1}}})",
         false},
        {"no completed files", R"("cardFolder":"A001"})", false},
        {"something after the record", R"("completedFiles":{}} x)", false},
        {"a raw control character in a name", "\"completedFiles\":{\"a\tb\":{\"size\":1,\"sourceModificationDate\":1}}}",
         false},
        {"a name that is not UTF-8", "\"completedFiles\":{\"\xC0\xAF\":{\"size\":1,\"sourceModificationDate\":1}}}",
         false},
        {"a trailing comma", R"("completedFiles":{},})", false},
        {"a leading zero", R"("completedFiles":{},"x":01})", false},
        {"an unfinished record", R"("completedFiles":{"a":{"size":1,)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray record = frame + c.rest;
        // Decodes straight from the bytes, with no file in between, so just the reading rules are
        // tested here.
        const std::optional<CopyManifest> read = CopyManifest::decode(record);
        // The reference: the JSON document classes, for the verdict on the grammar.
        QJsonParseError error{};
        const bool grammarOk = QJsonDocument::fromJson(record, &error).isObject();
        // The grammar verdict is checked only for rows that should read. Some refused rows, such
        // as a size of 1.5 or a date given as text, are valid JSON and break the rules of the
        // record instead.
        if (c.reads) {
            EXPECT_TRUE(grammarOk) << error.errorString().toStdString();
        }
        ASSERT_EQ(read.has_value(), c.reads);
        if (!read) continue;
        EXPECT_EQ(read->destinationPath, QStringLiteral("/dest"));
        EXPECT_EQ(read->createdAt, JsonDates::fromReferenceSeconds(7.6e8));
    }
    // Rows 0 and 2 are picked by position, so a new row must not be put ahead of them without
    // changing these indexes.
    const std::optional<CopyManifest> named = CopyManifest::decode(frame + cases[0].rest);
    ASSERT_TRUE(named);
    const QString odd = QString::fromUtf8("D\u00e9j\u00e0/\U0001F600 \"q\"\\\t.MOV");
    ASSERT_TRUE(named->completedFiles.contains(odd));
    // 1e3 is a whole number in exponent form and counts as a size of 1000, while 1.5 is refused.
    EXPECT_EQ(named->completedFiles.value(odd).size, 1000);
    // This is 2 to the power of 53 plus 1, which a double cannot hold: passing through one would
    // give 9007199254740992. Sizes therefore have to be read as integers.
    EXPECT_EQ(named->completedFiles.value(QString::fromUtf8("\u5361.JPG")).size, 9007199254740993LL);
    EXPECT_EQ(named->completedFiles.value(QString::fromUtf8("\u5361.JPG")).placedAs, QStringLiteral("x 1.JPG"));
    const std::optional<CopyManifest> parts = CopyManifest::decode(frame + cases[2].rest);
    ASSERT_TRUE(parts);
    // Only the first entry remains. The number as path, the bare string and the byte count of 1.5
    // are dropped, and the second B.MOV with 9 bytes does not replace the first.
    EXPECT_EQ(parts->partialFiles, (QList<std::pair<QString, qint64>>{{"B.MOV", 7}}));
    EXPECT_EQ(parts->partialFile, std::optional<QString>("B.MOV"));
}

// Reads VmHWM, the highest resident memory the process has reached, in KiB. The line holds a
// label, a number and a unit split by blanks, so after simplifying it the number is field 1. A
// result of 0 means it could not be read, and the caller then leaves the memory check out.
qint64 peakResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.simplified().split(' ').value(1).toLongLong();
    return 0;
}

// A record read back from a destination costs a small multiple of its size
// (the JSON document classes took nine times it), stops at a cancel, and is
// not read at all past what a record of the card can hold.
TEST_F(CopyManifestTest, ARecordIsReadAtASmallMultipleOfItsSizeAndWithinItsLimits) {
    constexpr int kFiles = 300'000;
    {
        // The inner block destroys the state before anything is measured. Files are noted and then
        // saved once, because markFileComplete writes the record on each call, which would be far
        // too slow for 300,000 files. Entry 1234, for example, gets the path
        // "DCIM/101MEDIA/C001234.MP4".
        auto state = fresh(kFiles);
        const QDateTime date = QDateTime::fromMSecsSinceEpoch(1750000000500, Qt::UTC);
        for (int i = 0; i < kFiles; ++i)
            state->noteFileComplete(QStringLiteral("DCIM/%1MEDIA/C%2.MP4").arg(100 + i / 1000).arg(i, 6, 10, QLatin1Char('0')),
                                    1'000'000 + i, date);
        state->saveToDisk();
    }
    const qint64 size = QFileInfo(manifestPath()).size();
    // Keeps the measurement meaningful: with a small record the ordinary movement of the heap
    // could outweigh the cost of reading it.
    ASSERT_GT(size, 20'000'000);
    // What making the record took goes back first, or the reading would
    // reuse it unseen.
    HeapRelease::giveBack();
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // On Linux, writing 5 to clear_refs sets the recorded peak back to the current resident size.
    // Without that, the higher peak from building the record would hide the growth caused by the
    // load.
    const bool canMeasure = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
    // Closing flushes the buffered write, so the reset takes effect before the starting peak is
    // read.
    clear.close();
    const qint64 before = peakResidentKiB();
    {
        const auto loaded = CopyManifestState::load(manifestPath());
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->completedCount(), kFiles);
    }
    if (canMeasure && before > 0) {
        // The peaks are in KiB and the size is in bytes, hence the factor of 1024. A record of
        // 30,000,000 bytes may raise the peak by less than 120,000,000.
        EXPECT_LT((peakResidentKiB() - before) * 1024, 4 * size) << "peak grew by " << (peakResidentKiB() - before)
                                                                  << " KiB for a record of " << size / 1024 << " KiB";
    }

    std::atomic<bool> cancel{true};
    // The record has just loaded without limits, so the refusals from here on come from the limits
    // alone.
    EXPECT_FALSE(CopyManifestState::load(manifestPath(), {.cancel = &cancel}));
    int looks = 0;
    // Answers true twice and false at the third look. The load must therefore ask at least three
    // times during the read and give up when the answer turns false.
    EXPECT_FALSE(CopyManifestState::load(manifestPath(), {.driveThere = [&] { return ++looks < 3; }}));
    // The byte limit is inclusive: a record one byte over it is refused, one of exactly that size
    // loads.
    EXPECT_FALSE(CopyManifestState::load(manifestPath(), {.mostBytes = size - 1}));
    EXPECT_TRUE(CopyManifestState::load(manifestPath(), {.mostBytes = size}));
}

}  // namespace
