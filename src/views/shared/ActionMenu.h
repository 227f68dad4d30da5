#pragma once

#include <QColor>
#include <QMenu>
#include <QStyleOptionMenuItem>

// A menu that can show some of its entries as destructive: their text in red,
// so a delete stands apart from the harmless entries next to it. QMenu has no
// per-entry colour of its own; the mark is a property of the action.
class ActionMenu : public QMenu {
    Q_OBJECT
public:
    explicit ActionMenu(QWidget* parent = nullptr);

    static void markDestructive(QAction* action);
    static bool isDestructive(const QAction* action);
    // The red of destructive entries.
    static QColor destructiveColor();

    // How `action` is painted in this menu; tests read its colours.
    QStyleOptionMenuItem styleOptionFor(const QAction* action) const;

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};
