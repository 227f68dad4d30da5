#include "app/CompletionOverlay.h"
#include "model/BackupCopy.h"
#include "app/ContentView.h"
#include "l10n/L10n.h"
#include "platform/ByteFormatter.h"
#include "platform/FileManagerReveal.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "support/WindowFakes.h"
#include "support/LayoutWalk.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using JobPtr = std::shared_ptr<CopyJob>;

VolumeInfo card(const QString& name) {
    return VolumeInfo(QStringLiteral("/media/u/") + name, name, 1'000, 500, true, true, false, QStringLiteral("exfat"), std::nullopt);
}

class CompletionOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto engine = std::make_unique<PosedEngine>();
        auto volumes = std::make_unique<FixedVolumeSource>();
        fake = engine.get();
        volumes->setVolumes({a, b});
        view = std::make_unique<ContentView>(std::move(engine), std::move(volumes), nullptr);
        view->resize(1200, 640);
        view->show();
        overlay = view->findChild<CompletionOverlay*>(QStringLiteral("completionOverlay"));
    }
    void TearDown() override {
        view.reset();
        L10n::setCurrent(AppLanguage::system);
    }

    // Runs a two-card batch to its end; the second card found `errors`
    // checksum errors among its 100 verified files.
    void finishBatch(qint64 errors, VerificationMode secondMode = VerificationMode::full,
                     const std::function<void()>& beforeEnd = {}, const QString& destination = {}) {
        const QString folder = destination.isEmpty() ? dest.path() : destination;
        view->state().setDestinationURL(folder);
        view->state().setBatchSelectedVolumes({a.id, b.id});
        fake->jobs.clear();
        ASSERT_TRUE(view->startBatchCopy(folder));
        ASSERT_TRUE(waitUntil([&] { return fake->jobs.size() == 2 && view->state().isCopying(); }, 30000));
        fake->jobs[0]->setTotalFileCount(50);
        fake->jobs[0]->setCopiedFileCount(50);
        fake->jobs[0]->setValidatedFileCount(50);
        fake->jobs[1]->setTotalFileCount(100);
        fake->jobs[1]->setCopiedFileCount(100);
        fake->jobs[1]->setValidatedFileCount(100);
        fake->jobs[1]->setChecksumErrors(errors);
        fake->jobs[0]->setVerificationMode(VerificationMode::full);
        fake->jobs[1]->setVerificationMode(secondMode);
        if (beforeEnd) beforeEnd();
        for (const JobPtr& job : fake->jobs) job->setStatus(CopyJobStatus::completed);
        emit fake->batchFinished();
        ASSERT_TRUE(view->state().showCompletionAlert());
        ASSERT_TRUE(waitUntil([&] { return overlay->cardOpacity() == 1.0 && overlay->contentOpacity() == 1.0; }, 30000));
    }
    QString statValue(const char* row) {
        auto* widget = overlay->findChild<QWidget*>(QString::fromLatin1(row));
        return widget ? widget->findChild<QLabel*>(QStringLiteral("statValue"))->text() : QString();
    }
    QPushButton* button(const char* name) { return overlay->findChild<QPushButton*>(QString::fromLatin1(name)); }
    bool dismissed() { return !view->state().showCompletionAlert() && !overlay->isVisible(); }

    TempHome home;
    QTemporaryDir dest;
    VolumeInfo a = card("A001");
    VolumeInfo b = card("B002");
    PosedEngine* fake = nullptr;
    std::unique_ptr<ContentView> view;
    CompletionOverlay* overlay = nullptr;
};

// The card names where the cards went, a share by its share and server as
// everywhere (never by its GVfs folder), and says of a card whose shared
// destination was not guarded by its lock that nothing kept others out.
TEST_F(CompletionOverlayTest, NamesTheDestinationAndACardCopiedWithoutItsLock) {
    L10n::setCurrent(AppLanguage::english);
    const QString share =
        dest.filePath(QStringLiteral("run/user/1000/gvfs/smb-share:port=4451,server=127.0.0.1,share=footage/DAY04"));
    ASSERT_TRUE(QDir().mkpath(share));
    finishBatch(0, VerificationMode::full,
                [&] { fake->jobs[1]->setUnguardedReason(QStringLiteral("File exists")); }, share);
    const auto plain = [](QString text) { return text.remove(QChar(0x200B)); };
    EXPECT_EQ(plain(statValue("statDestination")), QStringLiteral("footage/DAY04 on 127.0.0.1"));
    const QString notes = plain(statValue("statNotes"));
    EXPECT_TRUE(notes.contains(QStringLiteral("B002: The destination was not guarded: its lock file could not be "
                                              "written (File exists)")))
        << qPrintable(notes);
    EXPECT_FALSE(notes.contains(QStringLiteral("A001: The destination was not guarded"))) << qPrintable(notes);
    EXPECT_FALSE(notes.contains(QStringLiteral("smb-share:"))) << qPrintable(notes);
}

