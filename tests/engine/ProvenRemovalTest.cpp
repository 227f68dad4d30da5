#include "engine/ProvenRemoval.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder of a card, held open, with one file in it proven as it stands.
class ProvenRemovalFolder : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folder = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
    }
    void TearDown() override {
        if (folder >= 0) ::close(folder);
    }
    void write(const QByteArray& name, const QByteArray& data) const {
        const int fd = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, data.constData(), size_t(data.size())), ssize_t(data.size()));
        ::close(fd);
    }
    QStringList names() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir dir;
    int folder = -1;
};

// What stands under the file's name is judged against the file proven; a
// name too long to carry into a set-aside name is set aside all the same.
TEST_F(ProvenRemovalFolder, RemovesTheProvenFileOnlyAsItWasProven) {
    const struct {
        const char* what;
        QByteArray name;
        // Done once the file is proven and before it is set aside.
        std::function<void(ProvenRemovalFolder&, const QByteArray&)> meanwhile;
        ProvenRemoval::Outcome outcome;
        bool wasProvenItem;
    } cases[] = {
        {"as proven", "IMG_0001.JPG", {}, ProvenRemoval::Outcome::removed, true},
        {"a name of 250 bytes", QByteArray(246, 'L') + ".JPG", {}, ProvenRemoval::Outcome::removed, true},
        // Seen on the held file before its name is touched: nothing is moved.
        {"written after its proof", "IMG_0002.JPG",
         [](ProvenRemovalFolder& t, const QByteArray& name) { t.write(name, QByteArray(12, 'w')); },
         ProvenRemoval::Outcome::changed, true},
        // Renamed over, the held file shows it (its change time moved): the
        // other file is never moved.
        {"another file under its name", "IMG_0003.JPG",
         [](ProvenRemovalFolder& t, const QByteArray& name) {
             t.write("other", QByteArray(9, 'o'));
             ASSERT_EQ(::renameat(t.folder, "other", t.folder, name.constData()), 0);
         },
         ProvenRemoval::Outcome::changed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.name, QByteArray(9, 'p'));
        const int held = ::openat(folder, c.name.constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        struct stat proven {};
        ASSERT_EQ(::fstat(held, &proven), 0);
        if (c.meanwhile) c.meanwhile(*this, c.name);
        const ProvenRemoval::Result result = ProvenRemoval::removeFile(folder, c.name, proven, held);
        ::close(held);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.wasProvenItem, c.wasProvenItem);
        // Nothing is ever left under a name of the cleanup's own here.
        const QStringList expected =
            c.outcome == ProvenRemoval::Outcome::removed ? QStringList() : QStringList{QFile::decodeName(c.name)};
        EXPECT_EQ(names(), expected);
        ::unlinkat(folder, c.name.constData(), 0);
    }
}

// The set-aside names, and what a name left by a run that could not end
// gives back.
TEST(ProvenRemovalNames, TellTheirOwnNameWhereTheyCarryIt) {
    const struct {
        QByteArray name;
        bool setAside;
        QByteArray original;
    } cases[] = {
        {"redoroz-aside-0badcafe-IMG_0001.JPG", true, "IMG_0001.JPG"},
        {"redoroz-aside-0badcafe.JPG", true, ""},  // too long a name to carry: the extension alone
        {"redoroz-aside-0BADCAFE-IMG_0001.JPG", false, ""},
        {"redoroz-aside-cafe-IMG_0001.JPG", false, ""},
        {"redoroz-aside-0badcafeIMG_0001.JPG", false, ""},
        {"IMG_0001.JPG", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(ProvenRemoval::isSetAsideName(c.name), c.setAside);
        EXPECT_EQ(ProvenRemoval::originalNameOf(c.name), c.original);
    }
}

}  // namespace
