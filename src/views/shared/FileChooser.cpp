#include "views/shared/FileChooser.h"

#include "views/shared/PathPanel.h"

#include <QFileDialog>

#include <utility>

namespace {

FileChooser* g_override = nullptr;

void openPanel(QFileDialog* dialog, const FileRequest& request, FileChooser::Completion done) {
    dialog->setObjectName(request.objectName);
    // As the folder panels do: the title bar says what the panel asks for,
    // the confirming button what it does. A panel given a title alone shows
    // it in its title bar.
    if (request.message.isEmpty()) {
        dialog->setWindowTitle(request.title);
    } else {
        dialog->setWindowTitle(request.message);
        dialog->setLabelText(QFileDialog::Accept, request.title);
    }
    if (!request.nameFilter.isEmpty()) dialog->setNameFilter(request.nameFilter);
    openPathPanel(dialog, std::move(done));
}

}  // namespace

FileChooser& FileChooser::shared() {
    static DialogFileChooser dialogs;
    return g_override ? *g_override : dialogs;
}

void FileChooser::setShared(FileChooser* chooser) { g_override = chooser; }

void DialogFileChooser::chooseSaveFile(QWidget* parent, const FileRequest& request, Completion done) {
    auto* dialog = new QFileDialog(parent);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!request.suffix.isEmpty()) dialog->setDefaultSuffix(request.suffix);
    dialog->selectFile(request.proposedName);
    openPanel(dialog, request, std::move(done));
}

void DialogFileChooser::chooseOpenFile(QWidget* parent, const FileRequest& request, Completion done) {
    auto* dialog = new QFileDialog(parent);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    openPanel(dialog, request, std::move(done));
}