// The card sums up the whole batch: a second card's checksum errors turn the
// card to its warning form even though the first card was clean.
TEST_F(CompletionOverlayTest, ABatchWhoseSecondCardHasErrorsShowsTheWarning) {
    L10n::setCurrent(AppLanguage::english);
    finishBatch(3);
    auto* mark = overlay->findChild<CheckmarkShape*>(QStringLiteral("checkmark"));
    EXPECT_TRUE(mark->isWarning());
    EXPECT_EQ(overlay->findChild<QLabel*>(QStringLiteral("celebrationTitle"))->text(), "Copy Complete (needs check)");
    EXPECT_EQ(overlay->findChild<QLabel*>(QStringLiteral("celebrationSubtitle"))->text(),
              "1 of 2 cards had files fail verification, re-copy recommended");
    EXPECT_EQ(statValue("statVerification"), "Passed 147, Failed 3");
    EXPECT_EQ(statValue("statFiles"), "150/150 files");
    EXPECT_EQ(statValue("statSource"), "2 cards: A001, B002");

    // The same batch without errors is the clean card.
    view->dismissCelebration();
    ASSERT_TRUE(waitUntil([&] { return dismissed(); }, 30000));
    finishBatch(0);
    EXPECT_FALSE(mark->isWarning());
    EXPECT_EQ(overlay->findChild<QLabel*>(QStringLiteral("celebrationTitle"))->text(), "Copy Complete");
    EXPECT_EQ(overlay->findChild<QLabel*>(QStringLiteral("celebrationSubtitle"))->text(), "Data safely transferred");
    EXPECT_EQ(statValue("statVerification"), "All Passed ✓");
}

// Mend: the tick, "Data safely transferred" and "All Passed" only for a batch
// whose every card was compared by content; a batch with a quick card says its
// sizes were checked, one with a card not verified says so, and neither names
// an algorithm.
TEST_F(CompletionOverlayTest, ABatchSaysWhatItsWeakestCardProved) {
    L10n::setCurrent(AppLanguage::english);
    const struct {
        VerificationMode second;
        const char* subtitle;
        const char* verification;
    } cases[] = {
        {VerificationMode::quick, "File sizes checked; contents not compared", "Sizes checked"},
        {VerificationMode::none, "Files copied without verification", "Not verified"},
    };
    auto* mark = overlay->findChild<CheckmarkShape*>(QStringLiteral("checkmark"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verification);
        finishBatch(0, c.second);
        EXPECT_EQ(mark->mark(), CompletionSummary::Mark::neutral);
        EXPECT_EQ(overlay->findChild<QLabel*>(QStringLiteral("celebrationTitle"))->text(), "Copy Complete");
        EXPECT_EQ(overlay->findChild<QLabel*>(QStringLiteral("celebrationSubtitle"))->text(), c.subtitle);
        EXPECT_EQ(statValue("statVerification"), c.verification);
        EXPECT_TRUE(overlay->findChild<QWidget*>(QStringLiteral("statAlgorithm"))->isHidden());
        EXPECT_TRUE(overlay->findChild<QWidget*>(QStringLiteral("statNotes"))->isHidden());
        view->dismissCelebration();
        ASSERT_TRUE(waitUntil([&] { return dismissed(); }, 30000));
    }
    finishBatch(0);
    EXPECT_EQ(mark->mark(), CompletionSummary::Mark::tick);
    EXPECT_FALSE(overlay->findChild<QWidget*>(QStringLiteral("statAlgorithm"))->isHidden());
}

