/*
 * Builds the destination card once and afterwards only updates it from the picker's state. The
 * constructor stacks the blocks; refresh() then reads the picker, decides which of them are
 * visible and ends in rebuildTabs(), which replaces the preset tabs when their presets or active
 * states differ from those shown. Clicks go the other way: buttons and tabs call the picker and
 * leave this card's own widgets alone, so a change becomes visible with the next refresh().
 * TabGrid places the tabs by hand, with the same column rule for measuring and for placing.
 */
#include "views/volumepicker/DestinationSection.h"
#include "views/shared/ReadableText.h"

#include "views/shared/ButtonStyles.h"
#include "l10n/L10n.h"
#include "views/shared/Palette.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/destpicker/DestinationPickerLogic.h"
#include "views/destpicker/PresetManagerView.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/shared/ViewAnimation.h"
#include "views/volumepicker/PresetTab.h"
#include "views/volumepicker/VolumeBadges.h"
#include "views/volumepicker/VolumePicker.h"
#include "views/volumepicker/VolumePickerLogic.h"
#include "model/PresetNames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

using namespace Palette;
namespace Size = VolumeBadges::Size;

namespace {

constexpr int kTabMinimumWidth = 85;
constexpr int kTabSpacing = 4;

// The tabs in as many columns of at least 85 points as the width allows,
// each column sharing the width equally, 4 points apart both ways.
class TabGrid : public QWidget {
public:
    explicit TabGrid(QWidget* parent) : QWidget(parent) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // sizePolicy() returns a copy, so the height-for-width flag takes effect only once the
        // copy is set back. Without it a parent layout would not ask heightForWidth() and the grid
        // could not gain rows when it gets narrower.
        QSizePolicy policy = sizePolicy();
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    void setTabs(const QList<PresetTab*>& tabs) {
        m_tabs = tabs;
        // The layout is told that the wanted height may have changed, but it resizes the grid
        // later, or not at all if the size stays the same. The direct place() covers that case, as
        // no resizeEvent would then come to position the new tabs.
        updateGeometry();
        place();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        if (m_tabs.isEmpty()) return 0;
        const int columns = VolumePickerLogic::adaptiveColumnCount(width, columnMinimum(width), kTabSpacing);
        // Rounds up, so a partly filled last row counts: 7 tabs in 3 columns give (7 + 2) / 3 = 3
        // rows, with two gaps of 4 between them. The column count must be at least 1, as it is the
        // divisor.
        const int rows = (static_cast<int>(m_tabs.size()) + columns - 1) / columns;
        return rows * tabHeight() + (rows - 1) * kTabSpacing;
    }
    QSize sizeHint() const override { return {kTabMinimumWidth * 3, heightForWidth(kTabMinimumWidth * 3)}; }
    QSize minimumSizeHint() const override { return {kTabMinimumWidth, heightForWidth(kTabMinimumWidth)}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        place();
    }

private:
    // The first tab's height stands for every row, which holds as long as the tabs share one font
    // and padding. It is 0 for an empty list, where first() must not be called.
    int tabHeight() const { return m_tabs.isEmpty() ? 0 : m_tabs.first()->sizeHint().height(); }

    // At least 85 points, and wide enough for the widest name where the row
    // allows it: the wider fonts here would otherwise cut short names.
    int columnMinimum(int width) const {
        int widest = kTabMinimumWidth;
        for (const PresetTab* tab : m_tabs) widest = std::max(widest, tab->sizeHint().width());
        // The result stays between 85 and the larger of 85 and the width. With a widest tab of
        // 120, a grid 300 wide uses 120, one 100 wide uses 100, and one 60 wide still uses 85.
        return std::min(widest, std::max(kTabMinimumWidth, width));
    }

    void place() {
        if (m_tabs.isEmpty()) return;
        // Must use the same count and minimum as heightForWidth(); otherwise the rows placed here
        // would not fit the height that was asked for.
        const int columns = VolumePickerLogic::adaptiveColumnCount(width(), columnMinimum(width()), kTabSpacing);
        const double columnWidth = (width() - (columns - 1) * kTabSpacing) / double(columns);
        for (int i = 0; i < m_tabs.size(); ++i) {
            const int column = i % columns;
            const int row = i / columns;
            const int x = static_cast<int>(column * (columnWidth + kTabSpacing));
            // The right edge comes from the next column's start, so rounding neither adds up nor
            // changes the gap. At width 205 with 2 columns, each is 100.5 wide: the first runs
            // from 0 to 100, the second from 104 to 205, one pixel wider.
            const int nextX = static_cast<int>((column + 1) * (columnWidth + kTabSpacing)) - kTabSpacing;
            m_tabs.at(i)->setGeometry(x, row * (tabHeight() + kTabSpacing), nextX - x, tabHeight());
            m_tabs.at(i)->show();
        }
    }

