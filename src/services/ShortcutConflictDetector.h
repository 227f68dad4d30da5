#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

// Asks the desktop whether a key with a set of modifiers is free to use.
class HotKeyProbe {
public:
    virtual ~HotKeyProbe() = default;
    // True when the combination can be taken right now; whatever it takes
    // for the test is released before it answers. `key` is one of A–Z, 0–9.
    virtual bool canRegister(QChar key, int modifierRaw) = 0;
};

// Tells whether the start-copy shortcut is already taken as a desktop-wide
// hot key, and proposes up to four free combinations close to it.
//
// Modifier sets are the stored bit sets: 16 the primary modifier (Ctrl),
// 2 Shift, 8 Alt, 4 Super; other bits are ignored.
class ShortcutConflictDetector {
public:
    struct Suggestion {
        QString symbol;  // one of the four modifier options, e.g. "Ctrl+Shift"
        QString key;     // one upper-case character
        bool operator==(const Suggestion&) const = default;
    };
    struct ModifierOption {
        QString symbol;
        int raw;
    };

    ShortcutConflictDetector() = delete;

    // A combination the caller knows to be taken before the desktop is asked
    // (the application's own window keys): key upper-case, stored modifier set.
    using TakenHere = std::function<bool(QChar key, int modifierRaw)>;

    static bool hasConflict(const QString& key, int modifierRaw);
    // Free combinations near the given one: neither taken on the desktop nor
    // by `takenHere`.
    static QList<Suggestion> suggestAlternatives(const QString& key, int modifierRaw, const TakenHere& takenHere = {});

    static const QList<ModifierOption>& allModifierOptions();
    static bool isTestableKey(QChar key);
    static QString neighborKeys(QChar key);

    // The probe in use: on X11 a key-grab probe on the root window; where
    // there is no X11 display, a probe that knows of no conflict. Tests put
    // their own in place.
    static void setProbe(std::shared_ptr<HotKeyProbe> probe);
    static std::shared_ptr<HotKeyProbe> probe();
};

// The X11 probe: grabs the key on the root window and releases it at once;
// a grab refused with BadAccess means another client holds the combination.
class X11HotKeyProbe : public HotKeyProbe {
public:
    // Uses the X connection of the running Qt application when it runs on xcb.
    static std::shared_ptr<X11HotKeyProbe> forApplication();
    // Opens its own connection to `displayName` (e.g. ":5"); nullptr when that fails.
    static std::shared_ptr<X11HotKeyProbe> connect(const QString& displayName);

    ~X11HotKeyProbe() override;
    bool canRegister(QChar key, int modifierRaw) override;

    // The X modifier mask of a stored modifier set.
    static quint16 x11Modifiers(int modifierRaw);

private:
    X11HotKeyProbe(void* connection, bool owned);
    void* m_connection;
    bool m_owned;
};
