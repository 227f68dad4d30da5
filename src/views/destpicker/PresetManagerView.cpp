/*
 * Builds the preset sheet: a title bar, a stack that shows either an invitation or the list of
 * cards, and a bottom bar. The state lives in the model; cards, menus and buttons call it, and its
 * changed signal runs rebuild, which compares the state with the one last drawn and replaces the
 * cards if it differs. Folder panels answer through later, which passes the folder on once the
 * panel's own call has returned. Since a card's handler can set off the rebuild that replaces the
 * card, old cards are hidden at once but deleted later.
 */
#include "views/destpicker/PresetManagerView.h"
#include "views/shared/ReadableText.h"

#include "l10n/L10n.h"
#include "views/cardpicker/CardPickerBlocks.h"
#include "views/shared/Palette.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/destpicker/DestinationActions.h"
#include "views/destpicker/DestinationPickerModel.h"
#include "views/shared/FoldAnimation.h"
#include "views/shared/FolderChooser.h"
#include "views/shared/ViewAnimation.h"
#include "views/destpicker/PresetManagerModel.h"
#include "views/shared/Divider.h"
#include "model/FolderDisplayName.h"
#include "model/PresetNames.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Palette;
using CardPickerBlocks::label;
using SymbolGlyphs::glyph;

namespace {

QPushButton* barButton(QWidget* parent, const QString& symbol, const QString& text, const QString& name) {
    auto* button = new QPushButton(glyph(symbol) + QLatin1Char(' ') + text, parent);
    button->setObjectName(name);
    setCardFont(button, 11);
    return button;
}

// The sheet's main actions: filled with the accent colour, white text. The
// large one invites the first preset of an empty list.
void makeProminent(QPushButton* button, bool large) {
    // The size of the button decides font, corner and padding together: large gives 13, 7px and
    // 7px 16px, otherwise 11, 5px and 3px 10px. The pressed colour is the accent with its
    // brightness divided by 1.15, so a press shows without a border.
    setCardFont(button, large ? 13 : 11, QFont::Medium);
    button->setStyleSheet(ReadableText::readableSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                         " border-radius: %2px; padding: %3; }"
                                         "QPushButton:pressed { background: %4; }")
                              .arg(css(blue()), QString::number(large ? 7 : 5),
                                   large ? QStringLiteral("7px 16px") : QStringLiteral("3px 10px"),
                                   css(blue().darker(115))), button));
}

// A folder as the panel names it, without a trailing separator ("/" stays).
QString folderPath(const QString& chosen) {
    // Example: "/media/card//" becomes "/media/card"; "/" is left alone because the loop stops at
    // one character, and an empty text comes back empty.
    QString path = chosen;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
}

}  // namespace

// ---- Elided path ----

MiddleElidedLabel::MiddleElidedLabel(QWidget* parent) : QLabel(parent) {
    // Plain text, because a label otherwise guesses the format and could take a folder name with
    // angle brackets for markup.
    setTextFormat(Qt::PlainText);
    // The width of the text has no say in the layout: the label takes what the row leaves it and
    // shortens the path to fit. Otherwise a long path would ask for its full width and push the
    // row apart.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void MiddleElidedLabel::setFullText(const QString& text) {
    m_full = text;
    setToolTip(text.toHtmlEscaped());
    elide();
}

// A minimum width of 0 lets the row become narrower than the text now shown; with the label's own
// minimum, the shortened text would set a limit to further shrinking. The height stays the label's
// own.
QSize MiddleElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void MiddleElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

// Shortens the full text anew each time, not the text on show, so a wider label gets the lost
// middle back. The floor of 40 pixels leaves something to show before the layout has given a
// width: at 25 pixels the text is cut for 40 and the rest is clipped.
void MiddleElidedLabel::elide() { setText(fontMetrics().elidedText(m_full, Qt::ElideMiddle, std::max(width(), 40))); }

// ---- Card ----

