/*
 * Defines the window's shortcuts and turns a key sequence back into the text of its action by
 * comparing it with those same definitions, so a changed key is followed by the lookup.
 */
#include "views/shared/WindowKeys.h"

#include "l10n/L10n.h"

namespace WindowKeys {

QKeySequence startCopy() { return QKeySequence(Qt::CTRL | Qt::Key_K); }
QKeySequence batchCopy() { return QKeySequence(Qt::CTRL | Qt::Key_B); }
QKeySequence cancelCopy() { return QKeySequence(Qt::CTRL | Qt::Key_Period); }

QList<QKeySequence> quit() {
    // Ctrl+Q always: a desktop whose theme names no quit key would
    // otherwise leave Quit without one.
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Quit);
    // Taking Ctrl+Q out before putting it in front keeps it first and listed once, even when the
    // desktop names it too.
    keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_Q));
    keys.prepend(QKeySequence(Qt::CTRL | Qt::Key_Q));
    return keys;
}

QKeySequence exportHistory() { return QKeySequence(Qt::CTRL | Qt::Key_E); }
QKeySequence help() { return QKeySequence(Qt::Key_F1); }

std::optional<QString> actionFor(const QKeySequence& keys) {
    // An unset shortcut matches no action.
    if (keys.isEmpty()) return std::nullopt;
    if (keys == startCopy()) return L10n::copyStart();
    if (keys == batchCopy()) return L10n::batchCopy();
    if (keys == cancelCopy()) return L10n::menuCancelCopy();
    if (quit().contains(keys)) return L10n::menuQuit();
    if (keys == exportHistory()) return L10n::logExportAllCSV();
    if (keys == help()) return L10n::contentHelp();
    return std::nullopt;
}

}  // namespace WindowKeys
