/*
 * Builds the items of a control strip on request and later writes the copy's state into those
 * already built. The strip's delegate leads to makeItem(), whose buttons run through the handle
 * methods to the host's callbacks. refreshStatus() finds the built views again by identifier and
 * reads the public state fields, so a host sets the fields first and calls it afterwards. The
 * provider deletes its strip only while it still owns it and no parent has taken it.
 */
#include "extras/TouchBarProvider.h"
#include "views/shared/Palette.h"

#include <QProgressBar>

namespace {

using ItemID = TouchBarProvider::ItemID;

// Read in both directions, by identifier() and by itemID(), so the two cannot disagree. An ItemID
// without a row here would get an empty identifier.
constexpr std::pair<ItemID, const char*> kIdentifiers[] = {
    {ItemID::copyStart, "com.vovi.ZudurOrodod.touchbar.copy"},
    {ItemID::copyCancel, "com.vovi.ZudurOrodod.touchbar.cancel"},
    {ItemID::progress, "com.vovi.ZudurOrodod.touchbar.progress"},
    {ItemID::status, "com.vovi.ZudurOrodod.touchbar.status"},
    {ItemID::volumeInfo, "com.vovi.ZudurOrodod.touchbar.volume"},
    {ItemID::quickClean, "com.vovi.ZudurOrodod.touchbar.clean"},
};

// The button starts without a parent, and makeItem() hands it over as an item's view. Disabled and
// with an invalid QColor it serves as a plain label, as for the status and the card.
StripButton* button(const QString& title, const QColor& bezel, bool enabled) {
    auto* b = new StripButton(title);
    b->setBezelColor(bezel);
    b->setEnabled(enabled);
    return b;
}

// Gives null both for an item the strip has not built and for a view of another class, so a caller
// needs to test only the one pointer.
template <typename View>
View* viewOf(const ControlStrip* bar, ItemID id) {
    const ControlStripItem* item = bar->itemForIdentifier(TouchBarProvider::identifier(id));
    return item ? qobject_cast<View*>(item->view) : nullptr;
}

}  // namespace

QString TouchBarProvider::identifier(ItemID item) {
    for (const auto& [id, text] : kIdentifiers)
        if (id == item) return QLatin1String(text);
    return {};
}

std::optional<TouchBarProvider::ItemID> TouchBarProvider::itemID(const QString& identifier) {
    for (const auto& [id, text] : kIdentifiers)
        if (identifier == QLatin1String(text)) return id;
    return std::nullopt;
}

TouchBarProvider::TouchBarProvider(QObject* parent) : QObject(parent) {
    // The QPointer cannot own the strip, so the flag beside it records the duty to delete. It
    // turns null when somebody else deletes the strip, which keeps the destructor from deleting it
    // a second time.
    m_touchBar = makeTouchBar().release();
    m_ownsTouchBar = true;
}

TouchBarProvider::~TouchBarProvider() {
    // A strip a host took into its window belongs to that window.
    if (m_ownsTouchBar && m_touchBar && !m_touchBar->parent()) delete m_touchBar.data();
}

void TouchBarProvider::setTouchBar(ControlStrip* bar) {
    // Handing in the strip already held must not delete it, because the next line stores that same
    // pointer. A strip set here is never deleted by the provider, since the flag goes off for
    // good.
    if (m_ownsTouchBar && m_touchBar && !m_touchBar->parent() && m_touchBar != bar) delete m_touchBar.data();
    m_touchBar = bar;
    m_ownsTouchBar = false;
}

