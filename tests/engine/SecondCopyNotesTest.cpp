// A card copied again into the folder of its earlier copy: the copy writes
// nothing new and says so; its checksum manifests go beside the earlier
// copy's under numbered names, and the one note it gives names those, never
// calling the earlier copy's manifests somebody's files. A file of somebody
// else at a manifest's name is named with the manifest written beside it.

#include "l10n/L10n.h"
#include "l10n/OutcomeTexts.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

class SecondCopyNotes : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        L10n::setCurrent(AppLanguage::english);
        for (int i = 1; i <= 3; ++i)
            writeFile(card() + QStringLiteral("/DCIM/IMG_%1.JPG").arg(i), bytes(3000, quint32(i)));
    }
    void TearDown() override {
        L10n::setCurrent(AppLanguage::system);
        EngineFixture::TearDown();
    }
    QString folder() const { return dest() + QStringLiteral("/A001"); }
};

TEST_F(SecondCopyNotes, ASecondCopyNamesTheManifestsItWroteBesideTheEarlierCopysOwn) {
    const FileCopier::JobPtr first = copy(VerificationMode::full);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status(), CopyJobStatus::completed);
    EXPECT_TRUE(first->manifestsBeside().noteLines().isEmpty());

    const FileCopier::JobPtr second = copy(VerificationMode::full);
    ASSERT_TRUE(second);
    ASSERT_EQ(second->status(), CopyJobStatus::completed);
    // Nothing was written, nothing beside anything.
    EXPECT_EQ(second->copiedBytes(), 0);
    EXPECT_EQ(second->writtenBesideCount(), 0);
    EXPECT_TRUE(second->besidePlacements().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/SHA256_MANIFEST 1.json")));
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/MD5_MANIFEST 1.json")));

    EXPECT_TRUE(second->manifestNamesTaken().isEmpty()) << second->manifestNamesTaken().join(", ").toStdString();
    const QStringList notes = second->manifestsBeside().noteLines();
    ASSERT_EQ(notes.size(), 1) << notes.join("\n").toStdString();
    EXPECT_EQ(notes.first(), OutcomeTexts::manifestsBesideEarlierCopy(
                                 folder(), {QStringLiteral("SHA256_MANIFEST.json"), QStringLiteral("MD5_MANIFEST.json")},
                                 {QStringLiteral("SHA256_MANIFEST 1.json"), QStringLiteral("MD5_MANIFEST 1.json")}));
    EXPECT_TRUE(notes.first().contains(QStringLiteral("SHA256_MANIFEST 1.json")));
    EXPECT_FALSE(notes.first().contains(QStringLiteral("no checksum manifest")));
    // The stored report says the same.
    const auto report = std::find_if(copier->reports().cbegin(), copier->reports().cend(),
                                     [&](const CopyReport& r) { return r.jobId == second->id(); });
    ASSERT_NE(report, copier->reports().cend());
    EXPECT_TRUE(report->noteLines().contains(notes.first())) << report->noteLines().join("\n").toStdString();
    const std::optional<CopyReport> readBack = CopyReport::fromJson(report->toJson());
    ASSERT_TRUE(readBack);
    EXPECT_EQ(readBack->manifestsBeside().noteLines(), notes);
}

TEST_F(SecondCopyNotes, AFileOfSomebodysAtAManifestsNameIsNamedWithTheManifestWrittenBesideIt) {
    writeFile(folder() + QStringLiteral("/SHA256_MANIFEST.json"), "somebody's");
    const FileCopier::JobPtr job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    ASSERT_EQ(job->status(), CopyJobStatus::completed);
    EXPECT_EQ(readFile(folder() + QStringLiteral("/SHA256_MANIFEST.json")), QByteArray("somebody's"));
    EXPECT_EQ(job->manifestsBeside().noteLines(),
              QStringList{OutcomeTexts::manifestBesideFile(folder() + QStringLiteral("/SHA256_MANIFEST.json"),
                                                           QStringLiteral("SHA256_MANIFEST 1.json"))});
}

}  // namespace
