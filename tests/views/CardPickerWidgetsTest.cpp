/*
 * Drives three card picker widgets the way a user would and compares their state, texts and
 * painted values with literal expectations. Clicks and hover events are synthesised; logical state
 * is checked straight after them, while anything timed or animated is waited for with waitUntil.
 * The interface language is global state shared by the tests, so each one starts from the
 * fixture's setting.
 */
#include "l10n/L10n.h"
#include "views/cardpicker/BatchSummaryView.h"
#include "views/cardpicker/EjectButtonView.h"
#include "views/cardpicker/MediaStatsSection.h"
#include "views/shared/ActivitySpinner.h"

#include "support/EventLoop.h"
#include "support/TempHome.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class CardPickerWidgets : public ::testing::Test {
protected:
    // Two of the tests end with Chinese selected, so without this reset the English texts expected
    // below would depend on the order the tests run in.
    void SetUp() override { L10n::setCurrent(AppLanguage::english); }
    TempHome home;
};

TEST_F(CardPickerWidgets, EjectButtonRunsItsActionOnceAndReleasesAfterAFifthOfASecond) {
    int ejects = 0;
    EjectButtonView button(QStringLiteral("A&B <i>x</i>"), [&] { ++ejects; });
    button.resize(button.sizeHint());
    button.show();
    EXPECT_EQ(button.text(), QStringLiteral("Eject"));
    // The card name reaches the tooltip as written, never as markup.
    EXPECT_TRUE(button.toolTip().contains(QStringLiteral("Eject &quot;A&amp;B &lt;i&gt;x&lt;/i&gt;&quot;")))
        << button.toolTip().toStdString();
    EXPECT_DOUBLE_EQ(button.scale(), 1.0);

    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(ejects, 1);
    EXPECT_TRUE(button.isPressedLook());
    // scale() is the target and jumps with the state, whereas shownScale() is what gets painted
    // and follows over time. That is why one is compared at once and the other is waited for.
    EXPECT_DOUBLE_EQ(button.scale(), 0.88);
    // The painted scale springs after the state: it dips towards 0.88 first.
    EXPECT_TRUE(waitUntil([&] { return button.shownScale() < 0.95; }, 30000));
    EXPECT_TRUE(waitUntil([&] { return !button.isPressedLook(); }, 30000));
    // Back to the hovered look while the pointer stays on the button.
    EXPECT_DOUBLE_EQ(button.scale(), button.isHovering() ? 1.06 : 1.0);
    // The target may be 1.06 or 1.0 here, depending on where the real pointer is, so the wait
    // compares against scale() rather than a fixed number.
    EXPECT_TRUE(waitUntil([&] { return std::abs(button.shownScale() - button.scale()) < 1e-9; }, 30000));

    // Sending the leave event by hand gives the hover checks a known start, wherever the real
    // pointer happens to be.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_TRUE(waitUntil([&] { return button.shownHover() == 0.0; }, 30000));
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&button, &enter);
    EXPECT_DOUBLE_EQ(button.scale(), 1.06);
    EXPECT_LT(button.shownHover(), 1.0);  // the red blends in over 0.18 s
    // The comparisons are exact, so both animations must land on their end values and not merely
    // come close.
    EXPECT_TRUE(waitUntil([&] { return button.shownHover() == 1.0 && button.shownScale() == 1.06; }, 30000));
    QApplication::sendEvent(&button, &leave);
    EXPECT_DOUBLE_EQ(button.scale(), 1.0);
    EXPECT_TRUE(waitUntil([&] { return button.shownHover() == 0.0 && button.shownScale() == 1.0; }, 30000));

    // The language has to change before setVolumeName, because the tooltip read next is expected
    // in Chinese.
    L10n::setCurrent(AppLanguage::chinese);
    button.setVolumeName(QStringLiteral("卡1"));
    EXPECT_TRUE(button.toolTip().contains(QStringLiteral("弹出「卡1」")));
}

