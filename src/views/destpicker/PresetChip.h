#pragma once

#include "model/DestinationPreset.h"

#include "views/shared/FadingButton.h"

class QMenu;

// One quick-target chip: a folder symbol and the preset's name on a small
// rounded fill, blue while the preset's folder is the destination. A right
// click opens its menu (move the preset to another folder, delete it).
class PresetChip : public FadingButton {
    Q_OBJECT
public:
    // `shownName`: the preset's name among the others (PresetNames).
    PresetChip(const DestinationPreset& preset, const QString& shownName, bool isActive, QWidget* parent = nullptr);

    const DestinationPreset& preset() const { return m_preset; }
    // The chip's menu items, in their order; tests trigger them directly.
    void fillMenu(QMenu* menu);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void modifyPathRequested(const DestinationPreset& preset);
    void deleteRequested(const DestinationPreset& preset);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont nameFont() const;
    QFont iconFont() const;

    DestinationPreset m_preset;
    // The name shown: a share's raw GVfs folder name reads as its share and server.
    QString m_name;
};
