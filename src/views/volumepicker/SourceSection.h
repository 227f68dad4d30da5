#pragma once

#include "views/volumepicker/CardFrames.h"

#include <QHash>
#include <QPointer>
#include <QUuid>

class DeselectRow;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVariantAnimation;
class QVBoxLayout;
class VolumeListRow;
class VolumePicker;

// The picker's upper card: the header, then a waiting indicator while the
// scanner lists nothing, or the volume list — single-choice rows under a
// "no card" row in single mode, tick-box rows under the select-all toolbar
// in batch mode — with the icon legend at its head.
class SourceSection : public SectionCard {
    Q_OBJECT
public:
    explicit SourceSection(VolumePicker* picker, QWidget* parent = nullptr);

    void refresh();

    // The row of a listed volume in the current mode; null when not listed.
    VolumeListRow* rowFor(const QUuid& id) const { return m_rows.value(id); }
    QList<VolumeListRow*> rowsInOrder() const;
    DeselectRow* deselectRow() const { return m_deselect; }
    QWidget* waitingIndicator() const { return m_waiting; }
    QWidget* toolbar() const { return m_toolbar; }
    QLabel* countBadge() const { return m_count; }
    QScrollArea* list() const { return m_scroll; }

    static constexpr int kMaxListHeight = 300;

private:
    QWidget* buildToolbar();
    void refreshRows();
    void retire(VolumeListRow* row);
    void openContextMenu(const QUuid& id, const QPoint& globalPos);

    VolumePicker* m_picker;
    QStackedWidget* m_pages;
    QWidget* m_waiting;
    QWidget* m_toolbar;
    QPushButton* m_selectAll;
    QPushButton* m_deselectAll;
    QLabel* m_count;
    QScrollArea* m_scroll;
    QWidget* m_listHost;
    QVBoxLayout* m_listLayout;
    DeselectRow* m_deselect;
    QWidget* m_legend;
    QWidget* m_legendDivider;
    QHash<QUuid, VolumeListRow*> m_rows;
    QList<QUuid> m_order;
    bool m_rowsAreBatch = false;
    // The toolbar's running unfold; it owns and deletes itself.
    QPointer<QVariantAnimation> m_toolbarUnfold;
};
