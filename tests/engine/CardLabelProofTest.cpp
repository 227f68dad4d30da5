// A card's label ties its copy's report and the marker on the card to the
// card cleanup looks at. Whatever the label holds (blanks only, blanks at its
// ends, characters that draw nothing), the card's own full-verified copy
// proves it, and the deletion keeps exactly the file that copy never saw.

#include "engine/CardCopyProof.h"
#include "engine/CardMarker.h"
#include "engine/CleanupService.h"
#include "l10n/L10n.h"

#include "EngineTestSupport.h"

#include <QDirIterator>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class CardLabelProof : public EngineFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        L10n::setCurrent(AppLanguage::english);
        for (int i = 1; i <= 3; ++i) writeFile(photo(i), bytes(3000, quint32(i)));
    }
    void TearDown() override {
        waitUntil([&] { return !service.isDeleting() && !service.isScanning(); }, 20000);
        L10n::setCurrent(AppLanguage::system);
        EngineFixture::TearDown();
    }
    QString photo(int n) const { return card() + QStringLiteral("/DCIM/100CANON/IMG_%1.JPG").arg(n, 4, 10, QLatin1Char('0')); }
    QStringList left() const {
        QStringList paths;
        QDirIterator it(card(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) paths << QDir(card()).relativeFilePath(it.next());
        paths.sort();
        return paths;
    }
    CleanupService service;
};

TEST_P(CardLabelProof, TheCardsOwnVerifiedCopyProvesItAndOnlyAFileAddedSinceStays) {
    const QString label = QString::fromUtf8(GetParam());
    const FileCopier::JobPtr job = copy(VerificationMode::full, label);
    ASSERT_TRUE(job);
    ASSERT_EQ(job->status(), CopyJobStatus::completed);
    ASSERT_EQ(copier->reports().size(), 1);
    EXPECT_EQ(copier->reports().first().sourceName, label);  // the report keeps the true label

    const std::optional<CardMarker> marker = CardMarker::readFromCard(card());
    ASSERT_TRUE(marker);
    EXPECT_EQ(CardCopyProofs::levelOf(label, marker, copier->reports()), CopyProofLevel::contentVerified);

    // A file the copy never saw: a proven card keeps it, one taken for
    // unproven would lose it with the rest of what is ticked.
    writeFile(photo(4), bytes(3000, 4));
    ASSERT_TRUE(service.scanVolumes({volume(label, card())}));
    ASSERT_TRUE(waitUntil([&] { return !service.isScanning(); }, 20000));
    service.selectAll();
    QSignalSpy finished(&service, &CleanupService::deletionFinished);
    ASSERT_TRUE(service.startDeletion(copier->reports()));
    ASSERT_TRUE(waitUntil([&] { return finished.count() > 0 && !service.isDeleting(); }, 60000));
    EXPECT_EQ(left(), QStringList{QStringLiteral("DCIM/100CANON/IMG_0004.JPG")});
}

INSTANTIATE_TEST_SUITE_P(Labels, CardLabelProof,
                         ::testing::Values("A001", "   ", " A001 ", "\t", "\xe3\x85\xa4" /* U+3164 */,
                                           "\xef\xb8\x8f" /* U+FE0F */, "\xe2\xa0\x80 \xe1\x85\x9f" /* U+2800, U+115F */));

}  // namespace
