#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QVBoxLayout;
class FittedLabel;
class VolumePicker;

// The picker's last block: the destination folder-name field and the lines
// that tell where the copies will go.
class FolderPreview : public QWidget {
    Q_OBJECT
public:
    explicit FolderPreview(VolumePicker* picker, QWidget* parent = nullptr);

    void refresh();
    QLineEdit* folderNameField() const { return m_field; }
    // The preview lines' texts, top to bottom.
    QStringList lineTexts() const;

private:
    VolumePicker* m_picker;
    QWidget* m_fieldBlock;
    QLineEdit* m_field;
    QWidget* m_linesBox;
    QVBoxLayout* m_lines;
    QList<FittedLabel*> m_lineLabels;
};
