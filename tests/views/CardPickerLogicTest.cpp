/*
 * Checks the rules behind a card list with plain values: which cards are selected, which folder a
 * card copies to, what its destination menus offer, how its usage bar reads, and how remarks and
 * media shares are worked out. The functions under test are given sets, maps and paths and hand
 * back a new value, so a result can be fed into the next call without changing its input. The
 * destination tests build on one another: a menu is made from a card's own folder and the global
 * one, and an item taken from it is applied to the map for one card id.
 */
#include "views/cardpicker/CardDestination.h"
#include "views/shared/Palette.h"
#include "views/cardpicker/CardRemark.h"
#include "views/cardpicker/CardSelection.h"
#include "views/shared/CardUsage.h"
#include "views/cardpicker/MediaStatsModel.h"

#include "l10n/L10n.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

// Fixed ids keep expected values readable. A malformed string would give a null id rather than an
// error, so two typing slips would make two cards equal.
const QUuid A = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000a}"));
const QUuid B = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000b}"));
const QUuid C = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000c}"));
// Stands for a card that has left: it turns up in selections but in no list of cards.
const QUuid Gone = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-0000000000ff}"));

TEST(CardSelection, OperationsKeyedByIdNotPosition) {
    const QList<QUuid> listed{A, B, C};
    // Select All drops ids that no listed card carries any more.
    EXPECT_EQ(CardSelection::selectAll(listed), (CardIdSet{A, B, C}));
    EXPECT_TRUE(CardSelection::deselectAll().isEmpty());

    // toggle() gets the selection and one id but no list of cards, so it cannot tell a stale id
    // from a listed one. That is why the last row keeps Gone; stale ids drop out only where a list
    // is passed in.
    const struct {
        CardIdSet before;
        QUuid id;
        CardIdSet toggled;
    } toggles[] = {
        {{A, B, C}, B, {A, C}},  // the others stay selected
        {{A}, A, {}},            // the only selected card leaves
        {{}, C, {C}},
        {{Gone}, A, {Gone, A}},  // a stale id is neither dropped nor counted as the card
    };
    for (const auto& t : toggles) EXPECT_EQ(CardSelection::toggle(t.before, t.id), t.toggled);

    // Clicking the rest of the row keeps that card alone, even when it was selected.
    EXPECT_EQ(CardSelection::selectOnly(B), CardIdSet{B});

    // Detail blocks follow the list order, not the order of picking; stale ids get none.
    EXPECT_EQ(CardSelection::selectedInListOrder({C, A, B}, CardIdSet{B, Gone, C}), (QList<QUuid>{C, B}));
    // A selection of nothing but stale ids gives no blocks at all; it does not fall back to the
    // whole list.
    EXPECT_EQ(CardSelection::selectedInListOrder({A, B, C}, CardIdSet{Gone}), QList<QUuid>{});
}

TEST(CardDestination, PillStateAndEffectiveDestination) {
    const std::optional<QString> none;
    const std::optional<QString> global = QStringLiteral("/srv/global");
    const std::optional<QString> own = QStringLiteral("/srv/own");
    using S = CardDestination::PillState;
    // The card's own folder is looked at first and wins whether or not a global one is set. The
    // global folder matters only when the card has none.
    EXPECT_EQ(CardDestination::pillState(own, global), S::OwnDestination);
    EXPECT_EQ(CardDestination::pillState(own, none), S::OwnDestination);
    EXPECT_EQ(CardDestination::pillState(none, global), S::GlobalDestination);
    EXPECT_EQ(CardDestination::pillState(none, none), S::Unassigned);

    // Only A has an entry, so B shows the fallback. With no global folder either, the answer is an
    // unset optional, not an empty path.
    const CardDestinationMap map{{A, QStringLiteral("/srv/own")}};
    EXPECT_EQ(CardDestination::effectiveDestination(map, A, global), own);
    EXPECT_EQ(CardDestination::effectiveDestination(map, B, global), global);
    EXPECT_EQ(CardDestination::effectiveDestination(map, B, none), none);
}

