/*
 * Puts oversized texts from another machine's lock in front of the user and measures that the
 * window and its alert keep their size. A lock's texts go through a real lock file and a real
 * guard, and the refusal that comes back is the message under test. Two tests hand such messages
 * to a posed engine's failed job and measure the alert the window raises; the third stores them in
 * failed reports on disk and opens these from the history. The fixture sets the process-wide
 * language and a temporary home first, and both must stand before a message is made or a window
 * opened.
 */
#include "app/ContentView.h"
#include "app/FileCopierBridge.h"
#include "app/VolumeSource.h"
#include "engine/NASConcurrencyGuard.h"
#include "l10n/L10n.h"
#include "platform/AppPaths.h"
#include "platform/JsonDates.h"
#include "views/history/ReportCardView.h"
#include "views/shared/ClickableRow.h"

#include "support/EventLoop.h"
#include "support/HistoryFixture.h"
#include "support/TempHome.h"
#include "support/WindowFakes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Another machine's lock, as anyone who can write to the share may leave it.
NASConcurrencyGuard::LockInfo hostileLock(const QString& host, const QString& card) {
    // The time lies 60 seconds in the past, recent enough for the guard to refuse the destination,
    // which the tests need to get a message at all.
    return {host, 4242, card, JsonDates::toReferenceSeconds(QDateTime::currentDateTimeUtc()) - 60,
            QStringLiteral("1.7.0"), QStringLiteral("0123456789abcdef")};
}

// The refusal a real guard gives for that lock, on real files.
QString refusalFor(const NASConcurrencyGuard::LockInfo& lock) {
    // The folder lasts for this call only. The guard finds the lock by its file name in it, and
    // the text is returned before the folder is removed.
    QTemporaryDir share;
    QFile file(share.filePath(QStringLiteral(".Vovi_dit_lock")));
    // An empty result means the lock could not be written; the first test asserts against it, so a
    // round without a message does not pass unnoticed.
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(lock.encode());
    // Closing writes out what the file object still buffers, so the guard reads the whole lock.
    file.close();
    NASConcurrencyGuard guard(share.path());
    return guard.acquireLock(QStringLiteral("A001")).localizedDescription();
}

// The lines are joined, not ended, by a newline: a count of 400 gives 399 line breaks, numbered 0
// to 399.
QString manyLines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i) lines << QStringLiteral("Lock file: /home/editor/Projects/FINAL_GRADE_%1.mov").arg(i);
    return lines.join(QLatin1Char('\n'));
}

class LockTextsInWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The first test looks for English words in the alert, so the language must not depend on
        // the desktop's.
        L10n::setCurrent(AppLanguage::english);
        ASSERT_TRUE(QDir().mkpath(AppPaths::reportsDir()));
    }
    void TearDown() override { L10n::setCurrent(AppLanguage::system); }

    // Call it after the reports are written. Events are processed only once here, so the history
    // may still be empty on return and the caller has to wait for it.
    std::unique_ptr<ContentView> openWindow() {
        // The real engine: it reads the stored reports into the history.
        auto window = std::make_unique<ContentView>(std::make_unique<FileCopierBridge>(),
                                                    std::make_unique<FixedVolumeSource>(), nullptr);
        window->resize(1200, 640);
        window->show();
        QCoreApplication::processEvents();
        return window;
    }
    TempHome home;
};

