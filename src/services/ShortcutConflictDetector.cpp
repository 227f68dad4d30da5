/*
 * Decides whether a key with a modifier set is free as a desktop-wide hot key, and searches for
 * free combinations near a taken one. Questions run from suggestAlternatives through hasConflict
 * to one shared probe, which is chosen on first use and kept behind a mutex. On X11 the probe
 * answers by actually grabbing the key on the root window and releasing it again. Without an X11
 * connection a stand-by probe reports everything as free. Stored modifier bits differ from X's, so
 * they are translated just before the grab.
 */
#include "services/ShortcutConflictDetector.h"

#include <QGuiApplication>
#include <QHash>
#include <QMutex>

#ifdef REDOROZ_HAVE_XCB
#include <xcb/xcb.h>
#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#endif
#endif

#include <cstdlib>

namespace {

// Keys next to each other on a QWERTY keyboard, in search order; digits have
// their two neighbours in the number row (0 and 9 wrap around).
const QHash<QChar, QString>& neighborTable() {
    static const QHash<QChar, QString> table = {
        {'A', "SQZ"}, {'B', "VNG"}, {'C', "XVD"}, {'D', "SFEC"}, {'E', "WRD"}, {'F', "DGR"},
        {'G', "FHT"}, {'H', "GJY"}, {'I', "UOK"}, {'J', "HKU"}, {'K', "JLI"}, {'L', "KOP"},
        {'M', "NJK"}, {'N', "BMH"}, {'O', "IPL"}, {'P', "OL"},  {'Q', "WA"},  {'R', "ETF"},
        {'S', "ADW"}, {'T', "RYG"}, {'U', "YIJ"}, {'V', "CBF"}, {'W', "QES"}, {'X', "ZCS"},
        {'Y', "TUH"}, {'Z', "AXS"}, {'0', "91"},  {'1', "20"},  {'2', "13"},  {'3', "24"},
        {'4', "35"},  {'5', "46"},  {'6', "57"},  {'7', "68"},  {'8', "79"},  {'9', "80"},
    };
    return table;
}

// A probe for desktops without X11: it knows of no conflict.
class NoConflictProbe : public HotKeyProbe {
public:
    bool canRegister(QChar, int) override { return true; }
};

QMutex& probeMutex() {
    static QMutex mutex;
    return mutex;
}

// Holds the probe shared by the whole process; read or replace it only while holding probeMutex.
// It stays empty until the first probe() call or a setProbe().
std::shared_ptr<HotKeyProbe>& probeSlot() {
    static std::shared_ptr<HotKeyProbe> slot;
    return slot;
}

// Reduces a stored key to one upper-case character: "k" gives K, and an empty string falls back to
// K. Characters after the first are dropped.
QChar keyCharacter(const QString& key) {
    const QString upper = key.toUpper();
    return upper.isEmpty() ? QChar('K') : upper.at(0);
}

bool containsPair(const QList<ShortcutConflictDetector::Suggestion>& list, const QString& symbol, const QString& key) {
    return list.contains(ShortcutConflictDetector::Suggestion{symbol, key});
}

}  // namespace

const QList<ShortcutConflictDetector::ModifierOption>& ShortcutConflictDetector::allModifierOptions() {
    static const QList<ModifierOption> options = {
        {QStringLiteral("Ctrl"), 16},
        {QStringLiteral("Ctrl+Shift"), 18},
        {QStringLiteral("Ctrl+Alt"), 24},
        {QStringLiteral("Super+Alt"), 12},
    };
    return options;
}

bool ShortcutConflictDetector::isTestableKey(QChar key) {
    return (key >= QChar('A') && key <= QChar('Z')) || (key >= QChar('0') && key <= QChar('9'));
}

// A character outside the table yields an empty string, so loops over its neighbours simply do not
// run.
QString ShortcutConflictDetector::neighborKeys(QChar key) { return neighborTable().value(key); }

// Passing nullptr empties the slot, and the next probe() call then chooses a probe afresh.
void ShortcutConflictDetector::setProbe(std::shared_ptr<HotKeyProbe> probe) {
    QMutexLocker lock(&probeMutex());
    probeSlot() = std::move(probe);
}

