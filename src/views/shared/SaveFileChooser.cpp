/*
 * Picks the chooser in use, an override if one is set and the file dialog otherwise, and turns a
 * SaveRequest into a QFileDialog that goes to openPathPanel() together with the completion.
 */
#include "views/shared/SaveFileChooser.h"

#include "views/shared/PathPanel.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

#include <utility>

namespace {

// Not owned: a chooser set here must stay alive until another one, or null, replaces it.
SaveFileChooser* g_override = nullptr;

}  // namespace

SaveFileChooser& SaveFileChooser::shared() {
    static DialogSaveFileChooser dialog;
    return g_override ? *g_override : dialog;
}

void SaveFileChooser::setShared(SaveFileChooser* chooser) { g_override = chooser; }

void DialogSaveFileChooser::choose(QWidget* parent, const SaveRequest& request, Completion done) {
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(request.objectName);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setWindowTitle(request.title);
    dialog->setToolTip(request.message);
    if (!request.nameFilter.isEmpty()) dialog->setNameFilter(request.nameFilter);
    if (!request.suffix.isEmpty()) dialog->setDefaultSuffix(request.suffix);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Where no documents folder can be determined the path is empty, and the panel starts in the
    // home folder.
    dialog->setDirectory(documents.isEmpty() ? QDir::homePath() : documents);
    dialog->selectFile(request.proposedName);
    openPathPanel(dialog, std::move(done));
}