// Mend: a re-copy whose files were all already at the destination says so
// instead of "Zero KB" at "Zero KB/s"; files written beside show as a count.
TEST_F(CompletionOverlayTest, FilesAlreadyThereAndWrittenBesideShowAsCounts) {
    L10n::setCurrent(AppLanguage::english);
    finishBatch(0);
    fake->jobs[0]->setAlreadyPresentByRecord(50);
    fake->jobs[1]->setAlreadyPresentByContent(100);
    auto shown = [&](const char* row) { return !overlay->findChild<QWidget*>(QString::fromLatin1(row))->isHidden(); };
    EXPECT_EQ(overlay->findChild<QLabel*>(QStringLiteral("celebrationSubtitle"))->text(),
              "All files were already at the destination; nothing was written");
    EXPECT_FALSE(shown("statBytes"));
    EXPECT_FALSE(shown("statSpeed"));
    ASSERT_TRUE(shown("statNotes"));
    EXPECT_EQ(statValue("statNotes"), "150 already at the destination");

    fake->jobs[1]->setAlreadyPresentByContent(99);
    fake->jobs[1]->setWrittenBesideCount(1);
    fake->jobs[1]->setCopiedBytes(4096);
    EXPECT_EQ(overlay->findChild<QLabel*>(QStringLiteral("celebrationSubtitle"))->text(), "Data safely transferred");
    EXPECT_TRUE(shown("statBytes"));
    // What this copy wrote itself is said beside what was already there, and
    // the data total is the whole of it at the destination.
    // A batch names the card whose file went beside another.
    EXPECT_EQ(statValue("statNotes"), "149 already at the destination\n1 written by this copy (" +
                                          ByteFormatter::format(4096) + ")\nB002: 1 written beside an existing file");
    fake->jobs[0]->setAlreadyPresentBytes(50 * 4096);
    fake->jobs[1]->setAlreadyPresentBytes(99 * 4096);
    EXPECT_EQ(statValue("statBytes"),
              ByteFormatter::format(150 * 4096) + " (" + ByteFormatter::format(4096) + " written)");
}

// A link found at a checksum manifest's name is named on the card, with the
// card it belongs to, in the window's language.
TEST_F(CompletionOverlayTest, ALinkAtAManifestsNameIsNamedOnTheCard) {
    L10n::setCurrent(AppLanguage::english);
    finishBatch(0);
    const QString link = dest.filePath("B002/SHA256_MANIFEST.json");
    fake->jobs[1]->setManifestLinks({link});
    ASSERT_FALSE(overlay->findChild<QWidget*>(QStringLiteral("statNotes"))->isHidden());
    // Read as a reader does: without the zero-width breaks of long paths.
    auto notes = [&] { return statValue("statNotes").remove(QChar(0x200B)); };
    EXPECT_EQ(notes().toStdString(),
              ("B002: A link stands at a checksum manifest's name: " + link +
               "; nothing was written through it, the manifest was written beside it under another name")
                  .toStdString());
    L10n::setCurrent(AppLanguage::chinese);
    fake->jobs[1]->setManifestLinks({link});
    EXPECT_TRUE(notes().contains(QString::fromUtf8("校验清单的文件名处有链接：") + link)) << notes().toStdString();
}

