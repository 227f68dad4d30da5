/*
 * Tests a provider that builds the items of a tool strip from its own public fields, together with
 * the strip that holds them. Items are made singly with makeItem or all at once by the strip's
 * populate, and from then on the widgets keep their values until refreshStatus copies the fields
 * over. Clicks travel the other way, into callbacks set by the host. The last test destroys the
 * provider first and checks that the strip keeps its built items but no connection back.
 */
#include "extras/TouchBarProvider.h"

#include <QAbstractButton>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using ItemID = TouchBarProvider::ItemID;

QString id(ItemID item) { return TouchBarProvider::identifier(item); }

StripButton* buttonOf(const ControlStrip* bar, ItemID item) {
    const ControlStripItem* held = bar->itemForIdentifier(id(item));
    // Null means either that the strip holds no such item or that its view is not a StripButton,
    // as with the progress item.
    return held ? qobject_cast<StripButton*>(held->view) : nullptr;
}

TEST(ControlStripItems, IdentifiersOrderAndTheItemTable) {
    TouchBarProvider provider;
    ControlStrip* bar = provider.touchBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->customizationIdentifier(), QStringLiteral("com.vovi.ZudurOrodod.touchbar"));
    EXPECT_EQ(bar->defaultItemIdentifiers(),
              (QStringList{"com.vovi.ZudurOrodod.touchbar.status", "com.vovi.ZudurOrodod.touchbar.progress",
                           "com.vovi.ZudurOrodod.touchbar.copy", "com.vovi.ZudurOrodod.touchbar.cancel",
                           ControlStrip::kOtherItemsProxy, "com.vovi.ZudurOrodod.touchbar.volume",
                           "com.vovi.ZudurOrodod.touchbar.clean"}));

    // Identifiers are matched by exact case, and an unknown one gives null rather than an empty
    // item.
    EXPECT_EQ(provider.makeItem(QStringLiteral("com.vovi.ZudurOrodod.touchbar.COPY")), nullptr);
    EXPECT_EQ(provider.makeItem(QStringLiteral("something.else")), nullptr);

    // An invalid QColor means the button has no colour of its own; the two entries that only show
    // information are also disabled.
    const struct {
        ItemID item;
        const char* title;
        QColor bezel;
        bool enabled;
        const char* label;
    } buttons[] = {
        {ItemID::copyStart, "▶ Copy", QColor(52, 199, 89), true, ""},
        {ItemID::copyCancel, "⏹ Cancel", QColor(255, 59, 48), true, ""},
        {ItemID::status, "Ready", QColor(), false, ""},
        {ItemID::volumeInfo, "None", QColor(), false, "Card Info"},
        {ItemID::quickClean, "🗑 Clean", QColor(255, 149, 0), true, "Quick Clean"},
    };
    for (const auto& b : buttons) {
        const auto item = provider.makeItem(id(b.item));
        ASSERT_NE(item, nullptr);
        // A view made outside a strip has no owner, so the test takes it and deletes it at the end
        // of each round.
        std::unique_ptr<QWidget> view(item->view);
        auto* button = qobject_cast<StripButton*>(view.get());
        ASSERT_NE(button, nullptr) << b.title;
        EXPECT_EQ(button->title(), QString::fromUtf8(b.title));
        EXPECT_EQ(button->bezelColor(), b.bezel) << b.title;
        EXPECT_EQ(button->isEnabled(), b.enabled) << b.title;
        EXPECT_EQ(item->customizationLabel, QString::fromUtf8(b.label));
    }

    // Set before makeItem because the item reads the field while it is built; the 0 to 1 fraction
    // becomes 50 on the bar's 0 to 100 scale.
    provider.copyProgress = 0.5;
    const auto progress = provider.makeItem(id(ItemID::progress));
    std::unique_ptr<QWidget> view(progress->view);
    auto* strip = qobject_cast<StripProgressView*>(view.get());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->size(), QSize(150, 30));
    // The 20-pixel bar is centred in the 30-pixel height, hence the 5 above it.
    EXPECT_EQ(strip->indicator()->geometry(), QRect(0, 5, 150, 20));
    EXPECT_EQ(strip->indicator()->maximum(), 100);
    EXPECT_DOUBLE_EQ(strip->value(), 50);
    EXPECT_EQ(progress->customizationLabel, QStringLiteral("Copy Progress"));
}

