/*
 * Builds the pane for copy mode as a scroll area over a column of section widgets, with the copy
 * bar under it in the outer layout. The constructor makes one model and one actions object, hands
 * them to the sections, connects the model's signals and then runs updateSections() once by hand.
 * After that, control enters through refresh() and showEvent(), passes to the model and comes back
 * as changed(), on which this class sets the title and shows or hides three sections. The two
 * sheets are opened here too, when the model signals a request for them.
 */
#include "views/destpicker/DestinationPickerView.h"

#include "l10n/L10n.h"
#include "views/shared/Palette.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/destpicker/AdvancedOptionsSection.h"
#include "views/destpicker/BatchAssignmentInfo.h"
#include "views/destpicker/CardRemarkSection.h"
#include "views/destpicker/CompactPresetsSection.h"
#include "views/destpicker/CopyActionBar.h"
#include "views/destpicker/DestinationActions.h"
#include "views/destpicker/DestinationPickerModel.h"
#include "views/destpicker/FolderSymbol.h"
#include "views/destpicker/PresetManagerView.h"
#include "views/destpicker/ProjectNameSection.h"
#include "views/destpicker/RootDirectorySection.h"
#include "views/destpicker/UnifiedOutputPreview.h"
#include "views/settings/TemplateManagerView.h"
#include "views/shared/Divider.h"
#include "views/shared/VerticalScrollArea.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

