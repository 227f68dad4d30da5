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
    QString startFolder;   // where the panel opens; filled in by FileChooser
};

// Shows the save and open panels without blocking the window. Every export
// and import goes through `shared()`, so a test can put a chooser of its own
// in place and answer the panel itself. A panel opens in the folder of the
// file last chosen in any panel of this run, else in the home folder: left to
// itself a file panel opens in the working folder, which is "/" for an
// application started from the desktop.
class FileChooser {
public:
    // The chosen file, or none when the panel was cancelled.
    using Completion = std::function<void(const std::optional<QString>& file)>;

    virtual ~FileChooser() = default;
    // Each opens its panel and returns at once; `done` runs once when it closes.
    void chooseSaveFile(QWidget* parent, FileRequest request, Completion done);
    void chooseOpenFile(QWidget* parent, FileRequest request, Completion done);

    // The folder the next panel opens in.
    static QString startFolder();
    // Forgets the folder last chosen (a fresh run, for tests).
    static void forgetLastFolder();

    // The chooser in use: the file dialogs unless another was put in place.
    static FileChooser& shared();
    // Puts `chooser` in place; null restores the file dialogs.
    static void setShared(FileChooser* chooser);

protected:
    virtual void showSavePanel(QWidget* parent, const FileRequest& request, Completion done) = 0;
    virtual void showOpenPanel(QWidget* parent, const FileRequest& request, Completion done) = 0;
};

// The real panels: QFileDialog, opened with open(). The save panel asks
// before an existing file is replaced.
class DialogFileChooser : public FileChooser {
protected:
    void showSavePanel(QWidget* parent, const FileRequest& request, Completion done) override;
    void showOpenPanel(QWidget* parent, const FileRequest& request, Completion done) override;
};
