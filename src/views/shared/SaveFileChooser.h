#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What a save panel asks for: one file to write.
struct SaveRequest {
    QString objectName;    // the panel's object name
    QString title;         // the panel's title
    QString message;       // what the panel asks for
    QString proposedName;  // the file name offered
    QString nameFilter;    // e.g. "CSV (*.csv)"
    QString suffix;        // added when the user types a name without one
};

// Shows a save panel without blocking the window. Every export goes through
// `shared()`, so a test can put a chooser of its own in place and answer the
// panel itself.
class SaveFileChooser {
public:
    // The chosen file, or none when the panel was cancelled.
    using Completion = std::function<void(const std::optional<QString>& file)>;

    virtual ~SaveFileChooser() = default;
    // Opens the panel and returns at once; `done` runs once when it closes.
    virtual void choose(QWidget* parent, const SaveRequest& request, Completion done) = 0;

    // The chooser in use: the file dialog unless another was put in place.
    static SaveFileChooser& shared();
    // Puts `chooser` in place; null restores the file dialog.
    static void setShared(SaveFileChooser* chooser);
};

// The real panel: a QFileDialog in save mode, opened with open(). It asks
// before an existing file is replaced.
class DialogSaveFileChooser : public SaveFileChooser {
public:
    void choose(QWidget* parent, const SaveRequest& request, Completion done) override;
};