    QList<PresetTab*> m_tabs;
};

}  // namespace

// m_picker is set before the build methods run, since they connect buttons to it. Nothing here
// reads the picker's state: texts and visibility are right only after refresh() has been called.
DestinationSection::DestinationSection(VolumePicker* picker, QWidget* parent)
    : SectionCard(QStringLiteral("folder.fill"), blue(), L10n::volPickerTargetFolder(), parent), m_picker(picker) {
    setObjectName(QStringLiteral("destinationSection"));
    body()->addWidget(buildCurrentRow());
    body()->addWidget(buildAssignmentStatus());
    body()->addWidget(buildQuickTargets());
    // Stands in for the quick targets when there are no presets: their block brings its own bottom
    // margin, and without it the last row would touch the card's edge.
    m_emptyGap = new QWidget(this);
    m_emptyGap->setFixedHeight(8);
    body()->addWidget(m_emptyGap);
}

// Holds two alternatives in one box, the chosen path with its Change button and the button for a
// first choice. refresh() shows exactly one of them, and both buttons lead to
// pickDestinationFolder().
QWidget* DestinationSection::buildCurrentRow() {
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(14, 12, 14, 0);
    layout->setSpacing(0);

    m_chosenRow = new QWidget(box);
    auto* chosen = new QHBoxLayout(m_chosenRow);
    chosen->setContentsMargins(0, 0, 0, 0);
    chosen->setSpacing(8);
    chosen->addWidget(VolumeBadges::label(SymbolGlyphs::glyph(QStringLiteral("folder.fill")), Size::title3,
                                          QFont::Normal, blue(), m_chosenRow));
    m_path = new MiddleElidedLabel(m_chosenRow);
    m_path->setObjectName(QStringLiteral("destinationPath"));
    setCardFont(m_path, Size::callout);
    chosen->addWidget(m_path, 1);
    auto* change = new QPushButton(L10n::volPickerChange(), m_chosenRow);
    change->setObjectName(QStringLiteral("changeDestinationButton"));
    change->setFlat(true);
    change->setCursor(Qt::PointingHandCursor);
    setCardFont(change, Size::caption);
    change->setStyleSheet(ReadableText::readableSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 2px 4px; }").arg(css(blue())), change));
    connect(change, &QPushButton::clicked, m_picker, &VolumePicker::pickDestinationFolder);
    chosen->addWidget(change);
    layout->addWidget(m_chosenRow);

    m_chooseButton = new QPushButton(SymbolGlyphs::glyph(QStringLiteral("folder.badge.plus")) + QStringLiteral("  ") +
                                         L10n::volPickerSelectTargetFolder(),
                                     box);
    m_chooseButton->setObjectName(QStringLiteral("selectDestinationButton"));
    TappablePlainButtonStyle::apply(m_chooseButton);
    setCardFont(m_chooseButton, Size::callout);
    // setStyleSheet() replaces the whole sheet, so the rules already on the button are put in
    // front and the colour is appended. This has to follow apply() for that style to be included.
    m_chooseButton->setStyleSheet(ReadableText::readableSheet(m_chooseButton->styleSheet() +
                                  QStringLiteral("QPushButton { color: %1; text-align: left; }").arg(css(blue())), m_chooseButton));
    connect(m_chooseButton, &QPushButton::clicked, m_picker, &VolumePicker::pickDestinationFolder);
    layout->addWidget(m_chooseButton);
    return box;
}

// Built with an empty count text; refresh() fills it in and shows the block just during batch
// assignment.
QWidget* DestinationSection::buildAssignmentStatus() {
    m_status = new QWidget(this);
    m_status->setObjectName(QStringLiteral("assignmentStatus"));
    auto* layout = new QVBoxLayout(m_status);
    layout->setContentsMargins(14, 8, 14, 0);
    layout->setSpacing(4);
    auto* counts = new QHBoxLayout;
    counts->setSpacing(6);
    counts->addWidget(VolumeBadges::label(SymbolGlyphs::glyph(QStringLiteral("link")), Size::caption2, QFont::Normal,
                                          blue(), m_status));
    m_assignedText = VolumeBadges::label(QString(), Size::caption2, QFont::Normal, secondary(), m_status);
    m_assignedText->setObjectName(QStringLiteral("assignedCountText"));
    counts->addWidget(m_assignedText);
    counts->addStretch();
    m_clearAssignment = new QPushButton(L10n::volPickerClearAssignment(), m_status);
    m_clearAssignment->setObjectName(QStringLiteral("clearAssignmentButton"));
    m_clearAssignment->setFlat(true);
    m_clearAssignment->setCursor(Qt::PointingHandCursor);
    setCardFont(m_clearAssignment, Size::caption2);
    m_clearAssignment->setStyleSheet(ReadableText::readableSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 1px 2px; }").arg(css(red())), m_clearAssignment));
    // The clearing is passed to animated() as a callable instead of being called directly, so that
    // it runs as part of an animated change of the picker.
    connect(m_clearAssignment, &QPushButton::clicked, m_picker,
            [this] { m_picker->animated(ViewAnimation::kDefaultMs, [this] { m_picker->clearAssignment(); }); });
    counts->addWidget(m_clearAssignment);
    layout->addLayout(counts);
    auto* hint = new QHBoxLayout;
    hint->setSpacing(4);
    hint->addWidget(VolumeBadges::label(SymbolGlyphs::glyph(QStringLiteral("info.circle.fill")), 8, QFont::Normal,
                                        withAlpha(orange(), 0.7), m_status));
    QLabel* hintText = VolumeBadges::label(L10n::volPickerPerCardHint(), 9, QFont::Normal, secondary(), m_status);
    hintText->setWordWrap(true);
    hint->addWidget(hintText, 1);
    layout->addLayout(hint);
    return m_status;
}

