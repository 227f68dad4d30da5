#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What a folder panel asks for: one folder, no files.
struct FolderRequest {
    QString objectName;                  // the panel's object name
    QString prompt;                      // the confirming button's text
    QString message;                     // what the panel asks for (its title)
    std::optional<QString> startFolder;  // where it opens; none leaves it to the panel
};

// Shows a folder panel without blocking the window. Every place that lets the
// user choose a destination folder goes through `shared()`, so a test can put
// a chooser of its own in place and answer the panel itself.
class FolderChooser {
public:
    // The chosen folder, or none when the panel was cancelled.
    using Completion = std::function<void(const std::optional<QString>& folder)>;

    virtual ~FolderChooser() = default;
    // Opens the panel and returns at once; `done` runs once when it closes.
    virtual void choose(QWidget* parent, const FolderRequest& request, Completion done) = 0;

    // The chooser in use: the file dialog unless another was put in place.
    static FolderChooser& shared();
    // Puts `chooser` in place; null restores the file dialog.
    static void setShared(FolderChooser* chooser);
};

// The real panel: a QFileDialog for one existing folder, opened with open().
class DialogFolderChooser : public FolderChooser {
public:
    void choose(QWidget* parent, const FolderRequest& request, Completion done) override;
};
