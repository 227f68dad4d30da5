/*
 * Builds the settings pane as one column of sections and keeps its controls in step with the
 * store. The constructor runs the build functions, which leave widgets in members and register
 * switches and pickers in two lists, and then refresh() fills them from the stored values. A
 * user's change goes the other way: a handler passes it to SettingsValues::store(), and the
 * store's changed signal leads back to refresh(). The backup folder and the feedback form lie
 * outside the store and are reached through bindings, each tested before use. refresh() uses the
 * built widgets without checking them, so building must come first.
 */
#include "views/settings/SettingsView.h"
#include "views/shared/ReadableText.h"
#include "views/shared/AccessibleNames.h"
#include "views/shared/Fonts.h"

#include "engine/EngineSettings.h"
#include "l10n/L10n.h"
#include "platform/HardwareSHA256.h"
#include "platform/SettingsStore.h"
#include "platform/TextUtil.h"
#include "views/cardpicker/CardPickerBlocks.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/shared/Palette.h"
#include "views/settings/SegmentedPicker.h"
#include "views/settings/SettingsValues.h"
#include "views/shared/Divider.h"
#include "views/shared/ElidedLabel.h"
#include "views/shared/FittedLabel.h"
#include "views/shared/SymbolGlyphs.h"
#include "model/FolderDisplayName.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

using namespace Palette;
using CardPickerBlocks::label;
namespace Keys = EngineSettings::Keys;

namespace {

// The icon is a character in a label, so pixelSize is a font size and color a text colour. That
// lets refreshScheme() and setMoreExpanded() change an icon later with setText().
QLabel* symbol(QWidget* parent, const QString& name, int pixelSize, const QColor& color,
               const QString& objectName = {}) {
    QLabel* l = label(parent, pixelSize, QFont::Normal, color, objectName);
    l->setText(SymbolGlyphs::glyph(name));
    return l;
}

// An empty value is normal here: labels whose text depends on a stored value are made blank and
// filled by the refresh functions.
QLabel* text(QWidget* parent, const QString& value, int pixelSize, QFont::Weight weight, const QColor& color,
             const QString& objectName = {}) {
    QLabel* l = label(parent, pixelSize, weight, color, objectName);
    l->setText(value);
    return l;
}

// `plain` as rich text with its emoji drawn at 14 px: at a note's 10 px the
// eyes that end the feedback note read as "‥", as if the text were cut.
QString withReadableEmoji(const QString& plain) {
    QString html;
    // Goes by whole code points, since an emoji above U+FFFF takes two QChars, and a loop over
    // QChars would see two halves that both miss the range below.
    for (const char32_t c : plain.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        // The eyes are U+1F440 and fall inside this range; an ellipsis, U+2026, stays outside and
        // keeps the note's own size.
        const bool emoji = c >= 0x1F300 && c <= 0x1FAFF;
        // No character in the emoji range has a meaning in HTML, so it goes in as it is. The rest
        // is escaped, so that a "<" in a translation becomes "&lt;" and is not read as a tag. The
        // result is HTML, and the label showing it must be set to rich text.
        html += emoji ? Fonts::scaledSheet(QStringLiteral("<span style=\"font-size: 14px;\">%1</span>").arg(character))
                      : character.toHtmlEscaped();
    }
    return html;
}

// The heading that opens the verification and behaviour cards.
QWidget* sectionLabel(QWidget* parent, const QString& title, const QString& icon, const QColor& color) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(symbol(row, icon, 12, color));
    layout->addWidget(text(row, title, 13, QFont::DemiBold, primary()));
    layout->addStretch(1);
    return row;
}

// The colour fills %1 and the size %2, because a chained arg() replaces the lowest marker left.
// The button is created before its sheet because readableSheet() takes the widget too.
QPushButton* borderlessButton(QWidget* parent, const QString& title, int pixelSize, const QColor& color,
                              const QString& objectName) {
    auto* b = new QPushButton(title, parent);
    b->setObjectName(objectName);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; font-size: %2px;"
                                    " padding: 2px 4px; } QPushButton:hover { text-decoration: underline; }")
                         .arg(css(color))
                         .arg(pixelSize)), b));
    return b;
}

}  // namespace

