#include "views/shared/FileChooser.h"

#include "views/shared/PathPanel.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <utility>

namespace {

FileChooser* g_override = nullptr;

QString& lastFolder() {
    static QString folder;
    return folder;
}

// Remembers the chosen file's folder (worked out from the path alone, so
// nothing here touches a share that may have dropped), then hands on.
FileChooser::Completion rememberingFolder(FileChooser::Completion done) {
    return [done = std::move(done)](const std::optional<QString>& file) {
        if (file && !file->isEmpty()) lastFolder() = QFileInfo(*file).absolutePath();
        if (done) done(file);
    };
}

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

void FileChooser::chooseSaveFile(QWidget* parent, FileRequest request, Completion done) {
    request.startFolder = startFolder();
    showSavePanel(parent, request, rememberingFolder(std::move(done)));
}

void FileChooser::chooseOpenFile(QWidget* parent, FileRequest request, Completion done) {
    request.startFolder = startFolder();
    showOpenPanel(parent, request, rememberingFolder(std::move(done)));
}

QString FileChooser::startFolder() { return lastFolder().isEmpty() ? QDir::homePath() : lastFolder(); }

void FileChooser::forgetLastFolder() { lastFolder().clear(); }

FileChooser& FileChooser::shared() {
    static DialogFileChooser dialogs;
    return g_override ? *g_override : dialogs;
}

void FileChooser::setShared(FileChooser* chooser) { g_override = chooser; }

void DialogFileChooser::showSavePanel(QWidget* parent, const FileRequest& request, Completion done) {
    auto* dialog = new QFileDialog(parent);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!request.suffix.isEmpty()) dialog->setDefaultSuffix(request.suffix);
    if (!request.startFolder.isEmpty()) dialog->setDirectory(request.startFolder);
    dialog->selectFile(request.proposedName);
    openPanel(dialog, request, std::move(done));
}

void DialogFileChooser::showOpenPanel(QWidget* parent, const FileRequest& request, Completion done) {
    auto* dialog = new QFileDialog(parent);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    if (!request.startFolder.isEmpty()) dialog->setDirectory(request.startFolder);
    openPanel(dialog, request, std::move(done));
}
