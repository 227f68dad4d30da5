#pragma once

#include "engine/FolderNameCheck.h"

#include <QWidget>

#include <optional>

class DestinationPickerModel;
class ElidedLabel;
class QLabel;
class QLineEdit;

// The rounded-border look of the pane's text fields.
void applyRoundedFieldStyle(QLineEdit* field);
// The red line under a field saying why a folder it names cannot be made;
// hidden until there is a reason.
QLabel* newProblemLine(QWidget* parent, const QString& name);
void showProblem(QLabel* line, const std::optional<FolderNameCheck::Problem>& problem);

// The project folder name: a title with a marker saying whether the naming
// rule needs the name ("(Required)") or falls back to the card name, and the
// field that writes every edit into the window's project name as typed.
class ProjectNameSection : public QWidget {
    Q_OBJECT
public:
    explicit ProjectNameSection(DestinationPickerModel* model, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    // Why the typed name cannot be made at the destination; hidden while it can.
    QLabel* problemLine() const { return m_problem; }
    ElidedLabel* marker() const { return m_marker; }

private:
    void refresh();

    DestinationPickerModel* m_model;
    QLabel* m_title;
    ElidedLabel* m_marker;
    QLineEdit* m_field;
    QLabel* m_problem;
};
