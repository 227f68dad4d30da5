/*
 * Lays out one row: a tagline, then title, version and badge in the middle, then the site button
 * and a menu. The constructor creates the widgets and ends in retranslate(), which writes their
 * texts and fills the menu anew at each call. Clicks open an information sheet, the shortcut
 * picker or the product page, or copy the contact address. The picker writes straight to the
 * settings store, while short messages to the user go out as toasts through the shared
 * WindowState.
 */
#include "app/HeaderBar.h"
#include "views/shared/ReadableText.h"
#include "views/shared/AccessibleNames.h"
#include "views/shared/Fonts.h"

#include "app/InfoSheets.h"
#include "app/WindowState.h"
#include "platform/SettingsStore.h"
#include "platform/TextUtil.h"
#include "views/destpicker/DestinationPickerLogic.h"
#include "views/settings/ShortcutPickerView.h"
#include "services/UpdateService.h"
#include "l10n/L10n.h"
#include "platform/BuildInfo.h"
#include "platform/WebPageOpener.h"
#include "views/shared/Palette.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/shared/WindowKeys.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

namespace {

// The version the header shows; a build given none shows 0.0.0.
QString appVersion() {
    const QString version = BuildInfo::version();
    return version.isEmpty() ? QStringLiteral("0.0.0") : version;
}

}  // namespace

HeaderBar::HeaderBar(WindowState* state, QWidget* parent) : QWidget(parent), m_state(state) {
    setObjectName(QStringLiteral("headerBar"));
    // A plain QWidget subclass does not paint a style sheet background by itself; without this
    // attribute the rule below would have no visible effect.
    setAttribute(Qt::WA_StyledBackground);
    // The selector matches the object name set above, which keeps the background off the child
    // widgets; renaming the object means changing it here too.
    setStyleSheet(QStringLiteral("#headerBar { background: palette(window); }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    // The layout adds no gaps of its own, so each one is an explicit addSpacing() below.
    row->setSpacing(0);

    // A glyph needs no translation, so this label, like the shield below, is set once and not kept
    // as a member.
    auto* aperture = new QLabel(SymbolGlyphs::glyph(QStringLiteral("camera.aperture")), this);
    aperture->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: 500;").arg(Palette::css(Palette::blue()))), aperture));
    m_tagline = new QLabel(this);
    m_tagline->setObjectName(QStringLiteral("headerTagline"));
    m_tagline->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet((QStringLiteral("color: ") + Palette::css(Palette::secondaryText()) + QStringLiteral("; font-size: 11px; font-weight: 500;"))), m_tagline));
    row->addWidget(aperture);
    row->addSpacing(5);
    row->addWidget(m_tagline);
    // This stretch and the one after the badge have equal weight and share the spare width: with
    // 200 pixels left over, each takes 100. The title group is thus centred between the tagline
    // and the buttons, not on the window itself.
    row->addStretch(1);

    auto* shield = new QLabel(SymbolGlyphs::glyph(QStringLiteral("shield.checkered")), this);
    shield->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("color: %1; font-size: 17px;").arg(Palette::css(Palette::blue()))), shield));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("headerTitle"));
    m_title->setStyleSheet(Fonts::scaledSheet(QStringLiteral("font-size: 14px; font-weight: 600;")));
    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("headerVersion"));
    m_version->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet((QStringLiteral("color: ") + Palette::css(Palette::secondaryText()) + QStringLiteral("; font-size: 11px; font-weight: 500;"))), m_version));
    m_badge = new QLabel(this);
    m_badge->setObjectName(QStringLiteral("headerBadge"));
    m_badge->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral(
        "color: %1; font-size: 10px; font-weight: 500; background: %2; border-radius: 8px;"
        " padding: 2px 6px;").arg(Palette::css(Palette::blue()), Palette::cssStep(Palette::blue(), 20))), m_badge));
    for (QWidget* w : {static_cast<QWidget*>(shield), static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_version),
                       static_cast<QWidget*>(m_badge)}) {
        row->addWidget(w);
        row->addSpacing(8);
    }
    row->addStretch(1);

    m_site = new QPushButton(this);
    m_site->setObjectName(QStringLiteral("officialSiteButton"));
    m_site->setCursor(Qt::PointingHandCursor);
    m_site->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral(
        "QPushButton { color: %1; font-size: 11px; font-weight: 500; background: %2;"
        " border: none; border-radius: 10px; padding: 3px 8px; }").arg(Palette::css(Palette::blue()), Palette::cssStep(Palette::blue(), 15))), m_site));
    connect(m_site, &QPushButton::clicked, this, [this] { openProductPage(m_state); });
    row->addWidget(m_site);
    row->addSpacing(10);

    m_more = new QToolButton(this);
    m_more->setObjectName(QStringLiteral("moreMenuButton"));
    m_more->setText(SymbolGlyphs::glyph(QStringLiteral("ellipsis.circle")));
    m_more->setAccessibleName(L10n::a11yMoreMenu());
    m_more->setFixedSize(28, 28);
    m_more->setAutoRaise(true);
    // A press opens the menu at once; the button has no click action of its own.
    m_more->setPopupMode(QToolButton::InstantPopup);
    // setMenu() does not take ownership, so the button is made the menu's parent and frees it.
    m_menu = new QMenu(m_more);
    m_menu->setObjectName(QStringLiteral("moreMenu"));
    m_more->setMenu(m_menu);
    row->addWidget(m_more);
    // Has to come last: it writes through the label, button and menu pointers, which are assigned
    // only in the course of this constructor.
    retranslate();
}