// Returns a shared pointer by value, so a caller can go on using its probe after the lock is
// released, even if setProbe replaces it meanwhile.
std::shared_ptr<HotKeyProbe> ShortcutConflictDetector::probe() {
    QMutexLocker lock(&probeMutex());
    if (!probeSlot()) {
        // The choice is made once and kept. It needs a running QGuiApplication: asked earlier,
        // forApplication finds no connection and the no-conflict probe stays in the slot until
        // setProbe changes it.
        std::shared_ptr<HotKeyProbe> x11 = X11HotKeyProbe::forApplication();
        probeSlot() = x11 ? x11 : std::make_shared<NoConflictProbe>();
    }
    return probeSlot();
}

bool ShortcutConflictDetector::hasConflict(const QString& key, int modifierRaw) {
    const QChar c = keyCharacter(key);
    // Characters outside A–Z and 0–9 never reach the probe, which keeps the key range HotKeyProbe
    // promises its implementations.
    if (!isTestableKey(c)) return false;
    return !probe()->canRegister(c, modifierRaw);
}

// Fills the list in three passes, nearest choices first, and stops at four. For K with 16 and
// nothing taken, the first pass gives Ctrl+Shift+K and Ctrl+Alt+K, the second Ctrl+J and Ctrl+L,
// and the third is not entered.
QList<ShortcutConflictDetector::Suggestion> ShortcutConflictDetector::suggestAlternatives(const QString& key,
                                                                                          int modifierRaw,
                                                                                          const TakenHere& takenHere) {
    const auto taken = [&](const QString& k, int raw) {
        // The caller's own check comes first, so a combination it already claims costs no desktop
        // query. The test of takenHere itself matters because calling an empty std::function
        // throws.
        return (takenHere && takenHere(keyCharacter(k), raw)) || hasConflict(k, raw);
    };
    const QChar c = keyCharacter(key);
    const QString k(c);
    QList<Suggestion> list;

    // The same key with other modifier sets.
    for (const ModifierOption& option : allModifierOptions()) {
        // Stopping at two leaves at least two places for neighbouring keys.
        if (list.size() >= 2) break;
        if (option.raw == modifierRaw) continue;
        if (!taken(key, option.raw)) list.append({option.symbol, k});
    }

    QString current = allModifierOptions().first().symbol;
    for (const ModifierOption& option : allModifierOptions()) {
        if (option.raw == modifierRaw) {
            current = option.symbol;
            break;
        }
    }
    const QString neighbours = neighborKeys(c);

    // Neighbouring keys with the current modifier set.
    for (QChar n : neighbours) {
        if (list.size() >= 4) break;
        if (!taken(QString(n), modifierRaw) && !containsPair(list, current, QString(n))) list.append({current, QString(n)});
    }

    // Neighbouring keys with the first two modifier sets.
    for (int i = 0; i < 2 && list.size() < 4; ++i) {
        const ModifierOption& option = allModifierOptions().at(i);
        // The cut to three affects only D, the one key with four neighbours. containsPair is
        // needed here because the current modifier set may be one of these two and was already
        // tried in the pass before.
        for (QChar n : neighbours.left(3)) {
            if (list.size() >= 4) break;
            if (!taken(QString(n), option.raw) && !containsPair(list, option.symbol, QString(n)))
                list.append({option.symbol, QString(n)});
        }
    }
    return list.mid(0, 4);
}

// ---- X11 probe ----

quint16 X11HotKeyProbe::x11Modifiers(int modifierRaw) {
    // X modifier bits: Shift 1, Control 4, Mod1 (Alt) 8, Mod4 (Super) 64.
    quint16 mask = 0;
    // Each stored bit is mapped on its own and unknown bits fall away. For example, 18 (16 + 2)
    // becomes 4 | 1 = 5, and 12 (8 + 4) becomes 8 | 64 = 72.
    if (modifierRaw & 16) mask |= 4;
    if (modifierRaw & 2) mask |= 1;
    if (modifierRaw & 8) mask |= 8;
    if (modifierRaw & 4) mask |= 64;
    return mask;
}

