/*
 * Drives the output preview pane through the model, the settings store and the window state, then
 * reads back what its child widgets show. With one card or none selected the pane holds a single
 * tree; with two it holds a list of card rows that fold and unfold one by one, and the accessor
 * for the other form returns null. Expected tree rows come from DestinationPickerLogic, the logic
 * the pane is measured against, with some labels pinned as literals beside them. Several tests let
 * a setting or model change redraw the pane by itself, while a later change to the window's
 * selection is followed by refresh(). The last tests check the drawing parts alone: connectors,
 * colours and the shrinking of labels.
 */
#include "views/destpicker/UnifiedOutputPreview.h"

#include "views/destpicker/BatchAccordionPreview.h"
#include "views/destpicker/CardAccordionRow.h"
#include "views/destpicker/TreeRowView.h"
#include "views/shared/Palette.h"
#include "views/shared/ClickableRow.h"
#include "views/shared/FittedLabel.h"
#include "DestPreviewFixture.h"
#include "views/shared/ElidedLabel.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QTest>
#include <QVariantAnimation>

namespace {

using DestinationPickerLogic::TreeRow;
namespace Logic = DestinationPickerLogic;

// An ordinary function, not the u8 string prefix. Decoding as UTF-8 matters for the texts below
// that hold "…", "·" or Chinese characters.
QString u8(const char* text) { return QString::fromUtf8(text); }

// As text, the first identifier sorts before the second. The batch test depends on this to tell
// sorting by identifier from sorting by name.
const QString kFirst = QStringLiteral("{00000000-0000-0000-0000-0000000000a1}");
const QString kSecond = QStringLiteral("{00000000-0000-0000-0000-0000000000b2}");

class UnifiedOutputPreviewTest : public DestPreviewTest {
protected:
    // Builds the rows from the window and the settings as they stand at the call, so call it after
    // the change under test. The time is read anew as well: equality with the drawn rows holds
    // while both moments give the same date text.
    QList<TreeRow> expectedSingleRows() {
        const Logic::PreviewCard card =
            Logic::singleTreeCard(window.selected, window.cardNames, window.volumes);
        return Logic::cardTreeRows(card, Logic::destinationText(window.destination), model->settings(),
                                   window.project, QDateTime::currentDateTime());
    }
};

TEST_F(UnifiedOutputPreviewTest, SingleCardTreeShowsExactlyTheRowsOfTheCopy) {
    const VolumeInfo a = previewCard(kFirst, u8("A001"));
    window.volumes = {a};
    window.selected = {a.id};
    window.cardNames = {{a.id, u8(" wide ")}};
    window.destination = u8("/srv/footage");
    window.project = u8("Shoot");
    store().setString(u8("folderStructureTemplate"), u8("project-date-camera"));
    // The spaces around the prefix must not reach the screen: below, the folder reads P_Shoot and
    // the tag reads "Prefix: P".
    store().setString(u8("folderPrefix"), u8(" P "));
    store().setBool(u8("autoSplitMediaTypes"), false);
    UnifiedOutputPreview preview(model.get());
    model->refresh();

    // An assertion that ends the test, since the tree is dereferenced right after.
    ASSERT_NE(preview.singleTree(), nullptr);
    EXPECT_EQ(preview.batchPreview(), nullptr);
    EXPECT_EQ(preview.singleTree()->shownRows(), expectedSingleRows());
    // A literal beside the computed comparison: prefix P and project Shoot joined by an
    // underscore. Were the shared logic wrong, both sides of the comparison above would be wrong
    // alike and still match.
    EXPECT_EQ(preview.singleTree()->shownRows().at(2).label, u8("P_Shoot"));
    // isHidden() reads the tag's own flag. The pane is never shown in this test, so isVisible()
    // would be false for each tag, whatever the pane decided.
    EXPECT_FALSE(preview.prefixTag()->isHidden());
    EXPECT_EQ(preview.prefixTag()->fullText(), u8("Prefix: P"));
    EXPECT_TRUE(preview.suffixTag()->isHidden());
    EXPECT_TRUE(preview.flatWarning()->isHidden());

    // Every change the pane announces redraws the tree.
    model->setFolderNameOverride(u8("Other"));
    store().setBool(u8("autoSplitMediaTypes"), true);
    // No refresh() here, unlike above: the override and the setting have to reach the tree through
    // their own change notices.
    settle();
    EXPECT_EQ(preview.singleTree()->shownRows(), expectedSingleRows());
    // Splitting by media type was off for the first drawing, so a last row named Videos can come
    // only from a redraw.
    EXPECT_EQ(preview.singleTree()->shownRows().last().label, u8("Videos"));
}

TEST_F(UnifiedOutputPreviewTest, NoDestinationAndNoCardStillDrawTheTree) {
    // Neither a card nor a destination is put into the window, and refresh() is not called: the
    // constructor alone has to draw a full tree, with placeholder texts where the real names would
    // stand.
    UnifiedOutputPreview preview(model.get());
    const QList<TreeRow> rows = preview.singleTree()->shownRows();
    EXPECT_EQ(rows, expectedSingleRows());
    EXPECT_EQ(rows.at(0).label, u8("/No destination selected"));
    EXPECT_EQ(rows.at(1).label, u8("A-CAM"));
    // Flat template with the card-name rule: the cards keep apart.
    EXPECT_TRUE(preview.flatWarning()->isHidden());
    EXPECT_TRUE(preview.prefixTag()->isHidden());
}

// The chip names the naming rule and the template both in the language in
// force, whichever language the templates were first named in.
TEST_F(UnifiedOutputPreviewTest, TheSummaryChipIsWhollyInTheLanguageInForce) {
    store().setString(u8("folderStructureTemplate"), u8("flat"));
    // English comes round again after Chinese, so a text kept from an earlier pass would show in
    // the second or the third case.
    const struct {
        AppLanguage language;
        const char* summary;
    } cases[] = {
        {AppLanguage::english, "Card Name  ·  No Subfolders"},
        {AppLanguage::chinese, "使用存储卡名  ·  不建子文件夹"},
        {AppLanguage::english, "Card Name  ·  No Subfolders"},
    };
    for (const auto& c : cases) {
        L10n::setCurrent(c.language);
        // Built after the language is set, and anew for each case, so the pane under test never
        // has to change language while it lives.
        UnifiedOutputPreview preview(model.get());
        model->refresh();
        EXPECT_EQ(preview.summaryTag()->fullText(), u8(c.summary));
    }
    // The language is global to the process, and other tests here compare English texts, so it
    // must not stay on another one.
    L10n::setCurrent(AppLanguage::english);
}

TEST_F(UnifiedOutputPreviewTest, FlatWarningForEveryRuleThatPutsCardsTogether) {
    UnifiedOutputPreview preview(model.get());
    struct Case {
        const char* rule;
        bool warn;
    };
    // With cards side by side in one folder, a rule that uses the card's name keeps them apart,
    // while one made of the project or the date alone gives two cards the same folder name. The
    // order runs from quiet to warning on one pane, so the warning has to appear without a
    // rebuild.
    for (const Case& c : {Case{"cardName", false}, Case{"cardNameDate", false}, Case{"projectDate", true},
                          Case{"monthDay", true}, Case{"monthDayCompact", true}}) {
        model->setNamingRuleRaw(u8(c.rule));
        // The comparison is between "hidden" and "should not warn", hence the negation. The last
        // case leaves the warning up, which gives the template change below something to hide.
        EXPECT_EQ(preview.flatWarning()->isHidden(), !c.warn) << c.rule;
    }
    // A template with subfolders never warns.
    model->setFolderStructureKey(u8("camera-date"));
    EXPECT_TRUE(preview.flatWarning()->isHidden());
}

TEST_F(UnifiedOutputPreviewTest, BatchListUnfoldsAndFoldsEachCard) {
    const VolumeInfo second = previewCard(kSecond, u8("A001"));
    const VolumeInfo first = previewCard(kFirst, u8("Z001"));
    // Neither this order nor the names would put Z001 on top: the list of volumes starts with the
    // other card, and A001 sorts before Z001. Sorting by identifier does.
    window.volumes = {second, first};
    window.selected = {first.id, second.id};
    window.cardNames = {{second.id, u8("wide")}};
    window.destination = u8("/srv/footage");
    store().setString(u8("folderStructureTemplate"), u8("camera"));
    UnifiedOutputPreview preview(model.get());
    preview.resize(600, 400);
    // The window has to be visible for the keyboard part below, since a widget in a hidden window
    // cannot hold the focus.
    preview.show();

    ASSERT_NE(preview.batchPreview(), nullptr);
    EXPECT_EQ(preview.singleTree(), nullptr);
    const QList<CardAccordionRow*> rows = preview.batchPreview()->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0)->card().name, u8("Z001"));  // by identifier, not by name
    EXPECT_EQ(preview.batchPreview()->dividerCount(), 1);
    // The same folder in three forms. The card's own path is relative to the destination: A001
    // from the camera template, then A001_wide from name and remark. The label puts "…/" in front
    // and a slash behind, and the tooltip spells out the whole path from /srv/footage.
    EXPECT_EQ(rows.at(1)->card().outputPath, u8("A001/A001_wide"));
    EXPECT_EQ(rows.at(1)->findChild<FittedLabel*>(u8("cardAccordionPath"))->text(), u8("…/A001/A001_wide/"));
    EXPECT_EQ(rows.at(1)->findChild<QLabel*>(u8("cardAccordionRemark"))->text(), u8("· wide"));
    EXPECT_EQ(rows.at(1)->header()->toolTip(), u8("/srv/footage/A001/A001_wide/"));
    // A folded row has no tree at all, not a hidden one, so tree() must be checked for null before
    // use.
    EXPECT_EQ(rows.at(0)->tree(), nullptr);

    QTest::mouseClick(rows.at(1)->header(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(model->expandedCardIDs().contains(second.id));
    // Ask for the rows again after each toggle. The pane redraws them, so pointers taken earlier,
    // such as those in rows, may no longer be the ones on screen.
    CardAccordionRow* unfolded = preview.batchPreview()->rows().at(1);
    ASSERT_NE(unfolded->tree(), nullptr);
    // The project is empty because the window was given none, and the card is written out by hand
    // as name and remark, so the row's own card data is not used to check itself.
    EXPECT_EQ(unfolded->tree()->shownRows(),
              Logic::cardTreeRows({u8("A001"), u8("wide")}, u8("/srv/footage"), model->settings(), QString(),
                                  QDateTime::currentDateTime()));
    EXPECT_EQ(preview.batchPreview()->rows().at(0)->tree(), nullptr);

    // From the keyboard: Space on the focused header folds it, and the
    // redrawn header keeps the focus for the next key.
    preview.activateWindow();
    unfolded->header()->setFocus();
    QTest::keyClick(unfolded->header(), Qt::Key_Space);
    settle();
    EXPECT_FALSE(model->expandedCardIDs().contains(second.id));
    EXPECT_EQ(preview.batchPreview()->rows().at(1)->tree(), nullptr);
    EXPECT_TRUE(preview.batchPreview()->rows().at(1)->header()->hasFocus());

    // Back to one card: the single tree returns.
    window.selected = {first.id};
    model->refresh();
    EXPECT_NE(preview.singleTree(), nullptr);
    EXPECT_EQ(preview.batchPreview(), nullptr);
}

TEST_F(UnifiedOutputPreviewTest, UnfoldAndFoldAnimateOnlyThePaint) {
    const VolumeInfo first = previewCard(kFirst, u8("A001"));
    const VolumeInfo second = previewCard(kSecond, u8("B001"));
    window.volumes = {first, second};
    window.selected = {first.id, second.id};
    window.destination = u8("/srv/footage");
    UnifiedOutputPreview preview(model.get());
    preview.resize(600, 400);
    preview.show();
    ASSERT_NE(preview.batchPreview(), nullptr);
    EXPECT_EQ(preview.batchPreview()->rows().at(0)->foldAnimation(), nullptr);  // nothing plays at first

    // Unfold: the tree is there at once; only its shown height grows from 0.
    model->toggleCardExpanded(first.id);
    // No event loop runs between the toggle and these checks, so the animation is caught at its
    // very start, with the shown height still 0.
    CardAccordionRow* unfolded = preview.batchPreview()->rows().at(0);
    ASSERT_NE(unfolded->tree(), nullptr);
    ASSERT_NE(unfolded->foldAnimation(), nullptr);
    EXPECT_EQ(unfolded->foldAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(unfolded->foldAnimation()->duration(), CardAccordionRow::kFoldMs);
    auto* box = unfolded->findChild<QWidget*>(u8("cardAccordionTreeBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->maximumHeight(), 0);
    EXPECT_EQ(preview.batchPreview()->rows().at(1)->foldAnimation(), nullptr);  // the other card stays still
    // Moving the clock to the full length ends the animation at once and runs its closing step,
    // with no real waiting.
    unfolded->foldAnimation()->setCurrentTime(CardAccordionRow::kFoldMs);
    EXPECT_EQ(box->maximumHeight(), QWIDGETSIZE_MAX);  // sizes itself again once unfolded
    // Lets pending layout work run, so that the tree has a real size before the fold takes its
    // picture.
    QApplication::processEvents();

    // Fold: the state is folded at once; a picture of the tree shrinks away
    // without taking clicks, and is gone when the fold ends.
    model->toggleCardExpanded(first.id);
    CardAccordionRow* folded = preview.batchPreview()->rows().at(0);
    EXPECT_EQ(folded->tree(), nullptr);
    ASSERT_NE(folded->foldAnimation(), nullptr);
    EXPECT_EQ(folded->foldAnimation()->state(), QAbstractAnimation::Running);
    // A QPointer turns null when its widget is destroyed, which is how the end of the picture is
    // seen below; a plain pointer would be left dangling.
    QPointer<QWidget> picture = folded->findChild<QWidget*>(u8("foldingPicture"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_GT(picture->height(), 0);
    folded->foldAnimation()->setCurrentTime(CardAccordionRow::kFoldMs);
    // deleteLater() only posts an event, and the widget lives until that is delivered. Sending the
    // DeferredDelete events by hand destroys the picture now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(picture.isNull());
}

TEST_F(UnifiedOutputPreviewTest, LongNamesAndRemarksNeverWidenThePane) {
    // Drawn uncut, 300 wide letters need far more than 300 pixels. A minimum width under 300
    // therefore shows that no label hands the full width of its text to the layout.
    const QString longText(300, QLatin1Char('W'));
    const VolumeInfo first = previewCard(kFirst, longText);
    const VolumeInfo second = previewCard(kSecond, u8("A001"));
    window.volumes = {first, second};
    window.selected = {first.id, second.id};
    window.cardNames = {{first.id, longText}};
    window.destination = u8("/srv/") + longText;
    store().setString(u8("folderStructureTemplate"), u8("custom"));
    store().setString(u8("customFolderPattern"), longText);
    UnifiedOutputPreview preview(model.get());
    model->toggleCardExpanded(first.id);
    // Makes sure the card is really unfolded; with the tree missing, the width check would pass
    // without testing the tree's labels.
    ASSERT_NE(preview.batchPreview()->rows().first()->tree(), nullptr);
    EXPECT_LT(preview.layout()->minimumSize().width(), 300);

    // The same limit again for the single tree, which is laid out apart from the batch list.
    window.selected = {first.id};
    model->refresh();
    EXPECT_LT(preview.layout()->minimumSize().width(), 300);
}

TEST_F(UnifiedOutputPreviewTest, TreeRowsDrawTheirConnectorsAndColours) {
    struct Case {
        int level;
        bool isLast;
        int guides;
        const char* glyph;
    };
    // A row draws one guide column fewer than its level: level 1 has 0 and level 3 has 2. The
    // glyph depends on isLast alone, with └─ closing a branch.
    for (const Case& c : {Case{1, false, 0, "├─"}, Case{1, true, 0, "└─"}, Case{3, false, 2, "├─"}}) {
        TreeRowView row({TreeRow::Kind::templateFolder, u8("folder"), u8("X"), std::nullopt, c.isLast, c.level});
        auto* connector = row.findChild<TreeConnectorView*>();
        ASSERT_NE(connector, nullptr);
        EXPECT_EQ(connector->connector().guideColumns, c.guides);
        EXPECT_EQ(connector->connector().glyph, u8(c.glyph));
    }
    TreeRowView root({TreeRow::Kind::destinationRoot, u8("externaldrive.fill"), u8("/srv"), std::nullopt, false, 0});
    // The root sits at level 0 and has no parent to be joined to, so it has no connector, yet it
    // keeps the common row height.
    EXPECT_EQ(root.findChild<TreeConnectorView*>(), nullptr);
    EXPECT_EQ(root.height(), TreeRowView::kHeight);

    using namespace Palette;
    EXPECT_EQ(resolveColor(0), secondary());
    EXPECT_EQ(resolveColor(1), orange());
    EXPECT_EQ(resolveColor(2), primary());
    // 7 has no colour of its own and falls back to the primary one, the same as 2.
    EXPECT_EQ(resolveColor(7), primary());
}

TEST_F(UnifiedOutputPreviewTest, LongLabelsShrinkTo85PercentBeforeTheyAreCut) {
    // The arguments are the text's width, the room for it and the smallest scale allowed. 100 in
    // 200 fits as it is; 100 in 90 shrinks to 90/100 = 0.9; 100 in 50 would need 0.5 but stops at
    // 0.85, and the rest is cut. A smallest scale of 1.0 turns shrinking off.
    EXPECT_DOUBLE_EQ(FittedLabel::fitScale(100, 200, 0.85), 1.0);
    EXPECT_DOUBLE_EQ(FittedLabel::fitScale(100, 90, 0.85), 0.9);
    EXPECT_DOUBLE_EQ(FittedLabel::fitScale(100, 50, 0.85), 0.85);
    EXPECT_DOUBLE_EQ(FittedLabel::fitScale(100, 50, 1.0), 1.0);
}

}  // namespace
