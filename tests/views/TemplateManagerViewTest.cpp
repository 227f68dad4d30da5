/*
 * Checks that the template sheet lists what is stored, that clicking a row chooses its template,
 * and that the destination pane opens the same sheet on its own setting. rows() and templates()
 * run in parallel, so an index found in the one picks the matching entry in the other, and most
 * lookups here depend on that. Where a test builds the sheet itself, the chosen key is the
 * fixture's variable; through the pane it is the entry in the settings store. Stored templates are
 * prepared before a view is built.
 */
#include "views/settings/TemplateManagerView.h"

#include "views/destpicker/DestinationPickerView.h"
#include "views/destpicker/UnifiedOutputPreview.h"

#include "views/shared/ClickableRow.h"
#include "DestPreviewFixture.h"
#include "views/shared/ElidedLabel.h"

#include "support/UserTemplate.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

class TemplateManagerViewTest : public DestPreviewTest {
protected:
    // Reads and writes the fixture's key through this, so a view made with it must go before the
    // fixture does; the tests keep theirs as locals.
    TemplateManagerView::KeyBinding binding() {
        return {[this] { return key; }, [this](const QString& k) { key = k; }};
    }
    QString key = u8("flat");
};

TEST_F(TemplateManagerViewTest, ListsTheTemplatesAndAClickChoosesOne) {
    TemplateManagerView view(binding());
    view.open();
    const qsizetype builtIns = FolderStructureTemplate::builtInDefaults().size();
    ASSERT_EQ(view.rows().size(), builtIns);
    EXPECT_EQ(view.findChild<QLabel*>(u8("templateManagerCount"))->text(),
              L10n::templateManagerCount(static_cast<int>(builtIns)));
    // The key starts as "flat", which is the first row.
    EXPECT_TRUE(view.rows().first()->property("chosen").toBool());

    const int dateRow = static_cast<int>(view.templates().indexOf(*FolderStructureTemplate::find(u8("camera-date"))));
    // A click stores the key at once and moves the mark from the first row to this one. The sheet
    // stays open until Close, which changes nothing more.
    QTest::mouseClick(view.rows().at(dateRow), Qt::LeftButton);
    EXPECT_EQ(key, u8("camera-date"));
    EXPECT_TRUE(view.rows().at(dateRow)->property("chosen").toBool());
    EXPECT_FALSE(view.rows().first()->property("chosen").toBool());

    QTest::mouseClick(view.findChild<QPushButton*>(u8("templateManagerClose")), Qt::LeftButton);
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(key, u8("camera-date"));
}

// Three changes are stored together: a user copy under the built-in key "date", a template with a
// key of its own, and "camera" hidden.
TEST_F(TemplateManagerViewTest, RowsFollowTheStoredTemplates) {
    FolderStructureTemplate changedDate = *FolderStructureTemplate::find(u8("date"));
    changedDate.userDefined = true;
    changedDate.pattern = u8("{year}/{date}");
    FolderStructureTemplate mine{u8("user_1"), u8("Mine"), QString(), u8("{camera}")};
    mine.userDefined = true;
    FolderStructureTemplate::saveUserTemplates({changedDate, mine});
    FolderStructureTemplate::saveDeletedBuiltInKeys({u8("camera")});
    key = u8("user_1");

    // The view is never opened here, so the rows must be complete once it is constructed, with the
    // stored lists and the key already in place.
    TemplateManagerView view(binding());
    const QList<FolderStructureTemplate>& shown = view.templates();
    EXPECT_EQ(shown, FolderStructureTemplate::allPresets());
    EXPECT_FALSE(FolderStructureTemplate::find(u8("camera")));
    EXPECT_EQ(shown.last().key, u8("user_1"));
    EXPECT_TRUE(view.rows().last()->property("chosen").toBool());

    // rowClass needs both facts. "flat" is in the set and not user-defined, so it is built in; the
    // changed "date" is in the set but user-defined, so it is modified; "user_1" is not in the set
    // at all.
    const QSet<QString> builtInKeys{u8("flat"), u8("date"), u8("custom")};
    using RowClass = TemplateManagerView::RowClass;
    EXPECT_EQ(TemplateManagerView::rowClass(*FolderStructureTemplate::find(u8("flat")), builtInKeys),
              RowClass::builtIn);
    EXPECT_EQ(TemplateManagerView::rowClass(changedDate, builtInKeys), RowClass::modifiedBuiltIn);
    EXPECT_EQ(TemplateManagerView::rowClass(mine, builtInKeys), RowClass::user);

    // The runtime-input template shows that in place of a pattern; the
    // flat one shows no pattern line.
    auto patternOf = [&](const char* k) -> QString {
        for (qsizetype i = 0; i < shown.size(); ++i)
            if (shown.at(i).key == u8(k)) {
                auto* line = view.rows().at(i)->findChild<QLabel*>(u8("templateRowPattern"));
                // The two markers keep a row without a pattern line apart from a template that is
                // not listed.
                return line ? line->text() : u8("<none>");
            }
        return u8("<missing>");
    };
    EXPECT_EQ(patternOf("custom"), L10n::templateManagerRuntimeInput());
    EXPECT_EQ(patternOf("flat"), u8("<none>"));
    EXPECT_EQ(patternOf("date"), u8("{year}/{date}"));
}

