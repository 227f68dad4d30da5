#pragma once

#include <QWidget>

class DestinationPickerModel;
class QComboBox;

// The naming-rule and conflict menus side by side, each under its title.
// Choosing an item stores its raw value at once; a stored value that no item
// has leaves both the store and the menu without a choice.
class NamingPickersView : public QWidget {
    Q_OBJECT
public:
    explicit NamingPickersView(DestinationPickerModel* model, QWidget* parent = nullptr);
    QComboBox* namingRuleMenu() const { return m_namingMenu; }
    QComboBox* conflictMenu() const { return m_conflictMenu; }

private:
    void sync();

    DestinationPickerModel* m_model;
    QComboBox* m_namingMenu;
    QComboBox* m_conflictMenu;
};