// Returns the outer widget, which carries the margins around the tinted area. m_quickTargets is
// the inner one, so hiding the whole block means hiding its parent, as refresh() does.
QWidget* DestinationSection::buildQuickTargets() {
    auto* outer = new QWidget(this);
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(10, 8, 10, 10);
    m_quickTargets = new QWidget(outer);
    m_quickTargets->setObjectName(QStringLiteral("quickTargetArea"));
    m_quickTargets->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one widget; a bare background rule would be inherited by the labels,
    // buttons and tabs inside and tint them a second time.
    m_quickTargets->setStyleSheet(QStringLiteral("QWidget#quickTargetArea { background: %1; border-radius: 8px; }")
                                      .arg(css(withAlpha(primary(), 0.03))));
    outerLayout->addWidget(m_quickTargets);
    auto* area = new QVBoxLayout(m_quickTargets);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);

    auto* head = new QHBoxLayout;
    head->setContentsMargins(14, 12, 14, 0);
    head->setSpacing(4);
    head->addWidget(VolumeBadges::label(SymbolGlyphs::glyph(QStringLiteral("star.fill")), 9, QFont::Normal,
                                        Palette::yellow(), m_quickTargets));
    head->addWidget(VolumeBadges::label(L10n::volPickerQuickTarget().toUpper(), 10, QFont::DemiBold, secondary(),
                                        m_quickTargets));
    head->addStretch();
    m_assignAllHint = VolumeBadges::label(L10n::volPickerClickAssignAll(), 9, QFont::Normal, orange(), m_quickTargets);
    m_assignAllHint->setObjectName(QStringLiteral("assignAllHint"));
    head->addWidget(m_assignAllHint);
    auto* manage = new QPushButton(L10n::volPickerManage() + QStringLiteral(" ") +
                                       SymbolGlyphs::glyph(QStringLiteral("chevron.right")),
                                   m_quickTargets);
    manage->setObjectName(QStringLiteral("managePresetsButton"));
    TappablePlainButtonStyle::apply(manage);
    setCardFont(manage, 10);
    manage->setStyleSheet(ReadableText::readableSheet(manage->styleSheet() + QStringLiteral("QPushButton { color: %1; }").arg(css(blue())), manage));
    connect(manage, &QPushButton::clicked, m_picker, &VolumePicker::openPresetManager);
    head->addWidget(manage);
    area->addLayout(head);

    auto* gridBox = new QVBoxLayout;
    gridBox->setContentsMargins(14, 10, 14, 10);
    m_grid = new TabGrid(m_quickTargets);
    m_grid->setObjectName(QStringLiteral("presetTabGrid"));
    gridBox->addWidget(m_grid);
    area->addLayout(gridBox);
    return outer;
}

// Brings the card in line with the picker's present state and may be called as often as wanted:
// the widgets are reused, and the tabs are replaced only if they differ.
void DestinationSection::refresh() {
    const std::optional<QString> destination = m_picker->destinationURL();
    m_chosenRow->setVisible(destination.has_value());
    m_chooseButton->setVisible(!destination.has_value());
    // Without a destination the label keeps its old path, which does no harm because its row is
    // hidden then.
    if (destination) m_path->setFullText(*destination);

    const bool batch = m_picker->isBatchMode();
    const QSet<QUuid> ticked = m_picker->batchSelectedVolumes();
    const bool assigning = VolumePickerLogic::isBatchAssignment(batch, ticked);
    m_status->setVisible(assigning);
    const int assigned = DestinationPickerLogic::assignedCount(ticked, m_picker->batchCardDestinations());
    // The total is the number of ticked cards, not of all volumes: with 5 ticked and 2 of them
    // assigned, the text gets 2 and 5. At 0 assigned there is nothing to clear, so the next line
    // hides that button.
    m_assignedText->setText(L10n::volPickerAssignedNOfM(assigned, static_cast<int>(ticked.size())));
    m_clearAssignment->setVisible(assigned > 0);
    m_assignAllHint->setVisible(assigning);

    const bool anyPresets = !m_picker->presets().isEmpty();
    // Hides the outer widget and not just the tinted area; otherwise its margins would stay behind
    // as an empty strip on top of m_emptyGap.
    m_quickTargets->parentWidget()->setVisible(anyPresets);
    m_emptyGap->setVisible(!anyPresets);
    rebuildTabs();
}