TEST_F(TemplateManagerViewTest, ThePanesManageButtonOpensTheSheetBoundToTheStoredKey) {
    DestinationPickerView pane(window.bindings(), store());
    pane.resize(420, 800);
    pane.show();
    QTest::mouseClick(pane.findChild<QPushButton*>(u8("manageTemplatesButton")), Qt::LeftButton);
    // The sheet is found by its type below the pane, so the pane must own it as a child.
    auto* sheet = pane.findChild<TemplateManagerView*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());

    const QList<FolderStructureTemplate>& listed = sheet->templates();
    const auto at = std::find_if(listed.cbegin(), listed.cend(),
                                 [](const FolderStructureTemplate& t) { return t.key == u8("camera-date"); });
    ASSERT_NE(at, listed.cend());
    // The distance from the start of the list is the row's index.
    QTest::mouseClick(sheet->rows().at(at - listed.cbegin()), Qt::LeftButton);
    EXPECT_EQ(store().stringValue(u8("folderStructureTemplate")), u8("camera-date"));
    // The pane redraws from the store: the preview now names the template.
    EXPECT_TRUE(pane.findChild<UnifiedOutputPreview*>()->summaryTag()->fullText().endsWith(at->name));
}

// A 300-character name at the sheet's smallest size: every row's buttons
// stay inside the list, and the name is cut with its whole (escaped) text
// in the tooltip.
TEST_F(TemplateManagerViewTest, ALongNameLeavesEveryRowsButtonsInView) {
    // The markup at the front is 11 characters long, so the name comes to exactly 300. It also
    // tells whether the tooltip escapes the name.
    const QString longName = u8("<b>R&D</b> ") + QString(300 - 11, QLatin1Char('N'));
    saveUserTemplate(u8("user_LONG"), longName, u8("{camera}/") + QString(200, QLatin1Char('p')));
    TemplateManagerView view(binding());
    view.resize(view.minimumSize());
    view.open();
    // Positions are final only once the window has been shown and laid out. The size check after
    // it makes sure the long name did not push the sheet beyond its minimum, which would make the
    // test too easy.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_EQ(view.size(), view.minimumSize());

    auto* list = view.findChild<QScrollArea*>(u8("templateList"));
    const QRect viewport = list->viewport()->rect();
    int buttons = 0;
    for (ClickableRow* row : view.rows())
        for (QPushButton* button : row->findChildren<QPushButton*>()) {
            // Buttons sit inside their rows, so their position is first converted to the
            // coordinates of the visible part of the list.
            const QRect at(button->mapTo(list->viewport(), QPoint(0, 0)), button->size());
            // Looks at the left edge and the top right corner; the bottom edge is not tested.
            EXPECT_TRUE(viewport.contains(at.topRight()) && at.left() >= 0)
                << button->objectName().toStdString() << " of " << row->objectName().toStdString();
            ++buttons;
        }
    // Guards against loops that pass because they found no buttons: there must be more buttons
    // than rows.
    EXPECT_GT(buttons, view.rows().size());

    ClickableRow* row = view.rows().last();
    auto* name = row->findChild<ElidedLabel*>(u8("templateRowName"));
    ASSERT_NE(name, nullptr);
    // U+2026 is the ellipsis that marks a cut text.
    EXPECT_TRUE(name->text().endsWith(QChar(0x2026)));
    // A tooltip may read its text as HTML, so "<b>R&D</b>" has to arrive as
    // "&lt;b&gt;R&amp;D&lt;/b&gt;" to be shown as typed.
    EXPECT_EQ(name->toolTip(), longName.toHtmlEscaped());
    // The row takes the mouse for its parts: the whole name is its tooltip.
    EXPECT_EQ(row->toolTip(), longName.toHtmlEscaped());
}

}  // namespace
