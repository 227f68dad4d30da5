/*
 * Shows a modal form for a preset's name, colour and icon and hands the result to a callback,
 * leaving it to the caller to store it. The constructor takes the starting values from the mode
 * and builds the name field, the swatches and the icon cells. Typing, picking a colour and picking
 * an icon all end in redraw(), which derives the look of the whole form from the field's text and
 * the two selected names. save() trims the name, runs the callback and then closes the form.
 */
#include "views/settings/EditPresetView.h"
#include "views/shared/ReadableText.h"
#include "views/shared/Fonts.h"

#include "l10n/L10n.h"
#include "platform/TextUtil.h"
#include "views/cardpicker/CardPickerBlocks.h"
#include "views/settings/PresetColorSwatch.h"
#include "views/shared/Divider.h"
#include "views/shared/Palette.h"
#include "views/shared/ReturnKeyGuard.h"
#include "views/shared/SymbolGlyphs.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Palette;
using CardPickerBlocks::label;

namespace {

QLabel* caption(QWidget* parent, const QString& text) {
    QLabel* l = label(parent, 13, QFont::DemiBold, secondary());
    l->setText(text);
    return l;
}

// The colour a preset's colour name draws in; blue when it names no swatch.
QColor accentOf(const QString& colorName) {
    // The comparison is exact, case included, so a name differing only in case falls through to
    // blue. The manager's list draws a preset without a swatch in the secondary colour instead.
    for (const CameraPosition::PaletteEntry& e : CameraPosition::presetColors())
        if (e.name == colorName) return named(e.name);
    return blue();
}

}  // namespace

QString PresetEditMode::title() const {
    return isEditing() ? L10n::cameraPresetEdit() : L10n::cameraPresetAddCamera();
}

// The choices in the order of the grid. The symbol name is what gets selected and handed to the
// callback; the label is only the cell's tooltip and is looked up anew on each call, so it follows
// the current language. Keep "camera.fill" among them, as a new preset starts with it and would
// otherwise show no marked cell.
QList<EditPresetView::IconOption> EditPresetView::iconOptions() {
    return {
        {QStringLiteral("a.circle.fill"), L10n::cameraPresetIconA()},
        {QStringLiteral("b.circle.fill"), L10n::cameraPresetIconB()},
        {QStringLiteral("c.circle.fill"), L10n::cameraPresetIconC()},
        {QStringLiteral("d.circle.fill"), L10n::cameraPresetIconD()},
        {QStringLiteral("camera.fill"), L10n::cameraPresetIconCamera()},
        {QStringLiteral("camera.macro"), L10n::cameraPresetIconMacro()},
        {QStringLiteral("camera.badge.ellipsis"), L10n::cameraPresetIconPortable()},
        {QStringLiteral("airplane"), L10n::cameraPresetIconDrone()},
        {QStringLiteral("arrow.triangle.branch"), L10n::cameraPresetIconFPV()},
        {QStringLiteral("rectangle.3.group"), L10n::cameraPresetIconPanorama()},
        {QStringLiteral("rectangle.split.2x1"), L10n::cameraPresetIconMedium()},
        {QStringLiteral("video.fill"), L10n::cameraPresetIconVideo()},
        {QStringLiteral("waveform"), L10n::cameraPresetIconAudio()},
        {QStringLiteral("antenna.radiowaves.left.and.right"), L10n::cameraPresetIconWireless()},
        {QStringLiteral("car.fill"), L10n::cameraPresetIconVehicle()},
        {QStringLiteral("binoculars.fill"), L10n::cameraPresetIconTelephoto()},
        {QStringLiteral("flashlight.on.fill"), L10n::cameraPresetIconLight()},
        {QStringLiteral("timelapse"), L10n::cameraPresetIconTimelapse()},
        {QStringLiteral("gyroscope"), L10n::cameraPresetIconStabilizer()},
        {QStringLiteral("tag"), L10n::cameraPresetIconTag()},
        {QStringLiteral("star.fill"), L10n::cameraPresetIconStar()},
        {QStringLiteral("scope"), L10n::cameraPresetIconScope()},
        {QStringLiteral("eye.fill"), L10n::cameraPresetIconEye()},
        {QStringLiteral("person.fill"), L10n::cameraPresetIconPerson()},
        {QStringLiteral("figure.walk"), L10n::cameraPresetIconWalk()},
    };
}

