/*
 * Lets the user choose the key and modifier set of a shortcut in a modal dialog that warns of
 * conflicts and offers alternatives. The chosen values live behind the bindings: a click writes
 * through a setter, then refreshConflict() reads the values back, works out the conflict and its
 * alternatives, and ends in redraw(). Drawing takes the values from the bindings again but the
 * conflict from what the last probe stored, so a changed value needs refreshConflict(), not
 * redraw() alone.
 */
#include "views/settings/ShortcutPickerView.h"
#include "views/shared/ReadableText.h"

#include "views/shared/ButtonStyles.h"
#include "l10n/L10n.h"
#include "views/cardpicker/CardPickerBlocks.h"
#include "views/shared/Divider.h"
#include "views/shared/Fonts.h"
#include "views/shared/Palette.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/shared/WindowKeys.h"
#include "views/destpicker/DestinationPickerLogic.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

using namespace Palette;
using CardPickerBlocks::label;

namespace {

QFont mono(int pixelSize, QFont::Weight weight) {
    QFont f = Fonts::monospaced(pixelSize);
    f.setWeight(weight);
    return f;
}

}  // namespace

// Built on first use and kept, in the detector's order. The label is a copy of the symbol with
// room around each plus, so a symbol "Ctrl+Shift" would read "Ctrl + Shift" while the symbol
// itself stays intact for matching suggestions.
const QList<ShortcutPickerView::ModifierChoice>& ShortcutPickerView::modifierOptions() {
    static const QList<ModifierChoice> options = [] {
        QList<ModifierChoice> list;
        for (const ShortcutConflictDetector::ModifierOption& o : ShortcutConflictDetector::allModifierOptions())
            list.append({o.symbol, o.raw, QString(o.symbol).replace(QLatin1Char('+'), QStringLiteral(" + "))});
        return list;
    }();
    return options;
}

// The 26 letters come first, then the 10 digits; this order is also the order of the cells in the
// key grid.
const QStringList& ShortcutPickerView::availableKeys() {
    static const QStringList keys = [] {
        QStringList list;
        for (char c = 'A'; c <= 'Z'; ++c) list << QString(QLatin1Char(c));
        for (char c = '0'; c <= '9'; ++c) list << QString(QLatin1Char(c));
        return list;
    }();
    return keys;
}

// A raw value that no option carries falls back to the first option's symbol, so the badge still
// shows something while redraw() leaves the radio buttons off. The option list must not be empty,
// or first() has nothing to return.
QString ShortcutPickerView::currentSymbol(int modifierRaw) {
    for (const ModifierChoice& o : modifierOptions())
        if (o.raw == modifierRaw) return o.symbol;
    return modifierOptions().first().symbol;
}

// Key "c" with the symbol "Ctrl+Shift" gives "Ctrl+Shift+C"; an empty key gives the symbol alone,
// without a trailing plus.
QString ShortcutPickerView::currentDisplay(const QString& key, int modifierRaw) {
    const QString symbol = currentSymbol(modifierRaw);
    return key.isEmpty() ? symbol : symbol + QLatin1Char('+') + key.toUpper();
}