std::unique_ptr<ControlStrip> TouchBarProvider::makeTouchBar() {
    auto bar = std::make_unique<ControlStrip>();
    // A host may keep the strip (in its window) longer than the provider
    // lives: a strip asked for items after that gets none.
    bar->setDelegate([provider = QPointer<TouchBarProvider>(this)](const QString& id) {
        return provider ? provider->makeItem(id) : nullptr;
    });
    bar->setCustomizationIdentifier(QLatin1String(kCustomizationIdentifier));
    bar->setDefaultItemIdentifiers({identifier(ItemID::status), identifier(ItemID::progress),
                                    identifier(ItemID::copyStart), identifier(ItemID::copyCancel),
                                    QLatin1String(ControlStrip::kOtherItemsProxy), identifier(ItemID::volumeInfo),
                                    identifier(ItemID::quickClean)});
    return bar;
}

std::unique_ptr<ControlStripItem> TouchBarProvider::makeItem(const QString& id) {
    const auto item = itemID(id);
    if (!item) return nullptr;
    auto result = std::make_unique<ControlStripItem>();
    result->identifier = id;
    switch (*item) {
    case ItemID::copyStart: {
        StripButton* b = button(QStringLiteral("▶ Copy"), Palette::green(), true);
        connect(b, &QPushButton::clicked, this, &TouchBarProvider::handleCopyStart);
        result->view = b;
        break;
    }
    case ItemID::copyCancel: {
        StripButton* b = button(QStringLiteral("⏹ Cancel"), Palette::red(), true);
        connect(b, &QPushButton::clicked, this, &TouchBarProvider::handleCancel);
        result->view = b;
        break;
    }
    case ItemID::progress: {
        auto* view = new StripProgressView;
        // The field is a fraction and the view is given percent: 0.25 is passed on as 25.
        view->setValue(copyProgress * 100);
        result->view = view;
        result->customizationLabel = QStringLiteral("Copy Progress");
        break;
    }
    // A new status item has no bezel colour, even during a copy; the blue for an active copy comes
    // with refreshStatus().
    case ItemID::status:
        result->view = button(copyStatus, QColor(), false);
        break;
    case ItemID::volumeInfo:
        // Until the first refresh the item shows the bare card name or "None"; after it, the
        // longer text of cardLabelText() with the file count.
        result->view = button(volumeName.value_or(QStringLiteral("None")), QColor(), false);
        result->customizationLabel = QStringLiteral("Card Info");
        break;
    case ItemID::quickClean: {
        StripButton* b = button(QStringLiteral("🗑 Clean"), Palette::orange(), true);
        connect(b, &QPushButton::clicked, this, &TouchBarProvider::handleClean);
        result->view = b;
        result->customizationLabel = QStringLiteral("Quick Clean");
        break;
    }
    }
    return result;
}

QString TouchBarProvider::cardLabelText(const std::optional<QString>& name, qint64 files) {
    if (!name) return QStringLiteral("No card selected");
    return QStringLiteral("📷 ") + *name + QStringLiteral(" · ") + QString::number(files) + QStringLiteral(" files");
}

void TouchBarProvider::refreshStatus() {
    // Null once the strip was deleted by its owner or setTouchBar() was given null; there is
    // nothing to write to then.
    const ControlStrip* bar = m_touchBar.data();
    if (!bar) return;
    if (auto* progress = viewOf<StripProgressView>(bar, ItemID::progress)) progress->setValue(copyProgress * 100);
    if (auto* status = viewOf<StripButton>(bar, ItemID::status)) {
        status->setTitle(copyStatus);
        // The invalid colour takes the blue away again when the copy is no longer active.
        status->setBezelColor(isActive ? Palette::blue() : QColor());
    }
    if (auto* card = viewOf<StripButton>(bar, ItemID::volumeInfo)) card->setTitle(cardLabelText(volumeName, volumeFiles));
}

void TouchBarProvider::handleCopyStart() {
    // Calling an empty std::function throws, so the test here and in the two methods below lets a
    // host leave a callback unset.
    if (onCopyStart) onCopyStart();
}

void TouchBarProvider::handleCancel() {
    if (onCancel) onCancel();
}

void TouchBarProvider::handleClean() {
    if (onClean) onClean();
}