// The store is held by reference and must outlive the pane. The bindings are moved into the pane,
// and the handlers made below call them through `this`.
SettingsView::SettingsView(SettingsViewBindings bindings, SettingsStore& store, QWidget* parent)
    : QWidget(parent), m_bindings(std::move(bindings)), m_store(store) {
    setObjectName(QStringLiteral("settingsView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(10);
    // These calls set the order on screen. They also create what refresh() uses without a null
    // check, so they all come before the first refresh().
    column->addWidget(buildHeader());
    column->addWidget(buildVerifyCard());
    column->addWidget(buildBehaviorCard());
    column->addWidget(buildMoreSettings());
    column->addWidget(buildFeedbackSection());
    // Extra height goes below the sections, never between them.
    column->addStretch(1);

    // Whoever writes a key (this pane, an import, another pane), the pane
    // shows what is stored now.
    connect(&m_store, &SettingsStore::changed, this, [this](const QString& key) {
        // A key that is not among the pane's settings is ignored. One that is refreshes the whole
        // pane, because a control can depend on more than its own key: the scheme button is worked
        // out from two. The return ends the loop, so a signal causes one refresh at most.
        for (const SettingsValues::Setting& setting : SettingsValues::all())
            if (setting.key == key) return refresh();
    });
    // The first fill. Until here the switches are off, the slider is at 0 and the value labels are
    // blank, whatever the store holds.
    refresh();
}

// ---- Header and cards ----

QWidget* SettingsView::buildHeader() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(symbol(row, QStringLiteral("gearshape"), 16, blue()));
    layout->addWidget(text(row, L10n::settings(), 16, QFont::Bold, primary(), QStringLiteral("settingsTitle")));
    layout->addStretch(1);
    return row;
}

// Returns an empty card that already has its vertical layout; the callers fetch it with
// card->layout() and cast it to QVBoxLayout, so the layout's type must not change here alone. The
// card joins the pane when the constructor adds it to the column.
QFrame* SettingsView::settingsCard(const QString& objectName) {
    auto* card = new QFrame(this);
    card->setObjectName(objectName);
    // The sheet selects by object name, so the border and background stay on the card and are not
    // inherited by the labels and buttons inside. It has an effect just as long as the name set
    // above is the one filled in for %1.
    card->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
                            .arg(objectName, css(withAlpha(primary(), 0.02)), css(withAlpha(primary(), 0.06))));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(6);
    return card;
}

QWidget* SettingsView::buildVerifyCard() {
    QFrame* card = settingsCard(QStringLiteral("verifyCard"));
    auto* layout = static_cast<QVBoxLayout*>(card->layout());
    layout->addWidget(sectionLabel(card, L10n::settingsVerificationSection(), QStringLiteral("checkmark.shield"),
                                   purple()));

    // The button has no text of its own. Its icon, label and chevron are child labels in a layout,
    // which lets the icon take the scheme's colour while the label keeps the primary one.
    m_schemeButton = new QPushButton(card);
    m_schemeButton->setObjectName(QStringLiteral("verifySchemeButton"));
    // The menu indicator gets no width because the chevron label at the right end takes its place.
    // The padding is 0 since the inner layout sets the margins.
    m_schemeButton->setStyleSheet(QStringLiteral("QPushButton#verifySchemeButton { background: %1; border: 1px solid %2;"
                                                 " border-radius: 6px; padding: 0; text-align: left; }"
                                                 " QPushButton#verifySchemeButton::menu-indicator { width: 0; }")
                                      .arg(css(withAlpha(primary(), 0.04)), css(withAlpha(primary(), 0.08))));
    auto* inner = new QHBoxLayout(m_schemeButton);
    inner->setContentsMargins(10, 7, 10, 7);
    inner->setSpacing(6);
    m_schemeIcon = symbol(m_schemeButton, QString(), 12, primary(), QStringLiteral("verifySchemeIcon"));
    m_schemeLabel = text(m_schemeButton, QString(), 12, QFont::Medium, primary(), QStringLiteral("verifySchemeLabel"));
    inner->addWidget(m_schemeIcon);
    inner->addWidget(m_schemeLabel, 1);
    inner->addWidget(symbol(m_schemeButton, QStringLiteral("chevron.up.chevron.down"), 9, secondary()));
    // The labels cover the button and would otherwise be the widgets under the mouse. The loop
    // reaches the labels that exist when it runs, so one added to the button later needs the
    // attribute as well.
    for (QLabel* l : m_schemeButton->findChildren<QLabel*>()) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A push button works out its size hint from its own text, which is empty here, and not from
    // the layout inside it, so the height has to be given.
    m_schemeButton->setMinimumHeight(30);
    m_schemeMenu = new QMenu(m_schemeButton);
    m_schemeMenu->setObjectName(QStringLiteral("verifySchemeMenu"));
    for (VerifyScheme scheme : VerifySchemes::all()) {
        QAction* action = m_schemeMenu->addAction(QString());
        // The object name carries the scheme: refreshScheme() cuts off this prefix and parses the
        // rest to find which scheme an action stands for. Prefix and parsing must change together.
        // The action's text is set there too.
        action->setObjectName(QStringLiteral("scheme_") + VerifySchemes::rawValue(scheme));
        action->setCheckable(true);
        // triggered comes from a user's choice and not from setChecked(), so refreshScheme() can
        // move the check mark without picking a scheme.
        connect(action, &QAction::triggered, this, [this, scheme] { pickScheme(scheme); });
    }
    m_schemeButton->setMenu(m_schemeMenu);
    layout->addWidget(m_schemeButton);

    auto* foot = new QHBoxLayout;
    foot->setSpacing(4);
    m_footChip = symbol(card, QStringLiteral("cpu.fill"), 10, green(), QStringLiteral("schemeFootnoteChip"));
    // One line: in a column too narrow for the note its text is set smaller
    // first, so the warning it may carry stays whole; only past that is it
    // cut, with the whole note in the tooltip.
    m_footText = new FittedLabel(card);
    m_footText->setObjectName(QStringLiteral("schemeFootnote"));
    setCardFont(m_footText, 10);
    m_footText->setColor(secondary());
    // Measured from the size 10 set above, 0.75 lets the text go down to about 7.5 before it is
    // cut.
    m_footText->setMinimumScale(0.75);
    foot->addWidget(m_footChip);
    foot->addWidget(m_footText, 1);
    layout->addLayout(foot);
    return card;
}