// Creates the fixed widgets once, top to bottom, and calls redraw() last because it touches nearly
// all of them. No conflict is probed here; that waits for showEvent().
ShortcutPickerView::ShortcutPickerView(Bindings bindings, QWidget* parent)
    : QDialog(parent), m_bindings(std::move(bindings)) {
    setObjectName(QStringLiteral("shortcutPickerSheet"));
    setWindowTitle(L10n::shortcutPickerTitle());
    setModal(true);
    // 420 points square as designed; taller only while the conflict banner
    // needs the room, so nothing is squeezed.
    setFixedWidth(420);
    setMinimumHeight(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(20, 18, 20, 10);
    QLabel* title = label(this, 16, QFont::Bold, primary(), QStringLiteral("shortcutPickerTitle"));
    title->setText(L10n::shortcutPickerTitle());
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    auto* done = new QPushButton(L10n::shortcutPickerDone(), this);
    done->setObjectName(QStringLiteral("shortcutPickerDone"));
    done->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { color: %1; font-size: 13px; font-weight: 500; padding: 3px 12px; }")
                            .arg(css(blue()))), done));
    done->setDefault(true);
    // Each choice has already gone through the bindings when it was clicked, so closing has
    // nothing left to save.
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    titleRow->addWidget(done);
    column->addLayout(titleRow);
    column->addWidget(divider(this));

    auto* content = new QVBoxLayout;
    content->setContentsMargins(20, 20, 20, 20);
    content->setSpacing(10);

    auto* current = new QHBoxLayout;
    current->setSpacing(8);
    QLabel* keyboard = label(this, 13, QFont::Normal, blue());
    keyboard->setText(SymbolGlyphs::glyph(QStringLiteral("keyboard")));
    current->addWidget(keyboard);
    QLabel* currentTitle = label(this, 12, QFont::DemiBold, secondary());
    currentTitle->setText(L10n::shortcutPickerCurrent());
    current->addWidget(currentTitle);
    m_badge = new QLabel(this);
    m_badge->setObjectName(QStringLiteral("shortcutBadge"));
    // The key comes from the binding and could hold any character, so it is shown literally and
    // never read as markup.
    m_badge->setTextFormat(Qt::PlainText);
    m_badge->setFont(mono(16, QFont::Bold));
    current->addWidget(m_badge);
    QLabel* arrow = label(this, 12, QFont::Normal, secondary());
    arrow->setText(L10n::shortcutPickerStartCopy());
    current->addWidget(arrow);
    m_warning = label(this, 13, QFont::Normal, orange(), QStringLiteral("shortcutConflictIcon"));
    m_warning->setText(SymbolGlyphs::glyph(QStringLiteral("exclamationmark.triangle.fill")));
    current->addWidget(m_warning);
    current->addStretch(1);
    content->addLayout(current);

    m_banner = new QFrame(this);
    m_banner->setObjectName(QStringLiteral("shortcutConflictBanner"));
    // The name selector keeps the border and background on the banner itself; a plain QFrame rule
    // would also match the labels inside, since QLabel is a QFrame.
    m_banner->setStyleSheet(QStringLiteral("#shortcutConflictBanner { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                .arg(css(withAlpha(orange(), 0.04)), css(withAlpha(orange(), 0.12))));
    auto* banner = new QVBoxLayout(m_banner);
    banner->setContentsMargins(10, 10, 10, 10);
    banner->setSpacing(6);
    m_inUse = label(m_banner, 11, QFont::Medium, orange(), QStringLiteral("shortcutConflictText"));
    m_inUse->setWordWrap(true);
    banner->addWidget(m_inUse);
    m_suggestionsTitle = label(m_banner, 10, QFont::Normal, secondary(), QStringLiteral("shortcutSuggestionsTitle"));
    m_suggestionsTitle->setText(L10n::shortcutPickerSuggestions());
    m_suggestionsTitle->setContentsMargins(0, 2, 0, 0);
    banner->addWidget(m_suggestionsTitle);
    m_suggestionRow = new QWidget(m_banner);
    m_suggestionLayout = new QHBoxLayout(m_suggestionRow);
    m_suggestionLayout->setContentsMargins(0, 0, 0, 0);
    m_suggestionLayout->setSpacing(4);
    banner->addWidget(m_suggestionRow);
    content->addWidget(m_banner);
    content->addWidget(divider(this));

    QLabel* modifiersTitle = label(this, 11, QFont::DemiBold, secondary());
    modifiersTitle->setText(L10n::shortcutPickerModifierKeys());
    content->addWidget(modifiersTitle);
    m_modifierGroup = new QButtonGroup(this);
    m_modifierGroup->setExclusive(false);  // a stored set the sheet does not offer turns every button off
    auto* radios = new QVBoxLayout;
    radios->setSpacing(2);
    for (const ModifierChoice& o : modifierOptions()) {
        auto* radio = new QRadioButton(o.label, this);
        radio->setObjectName(QStringLiteral("modifier_%1").arg(o.raw));
        // The raw value doubles as the button's id, so a click hands chooseModifier() the value to
        // store and redraw() can compare ids with the stored value.
        m_modifierGroup->addButton(radio, o.raw);
        radios->addWidget(radio);
    }
    // idClicked follows the user's clicks only, so the setChecked() calls in redraw() do not lead
    // back here.
    connect(m_modifierGroup, &QButtonGroup::idClicked, this, &ShortcutPickerView::chooseModifier);
    content->addLayout(radios);
    content->addWidget(divider(this));

    QLabel* keyTitle = label(this, 11, QFont::DemiBold, secondary());
    keyTitle->setText(L10n::shortcutPickerKey());
    content->addWidget(keyTitle);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    for (int i = 0; i < availableKeys().size(); ++i) {
        const QString key = availableKeys().at(i);
        auto* cell = new QPushButton(key, this);
        cell->setObjectName(QStringLiteral("keyCell_") + key);
        TappablePlainButtonStyle::apply(cell);
        cell->setFont(mono(14, QFont::DemiBold));
        cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        cell->setMinimumHeight(28);
        connect(cell, &QPushButton::clicked, this, [this, key] { chooseKey(key); });
        m_keyCells << cell;
        // Eight cells to a row: "I" at index 8 starts row 1, and "9" at index 35 lands in row 3 +
        // 1 = 4, column 3.
        grid->addWidget(cell, i / 8, i % 8);
    }
    content->addLayout(grid);
    content->addStretch(1);
    column->addLayout(content, 1);
    redraw();
}

// Probes each time the program shows the dialog, as shortcuts may have been taken since the last
// time. Spontaneous events come from the window system, such as a restore after minimising, and
// are passed over.
void ShortcutPickerView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) refreshConflict();
}

