/*
 * Keeps a use count per destination root and tests paths against those roots under one mutex.
 * add() raises the counts and remove() lowers them, so a root shared by two copies stays covered
 * until both are removed.
 */
#include "engine/WritingRoots.h"

#include <QDir>
#include <QFileInfo>

QString WritingRoots::formOf(const QString& path) {
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(path) : real;
}

QStringList WritingRoots::add(const QStringList& roots) {
    QStringList forms;
    for (const QString& root : roots) forms << formOf(root);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const QString& form : std::as_const(forms)) ++m_roots[form];
    return forms;
}

// Takes the forms add() returned, not the raw roots: resolving again could give another text once
// a folder was created or a link changed, and the old count would stay up.
void WritingRoots::remove(const QStringList& notedForms) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const QString& form : notedForms) {
        const auto found = m_roots.find(form);
        if (found == m_roots.end()) continue;
        if (--found.value() <= 0) m_roots.erase(found);
    }
}

bool WritingRoots::coversLocked(const QString& path) const {
    for (auto it = m_roots.cbegin(); it != m_roots.cend(); ++it) {
        const QString& root = it.key();
        if (path == root || root == QLatin1String("/")) return true;
        // The slash test keeps siblings apart: root "/mnt/a" covers "/mnt/a/x" but not "/mnt/ab".
        if (path.size() > root.size() && path.startsWith(root) && path.at(root.size()) == QLatin1Char('/')) return true;
    }
    return false;
}

bool WritingRoots::covers(const QString& path) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return coversLocked(path);
}

bool WritingRoots::removeUnlessCovered(const QString& path, const std::function<void()>& removeFile) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (coversLocked(path)) return false;
    removeFile();
    return true;
}