PresetCard::PresetCard(const DestinationPreset& preset, bool selected, bool editing, const QString& editingName,
                       PresetManagerView* sheet, QWidget* parent)
    : QFrame(parent), m_preset(preset), m_selected(selected), m_sheet(sheet) {
    // A card is built for one state and isn't updated afterwards; a new name, selection or rename
    // reaches the screen as a new card made by rebuild. The rename field and its button stand in
    // for the name row and the menu button.
    setObjectName(QStringLiteral("presetCard"));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);

    auto* badge = label(this, 18, QFont::Normal, selected ? blue() : withAlpha(secondary(), 0.3),
                        QStringLiteral("presetCardBadge"));
    badge->setText(glyph(selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle")));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(36, 36);
    // Added to the style that label() has set, since setting the new part alone would drop it. The
    // added part is plain declarations without a selector, so the earlier part has to be that as
    // well.
    badge->setStyleSheet(badge->styleSheet() + QStringLiteral("background: %1; border-radius: 6px;")
                                                   .arg(css(selected ? withAlpha(blue(), 0.12)
                                                                     : withAlpha(primary(), 0.04))));
    row->addWidget(badge);

    auto* text = new QVBoxLayout;
    text->setSpacing(3);
    if (editing) {
        // Filled with the name as typed so far, not with the preset's name, so a rebuild in the
        // middle of a rename keeps what was typed.
        m_nameField = new QLineEdit(editingName, this);
        m_nameField->setObjectName(QStringLiteral("presetCardNameField"));
        m_nameField->setPlaceholderText(L10n::volPickerNameLabel());
        m_nameField->setFixedWidth(200);
        PresetManagerModel* model = sheet->model();
        // Each change goes straight to the model, because commitRename takes the name from there
        // and doesn't look at the field.
        connect(m_nameField, &QLineEdit::textChanged, model, &PresetManagerModel::setEditingName);
        // Return ends the rename here and goes no further: the sheet would
        // otherwise take it as a click on Done and close.
        m_nameField->installEventFilter(this);
        // Held to the left: a fixed-width field would otherwise let the row
        // centre its parts and move the badge.
        text->addWidget(m_nameField, 0, Qt::AlignLeft);
    } else {
        auto* nameRow = new QHBoxLayout;
        nameRow->setSpacing(6);
        auto* name = label(this, 13, QFont::DemiBold, primary(), QStringLiteral("presetCardName"));
        // The whole list is handed over because a name is shown with regard to the others; a
        // change to one preset can therefore alter the name shown on another card.
        name->setText(PresetNames::shown(preset, sheet->model()->presets()));
        nameRow->addWidget(name);
        if (preset.isDefault) {
            auto* tag = label(this, 9, QFont::DemiBold, QColor(0xb8, 0x8a, 0x00), QStringLiteral("presetCardDefault"));
            tag->setText(L10n::volPickerDefaultLabel());
            tag->setStyleSheet(tag->styleSheet() + QStringLiteral("background: %1; border-radius: 6px; padding: 1px 5px;")
                                                       .arg(css(withAlpha(yellow(), 0.15))));
            nameRow->addWidget(tag);
        }
        // Takes up the free width, so the name and its tag stay together on the left.
        nameRow->addStretch(1);
        text->addLayout(nameRow);
    }
    auto* path = new MiddleElidedLabel(this);
    path->setObjectName(QStringLiteral("presetCardPath"));
    setCardFont(path, 11);
    path->setStyleSheet(ReadableText::readableSheet(QStringLiteral("color: %1;").arg(css(secondary())), path));
    path->setFullText(FolderDisplayName::ofPath(preset.path));
    text->addWidget(path);
    row->addLayout(text, 1);

    if (editing) {
        auto* done = new QPushButton(L10n::done(), this);
        done->setObjectName(QStringLiteral("presetCardRenameDone"));
        done->setFlat(true);
        setCardFont(done, 11);
        done->setStyleSheet(ReadableText::readableSheet(QStringLiteral("QPushButton { border: none; color: %1; }").arg(css(blue())), done));
        // Leaves 8 pixels on either side of the text: a text 30 pixels wide gives a button of 46.
        done->setFixedWidth(done->fontMetrics().horizontalAdvance(done->text()) + 16);
        PresetManagerModel* model = sheet->model();
        // The preset is captured by value and the model is the receiver, so the call needs nothing
        // from the card, which the rename itself causes to be replaced.
        connect(done, &QPushButton::clicked, model, [model, preset] { model->commitRename(preset); });
        row->addWidget(done);
    } else {
        auto* menuButton = new QToolButton(this);
        menuButton->setObjectName(QStringLiteral("presetCardMenu"));
        menuButton->setText(glyph(QStringLiteral("ellipsis.circle")));
        menuButton->setFixedSize(28, 28);
        menuButton->setAutoRaise(true);
        menuButton->setPopupMode(QToolButton::InstantPopup);
        menuButton->setStyleSheet(ReadableText::readableSheet(QStringLiteral("QToolButton { border: none; color: %1; }"
                                                 "QToolButton::menu-indicator { image: none; }")
                                      .arg(css(secondary())), menuButton));
        // The button doesn't own a menu set on it, so the menu is made its child and goes when the
        // card goes.
        menuButton->setMenu(sheet->buildMenu(preset, false, menuButton));
        row->addWidget(menuButton);
    }
}

bool PresetCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_nameField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Ending the rename rebuilds the list while this handler still runs for the old field,
            // which is why rebuild must not delete cards directly.
            m_sheet->model()->commitRename(m_preset);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void PresetCard::mousePressEvent(QMouseEvent* event) {
    // Taken here, so the release comes back to the card and not to a label.
    if (event->button() == Qt::LeftButton) event->accept();
    else QFrame::mousePressEvent(event);
}

void PresetCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    // Letting go outside the card calls the click off, as with a button.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    // The list rebuilt by the click deletes this card only later.
    m_sheet->model()->clickCard(m_preset.id);
}