void HeaderBar::retranslate() {
    m_tagline->setText(L10n::contentTagline());
    m_title->setText(L10n::contentAppTitle());
    m_version->setText(QStringLiteral("v") + appVersion());
    m_badge->setText(L10n::contentLifetimeFree());
    AccessibleNames::setText(m_site, SymbolGlyphs::glyph(QStringLiteral("safari")) + QLatin1Char(' ') + L10n::contentOfficialSite());

    // Items are appended below, so without this a second call would list each one twice.
    m_menu->clear();
    auto add = [this](const QString& name, const QString& text, auto slot) {
        QAction* action = m_menu->addAction(TextUtil::menuText(text));
        // The name stays the same in every language, so an action can be found by it whatever its
        // text says.
        action->setObjectName(name);
        // With the header as context, the connection ends when the header is destroyed, and no
        // slot runs on a dead `this`.
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(QStringLiteral("customShortcutAction"), L10n::contentCustomShortcut(),
        [this] { openShortcutPicker(); });
    m_menu->addSeparator();
    // The parent is looked up when the item is chosen, not when the menu is built, so a header
    // moved to another parent still opens the sheet over the right one.
    add(QStringLiteral("aboutAction"), L10n::contentAboutApp(),
        [this] { InfoSheets::open(parentWidget(), InfoSheets::Sheet::about); });
    QAction* help = add(QStringLiteral("helpAction"), L10n::contentHelp(),
                        [this] { InfoSheets::open(parentWidget(), InfoSheets::Sheet::help); });
    // F1 opens the help as the desktop's applications do, the menu closed or
    // open; the menu shows the key beside the item.
    help->setShortcut(WindowKeys::help());
    help->setShortcutContext(Qt::WindowShortcut);
    addAction(help);
    add(QStringLiteral("feedbackAction"), L10n::feedbackTitle(),
        [this] { InfoSheets::open(parentWidget(), InfoSheets::Sheet::feedback); });
    m_menu->addSeparator();
    add(QStringLiteral("visitWebsiteAction"), L10n::contentVisitWebsite(), [this] { openProductPage(m_state); });
    // Starts no mail program: the address replaces what the clipboard held, and the toast is what
    // tells the user so.
    add(QStringLiteral("contactDeveloperAction"), L10n::contentContactDev(), [this] {
        QGuiApplication::clipboard()->setText(BuildInfo::contactEmail());
        m_state->requestToast(L10n::contentEmailCopied());
    });
}

void HeaderBar::openShortcutPicker() {
    // Bound to the stored start-copy shortcut: each choice is stored at once,
    // and the destination picker's start key follows the store.
    using DestinationPickerLogic::PickerSettings;
    namespace Keys = DestinationPickerLogic::Keys;
    // The bindings hold this store by reference and are called after this function has returned,
    // so the store must outlive the sheet.
    SettingsStore& store = SettingsStore::standard();
    ShortcutPickerView::Bindings bindings;
    // Reads the store afresh at each call, so the picker sees the value just written and no second
    // copy can go stale.
    bindings.key = [&store] { return PickerSettings::load(store).copyShortcutKey; };
    bindings.setKey = [&store](const QString& key) { store.setString(Keys::copyShortcutKey, key); };
    bindings.modifierRaw = [&store] { return PickerSettings::load(store).copyShortcutModifiersRaw; };
    // Key and modifiers are separate entries written by separate calls; a reader between the two
    // sees the new one beside the old other.
    bindings.setModifierRaw = [&store](int raw) { store.setInt(Keys::copyShortcutModifiers, raw); };
    auto* sheet = new ShortcutPickerView(std::move(bindings), parentWidget());
    // No pointer to the sheet is kept here, so closing has to delete it, or each opening would
    // leave another one behind.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

// Serves both the site button and the menu's website item, and works only from its argument, not
// from the header's members.
void HeaderBar::openProductPage(WindowState* state) {
    // Strict parsing refuses a malformed address instead of repairing it: a stray percent sign
    // makes it invalid rather than becoming %25.
    const QUrl url(UpdateService::productPageUrl(BuildInfo::serviceBaseUrl()), QUrl::StrictMode);
    // A relative address such as /page counts as valid, so the host is checked as well. Either
    // failure returns before the opener is called, and no toast appears.
    if (!url.isValid() || url.host().isEmpty()) return;
    // Without a browser the click would do nothing at all; the window says
    // so and names the address to visit by hand.
    WebPageOpener::open(url, state, [state, url] { state->requestToast(L10n::contentNoBrowser(url.toString())); });
}
