#include "support/LayoutWalk.h"
#include "support/WindowScenes.h"

#include "engine/CleanupService.h"
#include "l10n/CleanupChangeTexts.h"
#include "platform/ByteFormatter.h"
#include "views/cleanup/CleanupFlow.h"
#include "views/cleanup/CleanupTexts.h"
#include "views/cleanup/CleanupView.h"
#include "views/cleanup/CleanupWidgets.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QScopeGuard>
#include <QSemaphore>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

namespace {

// The folder and confirm steps of the real window, at the default size, at
// the window's minimum and maximised, in both languages: the warnings and
// notes the user must read stand whole on screen (or a scroll of their own
// column away), never dropped or cut to a line.
class CleanupStepsInWindow : public ::testing::TestWithParam<AppLanguage> {
protected:
    void SetUp() override {
        scenes = std::make_unique<WindowScenes>(GetParam());
        ASSERT_TRUE(scenes->open({1200, 640})) << "the fake card did not appear";
    }

    // Shows the scenes in their order up to the one whose file is `file`.
    void showUpTo(const QString& file) {
        for (const WindowScenes::Scene& scene : scenes->scenes()) {
            if (shownFiles.contains(scene.file)) continue;
            QString why;
            ASSERT_TRUE(scene.show(why)) << scene.name.toStdString() << ": " << why.toStdString();
            shownFiles << scene.file;
            if (scene.file == file) return;
        }
        FAIL() << "no scene " << file.toStdString();
    }

    QList<QSize> sizes() const { return {{1200, 640}, scenes->window().minimumSize(), {1920, 1080}}; }