QWidget* SettingsView::buildBehaviorCard() {
    QFrame* card = settingsCard(QStringLiteral("behaviorCard"));
    auto* layout = static_cast<QVBoxLayout*>(card->layout());
    layout->addWidget(sectionLabel(card, L10n::settingsCopyBehavior(), QStringLiteral("gearshape.2"), secondary()));
    // The key is a reference into Keys and the table is gone when this function returns. That is
    // fine because addSwitch() copies the key into its handler and its list.
    const struct {
        const char* icon;
        QColor color;
        QString title;
        const QString& key;
        const char* name;
    } rows[] = {
        {"photo.on.rectangle.angled", blue(), L10n::settingsMediaOnly(), Keys::mediaOnlyCopy, "mediaOnlySwitch"},
        {"calendar.badge.clock", orange(), L10n::settingsTodayOnly(), Keys::todayOnly, "todayOnlySwitch"},
        {"eject.fill", secondary(), L10n::settingsAutoEject(), Keys::autoEjectAfterCopy, "autoEjectSwitch"},
    };
    for (const auto& r : rows) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        QLabel* icon = symbol(card, QLatin1String(r.icon), 13, r.color);
        // One width for every symbol, so the titles line up.
        icon->setFixedWidth(18);
        icon->setAlignment(Qt::AlignCenter);
        row->addWidget(icon);
        row->addWidget(text(card, r.title, 12, QFont::Medium, primary()), 1);
        row->addWidget(addSwitch(card, r.key, QLatin1String(r.name), r.title));
        layout->addLayout(row);
    }
    return card;
}

// Makes a switch tied to a boolean setting. It comes back unchecked and gets its state from the
// next refresh(), which finds it through m_switches, so a switch made in any of the sections needs
// no further wiring.
QCheckBox* SettingsView::addSwitch(QWidget* parent, const QString& key, const QString& objectName, const QString& title) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(objectName);
    // The title is a label of its own beside the box: a reader takes it as the box's name.
    AccessibleNames::nameAfter(box, title);
    // Written only when the user flips it; showing a value writes nothing.
    connect(box, &QCheckBox::clicked, this, [this, key](bool on) { SettingsValues::store(m_store, key, on); });
    // The list holds plain pointers and the boxes belong to their parents. Deleting a row while
    // the pane lives would leave refresh() with a dangling pointer unless its entry is removed
    // too.
    m_switches.append({key, box});
    return box;
}

// ---- More settings ----

