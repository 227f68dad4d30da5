#include "views/destpicker/UnifiedOutputPreview.h"
#include "views/shared/ReadableText.h"
#include "views/shared/Fonts.h"

#include "l10n/L10n.h"
#include "l10n/PlacementTexts.h"
#include "views/cardpicker/CardPickerBlocks.h"
#include "views/shared/Palette.h"
#include "views/destpicker/BatchAccordionPreview.h"
#include "views/destpicker/CardAccordionRow.h"
#include "views/destpicker/DestinationPickerModel.h"
#include "views/destpicker/OutputPreviewLogic.h"
#include "views/destpicker/PlacedTree.h"
#include "views/destpicker/PlacementPlanCache.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/destpicker/TreeRowView.h"
#include "views/shared/ClickableRow.h"
#include "views/shared/ElidedLabel.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QSet>
#include <QVBoxLayout>

using namespace Palette;
using CardPickerBlocks::label;
using CardPickerBlocks::paintTintedBlock;
namespace Logic = DestinationPickerLogic;

namespace {

// The faint fill of the box holding the card rows.
constexpr double kCardTreeFill = 0.02;

ElidedLabel* tag(QWidget* parent, const QString& name, const QColor& text, const QColor& fill, int hPad) {
    auto* l = new ElidedLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(Fonts::scaled(10));
    l->setFont(f);
    l->setStyleSheet(ReadableText::readableSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 3px; padding: 2px %3px; }")
                         .arg(css(text), css(fill))
                         .arg(hPad), l));
    return l;
}

