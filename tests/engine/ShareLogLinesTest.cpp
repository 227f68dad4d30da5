// The daily log names a share as the user knows it ("footage/DAY04 on
// 127.0.0.1") where each path stands in the sentence, and closes the line
// with the share's folder on this machine. Each case copies a card into a
// folder of a share (as GVfs names it) and reads today's log.

#include "EngineTestSupport.h"

#include "engine/EngineLog.h"
#include "l10n/L10n.h"
#include "l10n/OutcomeTexts.h"
#include "platform/AppPaths.h"
#include "support/TodaysLog.h"

#include <QSysInfo>

#include <algorithm>
#include <functional>

namespace {

class ShareLogLinesTest : public EngineFixture {
protected:
    QString share() const { return dir.filePath("gvfs/smb-share:port=4461,server=127.0.0.1,share=footage/DAY04"); }
    static QStringList todaysLogLines() {
        return TodaysLog::read()
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    FileCopier::JobPtr copyToShare() {
        FileCopier::JobPtr job;
        const auto connection = QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                                                 [&](FileCopier::JobPtr finished) { job = finished; });
        copier->startCopy({.source = volume(QStringLiteral("A001"), card()),
                           .destination = share(),
                           .verificationMode = VerificationMode::full});
        EXPECT_TRUE(waitUntil([&] { return job != nullptr; }, 120000));
        QObject::disconnect(connection);
        return job;
    }
};

TEST_F(ShareLogLinesTest, EachPathOfAShareIsNamedWhereItStandsAndTheLineEndsWithItsFolder) {
    L10n::setCurrent(AppLanguage::english);
    tuning.isNetworkVolume = [](const QString&) { return true; };
    retune();
    writeFile(card() + "/A.MOV", bytes(3000, 5));
    const QString name = QStringLiteral("footage/DAY04 on 127.0.0.1");
    const struct {
        const char* label;
        std::function<void()> before;  // what stands on the share before the copy
        QString line;                  // the entry the copy writes, after its time stamp
    } cases[] = {
        {"the lock taken", [] {},
         QStringLiteral("🔒 NAS lock acquired: ") + name + QStringLiteral(" (Host: ") + QSysInfo::machineHostName() +
             QStringLiteral(") [") + share() + "]"},
        {"another file at a target", [&] { writeFile(share() + "/A001/A.MOV", "theirs"); },
         QStringLiteral("⚠ footage/DAY04/A001/A.MOV on 127.0.0.1 already holds another file; A.MOV is copied beside "
                        "it as A 1.MOV [") + share() + "/A001/A.MOV]"},
        // A link at the name that the share's server follows shows as a plain file.
        {"a file at a checksum manifest's name",
         [&] {
             writeFile(share() + "/A001/SHA256_MANIFEST.json", "{}");
             writeFile(share() + "/A001/MD5_MANIFEST.json", "{}");
         },
         QStringLiteral("⚠ A file that is no manifest of this copy stands at a checksum manifest's name: "
                        "footage/DAY04/A001/SHA256_MANIFEST.json on 127.0.0.1; left as it is, the manifest was written "
                        "as SHA256_MANIFEST 1.json, MD5_MANIFEST 1.json [") + share() + "/A001/SHA256_MANIFEST.json]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QDir(dir.filePath("gvfs")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(share()));
        c.before();
        const qsizetype before = todaysLogLines().size();
        ::testing::internal::CaptureStdout();
        const auto job = copyToShare();
        ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
        const QStringList added = todaysLogLines().mid(before);
        EXPECT_TRUE(std::any_of(added.cbegin(), added.cend(), [&](const QString& line) {
            return line.endsWith(QStringLiteral("] ") + c.line);
        })) << added.join('\n').toStdString();
        for (const QString& line : added) {
            EXPECT_TRUE(line.startsWith(QLatin1Char('['))) << line.toStdString();
            EXPECT_FALSE(line.contains(QStringLiteral("/proc/self/fd"))) << line.toStdString();
        }
    }
    // The manifests written beside a file of another are noted for the
    // completion card, the history and the CSV, as beside a link.
    const CopyReport report = copier->reportStore().reports().first();
    EXPECT_EQ(report.manifestNamesTaken,
              (QStringList{share() + "/A001/SHA256_MANIFEST.json", share() + "/A001/MD5_MANIFEST.json"}));
    // An earlier copy's report names the manifests at those names, but what
    // stands there now is no manifest of this card: somebody's, each named
    // with what this copy wrote beside it.
    EXPECT_EQ(report.noteLines(),
              (QStringList{OutcomeTexts::manifestBesideFile(share() + "/A001/SHA256_MANIFEST.json",
                                                            QStringLiteral("SHA256_MANIFEST 1.json")),
                           OutcomeTexts::manifestBesideFile(share() + "/A001/MD5_MANIFEST.json",
                                                            QStringLiteral("MD5_MANIFEST 1.json"))}));
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
