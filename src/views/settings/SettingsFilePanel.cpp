/*
 * Shows the file dialogs for saving and opening a settings file, unless a replacement panel is in
 * place. The two choose functions set what differs between saving and opening, then pass the
 * dialog to openPanel(), which adds the texts and the JSON filter and hands the completion on.
 */
#include "views/settings/SettingsFilePanel.h"

#include "views/shared/PathPanel.h"

#include <QFileDialog>

#include <utility>

namespace {

SettingsFilePanel* g_override = nullptr;

void openPanel(QFileDialog* dialog, const SettingsFileRequest& request, SettingsFilePanel::Completion done) {
    dialog->setObjectName(request.objectName);
    // As the folder panels do: the title says what the panel asks for, the
    // confirming button what it does.
    dialog->setWindowTitle(request.message);
    dialog->setLabelText(QFileDialog::Accept, request.title);
    dialog->setNameFilter(QStringLiteral("JSON (*.json)"));
    openPathPanel(dialog, std::move(done));
}

}  // namespace

SettingsFilePanel& SettingsFilePanel::shared() {
    // Built on the first call and kept until the program ends; a replacement goes before it.
    static DialogSettingsFilePanel dialogs;
    return g_override ? *g_override : dialogs;
}

// The pointer is not owned: the panel must outlive its use here, and null brings the file dialogs
// back.
void SettingsFilePanel::setShared(SettingsFilePanel* panel) { g_override = panel; }

void DialogSettingsFilePanel::chooseSaveFile(QWidget* parent, const SettingsFileRequest& request, Completion done) {
    auto* dialog = new QFileDialog(parent);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(QStringLiteral("json"));
    dialog->selectFile(request.proposedName);
    openPanel(dialog, request, std::move(done));
}

void DialogSettingsFilePanel::chooseOpenFile(QWidget* parent, const SettingsFileRequest& request, Completion done) {
    auto* dialog = new QFileDialog(parent);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    openPanel(dialog, request, std::move(done));
}
