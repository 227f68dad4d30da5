#pragma once

#include "views/destpicker/DestinationPickerLogic.h"

#include <QColor>
#include <QWidget>

class FittedLabel;

// The label colour of a tree line by depth: secondary for the destination
// root, orange for the card folder, the primary colour deeper.
QColor resolveColor(int level);
// The label colour of a tree line: secondary for the destination root and a
// line that sums up what is left out, orange for the card folder (wherever the
// card's files go without one, no line is orange), the primary colour else.
QColor treeRowLabelColor(const DestinationPickerLogic::TreeRow& row);
// The symbol colour of a kind of tree line.
QColor treeRowIconColor(DestinationPickerLogic::TreeRow::Kind kind);

// The guides and the "├─" / "└─" joint before a tree line. Guides are drawn
// taller than the row so those of consecutive rows join into one line; a
// last child's joint stops at the middle of its row.
class TreeConnectorView : public QWidget {
    Q_OBJECT
public:
    TreeConnectorView(const DestinationPickerLogic::TreeConnector& connector, QWidget* parent = nullptr);
    const DestinationPickerLogic::TreeConnector& connector() const { return m_connector; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int glyphWidth() const;
    DestinationPickerLogic::TreeConnector m_connector;
};

// One line of a folder tree, 22 points high: connector, symbol, label (one
// line, shrinking to 85 % before it is cut) and the optional hint.
class TreeRowView : public QWidget {
    Q_OBJECT
public:
    explicit TreeRowView(const DestinationPickerLogic::TreeRow& row, QWidget* parent = nullptr);
    const DestinationPickerLogic::TreeRow& row() const { return m_row; }
    DestinationPickerLogic::TreeConnector connector() const;

    static constexpr int kHeight = 22;

private:
    DestinationPickerLogic::TreeRow m_row;
};

// The rows of one card's tree stacked without gaps.
class CardTreeContent : public QWidget {
    Q_OBJECT
public:
    explicit CardTreeContent(const QList<DestinationPickerLogic::TreeRow>& rows, QWidget* parent = nullptr);
    // The lines in the order they are shown.
    QList<DestinationPickerLogic::TreeRow> shownRows() const;

private:
    QList<TreeRowView*> m_rows;
};
