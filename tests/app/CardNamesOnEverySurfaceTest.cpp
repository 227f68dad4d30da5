// Cards whose labels draw nothing (a variation selector, a Hangul filler, the
// blank braille pattern, blanks only, a mix) are copied together through the
// real window and engine: every surface that names a card names each of them
// by its codes, so seven such cards are told apart wherever a user chooses,
// follows, reads back or cleans them; the stored reports keep the labels.

#include "app/CompletionOverlay.h"
#include "app/ContentView.h"
#include "app/FileCopierBridge.h"
#include "app/PreCopyConfirmView.h"
#include "engine/FileCopier.h"
#include "l10n/L10n.h"
#include "platform/SettingsStore.h"
#include "services/PDFReportGenerator.h"
#include "services/ReportExport.h"
#include "views/shared/ClickableRow.h"
#include "views/shared/ElidedLabel.h"
#include "views/shared/FittedLabel.h"

#include "support/EventLoop.h"
#include "support/FakeCardWindow.h"
#include "support/PdfTools.h"
#include "support/StartInWindow.h"
#include "support/TempHome.h"
#include "support/TodaysLog.h"
#include "support/WrittenFile.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Every shown name appears in exactly one of `texts`, and each text is one
// card's: the surface tells the cards apart.
::testing::AssertionResult namesEachOnce(const QStringList& texts, const QStringList& shown, const char* surface) {
    if (texts.size() != shown.size())
        return ::testing::AssertionFailure() << surface << ": " << texts.size() << " texts for " << shown.size()
                                             << " cards: " << texts.join(" | ").toStdString();
    for (const QString& name : shown) {
        const auto holding = std::count_if(texts.cbegin(), texts.cend(), [&](const QString& t) { return t.contains(name); });
        if (holding != 1)
            return ::testing::AssertionFailure() << surface << ": " << name.toStdString() << " in " << holding
                                                 << " of: " << texts.join(" | ").toStdString();
    }
    return ::testing::AssertionSuccess();
}

QStringList visibleTexts(const QWidget& root, const char* objectName) {
    QStringList texts;
    for (const QLabel* label : root.findChildren<QLabel*>(QString::fromLatin1(objectName)))
        if (label->isVisibleTo(&root)) texts << label->text();
    return texts;
}

