#pragma once

#include "views/shared/FolderChooser.h"

#include <QList>

// Stands in for the folder panel while it lives: records what each panel
// asked for and lets the test answer or cancel it, oldest first.
class ScriptedFolderChooser : public FolderChooser {
public:
    ScriptedFolderChooser() { FolderChooser::setShared(this); }
    ~ScriptedFolderChooser() override { FolderChooser::setShared(nullptr); }
    ScriptedFolderChooser(const ScriptedFolderChooser&) = delete;
    ScriptedFolderChooser& operator=(const ScriptedFolderChooser&) = delete;

    void choose(QWidget*, const FolderRequest& request, Completion done) override {
        requests.append(request);
        m_open.append(std::move(done));
    }

    // Panels opened and not yet answered.
    int openCount() const { return static_cast<int>(m_open.size()); }
    // Closes the oldest open panel with `folder` chosen; false when none is open.
    bool answer(const QString& folder) { return close(folder); }
    bool cancel() { return close(std::nullopt); }

    // Every request made, in order.
    QList<FolderRequest> requests;

private:
    bool close(const std::optional<QString>& folder) {
        if (m_open.isEmpty()) return false;
        const Completion done = m_open.takeFirst();
        done(folder);
        return true;
    }
    QList<Completion> m_open;
};
