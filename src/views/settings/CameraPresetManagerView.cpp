/*
 * Builds a modal sheet whose fixed header and footer surround a scrolling list of preset rows.
 * Adding, editing, deleting and resetting each write to the store through CameraPosition and then
 * call reload(), which throws the rows away and makes new ones. The form and the delete alert
 * report back through callbacks, so the methods that open them return before the user has decided.
 * Each callback that needs a preset carries its own copy, as the list it came from may have been
 * replaced by then.
 */
#include "views/settings/CameraPresetManagerView.h"
#include "views/shared/ReadableText.h"
#include "views/shared/Fonts.h"

#include "l10n/L10n.h"
#include "views/cardpicker/CardPickerBlocks.h"
#include "views/shared/Palette.h"
#include "views/settings/EditPresetView.h"
#include "views/settings/SheetRowList.h"
#include "views/shared/DeleteAlert.h"
#include "views/shared/Divider.h"
#include "views/shared/ElidedLabel.h"
#include "views/shared/SymbolGlyphs.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Palette;
using CardPickerBlocks::elidedLabel;
using CardPickerBlocks::label;

namespace {

// A preset whose colour names no swatch draws in the secondary colour.
QColor presetColor(const CameraPosition& preset) {
    const std::optional<QString> name = preset.paletteColorName();
    return name ? named(*name) : secondary();
}

// Makes a borderless button that shows just a glyph. The given pixel size is the unscaled one: the
// finished sheet passes through Fonts::scaledSheet() before it is set.
QPushButton* symbolButton(QWidget* parent, const QString& symbol, int pixelSize, const QColor& color,
                          const QString& objectName) {
    auto* b = new QPushButton(SymbolGlyphs::glyph(symbol), parent);
    b->setObjectName(objectName);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; font-size: %2px; }")
                         .arg(css(color))
                         .arg(pixelSize)), b));
    return b;
}

}  // namespace

// Lays out everything but the rows. The call to reload() comes last because it needs the list
// widget and layout made along the way.
CameraPresetManagerView::CameraPresetManagerView(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("cameraPresetManagerView"));
    setWindowTitle(L10n::cameraPresetManager());
    setModal(true);
    setFixedSize(460, 520);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 20, 20, 8);
    QLabel* icon = label(this, 18, QFont::DemiBold, blue());
    icon->setText(SymbolGlyphs::glyph(QStringLiteral("rectangle.3.group.bubble")));
    QLabel* title = label(this, 18, QFont::Bold, primary(), QStringLiteral("cameraPresetManagerTitle"));
    title->setText(L10n::cameraPresetManager());
    header->addWidget(icon);
    header->addSpacing(6);
    header->addWidget(title);
    header->addStretch(1);
    QPushButton* close = symbolButton(this, QStringLiteral("xmark.circle.fill"), 18, secondary(),
                                      QStringLiteral("cameraPresetClose"));
    // The cross accepts just as Done does, so a caller sees the same result from either.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    header->addWidget(close);
    column->addLayout(header);
    QLabel* desc = label(this, 13, QFont::Normal, secondary());
    desc->setText(L10n::cameraPresetDesc());
    desc->setWordWrap(true);
    desc->setContentsMargins(20, 0, 20, 14);
    column->addWidget(desc);
    column->addWidget(divider(this));

    // Fills m_list and m_listLayout through the pointers passed in; reload() uses both. With a
    // stretch of 1 the list takes the height left over in the fixed sheet, and the header and
    // footer stay in view however many presets there are.
    QScrollArea* scroll = SheetRowList::create(this, QStringLiteral("cameraPresetList"), &m_list, &m_listLayout);
    column->addWidget(scroll, 1);
    column->addWidget(divider(this));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 14, 20, 14);
    auto* add = new QPushButton(QStringLiteral("+ ") + L10n::cameraPresetAdd(), this);
    add->setObjectName(QStringLiteral("cameraPresetAddButton"));
    // The gradient runs from top to bottom, from a blue 15 percent brighter to the plain blue.
    add->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { color: white; border: none; border-radius: 8px; padding: 8px 16px;"
                                      " font-size: 13px; font-weight: 600;"
                                      " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2); }")
                           .arg(css(blue().lighter(115)), css(blue()))), add));
    connect(add, &QPushButton::clicked, this, &CameraPresetManagerView::openAdd);
    auto* reset = new QPushButton(L10n::cameraPresetReset(), this);
    reset->setObjectName(QStringLiteral("cameraPresetResetButton"));
    reset->setFlat(true);
    // A tooltip may draw its text as rich text, so the text is escaped to keep characters such as
    // < from acting as markup.
    reset->setToolTip(L10n::cameraPresetResetHelp().toHtmlEscaped());
    reset->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { border: none; color: %1; font-size: 12px; padding: 4px 8px; }")
                             .arg(css(orange()))), reset));
    connect(reset, &QPushButton::clicked, this, &CameraPresetManagerView::resetToDefaults);
    auto* done = new QPushButton(L10n::cameraPresetDone(), this);
    done->setObjectName(QStringLiteral("cameraPresetDoneButton"));
    done->setFlat(true);
    done->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { border: none; color: %1; font-size: 13px; font-weight: 600;"
                                       " padding: 8px 16px; }")
                            .arg(css(blue()))), done));
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    footer->addWidget(add);
    footer->addWidget(reset);
    footer->addStretch(1);
    footer->addWidget(done);
    column->addLayout(footer);
    reload();
}

// Picks up changes made to the store while the sheet was hidden. Spontaneous show events come from
// the window system, for example when a minimised window is restored, and leave the rows alone.
void CameraPresetManagerView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) reload();
}