TEST(CardNamesOnEverySurface, SevenCardsWhoseLabelsDrawNothingAreToldApartEverywhere) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    SettingsStore::standard().setString(QStringLiteral("verificationMode"), QStringLiteral("full"));
    // U+FE0F, U+FE0E, U+3164, U+2800, U+115F, three blanks, and a mix of a
    // zero-width space, an ideographic space and a word joiner.
    const QStringList labels{QString(QChar(0xFE0F)),  QString(QChar(0xFE0E)), QString(QChar(0x3164)),
                             QString(QChar(0x2800)),  QString(QChar(0x115F)), QStringLiteral("   "),
                             QString(QChar(0x200B)) + QChar(0x3000) + QChar(0x2060)};
    QStringList shown;
    {
        // The card list and cleanup's card rows, over the volume scanner: removable
        // cards mounted at folders of those names, as a desktop mounts a card by
        // its label.
        FakeCardWindow listed(labels, [](const QString& root) {
            writeFile(root + QStringLiteral("/DCIM/IMG_0001.JPG"), QByteArray(2000, 'a'));
        });
        ASSERT_TRUE(listed.waitForCards());
        QStringList names;
        for (const VolumeInfo& volume : listed.scanner()->volumes()) {
            names << volume.name;
            shown << volume.shownName();
        }
        ASSERT_EQ(QSet<QString>(names.cbegin(), names.cend()), QSet<QString>(labels.cbegin(), labels.cend()));
        // What each card goes by: its codes, one name a card.
        ASSERT_EQ(QSet<QString>(shown.cbegin(), shown.cend()).size(), labels.size());
        for (const QString& name : shown) ASSERT_TRUE(name.startsWith(QStringLiteral("[U+"))) << name.toStdString();
        ContentView& window = listed.window();
        ASSERT_TRUE(waitUntil([&] { return visibleTexts(window, "cardName").size() >= labels.size(); }));
        EXPECT_TRUE(namesEachOnce(visibleTexts(window, "cardName"), shown, "card list"));
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cleanupModeButton")), Qt::LeftButton);
        auto cleanupRows = [&] {
            QStringList texts;
            for (const ElidedLabel* label : window.findChildren<ElidedLabel*>())
                if (label->isVisibleTo(&window) && shown.contains(label->fullText())) texts << label->fullText();
            return texts;
        };
        ASSERT_TRUE(waitUntil([&] { return cleanupRows().size() >= labels.size(); }, 30000))
            << cleanupRows().join(" | ").toStdString();
        EXPECT_TRUE(namesEachOnce(cleanupRows(), shown, "cleanup"));
    }

    // A batch of cards of those labels through the real engine.
    QTemporaryDir cards;
    QTemporaryDir destination;
    QList<VolumeInfo> volumes;
    QSet<QUuid> ids;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const QString root = cards.filePath(QStringLiteral("card%1").arg(i));
        writeFile(root + QStringLiteral("/DCIM/IMG_0001.JPG"), QByteArray(20'000 + int(i), 'a' + char(i)));
        writeFile(root + QStringLiteral("/DCIM/IMG_0002.JPG"), QByteArray(10'000, 'z'));
        volumes << VolumeInfo(root, labels[i], 1'000'000, 500'000, true, true, false, QStringLiteral("exfat"), std::nullopt);
        ASSERT_TRUE(shown.contains(volumes.last().shownName()));
        ids.insert(volumes.last().id);
    }
    auto source = std::make_unique<FixedVolumeSource>();
    source->setVolumes(volumes);
    auto engine = std::make_unique<FileCopierBridge>();
    FileCopierBridge* bridge = engine.get();
    ContentView window(std::move(engine), std::move(source), nullptr);
    window.resize(1200, 640);
    window.show();
    window.state().setDestinationURL(destination.path());
    window.state().setBatchSelectedVolumes(ids);

    // The sheet: each card's row and where it goes.
    ASSERT_TRUE(startAndWaitForPlaceAnswer(window));
    auto* sheet = window.findChild<PreCopyConfirmView*>(QStringLiteral("preCopyConfirmView"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(namesEachOnce(visibleTexts(*sheet, "cardName"), shown, "sheet"));
    ASSERT_TRUE(waitUntil([&] { return visibleTexts(*sheet, "cardTarget").size() == labels.size(); }));
    EXPECT_TRUE(namesEachOnce(visibleTexts(*sheet, "cardTarget"), shown, "sheet targets"));
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("confirmStartButton")), Qt::LeftButton);

    // The batch's progress rows (kept as they were once the batch ends).
    auto rowNames = [&] {
        QStringList texts;
        for (const QLabel* label : window.findChildren<QLabel*>(QStringLiteral("rowName"))) texts << label->text();
        return texts;
    };
    ASSERT_TRUE(waitUntil([&] { return rowNames().size() == labels.size() && !rowNames().contains(QString()); }, 30000))
        << rowNames().join(" | ").toStdString() << " jobs " << window.engine()->batchJobs().size() << " copying "
        << window.state().isCopying() << " " << window.state().copyErrorMessage().value_or(QString()).toStdString();
    ASSERT_TRUE(waitUntil([&] { return !window.state().isCopying(); }, 120000));
    EXPECT_TRUE(namesEachOnce(rowNames(), shown, "progress rows"));
    ASSERT_FALSE(window.state().copyErrorMessage()) << window.state().copyErrorMessage()->toStdString();

    // The completion card names every card.
    auto* overlay = window.findChild<CompletionOverlay*>(QStringLiteral("completionOverlay"));
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->isVisible());
    QString sourceRow =
        overlay->findChild<QWidget*>(QStringLiteral("statSource"))->findChild<QLabel*>(QStringLiteral("statValue"))->text();
    QStringList listed = sourceRow.remove(QChar(0x200B)).section(QStringLiteral(": "), 1).split(QStringLiteral(", "));
    EXPECT_TRUE(namesEachOnce(listed, shown, "completion card"));

    // The stored reports keep the labels themselves; the CSV, the PDF and
    // the daily log name the cards as the window does.
    const QList<CopyReport> reports = bridge->copier().reports();
    ASSERT_EQ(reports.size(), labels.size());
    QStringList stored;
    for (const CopyReport& report : reports) stored << report.sourceName;
    EXPECT_EQ(QSet<QString>(stored.cbegin(), stored.cend()), QSet<QString>(labels.cbegin(), labels.cend()));
    QStringList csvRows = ReportExport::allReportsCsv(reports).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1);
    EXPECT_TRUE(namesEachOnce(csvRows, shown, "CSV"));
    QStringList logLines;
    for (const QString& line : TodaysLog::read().split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("✅ Copy done: "))) logLines << line;
    EXPECT_TRUE(namesEachOnce(logLines, shown, "daily log"));
    if (PdfTools::available()) {
        QStringList manifestLines;
        QStringList storageCards;
        for (const CopyReport& report : reports) {
            const QString pdf = destination.filePath(QStringLiteral("report%1.pdf").arg(storageCards.size()));
            QFile file(pdf);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(PDFReportGenerator::render(ReportExport::deliveryReport(report, QStringLiteral("1.0"))));
            file.close();
            const QString text = PdfTools::text(pdf).simplified();
            const qsizetype card = text.indexOf(L10n::pdfStorageCard());
            storageCards << text.mid(card, 80);
            const qsizetype manifest = text.indexOf(QStringLiteral("SHA256_MANIFEST.json"));
            manifestLines << text.mid(std::max<qsizetype>(0, manifest - 60), 60);
        }
        EXPECT_TRUE(namesEachOnce(storageCards, shown, "PDF storage card"));
        EXPECT_TRUE(namesEachOnce(manifestLines, shown, "PDF manifest line"));
    }
    QTest::mouseClick(overlay->findChild<QPushButton*>(QStringLiteral("gotItButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !overlay->isVisible(); }, 30000));

    // The history's rows (today's group opened where it is folded).
    auto historyRows = [&] {
        QStringList texts;
        for (const FittedLabel* label : window.findChildren<FittedLabel*>(QStringLiteral("reportSourceName")))
            texts << label->text();
        return texts;
    };
    ASSERT_TRUE(waitUntil([&] { return !window.findChildren<QWidget*>(QStringLiteral("historyGroup")).isEmpty(); }, 30000));
    if (historyRows().isEmpty())
        QTest::mouseClick(window.findChild<ClickableRow*>(QStringLiteral("historyGroupHeader")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return historyRows().size() == labels.size(); }, 30000))
        << historyRows().join(" | ").toStdString();
    EXPECT_TRUE(namesEachOnce(historyRows(), shown, "history"));
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
