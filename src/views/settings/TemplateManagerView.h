#pragma once

#include "model/FolderStructureTemplate.h"

#include <QDialog>
#include <QSet>

#include <functional>

class ClickableRow;
class QLabel;
class QVBoxLayout;

// The sheet that lists the folder-structure templates and chooses one: a
// click on a row stores its key as the template used for copies. It is
// bound to the stored template key through two functions, so the pane that
// opens it keeps the one copy of that choice.
class TemplateManagerView : public QDialog {
    Q_OBJECT
public:
    struct KeyBinding {
        std::function<QString()> get;
        std::function<void(const QString&)> set;
    };

    enum class RowClass { builtIn, modifiedBuiltIn, user };

    explicit TemplateManagerView(KeyBinding folderStructureKey, QWidget* parent = nullptr);

    // Reloads the list from the stored templates.
    void refreshTemplates();
    const QList<FolderStructureTemplate>& templates() const { return m_templates; }
    // The rows in list order, one per template.
    const QList<ClickableRow*>& rows() const { return m_rows; }

    // A built-in key saved by the user counts as modified; keys that are not
    // built in are the user's own.
    static RowClass rowClass(const FolderStructureTemplate& folderTemplate, const QSet<QString>& builtInKeys);

protected:
    void showEvent(QShowEvent* event) override;

private:
    ClickableRow* buildRow(const FolderStructureTemplate& folderTemplate);
    void choose(const QString& key);
    void markChosen();

    KeyBinding m_key;
    QSet<QString> m_builtInKeys;
    QList<FolderStructureTemplate> m_templates;
    QList<ClickableRow*> m_rows;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QLabel* m_count = nullptr;
};
