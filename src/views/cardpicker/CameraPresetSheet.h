#pragma once

#include <QDialog>

class QListWidget;

// The camera preset list, shown from the card menu's "Manage Cameras…".
// A plain list with a close button until the full preset manager exists.
class CameraPresetSheet : public QDialog {
    Q_OBJECT
public:
    explicit CameraPresetSheet(QWidget* parent = nullptr);
    QListWidget* list() const { return m_list; }

private:
    QListWidget* m_list = nullptr;
};
