#pragma once

#include "services/ShortcutConflictDetector.h"

#include <QDialog>

#include <functional>
#include <optional>

class QButtonGroup;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QHBoxLayout;

// The sheet that chooses the start-copy shortcut: one key of A–Z and 0–9
// with one of four modifier sets. Every choice is stored at once through the
// bindings; the sheet checks whether the combination is one of the window's
// own keys (WindowKeys) or taken on the desktop, shows it in red with a
// banner saying which when it is, and offers free alternatives that apply
// with one click. A taken combination can still be kept; one of the window's
// keys then stays the window's (the start keys are left unbound).
class ShortcutPickerView : public QDialog {
    Q_OBJECT
public:
    struct Bindings {
        std::function<QString()> key;
        std::function<void(const QString&)> setKey;
        std::function<int()> modifierRaw;
        std::function<void(int)> setModifierRaw;
    };
    struct ModifierChoice {
        QString symbol;  // as the detector names it ("Ctrl+Shift")
        int raw;
        QString label;   // as the radio button reads ("Ctrl + Shift")
    };

    explicit ShortcutPickerView(Bindings bindings, QWidget* parent = nullptr);

    static const QList<ModifierChoice>& modifierOptions();
    static const QStringList& availableKeys();
    // The symbol of a stored modifier set; "Ctrl" for one the sheet does not offer.
    static QString currentSymbol(int modifierRaw);
    // The badge text: the modifier symbol, then the key upper-cased.
    static QString currentDisplay(const QString& key, int modifierRaw);

    bool conflictDetected() const { return m_conflict; }
    // The window's own action the combination is bound to ("Quit"), if any.
    const std::optional<QString>& windowAction() const { return m_windowAction; }
    const QList<ShortcutConflictDetector::Suggestion>& alternatives() const { return m_alternatives; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void chooseKey(const QString& key);
    void chooseModifier(int raw);
    void applySuggestion(const ShortcutConflictDetector::Suggestion& suggestion);
    void refreshConflict();
    void redraw();

    Bindings m_bindings;
    bool m_conflict = false;
    std::optional<QString> m_windowAction;
    QList<ShortcutConflictDetector::Suggestion> m_alternatives;

    QLabel* m_badge = nullptr;
    QLabel* m_warning = nullptr;
    QFrame* m_banner = nullptr;
    QLabel* m_inUse = nullptr;
    QLabel* m_suggestionsTitle = nullptr;
    QWidget* m_suggestionRow = nullptr;
    QHBoxLayout* m_suggestionLayout = nullptr;
    QButtonGroup* m_modifierGroup = nullptr;
    QList<QPushButton*> m_keyCells;
};