QWidget* SettingsView::buildMoreSettings() {
    auto* group = new QWidget(this);
    group->setObjectName(QStringLiteral("moreSettings"));
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_moreHeader = new QPushButton(group);
    m_moreHeader->setObjectName(QStringLiteral("moreSettingsHeader"));
    m_moreHeader->setFlat(true);
    m_moreHeader->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; }"));
    auto* header = new QHBoxLayout(m_moreHeader);
    header->setContentsMargins(0, 2, 0, 2);
    header->setSpacing(6);
    header->addWidget(symbol(m_moreHeader, QStringLiteral("ellipsis.circle"), 12, purple()));
    header->addWidget(text(m_moreHeader, L10n::settingsMoreSettings(), 12, QFont::DemiBold, primary()));
    // One line, cut with "…" (whole text in the tooltip), however narrow the pane.
    ElidedLabel* desc = CardPickerBlocks::elidedLabel(m_moreHeader, 10, QFont::Normal, secondary(),
                                                      QStringLiteral("moreSettingsDesc"));
    desc->setFullText(L10n::settingsMoreSettingsDesc());
    header->addWidget(desc, 1);
    m_moreChevron = symbol(m_moreHeader, QStringLiteral("chevron.down"), 10, secondary(), QStringLiteral("moreSettingsChevron"));
    header->addWidget(m_moreChevron);
    // As with the scheme button, clicks on the labels must reach the button beneath, so this runs
    // after the last label, the chevron, has been added.
    for (QLabel* l : m_moreHeader->findChildren<QLabel*>()) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_moreHeader->setMinimumHeight(22);
    // The header's words are in child labels and the button's own text is empty, so a screen
    // reader needs the name given here.
    AccessibleNames::nameAfter(m_moreHeader, L10n::settingsMoreSettings());
    connect(m_moreHeader, &QPushButton::clicked, this, [this] { setMoreExpanded(!m_moreExpanded); });
    layout->addWidget(m_moreHeader);

    // Parent of everything that folds away. It must exist before toggleRow and the build functions
    // below are called, since they create their widgets inside it.
    m_moreRows = new QWidget(group);
    m_moreRows->setObjectName(QStringLiteral("moreSettingsRows"));
    auto* rows = new QVBoxLayout(m_moreRows);
    rows->setContentsMargins(0, 6, 0, 0);
    rows->setSpacing(8);
    // A titled switch with its description beneath. The texts take the spare width, so a long
    // description wraps and the switch stays at the right edge.
    const auto toggleRow = [this](const QString& title, const QString& description, const QString& key,
                                  const QString& name) {
        auto* row = new QWidget(m_moreRows);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(text(row, title, 12, QFont::Medium, primary()));
        QLabel* d = text(row, description, 10, QFont::Normal, secondary());
        d->setWordWrap(true);
        texts->addWidget(d);
        h->addLayout(texts, 1);
        h->addWidget(addSwitch(row, key, name, title));
        return row;
    };
    rows->addWidget(toggleRow(L10n::settingsKeepParentDir(), L10n::settingsKeepParentDirDesc(), Keys::keepParentDir,
                              QStringLiteral("keepParentDirSwitch")));
    rows->addWidget(divider(m_moreRows));
    rows->addWidget(toggleRow(L10n::settingsShowNetwork(), L10n::settingsShowNetworkDesc(), Keys::showNetworkVolumes,
                              QStringLiteral("showNetworkSwitch")));
    rows->addWidget(divider(m_moreRows));
    rows->addWidget(buildBackupSection());
    rows->addWidget(divider(m_moreRows));
    rows->addWidget(buildParallelismRows());
    rows->addWidget(divider(m_moreRows));
    rows->addWidget(buildThrottleRow());
    rows->addWidget(divider(m_moreRows));
    rows->addWidget(buildNotificationRow());
    rows->addWidget(divider(m_moreRows));
    rows->addWidget(buildMigrationRow());
    layout->addWidget(m_moreRows);
    // Sets the flag, the rows and the chevron to one state, which needs both widgets made above.
    // The flag is not written to the store, so a new pane starts folded. Folded rows are still
    // kept current by refresh() and are right when opened.
    setMoreExpanded(false);
    return group;
}

