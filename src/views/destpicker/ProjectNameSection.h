#pragma once

#include <QWidget>

class DestinationPickerModel;
class ElidedLabel;
class QLabel;
class QLineEdit;

// The rounded-border look of the pane's text fields.
void applyRoundedFieldStyle(QLineEdit* field);

// The project folder name: a title with a marker saying whether the naming
// rule needs the name ("(Required)") or falls back to the card name, and the
// field that writes every edit into the window's project name as typed.
class ProjectNameSection : public QWidget {
    Q_OBJECT
public:
    explicit ProjectNameSection(DestinationPickerModel* model, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    ElidedLabel* marker() const { return m_marker; }

private:
    void refresh();

    DestinationPickerModel* m_model;
    QLabel* m_title;
    ElidedLabel* m_marker;
    QLineEdit* m_field;
};