// Discards the rows and builds them again from the store, so no row has to be updated in place.
// Callers must write their change first, or the list shows the state before it.
void CameraPresetManagerView::reload() {
    SheetRowList::clearRows(m_listLayout);
    m_allPresets = CameraPosition::presets();
    int at = 0;
    for (int i = 0; i < m_allPresets.size(); ++i) {
        // Rows and dividers are inserted from the top, ahead of whatever clearRows() leaves in the
        // layout. Three presets take positions 0, 2 and 4 with dividers at 1 and 3; the last row
        // gets none, and an empty list inserts nothing.
        m_listLayout->insertWidget(at++, presetRow(m_allPresets.at(i), m_list));
        if (i < m_allPresets.size() - 1) m_listLayout->insertWidget(at++, divider(m_list, 20));
    }
}

QWidget* CameraPresetManagerView::presetRow(const CameraPosition& preset, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("cameraPresetRow"));
    // The rows share one object name, so this identifier is what tells them apart.
    row->setProperty("presetId", preset.id);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(20, 10, 20, 10);
    layout->setSpacing(10);
    const QColor color = presetColor(preset);
    QLabel* dot = label(row, 8, QFont::Normal, color, QStringLiteral("cameraPresetDot"));
    dot->setText(QStringLiteral("●"));
    // Stored icon names are looked up in the symbol table only; an unknown
    // one draws the generic dot.
    QLabel* icon = label(row, 17, QFont::Normal, color, QStringLiteral("cameraPresetIcon"));
    icon->setText(SymbolGlyphs::glyph(preset.icon));
    // Glyphs differ in width; a fixed box makes the names start at the same place in each row.
    icon->setFixedWidth(28);
    icon->setAlignment(Qt::AlignCenter);
    // A long name is cut with "…" (the whole name in the tooltip), so the
    // row's buttons stay in view.
    ElidedLabel* name = elidedLabel(row, 15, QFont::Medium, primary(), QStringLiteral("cameraPresetName"));
    name->setFullText(preset.name);
    layout->addWidget(dot);
    layout->addWidget(icon);
    // The name takes the spare width, which pushes the two buttons to the right edge.
    layout->addWidget(name, 1);
    QPushButton* edit =
        symbolButton(row, QStringLiteral("pencil.circle.fill"), 17, blue(), QStringLiteral("cameraPresetEdit"));
    edit->setToolTip(L10n::cameraPresetEditHelp().toHtmlEscaped());
    // The preset is captured by value: the parameter refers to an element of m_allPresets, which
    // the next reload() replaces.
    connect(edit, &QPushButton::clicked, this, [this, preset] { openEdit(preset); });
    QPushButton* remove =
        symbolButton(row, QStringLiteral("minus.circle.fill"), 17, red(), QStringLiteral("cameraPresetDelete"));
    remove->setToolTip(L10n::cameraPresetDeleteHelp().toHtmlEscaped());
    connect(remove, &QPushButton::clicked, this, [this, preset] { askDelete(preset); });
    layout->addWidget(edit);
    layout->addWidget(remove);
    return row;
}

// Keeps at most one form open by closing the earlier one first. A form deletes itself when it
// closes, and m_editor, a QPointer, then becomes null by itself, so the test above the close never
// meets a dead object. open() shows the form and returns at once; the result arrives through the
// callback given to the form.
void CameraPresetManagerView::openEditor(EditPresetView* editor) {
    if (m_editor) m_editor->close();
    editor->setAttribute(Qt::WA_DeleteOnClose);
    m_editor = editor;
    editor->open();
}

// The callback runs while the form is still open, just before it accepts. Rebuilding the rows then
// is harmless to the form, whose parent is this sheet and not the list.
void CameraPresetManagerView::openAdd() {
    openEditor(new EditPresetView(
        PresetEditMode::add(),
        [this](const QString& name, const QString& icon, const QString& colorName) {
            CameraPosition::addPreset(name, icon, colorName);
            reload();
        },
        this));
}

void CameraPresetManagerView::openEdit(const CameraPosition& preset) {
    openEditor(new EditPresetView(
        PresetEditMode::edit(preset),
        [this, preset](const QString& name, const QString& icon, const QString& colorName) {
            // Starting from a copy also keeps any field the form does not offer; only the name,
            // icon and colour are replaced.
            CameraPosition changed = preset;  // same identifier, same place in the list
            changed.name = name;
            changed.icon = icon;
            changed.colorName = colorName;
            CameraPosition::updatePreset(changed);
            reload();
        },
        this));
}

void CameraPresetManagerView::askDelete(const CameraPosition& preset) {
    m_deleteConfirmPreset = preset;
    if (m_deleteAlert) m_deleteAlert->close();
    // The alert has closed (and cleared the pending preset) by the time its
    // button reports the click, so the preset travels with it. Every way the
    // alert closes leaves nothing pending.
    m_deleteAlert = openDeleteAlert(
        this, QStringLiteral("cameraPresetDelete"), L10n::cameraPresetDeleteTitle(),
        L10n::cameraPresetDeleteConfirm(preset.name),
        [this, preset] {
            // Removal comes before reload(), which would otherwise bring the deleted row back from
            // the store.
            CameraPosition::removePreset(preset);
            reload();
        },
        [this] { m_deleteConfirmPreset.reset(); });
}

// Takes effect at once, with no question asked here, and replaces the rows with what the store
// holds afterwards.
void CameraPresetManagerView::resetToDefaults() {
    CameraPosition::resetToDefaults();
    reload();
}