// The two arguments of setStatistics pick the state: no statistics gives Nothing or Scanning
// depending on the flag, empty statistics give the no-media line, and counted files give Results.
TEST_F(CardPickerWidgets, MediaSectionShowsOneOfFourStatesAndRevealsTheTopFolder) {
    MediaStatsSection section;
    section.show();
    // A missing child counts as not visible. A child under a hidden section does too, so the true
    // results below also prove that the section came back after the Nothing state hid it.
    const auto visible = [&](const char* name) {
        auto* w = section.findChild<QWidget*>(QString::fromLatin1(name));
        return w && w->isVisible();
    };
    using S = MediaStatsModel::SectionState;

    section.setStatistics(std::nullopt, false);
    EXPECT_EQ(section.state(), S::Nothing);
    EXPECT_FALSE(section.isVisible());

    section.setStatistics(std::nullopt, true);
    EXPECT_EQ(section.state(), S::Scanning);
    EXPECT_TRUE(visible("mediaScanning"));
    EXPECT_FALSE(visible("mediaResults"));
    // The scanning line's indicator moves while the scan runs.
    auto* spinner = section.findChild<ActivitySpinner*>(QStringLiteral("mediaScanningSpinner"));
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isTurning());
    const double startAngle = spinner->angle();
    EXPECT_TRUE(waitUntil([&] { return spinner->angle() != startAngle; }, 30000));

    section.setStatistics(VolumeMediaInfo{}, false);
    EXPECT_TRUE(visible("mediaNoMedia"));
    EXPECT_FALSE(visible("mediaScanning"));
    EXPECT_FALSE(spinner->isTurning());

    VolumeMediaInfo info;
    info.imageCount = 3;
    info.imageTotalSize = 1'500'000;
    info.videoCount = 1;
    info.videoTotalSize = 2'460'000'000;
    info.topImageFolder = QStringLiteral("/media/u/A001/DCIM/100MSDCF");
    info.topVideoFolder = QStringLiteral("/media/u/A001/PRIVATE/M4ROOT/CLIP");
    section.setStatistics(info, true);  // results win over a running scan
    EXPECT_EQ(section.state(), S::Results);
    EXPECT_TRUE(visible("mediaResults"));
    EXPECT_FALSE(visible("mediaScanning"));
    // 3 images and 1 video make 4 files.
    EXPECT_EQ(section.findChild<QLabel*>(QStringLiteral("mediaTotalFiles"))->text(), QStringLiteral("4 files total"));
    // 1,500,000 + 2,460,000,000 = 2,461,500,000 bytes, shown in decimal units as 2.46 GB. The
    // space is a non-breaking one, so an ordinary space would not match.
    EXPECT_EQ(section.findChild<QLabel*>(QStringLiteral("mediaTotalSize"))->text(), QStringLiteral("2.46\u00A0GB"));
    auto* images = section.findChild<QPushButton*>(QStringLiteral("mediaRowImages"));
    auto* audio = section.findChild<QPushButton*>(QStringLiteral("mediaRowAudio"));
    ASSERT_TRUE(images && audio);
    EXPECT_TRUE(audio->isVisible());  // a category with no files is still listed

    QSignalSpy spy(&section, &MediaStatsSection::revealRequested);
    QTest::mouseClick(images, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(audio, Qt::LeftButton, {}, QPoint(5, 5));
    // Asserted, not just expected, because the next checks index both emissions: 0 is the images
    // click, 1 the audio click.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).value<std::optional<QString>>(), info.topImageFolder);
    // No top folder recorded: the pane opens the card's root instead.
    EXPECT_EQ(spy.at(1).at(0).value<std::optional<QString>>(), std::nullopt);
}

TEST_F(CardPickerWidgets, SummaryTextsInBothLanguages) {
    BatchSummaryView summary;
    // The values are the card count, the total capacity and the estimated size, in bytes:
    // 64,000,000,000 reads as 64 GB.
    summary.setSummary({1, 64'000'000'000, 50'000'000'000});
    EXPECT_EQ(summary.findChild<QLabel*>(QStringLiteral("batchSummaryTitle"))->text(),
              QStringLiteral("1 storage card selected"));
    EXPECT_TRUE(summary.findChild<QLabel*>(QStringLiteral("batchSummaryCapacity"))
                    ->text()
                    .endsWith(QStringLiteral("Total Capacity 64\u00A0GB")));
    EXPECT_TRUE(
        summary.findChild<QLabel*>(QStringLiteral("batchSummaryEstimated"))->text().endsWith(QStringLiteral("Est. 50\u00A0GB")));
    L10n::setCurrent(AppLanguage::chinese);
    // An empty selection still gets a title, with a count of 0.
    summary.setSummary({0, 0, 0});
    EXPECT_EQ(summary.findChild<QLabel*>(QStringLiteral("batchSummaryTitle"))->text(), QStringLiteral("已选 0 张存储卡"));
}

}  // namespace
