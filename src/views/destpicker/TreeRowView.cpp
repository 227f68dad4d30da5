/*
 * Draws a folder tree as a column of fixed-height lines, each a row widget that lays out a
 * connector, a symbol, a label and an optional hint from one TreeRow. The row keeps its own copy
 * of that data and derives its connector from the depth and the last-child flag. The connector
 * paints its guides by hand, and they look continuous only because rows are stacked without gaps
 * and every connector is as high as its row.
 */
#include "views/destpicker/TreeRowView.h"
#include "views/shared/ReadableText.h"

#include "platform/VisibleText.h"

#include "views/shared/Palette.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/shared/FittedLabel.h"
#include "views/shared/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Palette;
using DestinationPickerLogic::TreeConnector;
using DestinationPickerLogic::TreeRow;

namespace {

// Each guide column takes 13 pixels: the 1-pixel line plus this gap.
constexpr int kGuideGap = 12;
constexpr int kJointSpacing = 2;
constexpr int kStubWidth = 8;

// Shared by measuring and painting, so the reserved width fits the glyph that is drawn.
QFont connectorFont(const QFont& base) { return Fonts::monospaced(10, base); }

}  // namespace

QColor resolveColor(int level) {
    if (level == 0) return secondary();
    if (level == 1) return orange();
    return primary();
}

// The switch has no default, so a compiler can warn when a new kind is left out; the last return
// covers values outside the enum.
QColor treeRowIconColor(TreeRow::Kind kind) {
    switch (kind) {
    case TreeRow::Kind::destinationRoot: return secondary();
    case TreeRow::Kind::cardFolder: return orange();
    case TreeRow::Kind::templateFolder: return withAlpha(blue(), 0.7);
    case TreeRow::Kind::photos: return green();
    case TreeRow::Kind::videos: return purple();
    case TreeRow::Kind::mediaFiles: return withAlpha(blue(), 0.4);
    case TreeRow::Kind::cardOwnFolder: return withAlpha(primary(), 0.45);
    case TreeRow::Kind::more: return secondary();
    }
    return secondary();
}

// Depth is tested before kind, so a line at level 0 stays secondary even if its kind is the card
// folder.
QColor treeRowLabelColor(const TreeRow& row) {
    if (row.level == 0 || row.kind == TreeRow::Kind::more) return secondary();
    if (row.kind == TreeRow::Kind::cardFolder) return orange();
    return primary();
}

// ---- Connector ----

TreeConnectorView::TreeConnectorView(const TreeConnector& connector, QWidget* parent)
    : QWidget(parent), m_connector(connector) {
    setObjectName(QStringLiteral("treeConnector"));
    // The width is measured once, here, from the connector stored just before.
    setFixedSize(sizeHint());
}

int TreeConnectorView::glyphWidth() const {
    return QFontMetrics(connectorFont(font())).horizontalAdvance(m_connector.glyph);
}

// A line without a joint takes no width but keeps the row height. With two guide columns and a
// glyph 12 pixels wide: 2 * 13 + (1 + 2 + 12 + 2 + 8) = 51.
QSize TreeConnectorView::sizeHint() const {
    if (!m_connector.hasJoint) return {0, TreeRowView::kHeight};
    const int guides = m_connector.guideColumns * (1 + kGuideGap);
    const int joint = 1 + kJointSpacing + glyphWidth() + kJointSpacing + kStubWidth;
    return {guides + joint, TreeRowView::kHeight};
}

// Moves x by the same amounts that sizeHint() adds up; change both together or the stub is cut off
// or leaves a gap.
void TreeConnectorView::paintEvent(QPaintEvent*) {
    if (!m_connector.hasJoint) return;
    QPainter p(this);
    const int h = height();
    const QColor guide = withAlpha(primary(), 0.1);
    int x = 0;
    // Guides run the whole height: the rows touch, so the lines join.
    for (int i = 0; i < m_connector.guideColumns; ++i) {
        p.fillRect(QRect(x, 0, 1, h), guide);
        x += 1 + kGuideGap;
    }
    // The last child is known only by its glyph, so this text must match the connector's exactly.
    // At height 22 its line fills y 0 to 10 and the stub follows at y 11.
    const bool last = m_connector.glyph == QStringLiteral("└─");
    p.fillRect(QRect(x, 0, 1, last ? h / 2 : h), guide);
    x += 1 + kJointSpacing;
    p.setFont(connectorFont(font()));
    p.setPen(withAlpha(primary(), 0.25));
    const int gw = glyphWidth();
    p.drawText(QRect(x, 0, gw, h), Qt::AlignVCenter | Qt::AlignLeft, m_connector.glyph);
    x += gw + kJointSpacing;
    p.fillRect(QRect(x, h / 2, kStubWidth, 1), withAlpha(primary(), 0.15));
}

// ---- Row ----

TreeRowView::TreeRowView(const TreeRow& row, QWidget* parent) : QWidget(parent), m_row(row) {
    setObjectName(QStringLiteral("treeRow"));
    setFixedHeight(kHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const bool root = row.level == 0;
    // connector() reads m_row, which the initializer list has already filled.
    if (!root) layout->addWidget(new TreeConnectorView(connector(), this));

    auto* icon = new QLabel(SymbolGlyphs::glyph(row.icon), this);
    icon->setObjectName(QStringLiteral("treeRowIcon"));
    // Plain text keeps QLabel from reading the string as markup.
    icon->setTextFormat(Qt::PlainText);
    icon->setFixedWidth(14);
    icon->setAlignment(Qt::AlignCenter);
    setCardFont(icon, root ? 12 : 11);
    icon->setStyleSheet(ReadableText::readableSheet(QStringLiteral("color: %1;").arg(css(treeRowIconColor(row.kind))), icon));
    layout->addWidget(icon);

    auto* label = new FittedLabel(this);
    label->setObjectName(QStringLiteral("treeRowLabel"));
    const bool strong = root || row.kind == TreeRow::Kind::cardFolder;
    setCardFont(label, root ? 11 : 12, strong ? QFont::DemiBold : QFont::Normal);
    label->setColor(treeRowLabelColor(row));
    label->setMinimumScale(0.85);
    label->setText(VisibleText::ofName(row.label));  // a name's direction marks shown by their code
    layout->addWidget(label, 0);

    if (row.hint) {
        auto* hint = new QLabel(*row.hint, this);
        hint->setObjectName(QStringLiteral("treeRowHint"));
        hint->setTextFormat(Qt::PlainText);
        setCardFont(hint, 10);
        hint->setStyleSheet(ReadableText::readableSheet(QStringLiteral("color: %1;").arg(css(secondary())), hint));
        layout->addWidget(hint);
    }
    // Takes the spare width, so the hint stays beside the label instead of drifting right.
    layout->addStretch(1);
}

TreeConnector TreeRowView::connector() const { return DestinationPickerLogic::treeConnector(m_row.level, m_row.isLast); }

// ---- Card tree ----

CardTreeContent::CardTreeContent(const QList<TreeRow>& rows, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cardTreeContent"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Any spacing here would break the guides between rows.
    column->setSpacing(0);
    for (const TreeRow& row : rows) {
        auto* view = new TreeRowView(row, this);
        // Kept in display order for shownRows(); the widgets themselves belong to this parent.
        m_rows.append(view);
        column->addWidget(view);
    }
}

QList<TreeRow> CardTreeContent::shownRows() const {
    QList<TreeRow> rows;
    for (const TreeRowView* view : m_rows) rows.append(view->row());
    return rows;
}