TEST(CardDestination, SyncRemovesOnlySelectedEntries) {
    const CardDestinationMap map{{A, QStringLiteral("/a")}, {C, QStringLiteral("/c")}};
    // Synced means that no selected card has an entry of its own. A has one, so {A, B} is not
    // synced; B and Gone have none, so they are, and so is an empty selection.
    EXPECT_FALSE(CardDestination::isSynced({A, B}, map));
    EXPECT_TRUE(CardDestination::isSynced({B, Gone}, map));
    EXPECT_TRUE(CardDestination::isSynced({}, map));
    // Syncing deletes the selected entries rather than writing the global path into them, so these
    // cards go on following later changes of the global folder. C is not selected and keeps its
    // entry.
    const CardDestinationMap synced = CardDestination::syncToGlobal({A, B}, map);
    EXPECT_EQ(synced, (CardDestinationMap{{C, QStringLiteral("/c")}}));
    EXPECT_TRUE(CardDestination::isSynced({A, B}, synced));
    // Pressing while synced changes nothing.
    EXPECT_EQ(CardDestination::syncToGlobal({B}, map), map);
}

// One letter-coded line per menu so a table row reads like the menu.
QString describe(const QList<CardDestination::MenuItem>& menu) {
    using R = CardDestination::MenuRole;
    using E = CardDestination::MenuEffect;
    QStringList parts;
    for (const auto& item : menu) {
        QString s;
        // There is no default case: a role added to the enum needs a line here, or its item would
        // show up with no name, only its argument and effect.
        switch (item.role) {
        case R::Divider: s = QStringLiteral("-"); break;
        case R::PathHeader: s = QStringLiteral("path"); break;
        case R::GlobalTargetHeader: s = QStringLiteral("globalTarget"); break;
        case R::UseGlobal: s = QStringLiteral("useGlobal"); break;
        case R::Preset: s = QStringLiteral("preset"); break;
        case R::SelectFolder: s = QStringLiteral("selectFolder"); break;
        case R::SelectFolderMenu: s = QStringLiteral("selectFolderMenu"); break;
        case R::ForThisCard: s = QStringLiteral("forThisCard"); break;
        case R::SetAsGlobal: s = QStringLiteral("setAsGlobal"); break;
        case R::LockToGlobal: s = QStringLiteral("lockToGlobal"); break;
        case R::LockGlobal: s = QStringLiteral("lockGlobal"); break;
        case R::RestoreGlobal: s = QStringLiteral("restore"); break;
        case R::RestoreGlobalMenu: s = QStringLiteral("restoreMenu"); break;
        }
        // The parts come in a fixed order, role, argument, check mark, effect, so a checked preset
        // reads "preset(NAS)*>/mnt/nas".
        if (!item.argument.isEmpty()) s += QLatin1Char('(') + item.argument + QLatin1Char(')');
        if (item.checked) s += QLatin1Char('*');
        switch (item.effect) {
        case E::None: break;
        case E::ClearEntry: s += QStringLiteral(">clear"); break;
        case E::PickFolder: s += QStringLiteral(">pick"); break;
        // The path after ">" is what would be stored, which can differ from the text in brackets:
        // "useGlobal(g)" shows a short name, "lockGlobal>/srv/g" the whole path.
        case E::SetEntry: s += QStringLiteral(">") + item.entryPath; break;
        }
        parts << s;
    }
    return parts.join(QLatin1Char(' '));
}