// The refusal's alert holds its five lines however many lines or letters the
// lock's texts had, and its OK button stays on the screen; the window keeps
// its width. A text of a thousand letters in a row that reached the alert
// another way (an older engine's) breaks where it must.
TEST_F(LockTextsInWindow, TheRefusalsAlertKeepsItsButtonOnTheScreen) {
    // A run without spaces gives ordinary word wrapping no place to break, so a label could ask
    // for the width of the whole run.
    const QString thousand(1000, QLatin1Char('X'));
    const struct {
        const char* label;
        QString message;
    } cases[] = {
        {"a host of 400 lines", refusalFor(hostileLock(manyLines(400), QStringLiteral("A001")))},
        {"a card of 1,000 letters", refusalFor(hostileLock(QStringLiteral("mac-b"), thousand))},
        {"1,000 letters as they stood", QStringLiteral("Destination is locked by ") + thousand},
    };
    const VolumeInfo card(QStringLiteral("/media/u/A001"), QStringLiteral("A001"), 1'000, 500, true, true, false,
                          QStringLiteral("exfat"), std::nullopt);
    auto engine = std::make_unique<PosedEngine>();
    // The window takes over the engine below; this plain pointer stays for posing jobs and is good
    // only while the window lives.
    PosedEngine* fake = engine.get();
    auto volumes = std::make_unique<FixedVolumeSource>();
    volumes->setVolumes({card});
    QTemporaryDir dest;
    ContentView window(std::move(engine), std::move(volumes), nullptr);
    window.resize(1200, 640);
    window.show();
    const QRect screen = window.screen()->availableGeometry();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_FALSE(c.message.isEmpty());
        window.state().setDestinationURL(dest.path());
        window.state().setBatchSelectedVolumes({card.id});
        ASSERT_TRUE(window.startBatchCopy(dest.path()));
        ASSERT_TRUE(waitUntil([&] { return fake->jobs.size() == 1 && window.state().isCopying(); }, 30000));
        // Message and status are set before finish(), so the window finds a failed job with its
        // text when it hears of the end.
        fake->jobs[0]->setErrorMessage(c.message);
        fake->jobs[0]->setStatus(CopyJobStatus::failed);
        fake->finish();

        QMessageBox* alert = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            alert = window.findChild<QMessageBox*>(QStringLiteral("copyErrorAlert"));
            return alert && alert->isVisible();
        }));
        QCoreApplication::processEvents();
        // qt_msgbox_label is the name Qt itself gives the label holding a message box's text.
        const QString text = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
        EXPECT_TRUE(text.contains(QStringLiteral("Destination is locked by "))) << qPrintable(text.left(200));
        // Six breaks allow seven lines; the 399 breaks of the long host would fail here if they
        // came through.
        EXPECT_LE(text.count(QLatin1Char('\n')), 6) << qPrintable(text.left(400));
        QPushButton* ok = nullptr;
        for (QAbstractButton* button : alert->buttons())
            if (alert->buttonRole(button) == QMessageBox::AcceptRole) ok = qobject_cast<QPushButton*>(button);
        ASSERT_NE(ok, nullptr);
        // The button's place is turned into screen coordinates, since the available geometry is
        // given in those.
        const QRect button(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        EXPECT_TRUE(screen.contains(button)) << "OK at " << button.x() << "," << button.y() << " " << button.width()
                                             << "x" << button.height() << " on a screen of " << screen.width() << "x"
                                             << screen.height();
        EXPECT_LE(alert->width(), screen.width());
        EXPECT_LE(alert->height(), screen.height());
        EXPECT_EQ(window.width(), 1200);
        alert->close();
        // Waits until the alert is gone, not just hidden: the next round searches by the same name
        // and could otherwise measure the old one.
        ASSERT_TRUE(waitUntil([&] { return !window.findChild<QMessageBox*>(QStringLiteral("copyErrorAlert")); }));
        ASSERT_TRUE(waitUntil([&] { return !window.state().isCopying(); }));
    }
}

