/*
 * Hands out the folder chooser in use, which by default shows a QFileDialog limited to
 * directories.
 */
#include "views/shared/FolderChooser.h"

#include "views/shared/PathPanel.h"

#include <QFileDialog>

#include <utility>

namespace {

FolderChooser* g_override = nullptr;

}  // namespace

FolderChooser& FolderChooser::shared() {
    static DialogFolderChooser dialog;
    return g_override ? *g_override : dialog;
}

// Only the pointer is kept and nothing here deletes it, so the caller keeps the chooser alive
// until another or null is set.
void FolderChooser::setShared(FolderChooser* chooser) { g_override = chooser; }

void DialogFolderChooser::choose(QWidget* parent, const FolderRequest& request, Completion done) {
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(request.objectName);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setLabelText(QFileDialog::Accept, request.prompt);
    dialog->setWindowTitle(request.message);
    if (request.startFolder) dialog->setDirectory(*request.startFolder);
    openPathPanel(dialog, std::move(done));
}