// Both arguments are moved into members, so the body must read m_mode and never the emptied
// parameter.
EditPresetView::EditPresetView(PresetEditMode mode, OnSave onSave, QWidget* parent)
    : QDialog(parent), m_mode(std::move(mode)), m_onSave(std::move(onSave)) {
    setObjectName(QStringLiteral("editPresetView"));
    setWindowTitle(m_mode.title());
    setModal(true);
    setFixedSize(480, 520);
    // A preset may hold an icon or colour the form does not offer. Then no cell or swatch is
    // marked, but the stored name stays selected and goes back unchanged on saving unless the user
    // picks another.
    m_selectedIcon = m_mode.isEditing() ? m_mode.editing->icon : QStringLiteral("camera.fill");
    m_selectedColorName = m_mode.isEditing() ? m_mode.editing->colorName : QStringLiteral("orange");

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 20, 20, 16);
    QLabel* title = label(this, 16, QFont::Bold, primary(), QStringLiteral("presetEditorTitle"));
    title->setText(m_mode.title());
    header->addWidget(title);
    header->addStretch(1);
    auto* close = new QPushButton(SymbolGlyphs::glyph(QStringLiteral("xmark.circle.fill")), this);
    close->setObjectName(QStringLiteral("presetEditorClose"));
    close->setFlat(true);
    close->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { border: none; color: %1; font-size: 18px; }").arg(css(secondary()))), close));
    // The cross and Cancel both reject, so closing that way never runs the callback.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    column->addLayout(header);
    column->addWidget(divider(this));

    // The sheet has a fixed size, so the form scrolls between the header and the footer when its
    // content is taller than the space left.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* form = new QVBoxLayout(body);
    form->setContentsMargins(20, 20, 20, 20);
    form->setSpacing(18);

    auto* nameGroup = new QVBoxLayout;
    nameGroup->setSpacing(6);
    nameGroup->addWidget(caption(body, L10n::cameraPresetName()));
    // The initial text is given before textChanged is connected below. redraw() needs the Save
    // button, which does not exist yet, so the text must not be changed between that connection
    // and the button's creation.
    m_name = new QLineEdit(m_mode.isEditing() ? m_mode.editing->name : QString(), body);
    m_name->setObjectName(QStringLiteral("presetNameField"));
    m_name->setPlaceholderText(L10n::cameraPresetNamePlaceholder());
    QFont nameFont = m_name->font();
    nameFont.setPixelSize(Fonts::scaled(15));
    m_name->setFont(nameFont);
    connect(m_name, &QLineEdit::textChanged, this, &EditPresetView::redraw);
    nameGroup->addWidget(m_name);
    form->addLayout(nameGroup);

    auto* colorGroup = new QVBoxLayout;
    colorGroup->setSpacing(8);
    colorGroup->addWidget(caption(body, L10n::cameraPresetColor()));
    auto* colors = new QGridLayout;
    colors->setSpacing(6);
    const QList<CameraPosition::PaletteEntry> palette = CameraPosition::presetColors();
    for (int i = 0; i < palette.size(); ++i) {
        const CameraPosition::PaletteEntry& e = palette.at(i);
        auto* swatch = new PresetColorSwatch(e.name, named(e.name), e.label, body);
        // The name is copied into the handler because e refers to the local palette list, which is
        // gone once the constructor returns.
        connect(swatch, &QAbstractButton::clicked, this, [this, name = e.name] { selectColor(name); });
        m_swatches << swatch;
        // Six swatches to a row: number 7, counted from 0, lands in row 1, column 1.
        colors->addWidget(swatch, i / 6, i % 6, Qt::AlignCenter);
    }
    colorGroup->addLayout(colors);
    form->addLayout(colorGroup);

    auto* iconGroup = new QVBoxLayout;
    iconGroup->setSpacing(8);
    iconGroup->addWidget(caption(body, L10n::cameraPresetIcon()));
    auto* icons = new QGridLayout;
    icons->setSpacing(6);
    const QList<IconOption> options = iconOptions();
    for (int i = 0; i < options.size(); ++i) {
        const IconOption& o = options.at(i);
        auto* cell = new QPushButton(SymbolGlyphs::glyph(o.name), body);
        cell->setObjectName(QStringLiteral("iconCell_") + o.name);
        cell->setToolTip(o.label.toHtmlEscaped());
        cell->setFixedSize(36, 36);
        // redraw() compares this property with the selected icon, since the button's text is the
        // glyph and not the symbol's name.
        cell->setProperty("iconName", o.name);
        connect(cell, &QPushButton::clicked, this, [this, name = o.name] { selectIcon(name); });
        m_iconCells << cell;
        // Eight cells to a row, so the 25 options fill three rows and the last one, index 24,
        // stands alone in row 3, column 0.
        icons->addWidget(cell, i / 8, i % 8);
    }
    iconGroup->addLayout(icons);
    form->addLayout(iconGroup);
    // Takes up spare height at the bottom so that the groups stay together at the top.
    form->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    column->addWidget(divider(this));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 14, 20, 14);
    auto* cancel = new QPushButton(L10n::cancel(), this);
    cancel->setObjectName(QStringLiteral("presetEditorCancel"));
    cancel->setFlat(true);
    cancel->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { border: none; color: %1; font-size: 13px; font-weight: 500;"
                                         " padding: 7px 14px; }")
                              .arg(css(secondary()))), cancel));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Only the wording depends on the mode; save() does the same for a new preset and an edited
    // one.
    m_save = new QPushButton(SymbolGlyphs::glyph(QStringLiteral("checkmark")) + QStringLiteral(" ") +
                                 (m_mode.isEditing() ? L10n::save() : L10n::add()),
                             this);
    m_save->setObjectName(QStringLiteral("presetEditorSave"));
    connect(m_save, &QPushButton::clicked, this, &EditPresetView::save);
    footer->addWidget(cancel);
    footer->addStretch(1);
    footer->addWidget(m_save);
    column->addLayout(footer);

    // Return in the name field neither saves nor closes the form.
    ReturnKeyGuard::install(this);
    // Gives the form its first look and has to come after the Save button, swatches and cells
    // exist. A new preset starts with an empty name, so Save starts disabled.
    redraw();
}

