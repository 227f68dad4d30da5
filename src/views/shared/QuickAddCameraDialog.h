#pragma once

#include <QDialog>

class QLineEdit;

// "Quick Add Camera": one name field, Add & Assign and Cancel. Either button
// closes it; Add & Assign hands the typed name on (the pane trims and checks it).
class QuickAddCameraDialog : public QDialog {
    Q_OBJECT
public:
    explicit QuickAddCameraDialog(QWidget* parent = nullptr);
    QLineEdit* nameField() const { return m_name; }

signals:
    void addAndAssign(const QString& typedName);

private:
    QLineEdit* m_name = nullptr;
};
