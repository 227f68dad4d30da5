#include "app/CompletionOverlay.h"
#include "app/ContentView.h"
#include "app/PreCopyConfirmView.h"
#include "l10n/L10n.h"
#include "model/CopyReport.h"
#include "views/cardpicker/CardPickerView.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/cardpicker/CardRowView.h"
#include "views/history/ReportCardView.h"
#include "views/shared/FittedLabel.h"
#include "views/shared/QuickAddCameraDialog.h"
#include "views/shared/SymbolGlyphs.h"

#include "support/EventLoop.h"
#include "support/StartInWindow.h"
#include "support/FakeCardWindow.h"
#include "support/TempHome.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGlyphRun>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

// The text a button or menu item shows for `raw`: "&&" is one "&", a single
// "&" marks the next letter as its shortcut and is not drawn.
QString shownOnButton(const QString& raw) {
    QString shown;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == QLatin1Char('&') && i + 1 < raw.size()) ++i;
        shown += raw[i];
    }
    return shown;
}

// Whether the desktop's fonts draw every character of `text` (none falls
// back to the missing-glyph box).
bool drawsEveryCharacter(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns())
        for (quint32 index : run.glyphIndexes())
            if (index == 0) return false;
    return true;
}

// Labels and buttons in `root` that show a text holding `marker` show it as
// written: no label takes it as markup, no button eats its "&" as a shortcut mark.
void expectShownAsWritten(QWidget* root, const QString& written, const QString& marker) {
    int seen = 0;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisible() || !label->text().contains(marker)) continue;
        ++seen;
        EXPECT_TRUE(label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text()))
            << label->objectName().toStdString() << ": " << label->text().toStdString();
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || !button->text().contains(marker)) continue;
        ++seen;
        EXPECT_TRUE(shownOnButton(button->text()).contains(written))
            << button->objectName().toStdString() << ": " << button->text().toStdString();
    }
    EXPECT_GT(seen, 0) << written.toStdString();
}

// A card named "R&D_1" copied to a folder whose name looks like markup: the
// card list, its detail, the bottom bar, the pre-copy sheet and the
// completion card show both as written.
TEST(SmallTextsInWindow, CardNamesAndPathsShowEveryCharacter) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    auto engine = std::make_unique<PosedEngine>();
    PosedEngine* fake = engine.get();
    FakeCardWindow cards({QStringLiteral("R&D_1")}, {}, std::move(engine));
    ASSERT_TRUE(cards.waitForCards());
    ContentView& window = cards.window();
    const VolumeInfo card = cards.scanner()->volumes().first();
    QTemporaryDir root;
    const QString folder = QStringLiteral("Shoot_<b>1");
    ASSERT_TRUE(QDir(root.path()).mkpath(folder));
    const QString dest = root.path() + QLatin1Char('/') + folder;
    window.setCapacityProbe([](const QString&) { return std::optional<qint64>(); });
    window.state().setDestinationURL(dest);
    auto* picker = window.findChild<CardPickerView*>(QStringLiteral("cardPickerView"));
    ASSERT_TRUE(waitUntil([&] { return picker->rowFor(card.id) != nullptr; }));
    QTest::mouseClick(picker->rowFor(card.id)->checkBox(), Qt::LeftButton);
    ASSERT_EQ(window.state().selectedCount(), 1);

    const QString name = QStringLiteral("R&D_1");
    // "D_1" and "<b>" are what a mnemonic or markup reading would change.
    expectShownAsWritten(&window, name, QStringLiteral("D_1"));
    expectShownAsWritten(&window, folder, QStringLiteral("<b>"));

    ASSERT_TRUE(startAndWaitForPlaceAnswer(window));
    auto* sheet = window.findChild<PreCopyConfirmView*>(QStringLiteral("preCopyConfirmView"));
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    expectShownAsWritten(sheet, name, QStringLiteral("D_1"));
    sheet->cancel();

    ASSERT_TRUE(window.startBatchCopy(dest));
    ASSERT_TRUE(waitUntil([&] { return fake->jobs.size() == 1 && window.state().isCopying(); }));
    fake->jobs.first()->setStatus(CopyJobStatus::completed);
    fake->finish();
    auto* overlay = window.findChild<CompletionOverlay*>(QStringLiteral("completionOverlay"));
    ASSERT_TRUE(waitUntil([&] { return overlay->isVisible(); }));
    expectShownAsWritten(overlay, name, QStringLiteral("D_1"));
}

// Mend: the history's path line cut the underscore off ("A_CARD1" read
// "A CARD1"): the glyph reaches below the small font's descent.
TEST(SmallTextsInWindow, TheHistoryPathKeepsItsUnderscores) {
    L10n::setCurrent(AppLanguage::english);
    CopyReport report;
    report.sourceName = QStringLiteral("A_CARD1");
    report.destinationPath = QStringLiteral("/srv/A_CARD1");
    report.createdAt = QDateTime::currentDateTime();
    ReportCardView view(report, true);
    view.resize(320, view.sizeHint().height());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* path = view.findChild<FittedLabel*>(QStringLiteral("reportPath"));
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->text(), "/srv/A_CARD1");
    // The columns where only the underscore is drawn: between "/srv/A" and "CARD1".
    const QFontMetrics metrics(path->font());
    const int from = metrics.horizontalAdvance(QStringLiteral("/srv/A")) + 1;
    const int to = metrics.horizontalAdvance(QStringLiteral("/srv/A_")) - 1;
    ASSERT_LT(from, to);
    const QImage shot = path->grab().toImage();
    const QColor background = shot.pixelColor(shot.width() - 1, 0);
    int ink = 0;
    for (int x = from; x < to; ++x)
        for (int y = 0; y < shot.height(); ++y)
            if (qAbs(shot.pixelColor(x, y).lightness() - background.lightness()) > 40) ++ink;
    EXPECT_GT(ink, 0);
    EXPECT_GE(path->height(), FittedLabel::lineHeight(metrics));
}

// Mend: "Add & Assign" showed as "Add _Assign" (its "&" read as a shortcut
// mark), and the "Rename, keep both" choice drew a missing-glyph box. Every
// symbol of the window's table has a glyph in the desktop's fonts.
TEST(SmallTextsInWindow, ButtonsAndChoicesDrawTheirWholeText) {
    for (AppLanguage language : {AppLanguage::english, AppLanguage::chinese}) {
        L10n::setCurrent(language);
        QuickAddCameraDialog dialog;
        auto* add = dialog.findChild<QAbstractButton*>(QStringLiteral("quickAddAssignButton"));
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(shownOnButton(add->text()), L10n::cardPickerAddAndAssign());
    }
    L10n::setCurrent(AppLanguage::english);
    const QFont font;
    EXPECT_FALSE(drawsEveryCharacter(QStringLiteral("⧉"), font));  // the check sees a missing glyph
    for (const QString& name : SymbolGlyphs::symbolNames())
        EXPECT_TRUE(drawsEveryCharacter(SymbolGlyphs::glyph(name), font)) << name.toStdString();

    FakeCardWindow cards({});
    auto* conflicts = cards.window().findChild<QComboBox*>(QStringLiteral("conflictResolutionMenu"));
    ASSERT_NE(conflicts, nullptr);
    ASSERT_EQ(conflicts->count(), 4);
    for (int i = 0; i < conflicts->count(); ++i)
        EXPECT_TRUE(drawsEveryCharacter(conflicts->itemText(i), conflicts->font())) << conflicts->itemText(i).toStdString();
}

}  // namespace