// Returns the text as typed; the trimmed form goes only to the callback.
QString EditPresetView::name() const { return m_name->text(); }

// The name is not checked against the options: one that is not among them leaves every cell
// unmarked but is still what save() passes on.
void EditPresetView::selectIcon(const QString& icon) {
    m_selectedIcon = icon;
    redraw();
}

void EditPresetView::selectColor(const QString& colorName) {
    m_selectedColorName = colorName;
    redraw();
}

// Recomputes everything on each change instead of tracking what changed, because the parts depend
// on each other: a new colour also recolours the marked icon cell.
void EditPresetView::redraw() {
    // A name of nothing but spaces and tabs counts as empty, by the same rule save() applies.
    const bool blank = TextUtil::trimSpacesAndTabs(m_name->text()).isEmpty();
    m_save->setEnabled(!blank);
    // The sheet has no rule for the disabled state, so the faded background has to be written in
    // whenever the name is blank. The gradient gets its two colours first and then fills the
    // single placeholder of the outer sheet.
    m_save->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { color: white; border: none; border-radius: 8px; padding: 8px 16px;"
                                         " font-size: 13px; font-weight: 600; background: %1; }")
                              .arg(blank ? css(withAlpha(secondary(), 0.2))
                                         : QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
                                               .arg(css(blue().lighter(115)), css(blue())))), m_save));
    for (PresetColorSwatch* swatch : std::as_const(m_swatches)) swatch->setSelected(swatch->colorName() == m_selectedColorName);
    const QColor accent = accentOf(m_selectedColorName);
    // The cell whose name matches turns white on the chosen colour with a border to match; the
    // others go back to the secondary colour on a transparent ground with a faint border.
    for (QPushButton* cell : std::as_const(m_iconCells)) {
        const bool selected = cell->property("iconName").toString() == m_selectedIcon;
        cell->setProperty("selected", selected);
        cell->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { color: %1; font-size: 18px; background: %2; border: 1px solid %3;"
                                           " border-radius: 6px; }")
                                .arg(css(selected ? QColor(Qt::white) : secondary()),
                                     css(selected ? accent : QColor(Qt::transparent)),
                                     css(selected ? accent : withAlpha(primary(), 0.1)))), cell));
    }
}

// Repeats the blank test of redraw(), so a direct call with a blank name also leaves the form open
// and runs no callback. Otherwise "  Drone " is handed on as "Drone".
void EditPresetView::save() {
    const QString trimmed = TextUtil::trimSpacesAndTabs(m_name->text());
    if (trimmed.isEmpty()) return;
    // Runs before accept(), so the change is already stored when the form closes. Without a
    // callback the form simply closes.
    if (m_onSave) m_onSave(trimmed, m_selectedIcon, m_selectedColorName);
    accept();
}