void PresetCard::contextMenuEvent(QContextMenuEvent* event) {
    // The sheet is the parent, not the card: an entry can rebuild the list, and a menu owned by
    // the card would be deleted along with it. As the sheet lives on, the menu has to delete
    // itself when it closes.
    QMenu* menu = m_sheet->buildMenu(m_preset, true, m_sheet);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void PresetCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = m_selected ? 1.5 : 1.0;
    // A pen draws half its width on either side of the path. Moving the box in by that half, 0.75
    // for a selected card and 0.5 for the others, keeps the whole line inside the widget, where it
    // isn't clipped.
    const QRectF box = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    p.setPen(QPen(m_selected ? withAlpha(blue(), 0.3) : withAlpha(primary(), 0.08), stroke));
    p.setBrush(m_selected ? withAlpha(blue(), 0.06) : withAlpha(primary(), 0.03));
    p.drawRoundedRect(box, 8, 8);
}

// ---- Sheet ----

PresetManagerView::PresetManagerView(DestinationPickerModel* picker, QWidget* parent)
    : QDialog(parent), m_model(new PresetManagerModel(picker, this)) {
    setObjectName(QStringLiteral("presetManager"));
    setWindowTitle(L10n::volPickerManagePresets());
    setMinimumSize(520, 340);
    setMaximumHeight(600);
    resize(560, 460);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTitleBar());
    column->addWidget(divider(this, css(withAlpha(primary(), 0.12)), DividerShape::Rule));

    m_stack = new QStackedWidget(this);
    m_emptyState = buildEmptyState();
    auto* scroll = new QScrollArea(m_stack);
    scroll->setObjectName(QStringLiteral("presetManagerList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_list = new QWidget(scroll);
    m_listColumn = new QVBoxLayout(m_list);
    m_listColumn->setContentsMargins(16, 10, 16, 10);
    m_listColumn->setSpacing(6);
    // Keeps the cards at the top when there are few. It has to stay the last item: rebuild counts
    // back from the end of the layout to place the cards before it.
    m_listColumn->addStretch(1);
    scroll->setWidget(m_list);
    // The order matters: rebuild picks the pages by number, 0 for the empty state and 1 for the
    // list.
    m_stack->addWidget(m_emptyState);
    m_stack->addWidget(scroll);
    column->addWidget(m_stack, 1);
    column->addWidget(buildBottomBar());

    // Comes after the bars and the list are built, because rebuild writes to their widgets.
    // Selecting a default preset already runs rebuild through this connection; the direct call
    // below covers the case where nothing was selected and no signal came, and otherwise finds the
    // state unchanged and returns.
    connect(m_model, &PresetManagerModel::changed, this, &PresetManagerView::rebuild);
    m_model->selectOnOpening();
    rebuild();
}

// Returns while the sheet is still open. The sheet deletes itself on closing, so a caller that
// keeps the pointer has to guard it.
PresetManagerView* PresetManagerView::present(DestinationPickerModel* picker, QWidget* parent) {
    auto* sheet = new PresetManagerView(picker, parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

QWidget* PresetManagerView::buildTitleBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    auto* icon = label(bar, 17, QFont::Normal, blue());
    icon->setText(glyph(QStringLiteral("folder.badge.gearshape")));
    auto* title = label(bar, 13, QFont::DemiBold, primary(), QStringLiteral("presetManagerTitle"));
    title->setText(L10n::volPickerManagePresets());
    auto* done = new QPushButton(L10n::done(), bar);
    done->setObjectName(QStringLiteral("presetManagerDone"));
    done->setDefault(true);
    makeProminent(done, false);
    // A rename still open is dropped: only the selection is applied.
    connect(done, &QPushButton::clicked, this, [this] {
        // The destination is taken over before the sheet closes. No other control calls done(), so
        // a sheet left without this button doesn't apply its selection, while edits to the list
        // were stored when they were made.
        m_model->done();
        accept();
    });
    row->addWidget(icon);
    row->addWidget(title);
    row->addStretch(1);
    row->addWidget(done);
    return bar;
}

QWidget* PresetManagerView::buildEmptyState() {
    auto* empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("presetManagerEmpty"));
    auto* column = new QVBoxLayout(empty);
    column->setSpacing(16);
    // With the stretch at the end, this one holds the texts and the button in the middle of the
    // page's height.
    column->addStretch(1);
    auto* icon = label(empty, 40, QFont::Normal, secondary());
    icon->setText(glyph(QStringLiteral("folder.badge.questionmark")));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* heading = label(empty, 17, QFont::Normal, secondary());
    heading->setText(L10n::volPickerNoPresets());
    heading->setAlignment(Qt::AlignCenter);
    auto* description = label(empty, 11, QFont::Normal, secondary());
    description->setText(L10n::volPickerNoPresetsDesc());
    description->setAlignment(Qt::AlignCenter);
    texts->addWidget(heading);
    texts->addWidget(description);
    column->addLayout(texts);
    auto* add = new QPushButton(glyph(QStringLiteral("folder.badge.plus")) + QLatin1Char(' ') +
                                    L10n::volPickerSelectFolderAdd(),
                                empty);
    add->setObjectName(QStringLiteral("presetManagerSelectFolder"));
    makeProminent(add, true);
    connect(add, &QPushButton::clicked, this, &PresetManagerView::pickFolderAndAdd);
    column->addWidget(add, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return empty;
}

QWidget* PresetManagerView::buildBottomBar() {
    auto* bar = new QWidget(this);
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(divider(bar, css(withAlpha(primary(), 0.12)), DividerShape::Rule));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(11, 11, 11, 11);
    // Set here: a nested row would take the column's spacing of 0.
    row->setSpacing(8);
    auto* add = barButton(bar, QStringLiteral("folder.badge.plus"), L10n::volPickerAddFolder(),
                          QStringLiteral("presetManagerAddFolder"));
    connect(add, &QPushButton::clicked, this, &PresetManagerView::pickFolderAndAdd);
    auto* discover = barButton(bar, QStringLiteral("magnifyingglass"), L10n::volPickerDiscoverSMB(),
                               QStringLiteral("presetManagerDiscoverSMB"));
    connect(discover, &QPushButton::clicked, this, &PresetManagerView::discoverSMB);
    // Left empty here; rebuild fills it in and hides it while nothing is selected.
    m_selectedName = label(bar, 11, QFont::Normal, secondary(), QStringLiteral("presetManagerSelectedName"));
    row->addWidget(add);
    row->addWidget(discover);
    row->addStretch(1);
    row->addWidget(m_selectedName);
    column->addLayout(row);
    m_notice = label(bar, 11, QFont::Normal, orange(), QStringLiteral("presetManagerNotice"));
    m_notice->setWordWrap(true);
    m_notice->setContentsMargins(11, 0, 11, 11);
    m_notice->hide();
    column->addWidget(m_notice);
    return bar;
}

void PresetManagerView::discoverSMB() {
    // A search that adds nothing says so: the list alone would not change.
    const bool nothingNew = m_model->discoverSMB() == 0;
    // The notice changes only here, so it stays until the next search: 0 shares added shows it, 2
    // added clears and hides it.
    m_notice->setText(nothingNew ? L10n::volPickerNoNewSMBShare() : QString());
    m_notice->setVisible(nothingNew);
}

// Builds the menu for both the card's button and its right click; only the latter gets the select
// entry. The entries keep the preset as it was when the menu was built. The parent has to be the
// sheet or something inside it, because the entry for a new path calls back into the sheet.
QMenu* PresetManagerView::buildMenu(const DestinationPreset& preset, bool contextMenu, QWidget* parent) {
    auto* menu = new QMenu(parent);
    auto entry = [menu](const QString& symbol, const QString& text, const QString& name, auto action) {
        // Menu texts treat "&" as a mnemonic mark; ours are fixed texts.
        QAction* a = menu->addAction(glyph(symbol) + QLatin1Char(' ') + text);
        a->setObjectName(name);
        // With the menu as context, the connection ends when the menu is deleted.
        QObject::connect(a, &QAction::triggered, menu, action);
        return a;
    };
    PresetManagerModel* model = m_model;
    if (contextMenu)
        entry(QStringLiteral("checkmark"), L10n::volPickerSelectThisTarget(), QStringLiteral("presetSelectTarget"),
              [model, preset] { model->selectTarget(preset.id); });
    entry(QStringLiteral("pencil"), L10n::volPickerRename(), QStringLiteral("presetRename"),
          [model, preset] { model->beginRename(preset); });
    entry(QStringLiteral("folder.badge.plus"), L10n::volPickerModifyPath(), QStringLiteral("presetModifyPath"),
          [this, preset] { changePresetPath(preset); });
    // A preset that is already the default doesn't get the entry, as choosing it would change
    // nothing.
    if (!preset.isDefault)
        entry(QStringLiteral("star"), L10n::volPickerSetAsDefault(), QStringLiteral("presetSetDefault"),
              [model, preset] { model->setDefault(preset); });
    menu->addSeparator();
    // Deletes at once, without a question.
    entry(QStringLiteral("trash"), L10n::delete_(), QStringLiteral("presetDelete"),
          [model, preset] { model->deletePreset(preset); });
    return menu;
}

namespace {

// Hands the chosen folder to `apply` after the panel has closed; a cancelled
// panel, or a sheet closed meanwhile, changes nothing.
FolderChooser::Completion later(QObject* context, std::function<void(const QString&)> apply) {
    // Turns null when the context is deleted, so an answer that arrives after the sheet has gone
    // is ignored instead of reaching a dead model.
    QPointer<QObject> guard(context);
    return [guard, apply = std::move(apply)](const std::optional<QString>& folder) {
        if (!guard || !folder || folder->isEmpty()) return;
        const QString path = folderPath(*folder);
        // Runs on the next turn of the event loop, after the panel's completion has returned. The
        // guard is also the timer's context: if the sheet goes in between, the call is dropped. A
        // choice of "/mnt/a/" arrives as "/mnt/a".
        QTimer::singleShot(0, guard, [apply, path] { apply(path); });
    };
}

}  // namespace

void PresetManagerView::pickFolderAndAdd() {
    FolderRequest request;
    request.objectName = QStringLiteral("presetAddFolderDialog");
    request.prompt = L10n::volPickerAddAsTargetPanel();
    request.message = L10n::volPickerAddQuickTargetMsg();
    request.startFolder = DestinationActions::panelStartFolder(m_model->destination());
    PresetManagerModel* model = m_model;
    // The model serves as the context; it is a child of the sheet and goes with it. The folder is
    // remembered before it is added, so that happens even when addFolder leaves the list as it is.
    FolderChooser::shared().choose(this, request, later(model, [model](const QString& folder) {
                                       DestinationActions::rememberChosenFolder(folder);
                                       model->addFolder(folder);
                                   }));
}

void PresetManagerView::changePresetPath(const DestinationPreset& preset) {
    // The completion works with the preset as it is now: found again by id,
    // and the destination compared with the path it has now.
    FolderRequest request;
    request.objectName = QStringLiteral("presetModifyPathDialog");
    request.prompt = L10n::volPickerSelectNewPath();
    request.message = L10n::volPickerSelectNewPathMsg(preset.name);
    // Opens where the preset points now, not at the destination as the panel for adding does.
    request.startFolder = preset.path;
    PresetManagerModel* model = m_model;
    FolderChooser::shared().choose(this, request, later(model, [model, preset](const QString& folder) {
                                       model->applyNewPath(preset, folder);
                                   }));
}

// Finds a card among those built last; an id without a card gives null. The pointer is good only
// until the next rebuild that replaces the cards.
PresetCard* PresetManagerView::cardFor(const QUuid& id) const {
    for (PresetCard* card : m_cards)
        if (card->preset().id == id) return card;
    return nullptr;
}

void PresetManagerView::rebuild() {
    const QList<DestinationPreset>& presets = m_model->presets();
    const std::optional<DestinationPreset> selected = m_model->selectedPreset();
    m_selectedName->setText(selected ? selected->name : QString());
    m_selectedName->setVisible(selected.has_value());

    // The model also passes on changes of the picker that don't concern the sheet. Without this
    // comparison each of them would replace the cards and, during a rename, select the whole field
    // again under the user's typing. The text being typed is left out on purpose, as the field
    // already shows it.
    Shown shown{presets, m_model->selectedPresetID(), m_model->editingPresetID()};
    if (m_shown == shown) return;
    // The local value is moved from here and must not be read below; the loops use the model and
    // the list instead.
    m_shown = std::move(shown);

    // A deleted preset's card folds away from where it stood and an added
    // one unfolds, so the list visibly changes where it changed; nothing
    // moves while the sheet is not on screen.
    struct Left {
        int index;
        QPixmap picture;
    };
    QList<Left> left;
    QSet<QUuid> wereShown;
    // With no cards before, as at the first fill, everything would count as new, so nothing is
    // animated. The loop below then doesn't run either, and both collections stay empty.
    const bool animate = isVisible() && !m_cards.isEmpty();
    for (int i = 0; animate && i < m_cards.size(); ++i) {
        const QUuid id = m_cards[i]->preset().id;
        wereShown.insert(id);
        const bool stays = std::any_of(presets.cbegin(), presets.cend(),
                                       [&id](const DestinationPreset& p) { return p.id == id; });
        // The picture has to be taken now, while the card still stands in the list; below it is
        // hidden. The index is its old place: of A, B and C, B leaves with 1, and after A and C
        // are put back the layout counts 3 with the stretch, so min(1, 2) puts the picture between
        // them.
        if (!stays) left.append({i, FoldAnimation::pictureOf(m_cards[i])});
    }
    // Old cards leave the list at once and are deleted later: the click or
    // menu entry that caused the rebuild may still be running inside one.
    for (PresetCard* card : std::as_const(m_cards)) {
        m_listColumn->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    m_stack->setCurrentIndex(presets.isEmpty() ? 0 : 1);
    QLineEdit* field = nullptr;
    for (const DestinationPreset& preset : presets) {
        const bool editing = m_model->editingPresetID() == preset.id;
        auto* card = new PresetCard(preset, m_model->selectedPresetID() == preset.id, editing,
                                    m_model->editingName(), this, m_list);
        // The last item is the stretch, so count minus 1 is the place just before it: with two
        // cards in, the count is 3 and the new card goes to 2, after both.
        m_listColumn->insertWidget(m_listColumn->count() - 1, card);
        m_cards.append(card);
        if (editing) field = card->nameField();
        if (animate && !wereShown.contains(preset.id)) FoldAnimation::unfold(card, ViewAnimation::kDefaultMs);
    }
    // Each picture goes where its card stood, counted among what is in the
    // list by then (the trailing stretch stays last).
    for (const Left& gone : std::as_const(left))
        FoldAnimation::foldAway(m_listColumn, std::min(gone.index, m_listColumn->count() - 1), gone.picture,
                                kDeleteMs);
    // Done last, when the field's card is in the list and the page is chosen. With everything
    // selected, typing replaces the old name.
    if (field) {
        field->setFocus();
        field->selectAll();
    }
}
