/*
 * Shows where the copies will go and lets the user override the folder name. Typing is passed to
 * the picker, and refresh() reads the picker back: it sets up the name field, gets the preview
 * lines from VolumePickerLogic and builds one row for each. The rows are thrown away and rebuilt
 * on every refresh(), while the field lives as long as the widget so that it can keep focus and
 * cursor. m_lineLabels lists the current rows' labels, which lineTexts() reads.
 */
#include "views/volumepicker/FolderPreview.h"

#include "l10n/L10n.h"
#include "views/shared/Palette.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/shared/FittedLabel.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/volumepicker/VolumeBadges.h"
#include "views/volumepicker/VolumePicker.h"
#include "views/volumepicker/VolumePickerLogic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Palette;
namespace Size = VolumeBadges::Size;

FolderPreview::FolderPreview(VolumePicker* picker, QWidget* parent) : QWidget(parent), m_picker(picker) {
    setObjectName(QStringLiteral("folderPreview"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_fieldBlock = new QWidget(this);
    auto* field = new QVBoxLayout(m_fieldBlock);
    field->setContentsMargins(2, 0, 2, 0);
    field->setSpacing(4);
    auto* hint = new QHBoxLayout;
    hint->setSpacing(4);
    hint->addWidget(VolumeBadges::label(SymbolGlyphs::glyph(QStringLiteral("pencil")), Size::caption2, QFont::Normal,
                                        secondary(), m_fieldBlock));
    hint->addWidget(VolumeBadges::label(L10n::volPickerFolderNameHint(), Size::caption2, QFont::Normal, secondary(),
                                        m_fieldBlock));
    hint->addStretch();
    field->addLayout(hint);
    // Its edits are reported through textEdited, which setText() doesn't emit. refresh() can
    // therefore write the field without the value being sent back to the picker as if it had been
    // typed.
    m_field = new QLineEdit(m_fieldBlock);
    m_field->setObjectName(QStringLiteral("folderNameField"));
    setCardFont(m_field, Size::caption);
    // Stored at once and untrimmed, keystroke by keystroke.
    connect(m_field, &QLineEdit::textEdited, m_picker, &VolumePicker::setFolderNameOverride);
    field->addWidget(m_field);
    column->addWidget(m_fieldBlock);

    m_linesBox = new QWidget(this);
    m_lines = new QVBoxLayout(m_linesBox);
    m_lines->setContentsMargins(0, 0, 0, 0);
    m_lines->setSpacing(3);
    column->addWidget(m_linesBox);
}

QStringList FolderPreview::lineTexts() const {
    QStringList texts;
    for (const FittedLabel* line : m_lineLabels) texts << line->text();
    return texts;
}

void FolderPreview::refresh() {
    const bool batch = m_picker->isBatchMode();
    const QSet<QUuid> ticked = m_picker->batchSelectedVolumes();
    const std::optional<VolumeInfo> chosen = m_picker->selectedVolume();
    m_fieldBlock->setVisible(VolumePickerLogic::showsFolderNameField(batch, ticked, chosen));
    // In batch mode the placeholder is a general hint. Otherwise it is the chosen volume's name,
    // or empty if no volume is chosen.
    m_field->setPlaceholderText(batch ? L10n::volPickerBatchFolderNameHint() : chosen ? chosen->name : QString());
    // Only a change from outside rewrites the field, so typing keeps its cursor.
    const QString name = m_picker->folderNameOverride();
    if (m_field->text() != name) m_field->setText(name);

    const QList<VolumePickerLogic::PreviewLine> lines = VolumePickerLogic::previewLines(
        batch, ticked, m_picker->batchCardDestinations(), chosen, m_picker->destinationURL(), name, m_picker->volumes());
    // takeAt() hands over ownership of the item, so each one is deleted at the end of its turn.
    // Taking from index 0 until the count is 0 avoids skipping items as the rest move up.
    while (m_lines->count() > 0) {
        QLayoutItem* item = m_lines->takeAt(0);
        // Hidden at once: the widgets themselves go on a later turn.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        // Each row is a nested layout, and deleting a layout doesn't delete the widgets it
        // arranges: they belong to m_linesBox. They must be taken out one by one, or the old
        // symbols and texts would stay visible under the new rows.
        if (QLayout* l = item->layout()) {
            while (l->count() > 0) {
                QLayoutItem* inner = l->takeAt(0);
                if (QWidget* w = inner->widget()) {
                    w->hide();
                    w->deleteLater();
                }
                delete inner;
            }
        }
        delete item;
    }
    // The old labels are waiting for deletion, so their pointers must go before anything reads the
    // list again.
    m_lineLabels.clear();
    using Kind = VolumePickerLogic::PreviewLine::Kind;
    for (const VolumePickerLogic::PreviewLine& line : lines) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        const bool hint = line.kind == Kind::defaultHint;
        const QString symbol = hint ? QStringLiteral("info.circle") : QStringLiteral("arrow.turn.down.right");
        row->addWidget(VolumeBadges::label(SymbolGlyphs::glyph(symbol), Size::caption2, QFont::Normal,
                                           hint ? orange() : blue(), m_linesBox));
        auto* text = new FittedLabel(m_linesBox);
        text->setObjectName(QStringLiteral("previewLine"));
        setCardFont(text, hint ? Size::caption2 : Size::caption);
        text->setText(line.text);
        // Room below the line: Chinese text falls back to a font with deeper
        // descent, which would otherwise clip the underscores of a path.
        text->setFixedHeight(text->fontMetrics().height() + 4);
        // Paths lose their middle when too long, so the start and the last folder stay readable;
        // an unassigned line is cut at its end. The default hint sets just a colour and keeps the
        // label's own elide mode.
        switch (line.kind) {
        case Kind::assigned:
        case Kind::single:
            text->setColor(secondary());
            text->setElideMode(Qt::ElideMiddle);
            break;
        case Kind::unassigned:
            text->setColor(red());
            text->setElideMode(Qt::ElideRight);
            break;
        case Kind::defaultHint: text->setColor(orange()); break;
        }
        row->addWidget(text, 1);
        m_lines->addLayout(row);
        m_lineLabels.append(text);
    }
    // A hidden widget is left out by the column layout, so without lines the 8-point spacing above
    // the box goes too.
    m_linesBox->setVisible(!lines.isEmpty());
}