// Keys are stored in lower case although the cells show capitals: the cell "C" stores "c".
void ShortcutPickerView::chooseKey(const QString& key) {
    if (m_bindings.setKey) m_bindings.setKey(key.toLower());
    refreshConflict();
}

// In a group that is not exclusive, a click on the radio button already on turns it off, and a
// click on another leaves the old one on. Both paths therefore end in redraw(), which sets the
// buttons from the stored value again.
void ShortcutPickerView::chooseModifier(int raw) {
    // Without a getter the fallback is 16, the same as in refreshConflict() and redraw(); the
    // three must agree, or the dialog would compare, probe and draw different sets.
    const int before = m_bindings.modifierRaw ? m_bindings.modifierRaw() : 16;
    if (raw != before && m_bindings.setModifierRaw) m_bindings.setModifierRaw(raw);
    // Choosing the set already on changes nothing and probes nothing.
    if (raw != before) refreshConflict();
    else redraw();
}

// A suggestion names its modifiers by symbol, so the raw value is looked up among the options; if
// none matches, the stored modifiers stay as they are. The probe runs once, after both values are
// written, so the half-changed pair is never tested.
void ShortcutPickerView::applySuggestion(const ShortcutConflictDetector::Suggestion& suggestion) {
    if (m_bindings.setKey) m_bindings.setKey(suggestion.key.toLower());
    for (const ModifierChoice& o : modifierOptions()) {
        if (o.symbol != suggestion.symbol) continue;
        if (m_bindings.setModifierRaw) m_bindings.setModifierRaw(o.raw);
        break;
    }
    refreshConflict();
}

// Refreshes the three stored results together, so the banner's text, its visibility and the
// suggestions describe the same key and modifiers.
void ShortcutPickerView::refreshConflict() {
    const QString key = m_bindings.key ? m_bindings.key() : QString();
    const int raw = m_bindings.modifierRaw ? m_bindings.modifierRaw() : 16;
    // The window's own keys first: they are taken whatever the desktop says.
    const auto windowActionOf = [](const QString& k, int r) {
        return WindowKeys::actionFor(DestinationPickerLogic::copyShortcutKeys(k, r));
    };
    m_windowAction = windowActionOf(key, raw);
    // When the window itself uses the combination, the detector is not asked at all.
    m_conflict = m_windowAction || ShortcutConflictDetector::hasConflict(key, raw);
    // The callback tells the detector which candidates the window's own actions occupy. Without a
    // conflict the list becomes empty, which clears old suggestions on the next draw.
    m_alternatives = m_conflict ? ShortcutConflictDetector::suggestAlternatives(
                                      key, raw, [&](QChar k, int r) { return windowActionOf(QString(k), r).has_value(); })
                                : QList<ShortcutConflictDetector::Suggestion>();
    redraw();
}