// Works in three steps: compute which tabs are wanted, retire the present ones, and create new
// ones. Tabs are never updated in place, so a mere change of highlight also makes new widgets, and
// the earlier state has to be carried over for the animation.
void DestinationSection::rebuildTabs() {
    const bool batch = m_picker->isBatchMode();
    const QSet<QUuid> ticked = m_picker->batchSelectedVolumes();
    const QHash<QUuid, QString> destinations = m_picker->batchCardDestinations();
    const std::optional<QString> root = m_picker->destinationURL();
    QList<std::pair<DestinationPreset, bool>> wanted;
    for (const DestinationPreset& preset : m_picker->presets())
        wanted.append({preset, VolumePickerLogic::isTabActive(preset, batch, ticked, destinations, root)});
    // Typing in the folder-name field and the like leave the tabs alone.
    if (wanted == m_shownTabs && m_tabs.size() == wanted.size()) return;
    // Remembers what is now shown for the next comparison. Each entry pairs a preset with its
    // active state, so a changed preset, a different order or a moved highlight leads to a
    // rebuild.
    m_shownTabs = wanted;
    // The destination picker's rule for its chips: after a click that played
    // here, a tab that stays hands its highlight over, tabs of added presets
    // fade in (not the first ones, which come with the area) and those of
    // deleted presets fade out where they stood.
    const int ms = isVisible() ? m_picker->animationMs() : 0;
    // Both this flag and the map below must be taken before m_tabs is cleared, as they describe
    // the tabs about to go. The map is keyed by preset id because the widgets themselves don't
    // survive.
    const bool hadTabs = !m_tabs.isEmpty();
    QHash<QUuid, bool> wasActive;
    for (const PresetTab* tab : std::as_const(m_tabs)) wasActive.insert(tab->preset().id, tab->isActive());
    QSet<QUuid> kept;
    for (const auto& entry : std::as_const(wanted)) kept.insert(entry.first.id);
    // A tab whose click is still being handled is deleted once that is done.
    for (PresetTab* tab : std::as_const(m_tabs)) {
        if (ms > 0 && !kept.contains(tab->preset().id)) {
            // A fading tab leaves m_tabs below like the others, so the grid no longer moves or
            // counts it while the remaining tabs close up.
            tab->playDisappearance(ms);
            continue;
        }
        // deleteLater() leaves the widget alive until control is back in the event loop, so it is
        // hidden now to keep it from showing beside its replacement.
        tab->hide();
        tab->deleteLater();
    }
    m_tabs.clear();
    for (const auto& [preset, active] : wanted) {
        auto* tab = new PresetTab(preset, PresetNames::shown(preset, m_picker->presets()), active, m_grid);
        // The preset is captured by value: `preset` refers into the local list `wanted`, which is
        // gone by the time of a click.
        connect(tab, &PresetTab::clicked, m_picker, [this, p = preset] {
            m_picker->animated(150, [this, p] { m_picker->clickPresetTab(p); });
        });
        // The inner lambda copies `p` too, because the reference points at the preset held by the
        // emitting tab, and that tab may be replaced as a result of the deletion.
        connect(tab, &PresetTab::deleteRequested, m_picker, [this](const DestinationPreset& p) {
            m_picker->animated(ViewAnimation::kDefaultMs, [this, p] { m_picker->deletePreset(p); });
        });
        m_tabs.append(tab);
        // Without animation nothing more is needed, since the constructor was already given the
        // final active state.
        if (ms <= 0) continue;
        if (wasActive.contains(preset.id))
            tab->playActivation(wasActive.value(preset.id), ms);
        else if (hadTabs)
            tab->playAppearance(ms);
    }
    // m_grid is a plain QWidget pointer because TabGrid is local to this source file and the
    // header can't name it. The cast is valid since buildQuickTargets() creates a TabGrid there.
    // An empty list is passed on as well and brings the grid's height to 0.
    static_cast<TabGrid*>(m_grid)->setTabs(m_tabs);
}