TEST(CardDestination, MenusPerState) {
    TempHome home;
    // The expected lines contain English words, so the language is fixed before a menu is built.
    L10n::setCurrent(AppLanguage::english);
    const QString kShareFolder =
        QStringLiteral("/run/user/0/gvfs/smb-share:port=4455,server=127.0.0.1,share=footage,user=root");
    const std::optional<QString> none;
    // The second preset ends in a slash on purpose: its item must store "/mnt/slash".
    const QList<CardDestination::PresetChoice> presets{{QStringLiteral("NAS"), QStringLiteral("/mnt/nas")},
                                                       {QStringLiteral("Slash"), QStringLiteral("/mnt/slash/")}};
    // Each row gives one state and the lines expected of both menus. An empty section keeps its
    // dividers, hence the "- -" in some pill lines. The pill menu offers restore only to a card
    // with its own folder, while the context menu ends with it in every row.
    const struct {
        const char* name;
        std::optional<QString> own;
        std::optional<QString> global;
        QList<CardDestination::PresetChoice> presets;
        // Held as std::string because the share rows are joined at run time; a bare pointer into
        // such a temporary would dangle.
        std::string pill;
        std::string context;
    } cases[] = {
        {"own folder, another global", QStringLiteral("/mnt/nas"), QStringLiteral("/srv/g"), presets,
         "path(/mnt/nas) - useGlobal(g)>clear - preset(NAS)*>/mnt/nas preset(Slash)>/mnt/slash - "
         "selectFolder>pick setAsGlobal>/srv/g restore>clear",
         "useGlobal(g)>clear preset(NAS)*>/mnt/nas preset(Slash)>/mnt/slash - lockGlobal>/srv/g "
         "selectFolderMenu>pick restoreMenu>clear"},
        // Own folder equal to the global one: no "Use global", no check on "Use global".
        {"own equals global", QStringLiteral("/srv/g"), QStringLiteral("/srv/g"), {},
         "path(/srv/g) - - selectFolder>pick setAsGlobal>/srv/g restore>clear",
         "useGlobal(g)>clear - lockGlobal>/srv/g selectFolderMenu>pick restoreMenu>clear"},
        {"own folder, no global", QStringLiteral("/mnt/slash"), none, presets,
         // A preset typed with a trailing slash never gets a check mark.
         "path(/mnt/slash) - - preset(NAS)>/mnt/nas preset(Slash)>/mnt/slash - selectFolder>pick restore>clear",
         "preset(NAS)>/mnt/nas preset(Slash)>/mnt/slash - selectFolderMenu>pick restoreMenu>clear"},
        {"follows global", none, QStringLiteral("/srv/g"), presets,
         "globalTarget(g) - preset(NAS)>/mnt/nas preset(Slash)>/mnt/slash - forThisCard>pick lockToGlobal>/srv/g",
         "useGlobal(g)*>clear preset(NAS)>/mnt/nas preset(Slash)>/mnt/slash - lockGlobal>/srv/g "
         "selectFolderMenu>pick restoreMenu>clear"},
        {"follows global, no presets", none, QStringLiteral("/srv/g"), {},
         "globalTarget(g) - - forThisCard>pick lockToGlobal>/srv/g",
         "useGlobal(g)*>clear - lockGlobal>/srv/g selectFolderMenu>pick restoreMenu>clear"},
        {"unassigned", none, none, presets, "preset(NAS)>/mnt/nas preset(Slash)>/mnt/slash - selectFolder>pick",
         "preset(NAS)>/mnt/nas preset(Slash)>/mnt/slash - selectFolderMenu>pick restoreMenu>clear"},
        {"unassigned, no presets", none, none, {}, "- selectFolder>pick", "- selectFolderMenu>pick restoreMenu>clear"},
        // A file manager's share goes by its share and server, never its raw folder; the entries keep the path.
        {"own folder in a share, the share global", kShareFolder + QStringLiteral("/s2a"), kShareFolder, {},
         "path(footage/s2a on 127.0.0.1) - useGlobal(footage on 127.0.0.1)>clear - selectFolder>pick "
         "setAsGlobal>" + kShareFolder.toStdString() + " restore>clear",
         "useGlobal(footage on 127.0.0.1)>clear - lockGlobal>" + kShareFolder.toStdString() +
             " selectFolderMenu>pick restoreMenu>clear"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe(CardDestination::pillMenu(c.own, c.global, c.presets)), QString::fromStdString(c.pill)) << c.name;
        EXPECT_EQ(describe(CardDestination::assignDestinationMenu(c.own, c.global, c.presets)),
                  QString::fromStdString(c.context))
            << c.name;
    }
    // The language outlives this test, so it is put back for those that run after it. The checks
    // above are EXPECTs, which do not return early, so a failed row still gets here.
    L10n::setCurrent(AppLanguage::system);
}