// Safe to repeat: it sets each state outright and rebuilds the suggestion buttons, without probing
// or writing to the bindings.
void ShortcutPickerView::redraw() {
    const QString key = m_bindings.key ? m_bindings.key() : QString();
    const int raw = m_bindings.modifierRaw ? m_bindings.modifierRaw() : 16;
    const QColor tint = m_conflict ? red() : blue();
    m_badge->setText(currentDisplay(key, raw));
    m_badge->setStyleSheet(ReadableText::readableSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 7px;"
                                          " padding: 5px 12px; }")
                               .arg(css(tint), css(withAlpha(tint, m_conflict ? 0.08 : 0.06)),
                                    css(withAlpha(tint, m_conflict ? 0.2 : 0.12))), m_badge));
    m_warning->setVisible(m_conflict);
    m_banner->setVisible(m_conflict);
    // A clash with one of the window's own actions names that action; otherwise the general text
    // is used. The text is set even while the banner is hidden.
    m_inUse->setText(SymbolGlyphs::glyph(QStringLiteral("exclamationmark.triangle.fill")) + QStringLiteral(" ") +
                     (m_windowAction ? L10n::shortcutPickerWindowKey(*m_windowAction) : L10n::shortcutPickerInUse()));
    m_suggestionsTitle->setVisible(!m_alternatives.isEmpty());
    m_suggestionRow->setVisible(!m_alternatives.isEmpty());
    // Takes out everything, the closing stretch included, until takeAt() returns null; that is why
    // a new stretch is added after the buttons below.
    while (QLayoutItem* item = m_suggestionLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // The button may be the one whose click led here.
            w->setObjectName(QString());
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (int i = 0; i < m_alternatives.size(); ++i) {
        // Copied, and captured by value below, because a click leads to refreshConflict(), which
        // replaces m_alternatives while the suggestion is still in use.
        const ShortcutConflictDetector::Suggestion s = m_alternatives.at(i);
        auto* b = new QPushButton(s.symbol + QLatin1Char('+') + s.key, m_suggestionRow);
        b->setObjectName(QStringLiteral("shortcutSuggestion_%1").arg(i));
        b->setFont(mono(12, QFont::Medium));
        b->setMinimumHeight(28);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        b->setStyleSheet(ReadableText::readableSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 6px;"
                                        " padding: 5px 7px; }")
                             .arg(css(blue()), css(withAlpha(blue(), 0.06)), css(withAlpha(blue(), 0.15))), b));
        connect(b, &QPushButton::clicked, this, [this, s] { applySuggestion(s); });
        m_suggestionLayout->addWidget(b);
    }
    m_suggestionLayout->addStretch(1);
    // Lets the layout take in the banner and buttons just shown or hidden, so the size hint on the
    // next line is current. A hint of 380 gives a height of 420, one of 470 gives 470, and the
    // dialog shrinks back once the conflict is gone.
    layout()->activate();
    resize(420, std::max(420, sizeHint().height()));

    for (QAbstractButton* radio : m_modifierGroup->buttons()) radio->setChecked(m_modifierGroup->id(radio) == raw);
    for (QPushButton* cell : std::as_const(m_keyCells)) {
        // Compared in lower case on both sides, so a stored "c" or "C" marks the cell "C"; an
        // empty key marks none.
        const bool selected = cell->text().toLower() == key.toLower();
        cell->setProperty("selected", selected);
        cell->setStyleSheet(ReadableText::readableSheet(selected ? QStringLiteral("QPushButton { color: white; border-radius: 6px; padding: 6px 0;"
                                                      " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2); }")
                                           .arg(css(blue().lighter(115)), css(blue()))
                                     : QStringLiteral("QPushButton { color: %1; background: %2; border-radius: 6px; padding: 6px 0; }")
                                           .arg(css(primary()), css(withAlpha(primary(), 0.06))), cell));
    }
}
