#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What a file panel asks for.
struct FileRequest {
    QString objectName;    // the panel's object name
    QString title;         // the panel's title: what its confirming button says
    QString message;       // what the panel asks for: its title bar
    QString proposedName;  // the file name a save panel offers
    QString nameFilter;    // e.g. "CSV (*.csv)"
    QString suffix;        // added when the user types a name without one
};

// Shows the save and open panels without blocking the window. Every export
// and import goes through `shared()`, so a test can put a chooser of its own
// in place and answer the panel itself. No start folder is set: the panel
// opens where the desktop's file panel opens.
class FileChooser {
public:
    // The chosen file, or none when the panel was cancelled.
    using Completion = std::function<void(const std::optional<QString>& file)>;

    virtual ~FileChooser() = default;
    // Each opens its panel and returns at once; `done` runs once when it closes.
    virtual void chooseSaveFile(QWidget* parent, const FileRequest& request, Completion done) = 0;
    virtual void chooseOpenFile(QWidget* parent, const FileRequest& request, Completion done) = 0;

    // The chooser in use: the file dialogs unless another was put in place.
    static FileChooser& shared();
    // Puts `chooser` in place; null restores the file dialogs.
    static void setShared(FileChooser* chooser);
};

// The real panels: QFileDialog, opened with open(). The save panel asks
// before an existing file is replaced.
class DialogFileChooser : public FileChooser {
public:
    void chooseSaveFile(QWidget* parent, const FileRequest& request, Completion done) override;
    void chooseOpenFile(QWidget* parent, const FileRequest& request, Completion done) override;
};