TEST(CardDestination, ApplyingItemsWritesOrClearsOnlyThatCard) {
    const CardDestinationMap map{{B, QStringLiteral("/b")}};
    // With no own folder and one preset the items are: 0 global target, 1 divider, 2 preset, 3
    // divider, 4 pick a folder for this card, 5 lock to global. The indexes below rely on that
    // order.
    const auto menu = CardDestination::pillMenu(std::nullopt, QStringLiteral("/srv/g"),
                                                {{QStringLiteral("Slash"), QStringLiteral("/mnt/slash/")}});
    // The preset's folder is stored without its trailing slash.
    EXPECT_EQ(CardDestination::apply(menu.at(2), map, A),
              (CardDestinationMap{{A, QStringLiteral("/mnt/slash")}, {B, QStringLiteral("/b")}}));
    // Lock as Global Destination pins the current global folder.
    const CardDestinationMap locked = CardDestination::apply(menu.last(), map, A);
    // The lock is an ordinary entry holding the path as it was when the menu was built, which is
    // why it outranks the global folder afterwards.
    EXPECT_EQ(locked.value(A), QStringLiteral("/srv/g"));
    // A later change of the global destination does not move the pinned card.
    EXPECT_EQ(CardDestination::effectiveDestination(locked, A, QStringLiteral("/srv/other")), QStringLiteral("/srv/g"));
    // Picking a folder is the dialog's business: the menu item itself changes nothing.
    EXPECT_EQ(CardDestination::apply(menu.at(4), map, A), map);
    // Restore on a card without an entry changes nothing; on a card with one, deletes it.
    const auto restore = CardDestination::pillMenu(QStringLiteral("/b"), std::nullopt, {}).last();
    // A menu item carries no card id, so the same restore item serves both calls. The id passed to
    // apply() decides: A has no entry to delete, B loses its only one.
    EXPECT_EQ(CardDestination::apply(restore, map, A), map);
    EXPECT_TRUE(CardDestination::apply(restore, map, B).isEmpty());
    // Never stored empty.
    EXPECT_FALSE(CardDestination::withEntry(map, A, QString()).contains(A));
}

TEST(CardUsage, LevelPercentAndFill) {
    // The bounds are strict: 0.7 is still normal and 0.9 still high. Percentages are cut, not
    // rounded, so 0.998 reads 99. Both 0.9 and 0.905 read 90 yet differ in level, so the level
    // must come from the fraction, not the percentage. The number is shown for anything above
    // zero, even when it reads 0.
    const struct {
        double fraction;
        CardUsage::Level level;
        int percent;
        bool shown;
    } cases[] = {
        {0.95, CardUsage::Level::Critical, 95, true}, {0.9, CardUsage::Level::High, 90, true},
        {0.75, CardUsage::Level::High, 75, true},     {0.7, CardUsage::Level::Normal, 70, true},
        {0.3, CardUsage::Level::Normal, 30, true},    {0.998, CardUsage::Level::Critical, 99, true},
        {0.9995, CardUsage::Level::Critical, 99, true}, {0.004, CardUsage::Level::Normal, 0, true},
        {0.0, CardUsage::Level::Normal, 0, false},    {-0.2, CardUsage::Level::Normal, -20, false},
        {0.905, CardUsage::Level::Critical, 90, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CardUsage::level(c.fraction), c.level) << c.fraction;
        EXPECT_EQ(CardUsage::usedPercent(c.fraction), c.percent) << c.fraction;
        EXPECT_EQ(CardUsage::showsPercent(c.fraction), c.shown) << c.fraction;
    }
    // Colours change at the same strict bounds as the levels.
    EXPECT_EQ(CardUsage::progressColor(0.95), Palette::red());
    EXPECT_EQ(CardUsage::progressColor(0.9), Palette::orange());
    EXPECT_EQ(CardUsage::progressColor(0.7), Palette::blue());

    EXPECT_DOUBLE_EQ(CardUsage::fillWidth(200, 0.0), 4.0);  // the stub of an empty card
    EXPECT_DOUBLE_EQ(CardUsage::fillWidth(200, 0.5), 100.0);
    // Unclamped this would be -100; the lower limit is the same 4 as for an empty card. The next
    // line would be 340 and stops at 200.
    EXPECT_DOUBLE_EQ(CardUsage::fillWidth(200, -0.5), 4.0);
    EXPECT_DOUBLE_EQ(CardUsage::fillWidth(200, 1.7), 200.0);  // never past the track

    // A removable card is ejectable whatever the other flags here say. One that is not removable
    // must be both local and not internal.
    const struct {
        bool removable, local, internal, ejectable;
    } eject[] = {
        {true, false, true, true},  {true, true, true, true},    {false, true, false, true},
        {false, true, true, false}, {false, false, false, false}, {false, false, true, false},
    };
    for (const auto& e : eject)
        EXPECT_EQ(CardUsage::isEjectable(e.removable, e.local, e.internal), e.ejectable)
            << e.removable << e.local << e.internal;
}