X11HotKeyProbe::X11HotKeyProbe(void* connection, bool owned) : m_connection(connection), m_owned(owned) {}

X11HotKeyProbe::~X11HotKeyProbe() {
#ifdef REDOROZ_HAVE_XCB
    // Only a connection opened by connect() is closed here; the one borrowed from Qt is still in
    // use by the application.
    if (m_owned && m_connection) xcb_disconnect(static_cast<xcb_connection_t*>(m_connection));
#endif
}

std::shared_ptr<X11HotKeyProbe> X11HotKeyProbe::forApplication() {
#if defined(REDOROZ_HAVE_XCB) && QT_CONFIG(xcb)
    // The result is null both before the application object exists and when Qt runs on a platform
    // other than xcb.
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (x11->connection()) return std::shared_ptr<X11HotKeyProbe>(new X11HotKeyProbe(x11->connection(), false));
    }
#endif
    return nullptr;
}

std::shared_ptr<X11HotKeyProbe> X11HotKeyProbe::connect(const QString& displayName) {
#ifdef REDOROZ_HAVE_XCB
    xcb_connection_t* connection = xcb_connect(displayName.toLocal8Bit().constData(), nullptr);
    // xcb_connect reports failure through an error state on a non-null connection, and that object
    // still has to be released with xcb_disconnect.
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection) xcb_disconnect(connection);
        return nullptr;
    }
    return std::shared_ptr<X11HotKeyProbe>(new X11HotKeyProbe(connection, true));
#else
    Q_UNUSED(displayName);
    return nullptr;
#endif
}

// Looks up the keycode for the character, then tries a real grab with it. The calls wait for the X
// server's replies, so the caller blocks for those round trips.
bool X11HotKeyProbe::canRegister(QChar key, int modifierRaw) {
#ifdef REDOROZ_HAVE_XCB
    auto* connection = static_cast<xcb_connection_t*>(m_connection);
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (!screen) return true;

    // Letters and digits map to the Latin-1 keysyms of their lower-case form.
    const xcb_keysym_t wanted = key.toLower().unicode();
    const int first = setup->min_keycode;
    // Both ends of the keycode range count, hence the + 1: a range of 8 to 255 gives 248 codes.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
    // Without a keyboard mapping nothing can be tested, and the combination is reported as taken.
    if (!mapping) return false;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
    const int perCode = mapping->keysyms_per_keycode;
    xcb_keycode_t keycode = 0;
    // The reply is a flat array with perCode keysyms for each keycode. With first 8 and perCode 7,
    // a match at index 212 means i = 30 and keycode 38. Keycode 0 is never valid in X, so it can
    // stand for "not found" and end the outer loop.
    for (int i = 0; i < count && !keycode; ++i) {
        for (int j = 0; j < perCode; ++j) {
            if (syms[i * perCode + j] == wanted) {
                keycode = static_cast<xcb_keycode_t>(first + i);
                break;
            }
        }
    }
    std::free(mapping);
    // A key this keyboard cannot type cannot clash with anything.
    if (!keycode) return true;

    const quint16 modifiers = x11Modifiers(modifierRaw);
    xcb_void_cookie_t cookie = xcb_grab_key_checked(connection, 1, screen->root, modifiers, keycode,
                                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // The checked request makes the server's refusal come back here instead of in the
    // application's event queue. The returned error is malloc'ed and belongs to the caller.
    if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
        // BadAccess: another client holds it. Any other refusal counts as taken too.
        std::free(error);
        return false;
    }
    // The release must name the same keycode, window and modifiers as the grab. The flush sends it
    // at once; left in the buffer, the key would stay grabbed by this client.
    xcb_ungrab_key(connection, keycode, screen->root, modifiers);
    xcb_flush(connection);
    return true;
#else
    Q_UNUSED(key);
    Q_UNUSED(modifierRaw);
    return true;
#endif
}