// The longest figures a card gives (written now, already there and taken
// from part files; a backup in a deep folder) read whole in Chinese at the
// default size and at the smallest: the values wrap within the card.
TEST_F(CompletionOverlayTest, LongFiguresAndNotesReadWholeInChinese) {
    L10n::setCurrent(AppLanguage::chinese);
    finishBatch(0);
    fake->jobs[0]->setCopiedBytes(qint64(851.4 * 1024 * 1024));
    fake->jobs[0]->setAlreadyPresentBytes(53);
    fake->jobs[0]->addContinuedFromPart(qint64(812) * 1024 * 1024);
    fake->jobs[0]->setAlreadyPresentByContent(3);
    BackupCopy backup;
    backup.path = dest.filePath(QStringLiteral("Backups/Wedding_2026_Second_Copy/Day_01_Ceremony"));
    backup.files = 50;
    backup.bytes = qint64(1700) * 1024 * 1024;
    fake->jobs[0]->setBackupCopy(backup);
    for (const QSize& size : {QSize(1200, 640), QSize(920, 580)}) {
        view->resize(size);
        ASSERT_TRUE(waitUntil([&] { return view->size() == size; }, 5000));
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
        const QStringList faults = LayoutWalk::faults(overlay);
        EXPECT_TRUE(faults.isEmpty()) << size.width() << "×" << size.height() << ":\n"
                                      << faults.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(statValue("statBytes").contains(QStringLiteral("本次写入"))) << statValue("statBytes").toStdString();
}

// Mend: a cancelled batch leaves a word in the window instead of its progress
// simply vanishing, and no completion card; the word stays in the bottom bar
// (not a toast that fades).
TEST_F(CompletionOverlayTest, ACancelledBatchSaysSoInTheWindow) {
    L10n::setCurrent(AppLanguage::english);
    view->state().setDestinationURL(dest.path());
    view->state().setBatchSelectedVolumes({a.id, b.id});
    ASSERT_TRUE(view->startBatchCopy(dest.path()));
    ASSERT_TRUE(waitUntil([&] { return fake->jobs.size() == 2 && view->state().isCopying(); }, 30000));
    fake->jobs[0]->setStatus(CopyJobStatus::completed);
    fake->jobs[1]->setStatus(CopyJobStatus::cancelled);
    emit fake->batchFinished();
    EXPECT_FALSE(view->state().showCompletionAlert());
    EXPECT_FALSE(view->state().isCopying());
    ASSERT_TRUE(view->state().cancelOutcome().has_value());
    EXPECT_EQ(*view->state().cancelOutcome(), "Copy cancelled: 1 of 2 cards not finished");
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("cancelOutcomeText"))->text(), *view->state().cancelOutcome());
}

