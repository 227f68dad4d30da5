#pragma once

#include "model/VolumeIconKind.h"
#include "views/shared/ClickableRow.h"

#include <functional>
#include <optional>

class QLabel;
class SelectionMark;

// A self-contained list row for one volume that knows nothing of scanners
// or pickers: the caller hands it finished values and one action, and the
// row draws them with a radio mark, an empty checkbox or a ticked one.
class VolumeRow : public ClickableRow {
    Q_OBJECT
public:
    VolumeRow(QString name, std::optional<VolumeIconKind> iconKind, QString detail, bool isSelected,
              bool isBatchPickable, bool isBatchChecked, bool hasCameraTag, std::optional<QString> cameraTag,
              std::function<void()> action, QWidget* parent = nullptr);

    const QString name;
    const std::optional<VolumeIconKind> iconKind;
    const QString detail;
    const bool isSelected;
    const bool isBatchPickable;
    const bool isBatchChecked;
    const bool hasCameraTag;
    const std::optional<QString> cameraTag;

    // Tinted, with the name in semibold: selected or ticked.
    bool isHighlighted() const { return isSelected || isBatchChecked; }
    SelectionMark* indicator() const { return m_mark; }
    // Null where the row shows none.
    QLabel* cameraTagLabel() const { return m_tag; }
    QLabel* detailLabel() const { return m_detail; }
    QLabel* typeBadge() const { return m_badge; }

private:
    const std::function<void()> m_action;
    SelectionMark* m_mark = nullptr;
    QLabel* m_tag = nullptr;
    QLabel* m_detail = nullptr;
    QLabel* m_badge = nullptr;
};
