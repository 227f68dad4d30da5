#pragma once

#include "model/DestinationPreset.h"

#include "views/shared/FadingButton.h"

class QMenu;

// One quick-target tab: a star (the default preset) or a folder symbol and
// the preset's name; filled blue while active, outlined otherwise, with the
// fill following a change over time. Its right-click menu deletes the preset.
class PresetTab : public FadingButton {
    Q_OBJECT
public:
    // `shownName`: the preset's name among the others (PresetNames).
    PresetTab(const DestinationPreset& preset, const QString& shownName, bool isActive, QWidget* parent = nullptr);

    const DestinationPreset& preset() const { return m_preset; }
    // The tab's menu items; tests trigger them directly.
    void fillMenu(QMenu* menu);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void deleteRequested(const DestinationPreset& preset);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString label() const;

    DestinationPreset m_preset;
    QString m_name;
};