    QWidget* visible(const QString& name) const {
        for (QWidget* w : scenes->window().findChildren<QWidget*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }

    // A label of `within` showing `text` whole: all of it, on as many lines
    // as it needs, its full height on screen once its column is scrolled to
    // it (the joiners that hold Chinese words whole draw as nothing).
    static std::string wholeOnScreen(QWidget* within, const QString& text) {
        for (QLabel* label : within->findChildren<QLabel*>()) {
            if (!label->isVisible() || QString(label->text()).remove(QChar(0x2060)) != QString(text).remove(QChar(0x2060)))
                continue;
            for (QWidget* w = label->parentWidget(); w; w = w->parentWidget())
                if (auto* column = qobject_cast<QScrollArea*>(w)) {
                    column->ensureWidgetVisible(label, 0, 0);
                    break;
                }
            QCoreApplication::processEvents();
            const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
            if (needed > label->height() + 1) return "its lines need more height than it has";
            if (label->fontMetrics().horizontalAdvance(label->text()) > label->width() && !label->wordWrap())
                return "cut at its side";
            if (LayoutWalk::shownHeight(label) + 1 < label->height()) return "partly out of view";
            return {};
        }
        return "not shown";
    }

    std::unique_ptr<WindowScenes> scenes;
    QStringList shownFiles;
};

// The quick clean's card has a verified copy that does not cover one still
// of it: the banner of cards not proven file by file shows. The confirm step
// of both cards adds one without any verified copy: the red banner of
// missing records shows too. Each banner's title, description and advice
// are read whole.
TEST_P(CleanupStepsInWindow, ConfirmBannersAreWholeAtEverySize) {
    struct Banner {
        QString name;
        QStringList texts;
    };
    const Banner missing{QStringLiteral("copyMissingBanner"),
              {L10n::cleanupMissingVerification(), L10n::cleanupMissingVerificationDesc(),
               L10n::cleanupMissingVerificationAdvice()}};
    // Its card's verified copy keeps what it does not prove on the card: no
    // word of data lost beside that.
    const Banner notProven{QStringLiteral("copyNotProvenBanner"),
                  {L10n::cleanupNotProvenBannerTitle(), L10n::cleanupNotProvenBannerDesc(),
                   L10n::cleanupNotProvenKeptAdvice()}};
    const struct {
        QString scene;
        QList<const Banner*> banners;
    } scenesShown[] = {
        {QStringLiteral("cleanup-quick-confirm"), {&notProven}},
        {QStringLiteral("cleanup-confirm"), {&missing, &notProven}},
    };
    for (const auto& shownScene : scenesShown) {
        showUpTo(shownScene.scene);
        for (const QSize& size : sizes()) {
            scenes->resize(size);
            SCOPED_TRACE(QStringLiteral("%1 at %2×%3").arg(shownScene.scene).arg(size.width()).arg(size.height()).toStdString());
            if (!shownScene.banners.contains(&missing)) {
                EXPECT_EQ(visible(missing.name), nullptr);
            }
            for (const Banner* kind : shownScene.banners) {
                QWidget* banner = visible(kind->name);
                ASSERT_NE(banner, nullptr) << kind->name.toStdString();
                // The banner scrolls with the step's column; the gate stays
                // below it at every size.
                auto* column = visible(QStringLiteral("confirmPage"));
                ASSERT_NE(column, nullptr);
                EXPECT_TRUE(column->isAncestorOf(banner));
                QWidget* field = visible(QStringLiteral("confirmPhraseField"));
                EXPECT_FALSE(column->isAncestorOf(field));
                EXPECT_GT(field->mapTo(&scenes->window(), QPoint(0, 0)).y(), banner->mapTo(&scenes->window(), QPoint(0, 0)).y());
                // Read at once, not a line and a half at a time: the column
                // holds the whole banner in view. At the window's minimum the
                // gate keeps its place below and the column is shorter than
                // the largest banner: each of its texts is read whole there
                // once scrolled to (below).
                if (size != scenes->window().minimumSize()) {
                    EXPECT_LE(banner->height(), qobject_cast<QScrollArea*>(column)->viewport()->height());
                }
                for (const QString& text : kind->texts) EXPECT_EQ(wholeOnScreen(banner, text), "") << text.toStdString();
                // So is the reason given for each card.
                for (QLabel* reason : banner->findChildren<QLabel*>(QStringLiteral("unverifiedCardReason")))
                    EXPECT_EQ(wholeOnScreen(banner, reason->text()), "") << reason->text().toStdString();
            }
        }
    }
}

// First both cards (one folder of the copied card unproven), then only the
// card without a copy, where every folder carries its reason line.
TEST_P(CleanupStepsInWindow, FolderStepKeepsItsFiguresNoteAndFourRowsAtEverySize) {
    showUpTo(QStringLiteral("cleanup-folders"));
    CleanupView* pane = scenes->cleanupView();
    for (const bool onlyUncopied : {false, true}) {
        if (onlyUncopied) {
            pane->flow()->reselectCards();
            pane->flow()->toggleVolumeChecked(pane->localVolumes().last().id);
            ASSERT_TRUE(pane->flow()->startScan(pane->selectedVolumes()));
            ASSERT_TRUE(waitUntil([&] { return pane->flow()->step() == CleanupStep::selectFolders; }, 20000));
        }
        for (const QSize& size : sizes()) {
            scenes->resize(size);
            SCOPED_TRACE(QStringLiteral("%1 at %2×%3")
                             .arg(onlyUncopied ? "the uncopied card" : "both cards")
                             .arg(size.width())
                             .arg(size.height())
                             .toStdString());
            int badges = 0;
            for (QWidget* badge : scenes->window().findChildren<QWidget*>(QStringLiteral("statBadge")))
                if (badge->isVisible()) ++badges;
            EXPECT_EQ(badges, CleanupTexts::statBadges(*pane->service()).size());
            // Side by side, no two captions touch: each reads as its own word.
            QList<QRect> captions;
            for (QLabel* caption : scenes->window().findChildren<QLabel*>(QStringLiteral("statCaption")))
                if (caption->isVisible())
                    captions << QRect(caption->mapTo(&scenes->window(), QPoint(0, 0)), caption->size());
            std::sort(captions.begin(), captions.end(), [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
            for (qsizetype i = 1; i < captions.size(); ++i)
                EXPECT_GE(captions[i].left() - captions[i - 1].right(), 4) << "captions " << i - 1 << " and " << i;
            EXPECT_EQ(wholeOnScreen(&scenes->window(), L10n::cleanupDeleteOnlyFiles()), "");

            // The lists show their first four rows whole, reason lines and
            // all, without the user scrolling anything.
            auto* lists = qobject_cast<QScrollArea*>(visible(QStringLiteral("folderLists")));
            ASSERT_NE(lists, nullptr);
            const QStringList rowNames = {QStringLiteral("cardSectionHeader"), QStringLiteral("folderRow"),
                                          QStringLiteral("emptyFolderRow")};
            int rows = 0;
            int whole = 0;
            int folders = 0;
            int withReason = 0;
            for (QWidget* row : lists->widget()->findChildren<QWidget*>()) {
                if (!row->isVisible() || !rowNames.contains(row->objectName())) continue;
                ++rows;
                if (LayoutWalk::shownHeight(row) + 2 >= row->height()) ++whole;
                if (row->objectName() != QLatin1String("folderRow")) continue;
                ++folders;
                if (row->findChild<QLabel*>(QStringLiteral("folderUnprovenReason"))) ++withReason;
            }
            ASSERT_GE(rows, 4);
            EXPECT_GE(whole, 4);
            if (onlyUncopied) {
                EXPECT_EQ(withReason, folders);
            }

            // The notice of folders no copy proves is read whole, on the
            // lines it needs ("3 folders are not pr…" was cut to one), a
            // scroll of the page away at most.
            auto* title = qobject_cast<QLabel*>(visible(QStringLiteral("unprovenNoticeTitle")));
            if (!onlyUncopied) {
                ASSERT_NE(title, nullptr) << "the copied card's unproven folder is not noticed";
            }
            if (title) {
                EXPECT_FALSE(title->text().contains(QChar(0x2026))) << title->text().toStdString();
                EXPECT_EQ(wholeOnScreen(&scenes->window(), title->text()), "") << title->text().toStdString();
            }
        }
    }
}

// At the default size and the minimum, the folder step's way back says
// where it leads and the card count stays in view over the page that
// scrolls. Ticking the first folder that gives the deletion files to take
// (the "Selected" badge appears) moves no row: a click where the next row
// stood ticks the next row.
TEST_P(CleanupStepsInWindow, FolderRowsStayPutWhenTheFirstFolderIsTicked) {
    showUpTo(QStringLiteral("cleanup-folders"));
    CleanupView* pane = scenes->cleanupView();
    QWidget& window = scenes->window();
    for (const QSize& size : {QSize(1200, 640), window.minimumSize()}) {
        scenes->resize(size);
        SCOPED_TRACE(QStringLiteral("%1×%2").arg(size.width()).arg(size.height()).toStdString());
        QWidget* deselect = visible(QStringLiteral("headerDeselectAllButton"));
        ASSERT_NE(deselect, nullptr);
        QTest::mouseClick(deselect, Qt::LeftButton, {}, deselect->rect().center());
        scenes->settle();
        ASSERT_EQ(pane->service()->selectedFileCount(), 0);
        EXPECT_EQ(visible(QStringLiteral("headerSelectedBadge")), nullptr);

        auto* back = qobject_cast<QPushButton*>(visible(QStringLiteral("reselectCardButton")));
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->text().endsWith(L10n::cleanupReselectCard())) << back->text().toStdString();
        QWidget* title = visible(QStringLiteral("cardsScannedTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_FALSE(visible(QStringLiteral("folderPage"))->isAncestorOf(title));
        EXPECT_EQ(LayoutWalk::shownHeight(title), title->height());
        // In a column this short the way back ends the header's line.
        const auto middle = [&](QWidget* w) { return w->mapTo(&window, w->rect().center()).y(); };
        EXPECT_LE(std::abs(middle(back) - middle(title)), title->height() / 2);

        QList<QWidget*> ticks;
        for (QWidget* tick : window.findChildren<QWidget*>(QStringLiteral("folderTick")))
            if (tick->isVisible() && LayoutWalk::shownHeight(tick) == tick->height()) ticks << tick;
        std::sort(ticks.begin(), ticks.end(), [&](QWidget* a, QWidget* b) {
            return a->mapTo(&window, QPoint(0, 0)).y() < b->mapTo(&window, QPoint(0, 0)).y();
        });
        // The first row whose tick gives the deletion files to take (the
        // badge counts only those): a folder no copy proves adds none.
        const auto takesFiles = [&](QWidget* tick) {
            const QUuid id(tick->property("cleanupItemId").toString());
            for (const CardCleanupData& card : pane->service()->cardDataList()) {
                const CardCopyProof proof = pane->flow()->cardProof(card);
                for (const CleanupFolderItem& folder : card.folders)
                    if (folder.id == id)
                        return proof.level != CopyProofLevel::contentVerified || proof.provenFolders.contains(id);
            }
            return false;
        };
        const auto first = std::find_if(ticks.begin(), ticks.end(), takesFiles);
        ASSERT_LT(first - ticks.begin() + 1, ticks.size()) << "no row that takes files with a row below it";
        ticks.erase(ticks.begin(), first);
        const QString secondId = ticks.at(1)->property("cleanupItemId").toString();
        const QPoint secondAt = ticks.at(1)->mapTo(&window, ticks.at(1)->rect().center());
        QTest::mouseClick(ticks.at(0), Qt::LeftButton, {}, ticks.at(0)->rect().center());
        scenes->settle();
        ASSERT_NE(visible(QStringLiteral("headerSelectedBadge")), nullptr);
        const qsizetype tickedFirst = pane->service()->selectedFolders().size();
        ASSERT_EQ(tickedFirst, 1);

        // Where the user saw the second row's box a moment ago.
        QWidget* hit = window.childAt(window.mapFrom(&window, secondAt));
        ASSERT_NE(hit, nullptr);
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&window, secondAt));
        scenes->settle();
        QStringList ticked;
        for (const CleanupFolderItem& folder : pane->service()->selectedFolders())
            ticked << folder.id.toString(QUuid::WithoutBraces);
        EXPECT_EQ(ticked.size(), 2);
        EXPECT_TRUE(ticked.contains(secondId)) << "the click hit " << LayoutWalk::where(hit).toStdString();
    }
}

// Ticking the risk box and clicking into the phrase field, as a user does,
// moves nothing: the field stays where it was, whole in the window, and the
// column above keeps its place.
TEST_P(CleanupStepsInWindow, ConfirmStepStaysPutWhileTheGateIsWorked) {
    showUpTo(QStringLiteral("cleanup-confirm"));
    CleanupFlow* flow = scenes->cleanupView()->flow();
    for (const QSize& size : {QSize(1200, 640), scenes->window().minimumSize()}) {
        scenes->resize(size);
        SCOPED_TRACE(QStringLiteral("%1×%2").arg(size.width()).arg(size.height()).toStdString());
        // The step as it opens: the gate closed.
        flow->backToFolders();
        scenes->settle();
        ASSERT_TRUE(flow->continueToConfirm());
        scenes->settle();
        auto* column = qobject_cast<QScrollArea*>(visible(QStringLiteral("confirmPage")));
        auto* risk = qobject_cast<QCheckBox*>(visible(QStringLiteral("riskCheckBox")));
        auto* field = qobject_cast<QLineEdit*>(visible(QStringLiteral("confirmPhraseField")));
        ASSERT_TRUE(column && risk && field);
        ASSERT_GT(column->verticalScrollBar()->maximum(), 0) << "the column has nothing to scroll";
        column->verticalScrollBar()->setValue(column->verticalScrollBar()->maximum() / 2);
        // The gate stands below the column at every size, never in it.
        EXPECT_FALSE(column->isAncestorOf(field));
        scenes->settle();
        const int scrolled = column->verticalScrollBar()->value();
        const QPoint fieldAt = field->mapTo(&scenes->window(), QPoint(0, 0));

        QTest::mouseClick(risk, Qt::LeftButton, {}, QPoint(8, risk->height() / 2));
        scenes->settle();
        EXPECT_TRUE(flow->riskAcknowledged());
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        // Typed character by character, as a keyboard or an input method
        // delivers them (the Chinese phrase is no key of its own).
        for (const QChar c : flow->confirmPhrase()) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(field, &key);
        }
        scenes->settle();
        EXPECT_EQ(flow->confirmText(), flow->confirmPhrase());

        EXPECT_EQ(column->verticalScrollBar()->value(), scrolled);
        EXPECT_EQ(field->mapTo(&scenes->window(), QPoint(0, 0)), fieldAt);
        EXPECT_EQ(LayoutWalk::shownHeight(field), field->height());
        EXPECT_TRUE(visible(QStringLiteral("permanentDeleteButton"))->isEnabled());
    }
}

// However the user left it before, the confirm step opens at its title and
// first banner; at every size, the window's minimum included, the gate (the
// totals, the risk box, the phrase field and the delete button) stands whole
// below the column without scrolling anything, in the quick clean's step as
// in the two cards' one.
TEST_P(CleanupStepsInWindow, TheConfirmStepOpensAtItsTitleWithTheGateInView) {
    for (const QString& scene : {QStringLiteral("cleanup-quick-confirm"), QStringLiteral("cleanup-confirm")}) {
        showUpTo(scene);
        CleanupFlow* flow = scenes->cleanupView()->flow();
        scenes->settle();
        if (auto* opened = qobject_cast<QScrollArea*>(visible(QStringLiteral("confirmPage")))) {
            EXPECT_EQ(opened->verticalScrollBar()->value(), 0) << "as the scene opened it";
        }
        for (const QSize& size : sizes()) {
            scenes->resize(size);
            SCOPED_TRACE(QStringLiteral("%1 at %2×%3").arg(scene).arg(size.width()).arg(size.height()).toStdString());
            auto* column = qobject_cast<QScrollArea*>(visible(QStringLiteral("confirmPage")));
            ASSERT_NE(column, nullptr);
            // Left scrolled to its end, then back to the folders and in again.
            column->verticalScrollBar()->setValue(column->verticalScrollBar()->maximum());
            ASSERT_TRUE(flow->backToFolders());
            scenes->settle();
            ASSERT_TRUE(flow->continueToConfirm());
            scenes->settle();
            column = qobject_cast<QScrollArea*>(visible(QStringLiteral("confirmPage")));
            ASSERT_NE(column, nullptr);
            EXPECT_EQ(column->verticalScrollBar()->value(), 0);
            QWidget* heading = visible(QStringLiteral("confirmHeading"));
            ASSERT_NE(heading, nullptr);
            EXPECT_EQ(LayoutWalk::shownHeight(heading), heading->height());
            for (const QString& name : {QStringLiteral("confirmTotals"), QStringLiteral("confirmPhraseField"),
                                        QStringLiteral("permanentDeleteButton"), QStringLiteral("riskCheckBox")}) {
                QWidget* part = visible(name);
                ASSERT_NE(part, nullptr) << name.toStdString();
                EXPECT_FALSE(column->isAncestorOf(part)) << name.toStdString() << " scrolls with the column";
                EXPECT_EQ(LayoutWalk::shownHeight(part), part->height()) << name.toStdString() << " is below the fold";
            }
            // The column keeps lines of its own to read above the gate.
            EXPECT_GE(column->viewport()->height(), 3 * heading->fontMetrics().lineSpacing());
        }
        flow->setRiskAcknowledged(true);
        flow->setConfirmText(flow->confirmPhrase());
    }
}

// The reason a folder stays unticked is read whole under its name, on as
// many lines as it needs, never cut to an ellipsis.
TEST_P(CleanupStepsInWindow, AFoldersReasonIsReadWholeAtEverySize) {
    showUpTo(QStringLiteral("cleanup-changed-copy"));
    for (const QSize& size : sizes()) {
        scenes->resize(size);
        SCOPED_TRACE(QStringLiteral("%1×%2").arg(size.width()).arg(size.height()).toStdString());
        int reasons = 0;
        for (QLabel* reason : scenes->window().findChildren<QLabel*>(QStringLiteral("folderUnprovenReason"))) {
            if (!reason->isVisible()) continue;
            ++reasons;
            EXPECT_FALSE(reason->text().contains(QChar(0x2026))) << reason->text().toStdString();
            EXPECT_TRUE(reason->wordWrap());
            EXPECT_LE(reason->heightForWidth(reason->width()), reason->height() + 1) << reason->toolTip().toStdString();
        }
        EXPECT_GE(reasons, 1);
    }
}

// The scan's line of copies looked at holds its largest figures whole in the
// pane at every size ("20000 of 20000" once lost its last digit to the
// pane's edge and read as 20000 of 2000).
TEST_P(CleanupStepsInWindow, TheScansCountOfCopiesLookedAtIsWhole) {
    showUpTo(QStringLiteral("cleanup-folders"));
    CleanupView* pane = scenes->cleanupView();
    for (const QSize& size : sizes()) {
        scenes->resize(size);
        SCOPED_TRACE(QStringLiteral("%1×%2").arg(size.width()).arg(size.height()).toStdString());
        ASSERT_TRUE(pane->flow()->rescan());
        pane->refreshNow();
        auto* detail = pane->findChild<QLabel*>(QStringLiteral("scanningDetail"));
        ASSERT_NE(detail, nullptr);
        const QString figures = L10n::cleanupCheckingCopies(20000, 20000);
        detail->setText(figures);
        // Only the layout is let run: the scan's end waits in the queue.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ASSERT_TRUE(detail->isVisible());
        const QStringList faults = LayoutWalk::faults(detail->parentWidget());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_LE(detail->heightForWidth(detail->width()), detail->height() + 1);
        EXPECT_LE(detail->mapTo(pane, QPoint(detail->width(), 0)).x(), pane->width());
        ASSERT_TRUE(waitUntil([&] { return pane->flow()->step() == CleanupStep::selectFolders; }, 20000));
        scenes->settle();
    }
}

// A delete button's label wraps only between its parts, at a blank: never
// inside a word or a Chinese count ("2 个空 / 目录").
TEST_P(CleanupStepsInWindow, TheDeleteButtonsBreakOnlyAtBlanks) {
    for (const auto& [scene, name] : {std::pair{QStringLiteral("cleanup-folders"), QStringLiteral("folderDeleteButton")},
                                      std::pair{QStringLiteral("cleanup-confirm"), QStringLiteral("permanentDeleteButton")}}) {
        showUpTo(scene);
        if (HasFatalFailure()) return;
        for (const QSize& size : sizes()) {
            scenes->resize(size);
            SCOPED_TRACE(QStringLiteral("%1 at %2×%3").arg(name).arg(size.width()).arg(size.height()).toStdString());
            auto* button = qobject_cast<CleanupWrapButton*>(visible(name));
            ASSERT_NE(button, nullptr);
            const QLabel* label = button->labelWidget();
            QTextLayout layout(label->text(), label->font());
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            QStringList lines;
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(label->contentsRect().width());
                lines << label->text().mid(line.textStart(), line.textLength());
            }
            layout.endLayout();
            for (qsizetype i = 0; i + 1 < lines.size(); ++i)
                EXPECT_TRUE(lines[i].endsWith(QLatin1Char(' '))) << lines.join(QStringLiteral(" / ")).toStdString();
        }
    }
}

// The cleanup pane keeps one width through its steps, from the quick clean
// to the done step, and the window its minimum: no step widens the pane (and
// with it the window) because one of its lines asks for more room.
TEST_P(CleanupStepsInWindow, ThePaneKeepsItsWidthAndTheWindowItsMinimumFromStepToStep) {
    const int minimumWidth = scenes->window().minimumSize().width();
    QStringList widths;
    std::optional<int> first;
    bool differs = false;
    for (const WindowScenes::Scene& scene : scenes->scenes()) {
        if (!scene.file.startsWith(QStringLiteral("cleanup-"))) continue;
        // The scenes after it show other panes at other sizes between them.
        if (shownFiles.contains(QStringLiteral("cleanup-done"))) break;
        showUpTo(scene.file);
        if (HasFatalFailure()) return;
        scenes->resize({1200, 640});
        EXPECT_EQ(scenes->window().minimumSize().width(), minimumWidth) << scene.file.toStdString();
        CleanupView* pane = scenes->cleanupView();
        ASSERT_NE(pane, nullptr);
        widths << QStringLiteral("%1: %2").arg(scene.file).arg(pane->width());
        if (!first) first = pane->width();
        differs = differs || pane->width() != *first;
    }
    EXPECT_FALSE(differs) << widths.join(QStringLiteral(", ")).toStdString();
}

// Mid-deletion, its progress and reading lines at long figures: at every
// size the deleting step's lines are read whole in the pane (a line of the
// copies read again was cut mid-word, "…96.1 MB of 479 M"), nothing else in
// the window is cut, and the window keeps its width and its minimum while it
// deletes (it once widened itself to a long line).
TEST_P(CleanupStepsInWindow, TheDeletingStepFitsThePaneAndTheWindowKeepsItsWidth) {
    showUpTo(QStringLiteral("cleanup-confirm"));
    if (HasFatalFailure()) return;
    QWidget& window = scenes->window();
    CleanupView* pane = scenes->cleanupView();
    CleanupFlow* flow = pane->flow();
    const QSize minimumBefore = window.minimumSize();
    QSemaphore reached;
    QSemaphore release;
    pane->service()->setFileStepHook([&](int index) {
        if (index != 0) return;
        reached.release();
        release.acquire();
    });
    flow->requestDelete();
    // The final alert opens once the cards are proven again.
    ASSERT_TRUE(waitUntil([&] { return !flow->alertChecking() && pane->finalAlert(); }, 30000))
        << "the final alert never opened";
    pane->finalAlert()->hide();
    ASSERT_TRUE(flow->confirmDeletion()) << "the deletion did not start";
    // The held run is let go however the test ends, and waited for.
    const auto letGo = qScopeGuard([&] {
        release.release();
        waitUntil([flow] { return flow->step() == CleanupStep::done; }, 20000);
    });
    ASSERT_TRUE(reached.tryAcquire(1, 20000)) << "the deletion did not reach its first file";
    // The step's busy indicator never stops turning: the window is laid out
    // by its posted requests, not waited on until nothing moves.
    const auto layOut = [&] {
        for (int turn = 0; turn < 4; ++turn) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
    };
    layOut();
    ASSERT_EQ(flow->step(), CleanupStep::deleting);

    for (const QSize& size : {QSize(1200, 640), minimumBefore, QSize(1920, 1080)}) {
        window.resize(size);
        waitUntil([&] { return window.size() == size; }, 5000);
        layOut();
        SCOPED_TRACE(QStringLiteral("%1×%2").arg(size.width()).arg(size.height()).toStdString());
        auto* files = pane->findChild<QLabel*>(QStringLiteral("deletingFilesCount"));
        auto* reading = pane->findChild<QLabel*>(QStringLiteral("readingCopiesAgain"));
        ASSERT_TRUE(files && reading);
        // The longest figures a large card reaches; only the layout is let
        // run, so the step's own refresh does not put back the short ones.
        files->setText(L10n::cleanupDeletedNFiles(199999));
        reading->setText(CleanupChangeTexts::readingCopiesAgain(199998, 199999, ByteFormatter::format(996'100'000'000),
                                                                ByteFormatter::format(999'479'000'000)));
        files->show();
        reading->show();
        for (int turn = 0; turn < 4; ++turn) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (QLabel* line : {files, reading}) {
            EXPECT_FALSE(line->text().contains(QChar(0x2026))) << line->text().toStdString();
            EXPECT_LE(line->heightForWidth(line->width()), line->height() + 1) << line->text().toStdString();
            EXPECT_LE(line->mapTo(pane, QPoint(line->width(), 0)).x(), pane->width()) << line->text().toStdString();
        }
        const QStringList faults = LayoutWalk::faults(&window);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(window.minimumSize(), minimumBefore);
        EXPECT_EQ(window.width(), size.width());
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, CleanupStepsInWindow, ::testing::Values(AppLanguage::english, AppLanguage::chinese),
                         [](const ::testing::TestParamInfo<AppLanguage>& info) {
                             return std::string(info.param == AppLanguage::chinese ? "Chinese" : "English");
                         });

}  // namespace