// Mend: a lock held by a machine whose name is 256 letters long: the "Copy
// Failed" alert keeps the width it has for any message (it grew to 1,000 px)
// and wraps the name over lines, nothing of the message lost.
TEST_F(LockTextsInWindow, ALongLockHoldersNameWrapsInAnAlertOfItsUsualWidth) {
    // The prefix has 12 letters, so 244 more make 256.
    const QString holder = QStringLiteral("render-node-") + QString(244, QLatin1Char('q'));
    ASSERT_EQ(holder.size(), 256);
    const VolumeInfo card(QStringLiteral("/media/u/A001"), QStringLiteral("A001"), 1'000, 500, true, true, false,
                          QStringLiteral("exfat"), std::nullopt);
    auto engine = std::make_unique<PosedEngine>();
    PosedEngine* fake = engine.get();
    auto volumes = std::make_unique<FixedVolumeSource>();
    volumes->setVolumes({card});
    QTemporaryDir dest;
    ContentView window(std::move(engine), std::move(volumes), nullptr);
    window.resize(1200, 640);
    window.show();
    // The width the alert takes for a message of ordinary words.
    int usualWidth = 0;
    // The order matters: the ordinary message comes first and sets the width that the long name is
    // then held to.
    for (const QString& message : {refusalFor(hostileLock(QStringLiteral("mac-b"), QStringLiteral("A001"))),
                                   refusalFor(hostileLock(holder, QStringLiteral("A001")))}) {
        window.state().setDestinationURL(dest.path());
        window.state().setBatchSelectedVolumes({card.id});
        ASSERT_TRUE(window.startBatchCopy(dest.path()));
        ASSERT_TRUE(waitUntil([&] { return !fake->jobs.isEmpty() && window.state().isCopying(); }, 30000));
        fake->jobs.last()->setErrorMessage(message);
        fake->jobs.last()->setStatus(CopyJobStatus::failed);
        fake->finish();
        QMessageBox* alert = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            alert = window.findChild<QMessageBox*>(QStringLiteral("copyErrorAlert"));
            return alert && alert->isVisible();
        }));
        QCoreApplication::processEvents();
        auto* label = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (usualWidth == 0) {
            usualWidth = alert->width();
        } else {
            EXPECT_LE(alert->width(), usualWidth);
            // U+200B is a zero-width space, an invisible place to break a line. With those
            // removed, the text must equal the card's name and the full message, so a shortened
            // name fails.
            EXPECT_EQ(QString(label->text()).remove(QChar(0x200B)), QStringLiteral("A001: ") + message);
            // Four line heights show that the name really wrapped: at 15 pixels a line, the label
            // must be at least 60 high.
            EXPECT_GE(label->height(), 4 * label->fontMetrics().height());
        }
        alert->close();
        ASSERT_TRUE(waitUntil([&] { return !window.findChild<QMessageBox*>(QStringLiteral("copyErrorAlert")); }));
        ASSERT_TRUE(waitUntil([&] { return !window.state().isCopying(); }));
        // Without this, the next round's wait for a job would be met by the old one.
        fake->jobs.clear();
    }
}

// A refused copy's history entry names the lock's card, a thousand letters
// long in a row: opening the entry leaves the window as wide as it was.
TEST_F(LockTextsInWindow, OpeningARefusedCopysHistoryEntryKeepsTheWindowsWidth) {
    const QString thousand(1000, QLatin1Char('X'));
    for (const QString& message : {refusalFor(hostileLock(QStringLiteral("mac-b"), thousand)),
                                   QStringLiteral("Destination is locked by ") + thousand}) {
        CopyReport report = HistoryFixture::report(thousand, QDateTime::currentDateTime().addSecs(-60));
        report.status = CopyJobStatus::failed;
        report.errorMessage = message;
        ASSERT_FALSE(report.writeToFolder(AppPaths::reportsDir()).isEmpty());
    }
    const std::unique_ptr<ContentView> window = openWindow();
    // Searches afresh at each call, because pointers kept from an earlier opening may be stale.
    const auto cards = [&] { return window->findChildren<ReportCardView*>(QStringLiteral("reportCard")); };
    ASSERT_TRUE(waitUntil([&] { return !window->findChildren<QWidget*>(QStringLiteral("historyGroup")).isEmpty(); }));
    // Clicks only when no card is there, so a group that is already open is not clicked shut.
    if (cards().isEmpty())
        QTest::mouseClick(window->findChild<ClickableRow*>(QStringLiteral("historyGroupHeader")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return cards().size() == 2; }));
    for (int entry = 0; entry < 2; ++entry) {
        // The history builds its cards anew at each opening.
        ReportCardView* card = cards().value(entry);
        // value() gives null for an index past the end, so a missing card fails here instead of
        // crashing.
        ASSERT_NE(card, nullptr);
        auto* header = card->findChild<ClickableRow*>(QStringLiteral("reportCardHeader"));
        // While the group unfolds, the header can be lower than its hint; the click waits until it
        // has its full height.
        ASSERT_TRUE(waitUntil([&] { return header->isVisible() && header->height() >= header->sizeHint().height(); }));
        QTest::mouseClick(header, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] {
            const QList<QLabel*> outcome = window->findChildren<QLabel*>(QStringLiteral("reportOutcome"));
            return std::any_of(outcome.cbegin(), outcome.cend(), [](QLabel* l) { return l->isVisible(); });
        }));
        QTest::qWait(300);  // the entry unfolds
        EXPECT_EQ(window->width(), 1200) << "entry " << entry;
        // The window could still measure 1200 while its layout asks for more, so the smallest
        // width it wants is checked too.
        EXPECT_LE(window->minimumSizeHint().width(), 1200) << "entry " << entry;
    }
}

}  // namespace
