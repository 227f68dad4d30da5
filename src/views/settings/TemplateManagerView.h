#pragma once

#include "model/FolderStructureTemplate.h"
#include "views/settings/TemplateEditorView.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>

class ClickableRow;
class QLabel;

class QPushButton;
class QVBoxLayout;

// The sheet that manages the folder-structure templates: a click on a row
// stores its key as the template used for copies; a row's buttons edit a
// template, bring a changed built-in back to its default, delete a user
// template or hide a built-in one; the footer adds a template and brings the
// hidden ones back. It is bound to the stored template key through two
// functions, so the pane that opens it keeps the one copy of that choice.
// Every change is stored at once and the list reloaded from the store.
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
    // The row of `key`, or nullptr.
    ClickableRow* row(const QString& key) const;

    // A built-in key saved by the user counts as modified; keys that are not
    // built in are the user's own.
    static RowClass rowClass(const FolderStructureTemplate& folderTemplate, const QSet<QString>& builtInKeys);

    // Opens the editor on a new template with a fresh "user_" key.
    void prepareNewTemplate();
    void prepareEdit(const FolderStructureTemplate& folderTemplate);
    // The editor's Save: stores the draft as a user template (in place of
    // any of its key), shows a hidden built-in of that key again, reloads.
    void saveTemplateEdits(const TemplateEditorView::Draft& draft);
    void confirmDeleteTemplate(const FolderStructureTemplate& folderTemplate);

    TemplateEditorView* editor() const { return m_editor; }
    QMessageBox* deleteAlert() const { return m_deleteAlert; }
    const std::optional<FolderStructureTemplate>& pendingDelete() const { return m_showDeleteConfirm; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    ClickableRow* buildRow(const FolderStructureTemplate& folderTemplate);
    QPushButton* rowButton(QWidget* row, const QString& symbol, int pixelSize, const QColor& color,
                           const QString& help, const QString& objectName);
    void choose(const QString& key);
    void markChosen();
    void hide(const QString& key);
    void restoreDefault(const QString& key);
    void restoreAllDefaults();
    void restoreHidden();
    void askDelete(const FolderStructureTemplate& folderTemplate);
    void openEditor(const TemplateEditorView::Draft& draft, bool isNew);
    // Runs a change of the stored user list; when that list could not be
    // read, the store kept its bytes aside first, and the sheet says where.
    void changeUserList(const std::function<void()>& change);

    KeyBinding m_key;
    QSet<QString> m_builtInKeys;
    QList<FolderStructureTemplate> m_templates;
    QList<ClickableRow*> m_rows;
    std::optional<FolderStructureTemplate> m_showDeleteConfirm;
    QPointer<TemplateEditorView> m_editor;
    QPointer<QMessageBox> m_deleteAlert;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_rescueNote = nullptr;
    QPushButton* m_restoreHidden = nullptr;
};
