// A card may hold names of the destination's full name length (255 bytes on
// ext4). Every name the engine makes from one (part file, a name beside an
// existing file) must fit too, and the copy must carry the card's name as it
// stands.

#include "EngineTestSupport.h"

#include "engine/PartFileSweeper.h"
#include "engine/FileTransfer.h"
#include "platform/NameLimit.h"
#include "platform/SettingsStore.h"

namespace {

class FileCopierNameLimitTest : public EngineFixture {
protected:
    // 254 bytes each: plain letters, and a name of three-byte characters
    // whose cuts cannot fall on a character boundary by luck.
    static QStringList longNames() {
        return {QString(250, QLatin1Char('a')) + QStringLiteral(".JPG"),
                QStringLiteral("x") + QString(83, QChar(0x65E5)) + QStringLiteral(".JPG")};
    }
    // Every entry of `folder`, hidden ones too.
    static QStringList entries(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    static void expectFits(const QStringList& names) {
        for (const QString& name : names) {
            EXPECT_LE(QFile::encodeName(name).size(), 255) << name.toStdString();
            EXPECT_FALSE(name.contains(QChar::ReplacementCharacter)) << name.toStdString();
        }
    }
};

TEST_F(FileCopierNameLimitTest, NamesOfTheFullLengthCopyFreshAndBesideALookAlike) {
    for (const QString& name : longNames()) {
        ASSERT_EQ(QFile::encodeName(name).size(), 254);
        for (const qint64 size : {qint64(3000), qint64(200 * 1024)}) {  // the small and the chunked copy
            SCOPED_TRACE(name.left(3).toStdString() + " " + std::to_string(size));
            QDir(card()).removeRecursively();
            QDir(dest()).removeRecursively();
            QDir().mkpath(dest());
            const QByteArray data = bytes(size, 50);
            writeFile(card() + "/DCIM/" + name, data);
            const QString folder = dest() + "/A001/DCIM";

            auto job = copy(VerificationMode::full);
            ASSERT_TRUE(job);
            EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
            EXPECT_EQ(job->checksumErrors(), 0);
            EXPECT_EQ(readFile(folder + "/" + name), data);
            EXPECT_EQ(entries(folder), QStringList{name});

            // Another file of that name (of another size) at the destination:
            // the card's file goes beside it, under a name that fits.
            const QByteArray other = bytes(size + 1, 51);
            writeFile(folder + "/" + name, other);
            job = copy(VerificationMode::full);
            ASSERT_TRUE(job);
            EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
            EXPECT_EQ(job->writtenBesideCount(), 1);
            EXPECT_EQ(job->checksumErrors(), 0);
            EXPECT_EQ(readFile(folder + "/" + name), other);
            QStringList beside = entries(folder);
            beside.removeAll(name);
            ASSERT_EQ(beside.size(), 1) << entries(folder).join(" | ").toStdString();
            expectFits(beside);
            EXPECT_TRUE(beside.first().endsWith(QStringLiteral(" 1.JPG"))) << beside.first().toStdString();
            EXPECT_EQ(readFile(folder + "/" + beside.first()), data);
        }
    }
}

// A part file of a long name is named apart from the target, yet still found
// (and swept) as a part file when it is left behind.
TEST_F(FileCopierNameLimitTest, AShortenedPartFileIsStillSweptWhenStale) {
    for (const QString& name : longNames()) {
        const QString part = FileTransfer::partPathFor(dest() + "/" + name);
        EXPECT_TRUE(part.endsWith(QStringLiteral(".Dazovoda")));
        expectFits({QFileInfo(part).fileName()});
        EXPECT_EQ(FileTransfer::partPathFor(dest() + "/" + name), part);  // a resumed copy finds it again
        writeFile(part, "left behind");
    }
    const auto totals =
        PartFileSweeper::cleanupStalePartFiles({dest()}, QDateTime::currentDateTime().addSecs(2 * 3600));
    EXPECT_EQ(totals.removed, 2);
    EXPECT_TRUE(entries(dest()).isEmpty()) << entries(dest()).join(" | ").toStdString();
}

// The name fitter on its own: room for the tail, never a cut inside a character.
TEST(NameLimitTest, FitCutsAtCharacterBoundaries) {
    const struct {
        QString stem;
        QString tail;
        int limit;
    } cases[] = {
        {QStringLiteral("short"), QStringLiteral(".Dazovoda"), 255},
        {QString(250, QLatin1Char('a')), QStringLiteral(" 1.JPG"), 255},
        {QString(100, QChar(0x00E9)), QStringLiteral(".Dazovoda"), 120},   // two-byte characters
        {QString(60, QChar(0x65E5)), QStringLiteral(".Dazovoda"), 100},    // three-byte characters
        {QString(40, QChar(0xD83C)).replace(QChar(0xD83C), QStringLiteral("\U0001F3AC")), QStringLiteral(".x"), 50},
    };
    for (const auto& c : cases) {
        const QString fitted = NameLimit::fit(c.stem, c.tail, c.limit);
        SCOPED_TRACE(fitted.toStdString());
        EXPECT_LE(NameLimit::byteLength(fitted), c.limit);
        EXPECT_TRUE(fitted.endsWith(c.tail));
        EXPECT_EQ(QString::fromUtf8(fitted.toUtf8()), fitted);  // whole characters only
        EXPECT_FALSE(fitted.contains(QChar::ReplacementCharacter));
        if (NameLimit::byteLength(c.stem + c.tail) <= c.limit) {
            EXPECT_EQ(fitted, c.stem + c.tail);
        }
    }
    // Two long names that share their beginning stay apart.
    EXPECT_NE(NameLimit::fit(QString(300, QLatin1Char('a')) + "1", ".p", 255),
              NameLimit::fit(QString(300, QLatin1Char('a')) + "2", ".p", 255));
}

}  // namespace