// The header declares m_model before m_actions, and members are initialised in that order.
// DestinationActions takes the model pointer, so swapping the two declarations would hand it an
// uninitialised one. The model keeps `store` by reference, so the store has to outlive this view.
DestinationPickerView::DestinationPickerView(DestinationPickerBindings bindings, SettingsStore& store, QWidget* parent)
    : QWidget(parent),
      m_model(new DestinationPickerModel(std::move(bindings), store, this)),
      m_actions(new DestinationActions(m_model, this)) {
    setObjectName(QStringLiteral("destinationPickerView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_scroll = new VerticalScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("destPickerScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Has to exist before any of the section builders run, because they pass m_column on as the
    // parent of what they make.
    m_column = new QWidget(m_scroll);
    m_column->setObjectName(QStringLiteral("destPickerColumn"));
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(8);

    column->addWidget(buildHeader());
    column->addWidget(buildRootDirectory());
    // This section, the card remark and the batch summary are kept in members because
    // updateSections() shows and hides them. The other sections are not touched again once they
    // are in the column.
    m_compactPresets = buildCompactPresets();
    column->addWidget(m_compactPresets);
    column->addWidget(buildDivider());
    column->addWidget(buildProjectName());
    m_cardRemark = buildCardRemark();
    column->addWidget(m_cardRemark);
    column->addWidget(buildOutputPreview());
    m_batchAssignmentInfo = buildBatchAssignmentInfo();
    column->addWidget(m_batchAssignmentInfo);
    column->addWidget(buildAdvancedOptions());
    // Takes up spare height, so the sections stay packed at the top of a tall pane.
    column->addStretch(1);
    m_scroll->setWidget(m_column);
    // The pane shows the window's own background, like the panes beside it.
    m_scroll->viewport()->setAutoFillBackground(false);
    // Must follow setWidget(), which turns this property on for the widget it is given. Set
    // earlier, it would be undone and the column would paint its own background.
    m_column->setAutoFillBackground(false);
    // With a stretch of 1 against the bar's 0, the scroll area gets the height that is left over.
    outer->addWidget(m_scroll, 1);

    // Fixed below the scrolling column: only the sections scroll.
    outer->addWidget(buildCopyActionBar());

    connect(m_model, &DestinationPickerModel::changed, this, &DestinationPickerView::updateSections);
    connect(m_model, &DestinationPickerModel::presetManagerRequested, this, &DestinationPickerView::openPresetManager);
    connect(m_model, &DestinationPickerModel::templateManagerRequested, this,
            &DestinationPickerView::openTemplateManager);
    // No changed() has reached this view yet, so without this call the title would be blank and
    // the three optional sections would ignore the current state.
    updateSections();
}

void DestinationPickerView::refresh() { m_model->refresh(); }

void DestinationPickerView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each time the pane comes on screen (not when the window is merely
    // restored): presets saved elsewhere show up, blank affixes are cleared
    // and old shortcut modifiers are migrated.
    if (!event->spontaneous()) m_model->onAppear();
}

QWidget* DestinationPickerView::buildHeader() {
    auto* row = new QWidget(m_column);
    row->setObjectName(QStringLiteral("destPickerHeader"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* icon = new QLabel(row);
    icon->setObjectName(QStringLiteral("destPickerTitleIcon"));
    icon->setPixmap(FolderSymbol::pixmap(18, Palette::blue(), FolderSymbol::Badge::gear, devicePixelRatioF()));
    auto* title = new QLabel(row);
    // updateSections() looks the label up by this name to set its text. If the two strings differ,
    // the lookup returns null and the title stays empty.
    title->setObjectName(QStringLiteral("destPickerTitle"));
    setCardFont(title, 16, QFont::Bold);
    layout->addWidget(icon);
    layout->addWidget(title);
    layout->addStretch(1);
    return row;
}

QWidget* DestinationPickerView::buildRootDirectory() { return new RootDirectorySection(m_model, m_actions, m_column); }

QWidget* DestinationPickerView::buildCompactPresets() { return new CompactPresetsSection(m_model, m_actions, m_column); }

QWidget* DestinationPickerView::buildDivider() {
    // 2 points of space above and below the line, on top of the column's spacing.
    auto* holder = new QWidget(m_column);
    holder->setObjectName(QStringLiteral("destPickerDivider"));
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(divider(holder, Palette::cssStep(Palette::neutral(), 60), DividerShape::Rule));
    return holder;
}

QWidget* DestinationPickerView::buildProjectName() { return new ProjectNameSection(m_model, m_column); }

QWidget* DestinationPickerView::buildCardRemark() { return new CardRemarkSection(m_model, m_column); }

QWidget* DestinationPickerView::buildOutputPreview() { return new UnifiedOutputPreview(m_model, m_column); }

QWidget* DestinationPickerView::buildBatchAssignmentInfo() { return new BatchAssignmentInfo(m_model, m_column); }

QWidget* DestinationPickerView::buildAdvancedOptions() { return new AdvancedOptionsSection(m_model, m_column); }

// Its parent is the view and not m_column, because it sits in the outer layout.
QWidget* DestinationPickerView::buildCopyActionBar() { return new CopyActionBar(m_model, this); }

void DestinationPickerView::openPresetManager() { PresetManagerView::present(m_model, this); }

// The sheet gets a getter and a setter instead of a key, so each read returns the key stored at
// that moment.
void DestinationPickerView::openTemplateManager() {
    // Bound to the stored template key: a template chosen in the sheet is
    // stored at once, and the pane redraws from the store.
    auto* sheet = new TemplateManagerView({[model = m_model] { return model->settings().folderStructureKey; },
                                           [model = m_model](const QString& key) { model->setFolderStructureKey(key); }},
                                          this);
    // A new sheet is made for each request, so it deletes itself on closing. Otherwise closed
    // sheets would pile up as children of the view until the view goes.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void DestinationPickerView::updateSections() {
    // Set here and not in buildHeader(), so the title follows a language switch, which the model
    // counts as a change.
    if (auto* title = findChild<QLabel*>(QStringLiteral("destPickerTitle"))) title->setText(L10n::destPickerTitle());
    m_compactPresets->setVisible(!m_model->presets().isEmpty());
    // The remark row stands for the one selected card only.
    m_cardRemark->setVisible(m_model->selectedCount() == 1);
    // With no card selected neither this section nor the remark row shows, with one only the
    // remark row, with two or more only this one.
    m_batchAssignmentInfo->setVisible(m_model->selectedCount() >= 2);
}
