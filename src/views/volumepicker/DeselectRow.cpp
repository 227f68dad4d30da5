/*
 * Builds the list row that stands for having no card chosen, and switches its look between chosen
 * and not. The constructor fills content() from left to right with mark, chip, text and badge,
 * then calls setNothingChosen() for the first look. Later changes go through that same method,
 * which keeps mark, text colour, badge and tint in step.
 */
#include "views/volumepicker/DeselectRow.h"
#include "views/shared/ReadableText.h"

#include "l10n/L10n.h"
#include "views/shared/Palette.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/volumepicker/SelectionMark.h"
#include "views/volumepicker/VolumeBadges.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Palette;
namespace Size = VolumeBadges::Size;

DeselectRow::DeselectRow(QWidget* parent) : VolumeListRow(parent) {
    setObjectName(QStringLiteral("deselectRow"));
    m_mark = passive(new SelectionMark(this));
    content()->addWidget(m_mark);
    QLabel* chip = passive(VolumeBadges::label(SymbolGlyphs::glyph(QStringLiteral("memorychip")), Size::body,
                                               QFont::Normal, secondary(), this));
    chip->setFixedWidth(28);
    chip->setAlignment(Qt::AlignCenter);
    content()->addWidget(chip);
    m_text = passive(VolumeBadges::label(L10n::volPickerPleaseSelect(), Size::body, QFont::Normal, primary(), this));
    content()->addWidget(m_text, 1);
    m_notSelected = passive(VolumeBadges::label(L10n::volPickerNotSelected(), Size::caption, QFont::Normal, blue(), this));
    m_notSelected->setObjectName(QStringLiteral("notSelectedBadge"));
    m_notSelected->setStyleSheet(ReadableText::readableSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 9px; padding: 3px 8px; }")
                                     .arg(css(blue()), css(withAlpha(blue(), 0.10))), m_notSelected));
    content()->addWidget(m_notSelected);
    setDividerBelow(true);
    // Has to come last, since it uses the mark, the text and the badge. The flag is false until
    // here, so this call is what makes the row start out as the chosen one.
    setNothingChosen(true);
}

void DeselectRow::setNothingChosen(bool nothingChosen, int ms) {
    m_nothingChosen = nothingChosen;
    m_mark->setState(SelectionMark::Look::radio, nothingChosen, withAlpha(primary(), 0.25), ms);
    VolumeBadges::restyle(m_text, Size::body, QFont::Normal, nothingChosen ? primary() : secondary());
    // The badge and the text colour switch at once; the mark and the tint are the parts that get
    // `ms`. While the badge is hidden, the stretching text takes its room.
    m_notSelected->setVisible(nothingChosen);
    setTinted(nothingChosen, 0.06, ms);
}
