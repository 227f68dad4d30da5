#pragma once

#include "views/destpicker/OutputPreviewLogic.h"

#include <QFrame>

class DestinationPickerModel;
class QComboBox;
class QLabel;
class QLineEdit;

// The folder-structure card of the advanced options: the template menu with
// an example line per template, the Manage button that opens the template
// manager, the custom pattern field (only for the "custom" template) and the
// prefix, separator and suffix around the pattern with a sample (only for
// templates that make subfolders). Every control writes its stored setting
// on each change, as typed.
class FolderStructureSection : public QFrame {
    Q_OBJECT
public:
    explicit FolderStructureSection(DestinationPickerModel* model, QWidget* parent = nullptr);

    QComboBox* templateMenu() const { return m_templateMenu; }
    QWidget* customEditor() const { return m_customEditor; }
    QLineEdit* customPatternField() const { return m_customField; }
    QWidget* affixBlock() const { return m_affixBlock; }
    QLineEdit* prefixField() const { return m_prefixField; }
    QComboBox* separatorMenu() const { return m_separatorMenu; }
    QLineEdit* suffixField() const { return m_suffixField; }
    QLabel* sampleLine() const { return m_sampleName; }
    // Why the custom pattern, the prefix or the suffix names a folder the
    // destination cannot hold; hidden while every one can be made.
    QLabel* patternProblemLine() const { return m_patternProblem; }
    QLabel* affixProblemLine() const { return m_affixProblem; }

    // The role of a template menu item holding its example line.
    static constexpr int kExampleRole = Qt::UserRole + 1;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildCustomEditor();
    QWidget* buildAffixBlock();
    void sync();
    void syncTemplateMenu(const QString& key, const QString& customPattern);

    DestinationPickerModel* m_model;
    QComboBox* m_templateMenu = nullptr;
    QList<OutputPreviewLogic::TemplateMenuItem> m_menuItems;
    QWidget* m_customEditor = nullptr;
    QLineEdit* m_customField = nullptr;
    QWidget* m_affixBlock = nullptr;
    QLineEdit* m_prefixField = nullptr;
    QComboBox* m_separatorMenu = nullptr;
    QLineEdit* m_suffixField = nullptr;
    QWidget* m_sampleRow = nullptr;
    QLabel* m_sampleName = nullptr;
    QLabel* m_patternProblem = nullptr;
    QLabel* m_affixProblem = nullptr;
};