TEST_F(CompletionOverlayTest, ButtonsBackdropAndEscapeEachCloseTheCard) {
    L10n::setCurrent(AppLanguage::english);
    // Opens nothing: records the folders the overlay asks the desktop to open.
    QStringList opened;
    FileManagerReveal::setFolderOpenerForTesting([&opened](const QString& folder) { opened << folder; });

    // The backdrop is dimmed around the card.
    finishBatch(0);
    const QImage shot = overlay->grab().toImage();
    const QColor corner = shot.pixelColor(4, 4);
    EXPECT_LT(corner.lightness(), view->palette().color(QPalette::Window).lightness() - 20);

    QTest::mouseClick(button("openDestinationButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dismissed(); }, 30000));
    EXPECT_EQ(opened, QStringList{dest.path()});

    finishBatch(0);
    EXPECT_TRUE(button("ejectCardButton")->isVisible());  // the first card is known
    overlay->setEjector([](const QString&, std::function<void(const EjectResult&)> done) { done({true, false, {}}); });
    QTest::mouseClick(button("ejectCardButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dismissed(); }, 30000));

    finishBatch(0);
    QTest::mouseClick(button("cleanCardButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dismissed(); }, 30000));
    EXPECT_EQ(view->state().leftPanelMode(), LeftPanelMode::cleanup);
    view->state().setLeftPanelMode(LeftPanelMode::copy);

    finishBatch(0);
    QTest::mouseClick(overlay, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(waitUntil([&] { return dismissed(); }, 30000));

    finishBatch(0);
    QTest::keyClick(overlay, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return dismissed(); }, 30000));
    EXPECT_EQ(view->state().completedJob(), nullptr);
    FileManagerReveal::setFolderOpenerForTesting({});
}

// Eject on the card of a two-card batch ejects both cards, each on its own;
// once both have answered the window says which went and names the one that
// refused, with its reason, in either language.
TEST_F(CompletionOverlayTest, EjectEjectsEveryCardOfTheBatchAndSaysEachResult) {
    struct Call {
        QString mountPoint;
        std::function<void(const EjectResult&)> done;
    };
    QList<Call> calls;
    const auto answer = [&](const QString& mountPoint, const EjectResult& result) {
        for (const Call& call : std::as_const(calls))
            if (call.mountPoint == mountPoint) call.done(result);
    };
    const auto toast = [&] { return view->findChild<QLabel*>(QStringLiteral("toast")); };
    for (AppLanguage language : {AppLanguage::english, AppLanguage::chinese}) {
        L10n::setCurrent(language);
        calls.clear();
        finishBatch(0);
        overlay->setEjector([&](const QString& mountPoint, std::function<void(const EjectResult&)> done) {
            calls.append({mountPoint, std::move(done)});
        });
        QTest::mouseClick(button("ejectCardButton"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return dismissed(); }, 30000));
        ASSERT_EQ(calls.size(), 2);
        EXPECT_EQ(calls[0].mountPoint, a.url);
        EXPECT_EQ(calls[1].mountPoint, b.url);

        // The second card answers first and refuses; nothing is said until both answered.
        answer(b.url, {false, true, QStringLiteral("target is busy")});
        EXPECT_FALSE(view->state().toastMessage().has_value());
        answer(a.url, {true, false, {}});
        ASSERT_TRUE(view->state().toastMessage().has_value());
        const QString said = *view->state().toastMessage();
        if (language == AppLanguage::english)
            EXPECT_EQ(said, "Ejected A001 · B002 could not be ejected: it is still in use");
        else
            EXPECT_EQ(said, "已弹出 A001 · 无法弹出 B002：仍在使用中");
        EXPECT_TRUE(toast()->isVisibleTo(view.get()));
        ASSERT_TRUE(waitUntil([&] { return !view->state().toastMessage().has_value(); }, 10000));
    }

    // Both go: one sentence names both; a refusal without a reason says the system refused.
    L10n::setCurrent(AppLanguage::english);
    const QList<std::pair<BatchEject::Card, EjectResult>> both = {{{"A001", a.url}, {true, false, {}}},
                                                                  {{"B002", b.url}, {true, false, {}}}};
    EXPECT_EQ(BatchEject::outcomeText(both), "Ejected A001, B002");
    EXPECT_EQ(BatchEject::outcomeText({{{"A001", a.url}, {false, false, {}}}}), "A001 could not be ejected: the system refused");
}

// At the default window size every button of the card is on screen and
// whole, in both languages, errors or not.
TEST_F(CompletionOverlayTest, EveryButtonIsVisibleAtTheDefaultSizeInBothLanguages) {
    for (AppLanguage language : {AppLanguage::english, AppLanguage::chinese}) {
        for (qint64 errors : {qint64(0), qint64(3)}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(language) << " errors " << errors);
            L10n::setCurrent(language);
            // Texts are read when a card is built: a fresh window per language.
            SetUp();
            finishBatch(errors);
            const QRect inside = overlay->rect();
            const QRect card = overlay->cardGeometry();
            EXPECT_TRUE(inside.contains(card)) << card.height();
            for (const char* name : {"openDestinationButton", "ejectCardButton", "cleanCardButton", "gotItButton"}) {
                QPushButton* b = button(name);
                ASSERT_NE(b, nullptr) << name;
                EXPECT_TRUE(b->isVisible()) << name;
                const QRect at(b->mapTo(overlay, QPoint(0, 0)), b->size());
                EXPECT_TRUE(card.contains(at)) << name;
                EXPECT_GE(b->height(), b->sizeHint().height()) << name;
            }
            view.reset();
        }
    }
}

// "Open Destination" on a desktop where no file manager takes the folder:
// the window says so, naming the folder to open by hand, in either language,
// instead of doing nothing.
TEST_F(CompletionOverlayTest, WithoutAFileManagerOpenDestinationSaysSo) {
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir bin;
    QFile script(bin.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // xdg-open's own answer when it knows no handler: exit status 3.
    script.write("#!/bin/sh\nexit 3\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QTemporaryDir empty;
    struct Case {
        const char* what;
        QString binFolder;
        AppLanguage language;
    };
    for (const Case& c : {Case{"no xdg-open", empty.path(), AppLanguage::english},
                          Case{"xdg-open knows no file manager", bin.path(), AppLanguage::chinese}}) {
        SCOPED_TRACE(c.what);
        L10n::setCurrent(c.language);
        qputenv("PATH", QFile::encodeName(c.binFolder));
        finishBatch(0);
        QTest::mouseClick(button("openDestinationButton"), Qt::LeftButton);
        auto* toast = view->findChild<QLabel*>(QStringLiteral("toast"));
        ASSERT_NE(toast, nullptr);
        EXPECT_TRUE(waitUntil(
            [&] { return toast->isVisible() && toast->text() == L10n::contentNoFileManager(dest.path()); }, 10000))
            << toast->text().toStdString();
        EXPECT_TRUE(toast->text().contains(dest.path()));
        qputenv("PATH", path);
        ASSERT_TRUE(waitUntil([&] { return dismissed(); }, 5000));
    }
}

}  // namespace