// The framed single-card tree.
class CardTreeCard : public QFrame {
public:
    CardTreeCard(CardTreeContent* content, QWidget* parent) : QFrame(parent) {
        setObjectName(QStringLiteral("cardTreeCard"));
        // The card rows' texts read on the faint fill painted below.
        ReadableText::setGround(this, withAlpha(primary(), kCardTreeFill));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(10, 10, 10, 10);
        column->setSpacing(0);
        content->setParent(this);
        column->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(withAlpha(primary(), 0.06), 1));
        p.setBrush(withAlpha(primary(), kCardTreeFill));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

// The yellow box that warns when the cards of a batch would share a folder.
class FlatWarning : public QFrame {
public:
    explicit FlatWarning(QWidget* parent) : QFrame(parent) {
        setObjectName(QStringLiteral("flatStructureWarning"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(6);
        auto* icon = label(this, 12, QFont::Normal, yellow());
        icon->setText(SymbolGlyphs::glyph(QStringLiteral("exclamationmark.triangle.fill")));
        row->addWidget(icon, 0, Qt::AlignTop);
        auto* text = label(this, 11, QFont::Normal, secondary(), QStringLiteral("flatStructureWarningText"));
        text->setText(L10n::destPickerFlatWarning());
        text->setWordWrap(true);
        row->addWidget(text, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override { paintTintedBlock(this, yellow(), 0.08, 0.2, 5); }
};

}  // namespace

UnifiedOutputPreview::UnifiedOutputPreview(DestinationPickerModel* model, QWidget* parent)
    : QFrame(parent), m_model(model) {
    setObjectName(QStringLiteral("unifiedOutputPreview"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(12, 12, 12, 12);
    m_column->setSpacing(4);
    m_column->addWidget(buildHeader());
    m_readingNote = label(this, 10, QFont::Normal, secondary(), QStringLiteral("outputPreviewReadingNote"));
    m_readingNote->setText(PlacementTexts::readingCard());
    m_readingNote->hide();
    m_column->addWidget(m_readingNote);
    m_warning = buildWarning();
    m_column->addWidget(m_warning);
    connect(m_model, &DestinationPickerModel::changed, this, &UnifiedOutputPreview::rebuild);
    // A card's files listed and placed: its tree is drawn from them.
    connect(&PlacementPlanCache::shared(), &PlacementPlanCache::planReady, this, &UnifiedOutputPreview::rebuild);
    rebuild();
}

QWidget* UnifiedOutputPreview::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* icon = label(header, 12, QFont::Normal, blue());
    icon->setText(SymbolGlyphs::glyph(QStringLiteral("rectangle.stack.fill")));
    row->addWidget(icon);
    auto* title = label(header, 12, QFont::DemiBold, secondary(), QStringLiteral("outputPreviewTitle"));
    title->setText(L10n::destPickerFinalStructure());
    row->addWidget(title);
    row->addStretch(1);
    m_prefixTag = tag(header, QStringLiteral("outputPreviewPrefixTag"), purple(), withAlpha(purple(), 0.08), 5);
    m_suffixTag = tag(header, QStringLiteral("outputPreviewSuffixTag"), purple(), withAlpha(purple(), 0.08), 5);
    m_summary = tag(header, QStringLiteral("outputPreviewSummary"), secondary(), withAlpha(primary(), 0.04), 6);
    // The title stays whole; a narrow pane cuts the tags with "…" instead.
    row->addWidget(m_prefixTag);
    row->addWidget(m_suffixTag);
    row->addWidget(m_summary);
    return header;
}

QWidget* UnifiedOutputPreview::buildWarning() { return new FlatWarning(this); }

QList<Logic::TreeRow> UnifiedOutputPreview::cardRows(const Logic::PreviewCard& card, const CopyRequest& request,
                                                    const Logic::PickerSettings& settings, const QDateTime& now,
                                                    std::optional<QString>* outputPath) {
    // The card's own destination, as its copy would go.
    const QString root =
        Logic::destinationText(request.destination.isEmpty() ? std::nullopt : std::optional<QString>(request.destination));
    if (const std::optional<PlacementPlan> plan = PlacementPlanCache::shared().planFor(request)) {
        // A card continued in its earlier copy's folder says so where the
        // naming rule would otherwise name its folder.
        const QString hint = plan->cardFolder != plan->namedFolder ? PlacementTexts::continuesEarlierCopy()
                                                                   : label(Logic::namingRule(settings.namingRuleRaw));
        QList<Logic::TreeRow> rows = PlacedTree::rows(*plan, QStringLiteral("← ") + hint);
        rows.first().label = root;
        if (outputPath) *outputPath = PlacedTree::outputPath(*plan);
        return rows;
    }
    // Until the card's files are listed: the outline, and a word that they are.
    m_waitingForPlans = true;
    return Logic::cardTreeRows(card, root, settings, m_model->folderNameOverride(), now);
}

QWidget* UnifiedOutputPreview::buildSingleTree(const Logic::PickerSettings& settings, const QString& destPath,
                                               const QDateTime& now) {
    const Logic::PreviewCard card =
        Logic::singleTreeCard(m_model->batchSelectedVolumes(), m_model->batchCardNames(), m_model->volumes());
    const QHash<QUuid, CopyRequest> requests = m_model->cardRequests(now);
    // A selected card that is listed: the tree its copy makes.
    const QList<Logic::TreeRow> rows =
        requests.isEmpty() ? Logic::cardTreeRows(card, destPath, settings, m_model->folderNameOverride(), now)
                           : cardRows(card, requests.cbegin().value(), settings, now, nullptr);
    m_singleTree = new CardTreeContent(rows);
    return new CardTreeCard(m_singleTree, this);
}

QWidget* UnifiedOutputPreview::buildBatch(const Logic::PickerSettings& settings, const QString& destPath,
                                          const QDateTime& now) {
    QList<OutputPreviewLogic::AccordionCard> cards = OutputPreviewLogic::accordionCards(
        m_model->batchSelectedVolumes(), m_model->batchCardNames(), m_model->volumes(), destPath, settings,
        m_model->folderNameOverride(), m_model->expandedCardIDs(), now);
    const QHash<QUuid, CopyRequest> requests = m_model->cardRequests(now);
    for (OutputPreviewLogic::AccordionCard& card : cards) {
        const auto request = requests.constFind(card.id);
        if (request == requests.cend()) continue;
        std::optional<QString> outputPath;
        card.rows = cardRows({card.name, request->cameraRemark}, *request, settings, now, &outputPath);
        card.outputPath = outputPath.value_or(OutputPreviewLogic::cardOutputPath(card.rows));
        card.destPath = card.rows.first().label;
    }
    m_batch = new BatchAccordionPreview(cards, destPath, this);
    // Queued: the click that asks for the toggle comes from a row that the
    // rebuild replaces.
    connect(m_batch, &BatchAccordionPreview::toggleRequested, m_model, &DestinationPickerModel::toggleCardExpanded,
            Qt::QueuedConnection);
    return m_batch;
}

void UnifiedOutputPreview::rebuild() {
    const Logic::PickerSettings settings = m_model->settings();
    const Logic::PreviewHeader header = Logic::previewHeader(settings);
    m_prefixTag->setVisible(header.prefixTag.has_value());
    m_prefixTag->setFullText(header.prefixTag.value_or(QString()));
    m_suffixTag->setVisible(header.suffixTag.has_value());
    m_suffixTag->setFullText(header.suffixTag.value_or(QString()));
    m_summary->setFullText(header.summary);
    m_warning->setVisible(header.showFlatWarning);

    // The date is read at each rebuild, so date folders show today.
    const QDateTime now = QDateTime::currentDateTime();
    const QString destPath = Logic::destinationText(m_model->destinationURL());
    // A card row folded or unfolded from the keyboard keeps the focus.
    std::optional<QUuid> focusedCard;
    // What each shown card looked like, so a card that folds or unfolds
    // plays the change; a preview that is new or hidden plays nothing.
    QHash<QUuid, QPixmap> shownTrees;
    QSet<QUuid> shownFolded;
    const bool animate = m_batch && m_batch->isVisible();
    if (m_batch) {
        for (CardAccordionRow* row : m_batch->rows()) {
            if (row->header()->hasFocus()) focusedCard = row->card().id;
            if (!animate) continue;
            if (row->tree())
                shownTrees.insert(row->card().id, row->treePicture());
            else
                shownFolded.insert(row->card().id);
        }
    }
    if (m_body) {
        // Not deleted at once: a click inside it may be what led here.
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_singleTree = nullptr;
    m_batch = nullptr;
    m_waitingForPlans = false;
    m_body = m_model->selectedCount() > 1 ? buildBatch(settings, destPath, now)
                                          : buildSingleTree(settings, destPath, now);
    m_column->insertWidget(1, m_body);
    // Shown at once, not when the layout next runs: for one pass the old
    // tree would be gone and the new one not yet there, the pane's column
    // would shrink, and its scroll position would be pulled up with it.
    m_body->show();
    m_readingNote->setVisible(m_waitingForPlans);
    if (focusedCard && m_batch) {
        for (CardAccordionRow* row : m_batch->rows())
            if (row->card().id == *focusedCard) row->header()->setFocus(Qt::OtherFocusReason);
    }
    if (animate && m_batch) {
        for (CardAccordionRow* row : m_batch->rows()) {
            const QUuid id = row->card().id;
            if (row->tree() && shownFolded.contains(id))
                row->playUnfold();
            else if (!row->tree() && shownTrees.contains(id))
                row->playFold(shownTrees.value(id));
        }
    }
}

void UnifiedOutputPreview::paintEvent(QPaintEvent*) { paintTintedBlock(this, primary(), 0.02, 0.06, 8); }