TEST(ControlStripItems, RefreshWritesOnlyTheItemsTheStripHolds) {
    QMainWindow window;
    TouchBarProvider provider;
    ControlStrip* bar = provider.touchBar();
    provider.copyStatus = QStringLiteral("Copying");
    provider.isActive = true;
    provider.refreshStatus();  // nothing built yet: nothing to write, nothing breaks
    EXPECT_EQ(bar->itemForIdentifier(id(ItemID::status)), nullptr);

    bar->populate();  // built from the fields as they are now
    EXPECT_EQ(buttonOf(bar, ItemID::status)->title(), QStringLiteral("Copying"));
    // Building takes over the text but not the active colour, although isActive is already true.
    // The colour and the longer text for a missing card come only with a refresh.
    EXPECT_FALSE(buttonOf(bar, ItemID::status)->bezelColor().isValid());
    EXPECT_EQ(buttonOf(bar, ItemID::volumeInfo)->title(), QStringLiteral("None"));

    provider.refreshStatus();
    EXPECT_EQ(buttonOf(bar, ItemID::status)->bezelColor(), QColor(0, 122, 255));
    EXPECT_EQ(buttonOf(bar, ItemID::volumeInfo)->title(), QStringLiteral("No card selected"));

    provider.volumeName = QStringLiteral("A&B 001");
    // Zero files is a real count once a card is named, and is shown as such after the refresh.
    provider.volumeFiles = 0;
    provider.copyProgress = 0.42;
    provider.copyStatus = QStringLiteral("Verifying");
    provider.isActive = false;
    // Nothing the window does by itself (showing the strip, painting it,
    // handling its events) writes the new fields into it: only a refresh does.
    window.addToolBar(bar);
    window.show();
    // Waits until the window is really on screen, so that the painting and events whose effect is
    // ruled out below can take place.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(buttonOf(bar, ItemID::status)->title(), QStringLiteral("Copying"));
    EXPECT_EQ(buttonOf(bar, ItemID::status)->bezelColor(), QColor(0, 122, 255));
    EXPECT_EQ(buttonOf(bar, ItemID::volumeInfo)->title(), QStringLiteral("No card selected"));
    // Still the 0 from when the item was built, not the 0.42 set since.
    EXPECT_DOUBLE_EQ(qobject_cast<StripProgressView*>(bar->itemForIdentifier(id(ItemID::progress))->view)->value(), 0);
    {
        // An item built now reads the new fields, so they did change.
        const auto fresh = provider.makeItem(id(ItemID::status));
        std::unique_ptr<QWidget> view(fresh->view);
        EXPECT_EQ(qobject_cast<StripButton*>(view.get())->title(), QStringLiteral("Verifying"));
    }
    provider.refreshStatus();
    EXPECT_EQ(buttonOf(bar, ItemID::volumeInfo)->title(), QStringLiteral("📷 A&B 001 · 0 files"));
    // Qt reads a single & in a button's text as a shortcut mark, so text() doubles it while
    // title() keeps the name as given.
    EXPECT_EQ(buttonOf(bar, ItemID::volumeInfo)->text(), QStringLiteral("📷 A&&B 001 · 0 files"));  // no mnemonic
    EXPECT_EQ(buttonOf(bar, ItemID::status)->title(), QStringLiteral("Verifying"));
    // The refresh also has to take the active colour away again, not just set it.
    EXPECT_FALSE(buttonOf(bar, ItemID::status)->bezelColor().isValid());
    auto* progress = qobject_cast<StripProgressView*>(bar->itemForIdentifier(id(ItemID::progress))->view);
    EXPECT_DOUBLE_EQ(progress->value(), 42);
    EXPECT_EQ(buttonOf(bar, ItemID::copyStart)->title(), QStringLiteral("▶ Copy"));
}