TEST(CardRemark, TrimmedOfSpacesAndTabsEmptyRemovesEntry) {
    // B is the bystander: its remark must survive every edit made to A.
    const CardRemarkMap start{{B, QStringLiteral("kept")}};
    // Only the ends are trimmed, so the double space in "Li  Wei" stays, and text that looks like
    // a placeholder is stored as typed.
    const struct {
        const char* typed;
        bool present;
        const char* stored;
    } cases[] = {
        {"  Crew A\t", true, "Crew A"},
        {"Li  Wei", true, "Li  Wei"},
        {" \t ", false, ""},
        {"", false, ""},
        {"note\n", true, "note\n"},  // line breaks are not trimmed
        {"{1} %1", true, "{1} %1"},
    };
    for (const auto& c : cases) {
        const CardRemarkMap after = CardRemark::withRemark(start, A, QString::fromUtf8(c.typed));
        EXPECT_EQ(after.contains(A), c.present) << c.typed;
        EXPECT_EQ(CardRemark::stored(after, A), QString::fromUtf8(c.stored)) << c.typed;
        EXPECT_EQ(after.value(B), QStringLiteral("kept"));
    }
    // Clearing a stored remark removes the entry.
    EXPECT_FALSE(CardRemark::withRemark(start, B, QStringLiteral(" ")).contains(B));
}

TEST(MediaStatsModel, SectionStateAndShares) {
    using S = MediaStatsModel::SectionState;
    // Results that hold media win even during a scan. Empty or absent results give way to a
    // running scan; once it stops, empty results mean no media and absent ones mean nothing to
    // show.
    const struct {
        bool has, empty, scanning;
        S state;
    } cases[] = {
        {true, false, false, S::Results}, {true, false, true, S::Results}, {false, false, true, S::Scanning},
        {true, true, true, S::Scanning},  {true, true, false, S::NoMedia}, {false, false, false, S::Nothing},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MediaStatsModel::sectionState(c.has, c.empty, c.scanning), c.state)
            << c.has << c.empty << c.scanning;

    EXPECT_DOUBLE_EQ(MediaStatsModel::share(250, 1000), 0.25);
    // A zero total must be caught before dividing, since 0/0 would give NaN and not a usable
    // width.
    EXPECT_DOUBLE_EQ(MediaStatsModel::share(0, 0), 0.0);  // zero-byte files only: an empty bar
    // The track width times the share: 100 * 300 / 1000 = 30.
    EXPECT_DOUBLE_EQ(MediaStatsModel::segmentWidth(100, 300, 1000), 30.0);
    EXPECT_DOUBLE_EQ(MediaStatsModel::segmentWidth(100, 0, 1000), 0.0);
    // Other files have no segment: the three shares leave room for them.
    const double sum = MediaStatsModel::share(200, 1000) + MediaStatsModel::share(300, 1000) +
                       MediaStatsModel::share(100, 1000);
    // 0.2 + 0.3 + 0.1 leaves 0.4 of the bar free. The comparison allows for the rounding that
    // adding doubles brings.
    EXPECT_DOUBLE_EQ(sum, 0.6);
}

}  // namespace
