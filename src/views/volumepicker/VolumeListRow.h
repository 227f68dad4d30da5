#pragma once

#include "model/VolumeInfo.h"
#include "views/shared/ClickableRow.h"
#include "views/volumepicker/SelectionMark.h"

class AnimatedValue;
class QLabel;
class QVBoxLayout;

// A row of the picker's source list: the whole row takes the click, a right
// click asks for the volume's menu, and a divider inset 48 points on the
// leading and 12 on the trailing edge may run along its bottom.
class VolumeListRow : public ClickableRow {
    Q_OBJECT
public:
    explicit VolumeListRow(QWidget* parent = nullptr);

    void setDividerBelow(bool shown);
    bool hasDividerBelow() const { return m_divider; }
    // Blue at `opacity` behind the row while `tinted`, clear otherwise. The
    // state is final at once; the painted tint follows over `ms`.
    void setTinted(bool tinted, double opacity = 0.07, int ms = 0);
    bool isTinted() const { return m_tinted; }
    // The painted tint: 0 clear … 1 full.
    AnimatedValue* tint() const { return m_tint; }

    // Whether two records of one volume look the same in a row.
    static bool sameLook(const VolumeInfo& a, const VolumeInfo& b);

signals:
    void contextMenuRequested(const QPoint& globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Adds a display part that lets the mouse through to the row.
    template <typename W>
    W* passive(W* widget) {
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        return widget;
    }

    // The leading part every row shares: the selection mark, the volume's
    // icon (placed by `iconAlignment`) and the stretching column of its name
    // over its kind badge and free space. Returns the column, so a row can
    // add lines below.
    QVBoxLayout* addMarkIconAndNames(const VolumeInfo& volume, Qt::Alignment iconAlignment);
    // The mark in `look`, the weight of the name and the tint show `selected`,
    // following over `ms`; an unselected mark's ring is the text colour at `idleRingAlpha`.
    void showSelected(SelectionMark::Look look, bool selected, double idleRingAlpha, int ms);

private:
    SelectionMark* m_mark = nullptr;
    QLabel* m_name = nullptr;
    bool m_divider = false;
    bool m_tinted = false;
    double m_tintOpacity = 0.07;
    AnimatedValue* m_tint;
};