// The one place that changes the flag, the visibility and the arrow, so that they cannot disagree.
// The arrow points up while the rows are open.
void SettingsView::setMoreExpanded(bool expanded) {
    m_moreExpanded = expanded;
    m_moreRows->setVisible(expanded);
    m_moreChevron->setText(SymbolGlyphs::glyph(expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down")));
}

// Builds both states of the section, the card for a chosen folder and the button to add one.
// refreshBackupFolder() shows one and hides the other.
QWidget* SettingsView::buildBackupSection() {
    auto* block = new QWidget(m_moreRows);
    block->setObjectName(QStringLiteral("backupSection"));
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    title->addWidget(symbol(block, QStringLiteral("externaldrive.badge.timemachine"), 12, purple()));
    title->addWidget(text(block, L10n::settingsOneMainMultiBackup(), 12, QFont::DemiBold, primary()), 1);
    layout->addLayout(title);

    m_backupCard = new QFrame(block);
    m_backupCard->setObjectName(QStringLiteral("backupFolderCard"));
    m_backupCard->setStyleSheet(QStringLiteral("#backupFolderCard { background: %1; border-radius: 6px; }")
                                    .arg(css(withAlpha(purple(), 0.05))));
    auto* card = new QHBoxLayout(m_backupCard);
    card->setContentsMargins(8, 8, 8, 8);
    card->addWidget(symbol(m_backupCard, QStringLiteral("folder.fill"), 11, purple()));
    m_backupName = text(m_backupCard, QString(), 11, QFont::Medium, primary(), QStringLiteral("backupFolderName"));
    // With an ignored width the folder's name does not count towards the card's minimum, so a long
    // one cannot push the pane wider. The stretch below gives the label whatever room is left.
    m_backupName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    card->addWidget(m_backupName, 1);
    QPushButton* clear =
        borderlessButton(m_backupCard, L10n::settingsClear(), 10, red(), QStringLiteral("clearBackupFolderButton"));
    connect(clear, &QPushButton::clicked, this, [this] {
        // Only the window forgets the folder; nothing on disk is touched.
        if (m_bindings.backupURL && m_bindings.setBackupURL) m_bindings.setBackupURL(std::nullopt);
        // Called directly because the folder is not a stored setting: forgetting it sends no
        // changed signal that would bring the pane up to date.
        refreshBackupFolder();
    });
    card->addWidget(clear);
    layout->addWidget(m_backupCard);

    m_backupAdd = new QPushButton(SymbolGlyphs::glyph(QStringLiteral("plus.circle.fill")) + QStringLiteral("  ") +
                                      L10n::settingsAddBackupFolder(),
                                  block);
    m_backupAdd->setObjectName(QStringLiteral("addBackupFolderButton"));
    // The button's text begins with an icon glyph, which a screen reader could not read sensibly,
    // so the name is given without it.
    AccessibleNames::nameAfter(m_backupAdd, L10n::settingsAddBackupFolder());
    m_backupAdd->setStyleSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { font-size: 11px; font-weight: 500; padding: 3px 10px; }")));
    connect(m_backupAdd, &QPushButton::clicked, this, [this] {
        if (m_bindings.revealBackupPicker) m_bindings.revealBackupPicker();
    });
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(m_backupAdd);
    addRow->addStretch(1);
    layout->addLayout(addRow);
    QLabel* desc = text(block, L10n::settingsBackupDesc(), 10, QFont::Normal, secondary());
    desc->setWordWrap(true);
    layout->addWidget(desc);
    return block;
}

QWidget* SettingsView::buildParallelismRows() {
    auto* block = new QWidget(m_moreRows);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const struct {
        QString title;
        const QString& key;
        const char* name;
    } rows[] = {
        {L10n::settingsParallelCopy(), Keys::copyParallelism, "copyParallelismPicker"},
        {L10n::settingsParallelVerify(), Keys::verifyParallelism, "verifyParallelismPicker"},
        {L10n::settingsConcurrentCards(), Keys::batchConcurrency, "batchConcurrencyPicker"},
    };
    // The three rows differ in title, key and object name. They share one list of choices, and the
    // fixed picker width lines their segments up from row to row.
    for (const auto& r : rows) {
        auto* row = new QHBoxLayout;
        QLabel* title = text(block, r.title, 12, QFont::Medium, primary());
        row->addWidget(title, 1);
        row->addSpacing(4);
        auto* picker = new SegmentedPicker(SettingsValues::parallelismChoices(), block);
        picker->setObjectName(QLatin1String(r.name));
        picker->nameForReaders(r.title);
        picker->setFixedWidth(132);
        // A copy for the handler and for m_pickers, both of which live on after the table and its
        // reference are gone.
        const QString key = r.key;
        connect(picker, &SegmentedPicker::chosen, this,
                [this, key](int value) { SettingsValues::store(m_store, key, value); });
        // Registered like the switches: refresh() sets the picker's value from the store, so none
        // is set here.
        m_pickers.append({key, picker});
        row->addWidget(picker);
        layout->addLayout(row);
    }
    auto* note = new QHBoxLayout;
    note->setSpacing(6);
    note->addWidget(symbol(block, QStringLiteral("info.circle"), 9, secondary()), 0, Qt::AlignTop);
    QLabel* noteText = text(block, L10n::settingsConcurrentCardsDesc(), 9, QFont::Normal, secondary());
    noteText->setWordWrap(true);
    note->addWidget(noteText, 1);
    layout->addLayout(note);
    return block;
}

QWidget* SettingsView::buildThrottleRow() {
    auto* block = new QWidget(m_moreRows);
    block->setObjectName(QStringLiteral("ioThrottleRow"));
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->addWidget(text(block, L10n::settingsIOThrottle(), 12, QFont::Medium, primary()), 1);
    m_throttleValue = text(block, QString(), 11, QFont::Medium, secondary(), QStringLiteral("ioThrottleValue"));
    top->addWidget(m_throttleValue);
    layout->addLayout(top);
    m_throttleSlider = new QSlider(Qt::Horizontal, block);
    m_throttleSlider->setObjectName(QStringLiteral("ioThrottleSlider"));
    // The slider counts steps, not MB/s: 1024 / 64 gives stops 0 to 16, and stop 4 means 256 MB/s.
    // A value must go through throttleValueOfStop() on its way to the store and through
    // throttleSliderStop() on its way back.
    m_throttleSlider->setRange(0, SettingsValues::kThrottleMaximum / SettingsValues::kThrottleStep);
    m_throttleSlider->setSingleStep(1);
    // Qt's default page step is 10, which would be 640 MB/s here, more than half the slider in one
    // press or click.
    m_throttleSlider->setPageStep(1);
    AccessibleNames::readInUnits(m_throttleSlider, SettingsValues::kThrottleStep);
    // Every stop the user reaches is stored at once, also while dragging.
    connect(m_throttleSlider, &QSlider::valueChanged, this,
            [this](int stop) { SettingsValues::store(m_store, Keys::ioThrottleMB, SettingsValues::throttleValueOfStop(stop)); });
    layout->addWidget(m_throttleSlider);
    auto* hint = new QHBoxLayout;
    hint->setSpacing(4);
    hint->addWidget(symbol(block, QStringLiteral("info.circle"), 9, secondary()), 0, Qt::AlignTop);
    QLabel* hintText = text(block, L10n::settingsIOThrottleDesc(), 9, QFont::Normal, secondary());
    hintText->setWordWrap(true);
    hint->addWidget(hintText, 1);
    layout->addLayout(hint);
    return block;
}

QWidget* SettingsView::buildNotificationRow() {
    auto* block = new QWidget(m_moreRows);
    block->setObjectName(QStringLiteral("notificationRow"));
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* caption = new QHBoxLayout;
    caption->setSpacing(8);
    caption->addWidget(symbol(block, QStringLiteral("bell"), 12, secondary()));
    caption->addWidget(text(block, L10n::settingsSystemNotifications(), 11, QFont::Normal, secondary()), 1);
    QPushButton* test = borderlessButton(block, L10n::settingsTestNotification(), 11, blue(),
                                         QStringLiteral("testNotificationButton"));
    connect(test, &QPushButton::clicked, this, &SettingsView::sendTestNotification);
    caption->addWidget(test);
    layout->addLayout(caption);
    m_notificationStatus = text(block, QString(), 10, QFont::Normal, secondary(), QStringLiteral("notificationStatus"));
    m_notificationStatus->setWordWrap(true);
    // Starts hidden as well as empty, because a box layout gives a hidden widget no room, while an
    // empty label would leave a gap. refresh() does not touch it.
    m_notificationStatus->hide();
    layout->addWidget(m_notificationStatus);
    auto* sound = new QHBoxLayout;
    sound->setContentsMargins(4, 0, 4, 0);
    sound->addWidget(text(block, L10n::settingsCompletionSound2(), 11, QFont::Normal, primary()), 1);
    sound->addWidget(addSwitch(block, Keys::completionSound, QStringLiteral("completionSoundSwitch"), L10n::settingsCompletionSound2()));
    layout->addLayout(sound);
    return block;
}

// The handlers are members of the pane and not lambdas here. Settings that an import writes to the
// store reach the controls by the changed signal, so this row keeps no pointer to either button.
QWidget* SettingsView::buildMigrationRow() {
    auto* row = new QWidget(m_moreRows);
    row->setObjectName(QStringLiteral("settingsMigrationRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(8);
    layout->addWidget(symbol(row, QStringLiteral("gearshape.arrow.trianglehead.2.clockwise.rotate.90"), 12, secondary()));
    layout->addWidget(text(row, L10n::settingsMigration(), 11, QFont::Normal, secondary()), 1);
    QPushButton* exportButton =
        borderlessButton(row, L10n::settingsExport(), 11, blue(), QStringLiteral("exportSettingsButton"));
    QPushButton* importButton =
        borderlessButton(row, L10n::settingsImport(), 11, blue(), QStringLiteral("importSettingsButton"));
    connect(exportButton, &QPushButton::clicked, this, &SettingsView::exportSettings);
    connect(importButton, &QPushButton::clicked, this, &SettingsView::importSettings);
    layout->addWidget(exportButton);
    layout->addWidget(importButton);
    return row;
}

// The parent is the pane and not m_moreRows, so the section stays in view while the further
// settings are folded.
QWidget* SettingsView::buildFeedbackSection() {
    auto* block = new QWidget(this);
    block->setObjectName(QStringLiteral("feedbackSection"));
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addSpacing(2);
    layout->addWidget(divider(block));
    layout->addSpacing(2);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(symbol(block, QStringLiteral("bubble.left.and.bubble.right.fill"), 14, blue()));
    header->addWidget(text(block, L10n::settingsFeedbackSection(), 13, QFont::Bold, primary()), 1);
    layout->addLayout(header);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    const struct {
        const char* icon;
        QString title;
        QColor fill;
        const char* name;
    } kinds[] = {
        {"ant.fill", L10n::settingsReportBug(), red(), "reportBugButton"},
        {"star.fill", L10n::settingsFeatureSuggestion(), blue(), "featureSuggestionButton"},
    };
    for (const auto& k : kinds) {
        auto* b = new QPushButton(SymbolGlyphs::glyph(QLatin1String(k.icon)) + QStringLiteral(" ") + k.title, block);
        b->setObjectName(QLatin1String(k.name));
        AccessibleNames::nameAfter(b, k.title);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 6px;"
                                        " padding: 6px 12px; font-size: 11px; font-weight: 500; }")
                             .arg(css(k.fill))), b));
        // Both open the same, fresh feedback form.
        connect(b, &QPushButton::clicked, this, [this] {
            // A binding may be left unset, and then the button does nothing.
            if (m_bindings.openFeedback) m_bindings.openFeedback();
        });
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    QLabel* note = text(block, withReadableEmoji(L10n::settingsFeedbackNote()), 10, QFont::Normal,
                        withAlpha(primary(), 0.35), QStringLiteral("feedbackNote"));
    // The text is HTML by now, with escaped characters and spans. Shown as plain text it would put
    // the markup on screen.
    note->setTextFormat(Qt::RichText);
    note->setWordWrap(true);
    layout->addWidget(note);
    return block;
}

// ---- Refresh ----

void SettingsView::refresh() {
    // Brings every control to the stored state, however many keys changed, and may be run at any
    // time. It must not write to the store: a write would send changed and come back here.
    refreshScheme();
    for (const auto& [key, box] : std::as_const(m_switches)) {
        // The handler listens to clicked, which setChecked() does not send; the blocker keeps
        // toggled quiet as well.
        const QSignalBlocker block(box);
        box->setChecked(SettingsValues::shownBool(m_store, key));
    }
    for (const auto& [key, picker] : std::as_const(m_pickers)) picker->setValue(SettingsValues::shownInteger(m_store, key));
    // The stored number, which need not be a slider stop. The texts below show it as it is, and
    // the thumb alone is moved to a stop.
    const qint64 throttle = SettingsValues::shownInteger(m_store, Keys::ioThrottleMB);
    m_throttleValue->setText(SettingsValues::throttleText(throttle));
    // The slider's own value is its stop (0, 1, 2…): a reader hears the limit
    // in MB/s, and in words.
    m_throttleSlider->setAccessibleName(L10n::a11yNamedValue(L10n::settingsIOThrottle(), SettingsValues::throttleText(throttle)));
    m_throttleSlider->setAccessibleDescription(SettingsValues::throttleText(throttle));
    AccessibleNames::setValueText(m_throttleSlider, SettingsValues::throttleText(throttle));
    // Grey for 0, which means no limit, and orange for a limit, so a throttled copy stands out.
    m_throttleValue->setStyleSheet(ReadableText::readableSheet(QStringLiteral("color: %1;").arg(css(throttle == 0 ? secondary() : orange())), m_throttleValue));
    {
        // setValue() sends valueChanged, whose handler stores the stop's value. Unblocked, showing
        // a stored 100000 would put the thumb at stop 16 and overwrite the number with 1024,
        // although the user touched nothing.
        const QSignalBlocker block(m_throttleSlider);
        m_throttleSlider->setValue(SettingsValues::throttleSliderStop(throttle));
    }
    // Read again here although no stored key covers it, so the first fill and later refreshes
    // include the folder.
    refreshBackupFolder();
}

// One button stands for two settings: the verification mode and the checksum algorithm together
// give the scheme. m_selectedScheme is set first because the rest, from colour to footnote, is
// worked out from it.
void SettingsView::refreshScheme() {
    m_selectedScheme = VerifySchemes::current(SettingsValues::shownText(m_store, Keys::verificationMode),
                                              SettingsValues::shownText(m_store, Keys::checksumAlgorithm));
    const QColor color = named(VerifySchemes::colorName(m_selectedScheme));
    m_schemeIcon->setText(SymbolGlyphs::glyph(VerifySchemes::icon(m_selectedScheme)));
    m_schemeIcon->setStyleSheet(ReadableText::readableSheet(QStringLiteral("color: %1;").arg(css(color)), m_schemeIcon));
    m_schemeLabel->setText(VerifySchemes::label(m_selectedScheme));
    m_schemeButton->setAccessibleName(L10n::a11yVerificationMethod(VerifySchemes::label(m_selectedScheme)));
    for (QAction* action : m_schemeMenu->actions()) {
        // The reverse of the naming in buildVerifyCard(): "scheme_" has 7 characters, so mid(7)
        // leaves the raw value. An action whose name gives no scheme is passed over and keeps its
        // text and mark.
        const std::optional<VerifyScheme> scheme =
            VerifySchemes::fromRawValue(action->objectName().mid(int(qstrlen("scheme_"))));
        if (!scheme) continue;
        action->setText(SymbolGlyphs::glyph(VerifySchemes::icon(*scheme)) + QStringLiteral("  ") +
                        TextUtil::menuText(VerifySchemes::label(*scheme)));
        // The actions are not in an exclusive group, so this comparison is what leaves one mark:
        // it sets the current scheme's and clears the others.
        action->setChecked(*scheme == m_selectedScheme);
    }
    // The note depends on the machine as well as on the scheme, since it is told whether SHA-256
    // is supported in hardware. The chip beside it shows just when the note names a symbol.
    const VerifySchemes::Footnote note = VerifySchemes::footnote(m_selectedScheme, HardwareSHA256::isSupported());
    m_footChip->setVisible(!note.chipSymbol.isEmpty());
    m_footText->setText(note.text);
}

void SettingsView::refreshBackupFolder() {
    // An unset binding, no folder and an empty path all count as none, and the add button is then
    // shown.
    const std::optional<QString> folder = m_bindings.backupURL ? m_bindings.backupURL() : std::nullopt;
    const bool shown = folder && !folder->isEmpty();
    m_backupCard->setVisible(shown);
    m_backupAdd->setVisible(!shown);
    // Leaves the old name and tooltip in the hidden card; they are replaced before it is seen
    // again, as the texts are set in the same call that shows it.
    if (!shown) return;
    m_backupName->setText(FolderDisplayName::of(*folder));
    m_backupName->setToolTip(FolderDisplayName::ofPath(*folder).toHtmlEscaped());
}

// ---- Scheme ----

void SettingsView::pickScheme(VerifyScheme scheme) {
    // Starts from the values now in force, because save() changes the two strings in place and may
    // leave the algorithm as it was. Both must therefore hold something sensible before the call.
    QString mode = SettingsValues::shownText(m_store, Keys::verificationMode);
    QString algorithm = SettingsValues::shownText(m_store, Keys::checksumAlgorithm);
    VerifySchemes::save(scheme, mode, algorithm);
    // Through the same rule as an import: a stored algorithm text from
    // before, kept by no or quick verification, is never written back.
    SettingsValues::store(m_store, Keys::checksumAlgorithm, algorithm);
    // The two writes are separate, so a changed signal after the first can refresh the pane while
    // the new algorithm still stands beside the old mode. The refresh below shows the finished
    // pair.
    SettingsValues::store(m_store, Keys::verificationMode, mode);
    // Needed even if nothing was changed: clicking the scheme already chosen makes Qt clear its
    // check mark, and this puts it back without waiting for a signal from the store.
    refresh();
}
