#pragma once

#include "views/volumepicker/VolumeListRow.h"

class SelectionMark;

// The single-mode list's "no card" entry: its radio mark is filled and a
// "Not selected" capsule shows while no card is chosen; a click clears the
// choice.
class DeselectRow : public VolumeListRow {
    Q_OBJECT
public:
    explicit DeselectRow(QWidget* parent = nullptr);
    // The tint and the dot follow over `ms`; the state is final at once.
    void setNothingChosen(bool nothingChosen, int ms = 0);
    bool showsNothingChosen() const { return m_nothingChosen; }

private:
    bool m_nothingChosen = false;
    SelectionMark* m_mark;
    QLabel* m_text;
    QLabel* m_notSelected;
};