TEST(ControlStripItems, ButtonsCallTheHostAndNothingWithoutACallback) {
    QMainWindow window;
    TouchBarProvider provider;
    window.addToolBar(provider.touchBar());
    provider.touchBar()->populate();
    window.show();

    // Clicks the three action buttons while the provider has no callbacks; they must pass without
    // effect.
    for (ItemID item : {ItemID::copyStart, ItemID::copyCancel, ItemID::quickClean})
        QTest::mouseClick(buttonOf(provider.touchBar(), item), Qt::LeftButton);  // no callbacks set

    QStringList calls;
    // Assigned after the buttons were built, so a click must look up the provider's present
    // callback and not a copy from build time.
    provider.onCopyStart = [&] { calls << QStringLiteral("copy"); };
    provider.onCancel = [&] { calls << QStringLiteral("cancel"); };
    provider.onClean = [&] { calls << QStringLiteral("clean"); };
    for (ItemID item : {ItemID::copyStart, ItemID::copyCancel, ItemID::quickClean})
        QTest::mouseClick(buttonOf(provider.touchBar(), item), Qt::LeftButton);
    EXPECT_EQ(calls, (QStringList{"copy", "cancel", "clean"}));
    // A click only informs the host; the status text stays as it was until the host changes it.
    EXPECT_EQ(provider.copyStatus, QStringLiteral("Ready"));
}

TEST(ControlStripItems, AStripThatOutlivesItsProviderStaysSafe) {
    QMainWindow window;
    auto provider = std::make_unique<TouchBarProvider>();
    QPointer<ControlStrip> taken = provider->touchBar();
    window.addToolBar(taken);  // the window now owns the strip
    // A second strip, owned by the test and left unfilled until the provider is gone, so its first
    // request for items comes too late.
    std::unique_ptr<ControlStrip> spare = provider->makeTouchBar();
    taken->populate();
    QPointer<StripButton> copy = buttonOf(taken, ItemID::copyStart);
    ASSERT_TRUE(copy);
    // A strip no window took is the provider's own and goes with it.
    auto unattached = std::make_unique<TouchBarProvider>();
    // Watches the strip through a QPointer, which turns null if the provider deletes it.
    QPointer<ControlStrip> own = unattached->touchBar();
    unattached.reset();
    EXPECT_FALSE(own);

    // From here on the strips must manage alone: the one in the window with items already built,
    // the spare with none.
    provider.reset();
    ASSERT_TRUE(taken);  // the window's strip was not the provider's to delete
    ASSERT_TRUE(copy);   // nor were the items it had built
    // The buttons it built lead nowhere now: a click can reach no freed provider.
    for (ItemID item : {ItemID::copyStart, ItemID::copyCancel, ItemID::quickClean}) {
        StripButton* button = buttonOf(taken, item);
        ASSERT_NE(button, nullptr);
        // disconnect returns false when there was nothing to remove, so this proves that no
        // receiver was left on the button's clicked signal.
        EXPECT_FALSE(QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr))
            << TouchBarProvider::identifier(item).toStdString();
    }
    // Asked for items after the provider is gone, both strips get none.
    spare->populate();
    EXPECT_EQ(spare->itemForIdentifier(id(ItemID::status)), nullptr);
    // The item itself stays in the strip with its view set to null, so later code must check the
    // view before using it.
    delete buttonOf(taken, ItemID::status);  // a view deleted from outside is let go
    EXPECT_EQ(taken->itemForIdentifier(id(ItemID::status))->view, nullptr);
}

}  // namespace
