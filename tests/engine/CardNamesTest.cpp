// Names on a card that are not UTF-8: a camera (or another system) may write
// any byte into a name. Each such file is copied under a name every
// destination takes, from its own bytes, and never another file in its place.

#include "EngineTestSupport.h"

#include "engine/SourceScan.h"
#include "platform/NativeName.h"

#include <QDirIterator>

#include <fcntl.h>
#include <unistd.h>

namespace {

class CardNamesTest : public EngineFixture {
protected:
    // Writes `data` to the file named by the raw bytes `relative` below the card.
    void writeRaw(const QByteArray& relative, const QByteArray& data) {
        const QByteArray path = QFile::encodeName(card()) + '/' + relative;
        const qsizetype slash = path.lastIndexOf('/');
        ::mkdir(path.left(slash).constData(), 0755);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << path.constData();
        ASSERT_EQ(::write(fd, data.constData(), size_t(data.size())), data.size());
        ::close(fd);
    }
};

TEST(NativeName, KeepsEveryByteAndShowsTheOnesThatAreNotUtf8) {
    const struct {
        QByteArray bytes;
        bool utf8;
        QString shown;
    } cases[] = {
        {"IMG_0001.JPG", true, "IMG_0001.JPG"},
        {"\xe5\x8d\xa1.MOV", true, QString::fromUtf8("\xe5\x8d\xa1.MOV")},
        {"X\xef\xbf\xbd.JPG", true, QString::fromUtf8("X\xef\xbf\xbd.JPG")},
        {"bad\xff.JPG", false, "bad%FF.JPG"},
        {"\xc0\xaf", false, "%C0%AF"},                   // an overlong "/"
        {"\xed\xa0\x80", false, "%ED%A0%80"},            // a surrogate's form
        {"cut\xe5\x8d", false, "cut%E5%8D"},             // a sequence cut short
        {"\xf0\x9f\x8e\xa5 ok", true, QString::fromUtf8("\xf0\x9f\x8e\xa5 ok")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(NativeName::isUtf8(c.bytes), c.utf8);
        EXPECT_EQ(NativeName::encode(NativeName::decode(c.bytes)), c.bytes);
        if (c.utf8) {
            EXPECT_EQ(NativeName::decode(c.bytes), QFile::decodeName(c.bytes));
        }
        EXPECT_EQ(NativeName::shownForm(c.bytes), c.shown);
    }
}

// "bad\xff.JPG" alone, "X\xff.JPG" beside "X\xef\xbf\xbd.JPG" (the name Qt
// would read both as), a folder whose name is not UTF-8, and a file already
// named as the first would be shown: each arrives whole, from its own bytes,
// under a name of its own, and a second run finds every copy in place.
TEST_F(CardNamesTest, NamesThatAreNotUtf8AreCopiedFromTheirOwnBytesUnderNamesOfTheirOwn) {
    writeRaw("DCIM/bad\xff.JPG", bytes(3000, 1));
    writeRaw("DCIM/bad%FF.JPG", bytes(3000, 2));
    writeRaw("DCIM/X\xff.JPG", bytes(3000, 3));
    writeRaw("DCIM/X\xef\xbf\xbd.JPG", bytes(3000, 4));
    writeRaw("D\xfe/BIG.JPG", bytes(200 * 1024, 5));  // large: the chunked copy
    const QMap<QString, QByteArray> expected{
        {"DCIM/bad%FF 1.JPG", bytes(3000, 1)},
        {"DCIM/bad%FF.JPG", bytes(3000, 2)},
        {"DCIM/X%FF.JPG", bytes(3000, 3)},
        {QString::fromUtf8("DCIM/X\xef\xbf\xbd.JPG"), bytes(3000, 4)},
        {"D%FE/BIG.JPG", bytes(200 * 1024, 5)},
    };

    const SourceScan::Result scan = SourceScan::scan(card(), false, false, nullptr);
    ASSERT_FALSE(scan.error);
    QStringList listed;
    for (const FileEntry& entry : scan.files) listed << entry.relativePath;
    listed.sort();
    EXPECT_EQ(listed, QStringList(expected.keys()));

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const auto job = copy(VerificationMode::full);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
        EXPECT_EQ(job->copiedFileCount(), expected.size());
        EXPECT_EQ(job->checksumErrors(), 0);
        EXPECT_TRUE(job->failedFiles().isEmpty()) << job->failedFiles().join(", ").toStdString();
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            EXPECT_EQ(readFile(dest() + "/A001/" + it.key()), it.value()) << it.key().toStdString();
        // Nothing else arrived (no second copy of one file, no part file).
        QStringList arrived;
        QDirIterator walk(dest() + "/A001", QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString path = QDir(dest() + "/A001").relativeFilePath(walk.next());
            if (!path.contains("MANIFEST")) arrived << path;
        }
        arrived.sort();
        EXPECT_EQ(arrived, QStringList(expected.keys()));
    }
}

}  // namespace
