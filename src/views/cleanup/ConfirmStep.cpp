/*
 * Shows what a cleanup is about to delete and keeps the delete button disabled until the risk is
 * acknowledged and the phrase is typed. The constructor builds the lasting widgets once; refresh()
 * stores the chosen files in m_chosen, then fills the banners, the card rows and, through
 * refreshLowerArea() and refreshGate(), the gate. User input travels the other way: widget signals
 * write into the pane's CleanupFlow, and refreshGate() reads the state back from there. Because
 * the banners and totals read m_chosen, refresh() has to set it before it builds them, and a
 * resize reuses the value of the last refresh().
 */
#include "views/cleanup/ConfirmStep.h"
#include "views/shared/ReadableText.h"
#include "views/shared/AccessibleNames.h"
#include "views/shared/Fonts.h"

#include "views/shared/ButtonStyles.h"
#include "engine/CleanupService.h"
#include "l10n/CleanupChangeTexts.h"
#include "l10n/L10n.h"
#include "platform/ByteFormatter.h"
#include "views/shared/Palette.h"
#include "views/cleanup/CleanupFlow.h"
#include "views/cleanup/CleanupGates.h"
#include "views/cleanup/CleanupRowList.h"
#include "views/cleanup/CleanupRows.h"
#include "views/cleanup/CleanupTexts.h"
#include "views/cleanup/CleanupView.h"
#include "views/cleanup/CleanupWidgets.h"
#include "views/cleanup/UnprovenFoldersNotice.h"
#include "views/shared/ClickableRow.h"
#include "views/shared/Divider.h"
#include "views/shared/FlowLayout.h"
#include "views/shared/FoldAnimation.h"
#include "views/shared/VerticalScrollArea.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Palette;
using namespace CleanupWidgets;

namespace {

// What a card block's badge says of the card's copy.
QString copyBadgeText(const CardCopyProof& proof) {
    // Asked before the level, because a verified level alone does not make a card safe to clean. A
    // card at contentVerified whose proof still fails safeToClean() leaves the switch by its break
    // and gets the "not proven" badge, not the verified one.
    if (proof.safeToClean()) return L10n::cleanupVerified();
    switch (proof.level) {
    case CopyProofLevel::none: return L10n::cleanupNoRecord();
    case CopyProofLevel::sizesChecked: return L10n::cleanupSizesOnlyBadge();
    case CopyProofLevel::contentVerified: break;
    }
    return L10n::cleanupNotProvenBadge();
}

}  // namespace

// Builds the frame of the step: the scrolling column above, the gate below, and empty labels whose
// texts refreshLowerArea() and refreshGate() set later, so a text change needs no new widgets
// here. The flow is reached through m_pane inside the signal handlers, at the time of the click or
// keystroke, and no pointer to it is kept.
ConfirmStep::ConfirmStep(CleanupView* pane) : QWidget(pane), m_pane(pane) {
    QVBoxLayout* layout = column(0);
    setLayout(layout);

    // What is about to happen scrolls as one column, its warnings whole; the
    // gate below stays where it is, so ticking the box or typing the phrase
    // never moves what the user is working in.
    m_scroll = new VerticalScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("confirmPage"));
    m_scroll->setAccessibleName(L10n::a11yCleanupConfirmList());
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent because setWidget() below hands it to the scroll area, which owns it
    // from then on. The heading, the banners, the notice and the card list all live in this one
    // widget, so they scroll together.
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("confirmColumn"));
    m_upper = column(14);
    holder->setLayout(m_upper);
    m_scroll->setWidget(holder);
    // Short as the step may get, the gate below keeps its room: the column
    // gives way down to a few lines and scrolls.
    m_scroll->setMinimumHeight(3 * fontMetrics().lineSpacing());
    // The stretch of 1 gives this column the spare height of the step; the gate is added further
    // down without a stretch and so stays at the height its contents ask for.
    layout->addWidget(m_scroll, 1);

    QHBoxLayout* heading = row(4);
    QLabel* sign = symbol(QStringLiteral("exclamationmark.triangle.fill"), 13, red(), holder);
    // The sign's ink reaches the edges of its advance: a pixel of room keeps
    // it off the column's edge and the heading's top.
    sign->setContentsMargins(1, 1, 1, 1);
    heading->addWidget(sign);
    m_heading = label(QString(), 14, QFont::Bold, red(), holder);
    m_heading->setObjectName(QStringLiteral("confirmHeading"));
    heading->addWidget(m_heading);
    heading->addStretch(1);
    m_upper->addLayout(heading);
    // Banners get a layout of their own because refresh() empties it with clear(), which deletes
    // what it holds. The heading, m_unproven and m_cards are kept across refreshes and must stay
    // outside this layout.
    m_banners = column(14);
    m_upper->addLayout(m_banners);
    m_unproven = new UnprovenFoldersNotice(holder);
    m_upper->addWidget(m_unproven);
    m_content = column(14);
    m_upper->addLayout(m_content);
    m_cards = new CleanupRowList(14, holder);
    m_cards->setObjectName(QStringLiteral("confirmCards"));
    m_content->addWidget(m_cards);
    // Stacked from the top over a stretch: the layout's own top alignment
    // would hold the column to its preferred height and cut the foot of the
    // warnings that wrap onto more lines in a narrow column.
    m_upper->addStretch(1);

    // The gate stays below the column at every size: in a short step the
    // column gives way and scrolls, never the gate, so the phrase and the
    // delete button are where the user looks for them without scrolling.
    m_gate = new QWidget(this);
    m_gate->setObjectName(QStringLiteral("confirmGate"));
    QVBoxLayout* gateLayout = column(0);
    m_gate->setLayout(gateLayout);
    gateLayout->addWidget(divider(m_gate, css(withAlpha(primary(), 0.12))));
    m_lower = column(6, 0, 6, 0, 0);
    gateLayout->addLayout(m_lower);
    // The gate's blocks keep the room of the column's scroll bar at their
    // right, as the banners above them do: their edges line up.
    m_barRoom = m_scroll->verticalScrollBar()->sizeHint().width();
    // The width comes from the bar's size hint, so it is known before anything is laid out and is
    // the same whether or not the bar is showing. It is kept in m_barRoom because resizeEvent()
    // sets these margins again and totalsFitOnOneLine() subtracts it from the width.
    m_lower->setContentsMargins(0, 6, m_barRoom, 0);
    layout->addWidget(m_gate);
    QVBoxLayout* lower = m_lower;

    QFrame* totalsBox = box(QStringLiteral("confirmTotals"), withAlpha(red(), 0.03), Qt::transparent, 7, this);
    m_totals = row(0, 0, 8, 0, 8);
    totalsBox->setLayout(m_totals);
    lower->addWidget(totalsBox);

    QVBoxLayout* riskColumn = column(2);
    m_risk = new QCheckBox(this);
    m_risk->setObjectName(QStringLiteral("riskCheckBox"));
    QFont riskFont = m_risk->font();
    riskFont.setPixelSize(Fonts::scaled(11));
    riskFont.setWeight(QFont::Medium);
    m_risk->setFont(riskFont);
    // The tick is stored in the flow, which is what the gate asks. toggled also fires when code
    // changes the box, so appeared() and refreshGate() block the signal while they set it; without
    // that, a redraw would write back into the flow as if the user had clicked.
    connect(m_risk, &QCheckBox::toggled, this, [this](bool on) { m_pane->flow()->setRiskAcknowledged(on); });
    riskColumn->addWidget(m_risk);
    // The gate's notes wrap: a long line of theirs never sets the pane's
    // minimum width, which would widen the pane (and the window) at this
    // step alone.
    m_riskDetail = label(QString(), 10, QFont::Normal, secondary(), this);
    m_riskDetail->setWordWrap(true);
    m_riskDetail->setContentsMargins(22, 0, 0, 0);
    riskColumn->addWidget(m_riskDetail);
    lower->addLayout(riskColumn);

    QVBoxLayout* phraseColumn = column(4);
    m_prompt = label(QString(), 11, QFont::DemiBold, red(), this);
    m_prompt->setObjectName(QStringLiteral("confirmPrompt"));
    m_prompt->setWordWrap(true);
    phraseColumn->addWidget(m_prompt);
    m_fieldBox = box(QStringLiteral("confirmPhraseBox"), withAlpha(red(), 0.03), withAlpha(red(), 0.15), 6, this);
    QHBoxLayout* fieldRow = row(0, 10, 7, 10, 7);
    m_fieldBox->setLayout(fieldRow);
    m_phrase = new QLineEdit(m_fieldBox);
    m_phrase->setObjectName(QStringLiteral("confirmPhraseField"));
    m_phrase->setFrame(false);
    QFont phraseFont = m_phrase->font();
    phraseFont.setPixelSize(Fonts::scaled(14));
    phraseFont.setWeight(QFont::Medium);
    m_phrase->setFont(phraseFont);
    // textChanged, unlike textEdited, is also sent when code sets the text. That is why the places
    // that clear or restore the phrase hold a QSignalBlocker on this field.
    connect(m_phrase, &QLineEdit::textChanged, this, [this](const QString& text) { m_pane->flow()->setConfirmText(text); });
    fieldRow->addWidget(m_phrase);
    phraseColumn->addWidget(m_fieldBox);
    m_hint = label(QString(), 9, QFont::Normal, secondary(), this);
    m_hint->setWordWrap(true);
    phraseColumn->addWidget(m_hint);
    lower->addLayout(phraseColumn);

    QHBoxLayout* buttons = row(8);
    m_back = new QPushButton(this);
    m_back->setObjectName(QStringLiteral("confirmBackButton"));
    TappablePlainButtonStyle::apply(m_back);
    m_back->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; padding: 6px 10px;"
                                         " font-size: 12px; font-weight: 500; }")
                              .arg(css(secondary()))), m_back));
    connect(m_back, &QPushButton::clicked, this, [this] { m_pane->flow()->backToFolders(); });
    buttons->addWidget(m_back, 0, Qt::AlignVCenter);
    m_delete = new CleanupWrapButton(this);
    m_delete->setObjectName(QStringLiteral("permanentDeleteButton"));
    // The step deletes nothing itself: the click is a request to the flow. While the flow then
    // reports alertChecking(), refreshGate() disables this button and shows the m_checking row
    // built below.
    connect(m_delete, &QAbstractButton::clicked, this, [this] { m_pane->flow()->requestDelete(); });
    buttons->addWidget(m_delete, 1);
    lower->addLayout(buttons);

    // Pressed, the delete button waits for the copies to be proven again:
    // the step says so while it does, rather than look as if it ignored the click.
    m_checking = new QWidget(this);
    m_checking->setObjectName(QStringLiteral("alertProofChecking"));
    QHBoxLayout* checking = row(6);
    m_checking->setLayout(checking);
    checking->addWidget(busyIndicator(60, m_checking), 0, Qt::AlignVCenter);
    m_checkingText = wrappedLabel(QString(), 10, QFont::Normal, secondary(), m_checking);
    checking->addWidget(m_checkingText, 1);
    // Starts hidden; refreshGate() shows it for as long as the flow reports alertChecking(). Being
    // part of the gate and not of the scrolling column, it is in view next to the button that was
    // pressed.
    m_checking->hide();
    lower->addWidget(m_checking);
}

// Drops the card rows alone; the banners and the gate keep their widgets. The next refresh() gives
// m_cards its rows again.
void ConfirmStep::letGoOfRows() { m_cards->clearRows(); }

// Puts the step in its opening state: the flow is told first, then the notice is folded, the
// column scrolled to its top and the gate's inputs emptied. It does not draw the cards or the
// banners, which is the work of refresh().
void ConfirmStep::appeared() {
    m_pane->flow()->confirmAppeared();
    m_unproven->collapse();
    // The step opens at its title and banners, not where the last one was left.
    m_scroll->verticalScrollBar()->setValue(0);
    // Both inputs are emptied without a signal, so these resets do not reach the flow as user
    // input. Should the flow hold other values, the next refreshGate() finds the difference and
    // sets the widgets to match it, since the flow decides and the widgets follow.
    const QSignalBlocker noRisk(m_risk);
    const QSignalBlocker noText(m_phrase);
    m_risk->setChecked(false);
    m_phrase->clear();
}

// Like the other banner methods that can return null, it answers nullptr when there is nothing to
// say, and refresh() then adds no item. A banner is returned without a parent and gets its owner
// when refresh() adds it to m_banners. hasError() has to be asked first because the message is
// dereferenced below.
QWidget* ConfirmStep::errorBanner() {
    CleanupFlow* flow = m_pane->flow();
    if (!flow->hasError()) return nullptr;
    QFrame* banner = box(QStringLiteral("confirmErrorBanner"), withAlpha(red(), 0.06), Qt::transparent, 6);
    QHBoxLayout* line = row(4, 8, 8, 8, 8);
    banner->setLayout(line);
    line->addWidget(symbol(QStringLiteral("xmark.circle.fill"), 11, red()), 0, Qt::AlignTop);
    QLabel* text = wrappedLabel(withLastTwoJoined(*flow->processingError()), 11, QFont::Normal, red());
    text->setObjectName(QStringLiteral("confirmErrorText"));
    line->addWidget(text, 1);
    return banner;
}

// Gives one of three answers: the green banner when all is verified and no chosen file stays, the
// red one when some card has no matching copy, or nullptr. If all cards are verified but
// m_chosen.staying is 2, the green banner is withheld, and with no unmatched card the method
// returns nullptr.
QWidget* ConfirmStep::verificationBanner() {
    CleanupFlow* flow = m_pane->flow();
    const CleanupGates::VerificationStatus status = flow->verificationStatus();
    // "Safe to clean" only while the deletion can prove every chosen file.
    if (status.allVerified && m_chosen.staying == 0) {
        QFrame* banner = box(QStringLiteral("copyVerifiedBanner"), withAlpha(green(), 0.06), withAlpha(green(), 0.15), 7);
        QVBoxLayout* layout = column(4, 10, 10, 10, 10);
        banner->setLayout(layout);
        QHBoxLayout* top = row(6);
        top->addWidget(symbol(QStringLiteral("checkmark.shield.fill"), 14, green()), 0, Qt::AlignTop);
        top->addWidget(wrappedLabel(L10n::cleanupAllVerifiedBanner(), 12, QFont::DemiBold, green()), 1);
        layout->addLayout(top);
        layout->addWidget(wrappedLabel(L10n::cleanupVerifiedDetail(), 10, QFont::Normal, secondary()));
        return banner;
    }
    // Only cards with no verified copy at all are said to lack one; the
    // others are named in the banner below with what their copy lacks.
    if (status.unmatchedCards.isEmpty()) return nullptr;
    // The last argument, true, makes the shared builder list the cards whose level is none.
    // notProvenBanner() passes false for the remaining unsafe cards, so a card is named in one of
    // the two banners and not in both.
    return unprovenCardsBanner(QStringLiteral("copyMissingBanner"), QStringLiteral("missingVerification"),
                               L10n::cleanupMissingVerification(), L10n::cleanupMissingVerificationDesc(), true);
}

QWidget* ConfirmStep::chosenStayBanner() {
    const std::optional<QString> staying = CleanupTexts::chosenFilesStayText(m_chosen);
    if (!staying) return nullptr;
    QFrame* banner = box(QStringLiteral("chosenStayBanner"), withAlpha(red(), 0.08), withAlpha(red(), 0.2), 7);
    QHBoxLayout* line = row(6, 10, 10, 10, 10);
    banner->setLayout(line);
    line->addWidget(symbol(QStringLiteral("exclamationmark.shield.fill"), 14, red()), 0, Qt::AlignTop);
    QLabel* text = wrappedLabel(*staying, 12, QFont::DemiBold, red());
    text->setObjectName(QStringLiteral("chosenStayText"));
    line->addWidget(text, 1);
    return banner;
}

// Built from m_chosen through CleanupTexts: no title means no banner, and otherwise there is one
// line under the title for each text that readAgainLines() returns.
QWidget* ConfirmStep::unseenChangesBanner() {
    const std::optional<QString> title = CleanupTexts::readAgainTitle(m_chosen);
    if (!title) return nullptr;
    QFrame* banner = box(QStringLiteral("unseenChangesBanner"), withAlpha(orange(), 0.06), withAlpha(orange(), 0.15), 7);
    QVBoxLayout* layout = column(4, 10, 10, 10, 10);
    banner->setLayout(layout);
    QHBoxLayout* top = row(6);
    top->addWidget(symbol(QStringLiteral("arrow.triangle.2.circlepath"), 13, orange()), 0, Qt::AlignTop);
    QLabel* heading = wrappedLabel(*title, 12, QFont::DemiBold, orange());
    heading->setObjectName(QStringLiteral("copiesReadAgainTitle"));
    top->addWidget(heading, 1);
    layout->addLayout(top);
    for (const QString& text : CleanupTexts::readAgainLines(m_chosen)) {
        QLabel* line = wrappedLabel(text, 10, QFont::Normal, secondary());
        line->setObjectName(QStringLiteral("unseenChangesDestination"));
        layout->addWidget(line);
    }
    return banner;
}

// Looks for the first card that has some copy on record yet is not safe to clean, and stops there:
// one such card is enough to need the banner. unprovenCardsBanner() then walks all the cards again
// with the same test, so the banner built here has at least one card to name.
QWidget* ConfirmStep::notProvenBanner() {
    CleanupFlow* flow = m_pane->flow();
    for (const CardCleanupData& card : flow->scannedCards()) {
        const CardCopyProof proof = flow->cardProof(card);
        if (!proof.safeToClean() && proof.level != CopyProofLevel::none)
            return unprovenCardsBanner(QStringLiteral("copyNotProvenBanner"), QStringLiteral("notProven"),
                                       L10n::cleanupNotProvenBannerTitle(), L10n::cleanupNotProvenBannerDesc(), false);
    }
    return nullptr;
}

// Shared by the banners for cards without a copy and for cards whose copy falls short. `name`
// becomes the frame's object name, and `partsName` is the prefix for its labels: "notProven" gives
// notProvenTitle, notProvenDescription and notProvenAdvice. `withoutCopy` chooses which group of
// cards is listed.
QWidget* ConfirmStep::unprovenCardsBanner(const QString& name, const QString& partsName, const QString& title,
                                          const QString& description, bool withoutCopy) {
    CleanupFlow* flow = m_pane->flow();
    QFrame* banner = box(name, withAlpha(red(), 0.08), withAlpha(red(), 0.2), 7);
    QVBoxLayout* layout = column(6, 10, 10, 10, 10);
    banner->setLayout(layout);
    QHBoxLayout* top = row(6);
    top->addWidget(symbol(QStringLiteral("exclamationmark.shield.fill"), 16, red()), 0, Qt::AlignTop);
    QLabel* heading = wrappedLabel(title, 13, QFont::Bold, red());
    heading->setObjectName(partsName + QStringLiteral("Title"));
    top->addWidget(heading, 1);
    layout->addLayout(top);
    QVBoxLayout* list = column(3);
    QLabel* detail = wrappedLabel(description, 11, QFont::Normal, secondary());
    detail->setObjectName(partsName + QStringLiteral("Description"));
    list->addWidget(detail);
    // Each card with the reasons that hold for it.
    bool anyLosesUnproven = false;
    for (const CardCleanupData& card : flow->scannedCards()) {
        const CardCopyProof proof = flow->cardProof(card);
        // Skips safe cards, then those of the other group. With withoutCopy true, a card at
        // sizesChecked compares false with true and is skipped, while one at none compares true
        // with true and is listed. With withoutCopy false the two outcomes swap.
        if (proof.safeToClean() || (proof.level == CopyProofLevel::none) != withoutCopy) continue;
        // Must come after the filter, so that a card named in the other banner does not change
        // this one's advice. One listed card below contentVerified is enough to choose the
        // stronger advice: with one card at contentVerified and one at sizesChecked the flag ends
        // true, and with the first card alone it stays false.
        anyLosesUnproven = anyLosesUnproven || proof.level != CopyProofLevel::contentVerified;
        QHBoxLayout* line = row(4);
        line->addWidget(symbol(QStringLiteral("questionmark.diamond.fill"), 9, red()), 0, Qt::AlignTop);
        QLabel* cardName = label(card.volume.shownName(), 11, QFont::DemiBold, red());
        cardName->setObjectName(QStringLiteral("unverifiedCardName"));
        line->addWidget(cardName, 0, Qt::AlignTop);
        QLabel* reason = wrappedLabel(CleanupTexts::cardProofReason(proof), 10, QFont::Normal, secondary());
        reason->setObjectName(QStringLiteral("unverifiedCardReason"));
        line->addWidget(reason, 1);
        list->addLayout(line);
    }
    // Data is lost only where the deletion takes what no copy proves; a
    // card whose verified copy guards its deletion keeps those files.
    QLabel* advice = wrappedLabel(anyLosesUnproven ? L10n::cleanupMissingVerificationAdvice() : L10n::cleanupNotProvenKeptAdvice(),
                                  11, QFont::Medium, orange());
    advice->setObjectName(partsName + QStringLiteral("Advice"));
    advice->setContentsMargins(0, 4, 0, 0);
    list->addWidget(advice);
    layout->addLayout(list);
    return banner;
}

// Warns of the selected folders that CleanupGates::nonWhitelistFolders() picks out, and returns
// nullptr when there are none. It asks the service for the selection itself and does not use
// m_chosen.
QWidget* ConfirmStep::whitelistBanner() {
    const QList<CleanupFolderItem> outside = CleanupGates::nonWhitelistFolders(m_pane->service()->selectedFolders());
    if (outside.isEmpty()) return nullptr;
    QFrame* banner = box(QStringLiteral("whitelistWarningBanner"), withAlpha(orange(), 0.06), withAlpha(orange(), 0.15), 7);
    QVBoxLayout* layout = column(6, 10, 10, 10, 10);
    banner->setLayout(layout);
    QHBoxLayout* top = row(6);
    top->addWidget(symbol(QStringLiteral("exclamationmark.shield.fill"), 16, orange()));
    top->addWidget(label(L10n::cleanupNonStandardPathWarning(), 13, QFont::Bold, orange()), 1);
    layout->addLayout(top);
    QVBoxLayout* list = column(3);
    QLabel* description = label(L10n::cleanupNonStandardPathDesc(), 11, QFont::Normal, secondary());
    description->setWordWrap(true);
    list->addWidget(description);
    // At most eight paths are listed, so a large selection cannot fill the column with this one
    // banner. The rest are given as a number after the loop: with 11 folders outside, 8 are named
    // and the line below counts 3; with exactly 8 there is no such line.
    for (qsizetype i = 0; i < outside.size() && i < 8; ++i) {
        QHBoxLayout* line = row(4);
        line->addWidget(symbol(QStringLiteral("folder.badge.questionmark"), 9, orange()));
        QLabel* path = elidedLabel(cleanupFolderLabel(outside[i].relativePath), 11, QFont::DemiBold, orange());
        path->setObjectName(QStringLiteral("nonWhitelistPath"));
        line->addWidget(path, 1);
        list->addLayout(line);
    }
    if (outside.size() > 8) list->addWidget(label(L10n::cleanupAndMoreN(int(outside.size() - 8)), 10, QFont::Normal, secondary()));
    QLabel* advice = label(L10n::cleanupConfirmNonStandard(), 11, QFont::Medium, orange());
    advice->setWordWrap(true);
    advice->setContentsMargins(0, 4, 0, 0);
    list->addWidget(advice);
    layout->addLayout(list);
    return banner;
}

// The one block in m_banners that has no condition: refresh() adds it last, below whatever
// warnings apply. The card count is of all scanned cards, including those with nothing chosen,
// which get no block in the list underneath.
QWidget* ConfirmStep::summaryBox() {
    QFrame* summary = box(QStringLiteral("confirmSummaryBox"), withAlpha(red(), 0.04), Qt::transparent, 7);
    QVBoxLayout* layout = column(4, 10, 10, 10, 10);
    summary->setLayout(layout);
    QHBoxLayout* first = row(4);
    first->addWidget(symbol(QStringLiteral("externaldrive.connected.to.line.below"), 11, red()));
    first->addWidget(label(L10n::nCards(int(m_pane->flow()->scannedCards().size())), 13, QFont::Bold, primary()));
    first->addStretch(1);
    layout->addLayout(first);
    // The parts go on as many lines as the column needs.
    auto* parts = new QWidget;
    auto* second = new FlowLayout(parts, 10, 2);
    second->setContentsMargins(0, 0, 0, 0);
    for (const CleanupTexts::SummaryPart& part : CleanupTexts::confirmSummaryParts(*m_pane->service(), m_chosen))
        second->addWidget(label(part.text, 11, QFont::Normal, part.color));
    layout->addWidget(parts);
    return summary;
}

// Makes the whole box in the state the flow holds for this card, open or closed. A click does not
// change the widgets in place: it flips the state in the flow, the row's look string then differs,
// and the box is made again here, where the fold animation is started on the new widgets.
QWidget* ConfirmStep::trashBox(const CardCleanupData& card) {
    QFrame* trash = box(QStringLiteral("cardTrashBox"), withAlpha(red(), 0.04), withAlpha(red(), 0.12), 4);
    QVBoxLayout* layout = column(3, 8, 6, 8, 6);
    trash->setLayout(layout);
    const bool open = m_pane->flow()->expandedTrashCardIDs().contains(card.id);
    auto* header = new ClickableRow(trash);
    header->setObjectName(QStringLiteral("cardTrashHeader"));
    header->content()->setSpacing(5);
    header->content()->setContentsMargins(0, 0, 0, 0);
    QLabel* chevron = label(glyph(open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right")), 9, QFont::Bold,
                            withAlpha(red(), 0.5));
    chevron->setFixedWidth(12);
    header->addPart(chevron);
    header->addPart(symbol(QStringLiteral("trash.slash"), 10, red()));
    header->addPart(label(QStringLiteral(".Trashes"), 11, QFont::Medium, primary()));
    // An empty widget that takes the spare width, which pushes the detail text to the right end of
    // the header.
    header->addPart(new QWidget, 1);
    QLabel* detail = label(CleanupTexts::trashDetail(card), 10, QFont::Normal, red());
    detail->setObjectName(QStringLiteral("cardTrashDetail"));
    header->addPart(detail);
    layout->addWidget(header);
    QWidget* files = nullptr;
    if (open) {
        files = new QWidget(trash);
        files->setObjectName(QStringLiteral("confirmTrashFiles"));
        QVBoxLayout* fileColumn = column(3);
        files->setLayout(fileColumn);
        for (const CleanupTrashFileItem& file : card.trashFiles) {
            auto* fileRow = new ClickableRow(files);
            fileRow->setObjectName(QStringLiteral("confirmTrashFileRow"));
            fileRow->content()->setSpacing(5);
            fileRow->content()->setContentsMargins(14, 0, 0, 0);
            fileRow->addPart(symbol(QStringLiteral("doc.fill"), 8, withAlpha(red(), 0.6)));
            fileRow->addPart(elidedLabel(file.name, 10, QFont::Normal, blue()), 1);
            fileRow->addPart(label(file.formattedSize(), 9, QFont::Normal, secondary()));
            fileRow->addPart(symbol(QStringLiteral("folder"), 8, withAlpha(blue(), 0.5)));
            // A copy for the click handler. `file` refers into the card passed to this method,
            // which need not live as long as the row does, so capturing the reference could leave
            // the handler with a dangling one.
            const CleanupTrashFileItem item = file;
            connect(fileRow, &QAbstractButton::clicked, fileRow, [item] { item.revealInFinder(); });
            fileColumn->addWidget(fileRow);
        }
        layout->addWidget(files);
    }
    const QUuid cardID = card.id;
    // Null when the box is closed, and a QPointer so that it also turns null if the list is
    // deleted before a click arrives. A plain pointer captured by the handler would dangle in that
    // case.
    const QPointer<QWidget> shownFiles = files;
    connect(header, &QAbstractButton::clicked, this, [this, cardID, shownFiles] {
        // The order matters. The id and the picture are stored before the flow is told, because
        // the toggle can lead to this box being replaced, and the open list has to be pictured
        // while its widgets still exist. The replacement finds both members set and knows that it
        // is the one to animate.
        m_trashToggled = cardID;
        m_closingTrash = FoldAnimation::pictureOf(shownFiles);
        m_pane->flow()->toggleTrashExpanded(cardID);
    });
    // True just for the box whose header was clicked; boxes made for another reason appear without
    // a fold. If the new box is open, its file list unfolds. If it is closed, the list no longer
    // exists as widgets, so the picture taken at the click is folded away at the end of the layout
    // instead.
    if (cardID == m_trashToggled) {
        if (files)
            FoldAnimation::unfold(files, CleanupMotion::kTrashListMs);
        else
            FoldAnimation::foldAway(layout, layout->count(), m_closingTrash, CleanupMotion::kTrashListMs);
        // Used up by this one making. If the id stayed set, a later rebuild of the same box, for
        // instance after its file list changed, would play the fold again without a click.
        m_trashToggled = QUuid();
        m_closingTrash = QPixmap();
    }
    return trash;
}

// The card's name, cut if too long, with the badge that copyBadgeText() words. Green and the
// shield depend on safeToClean() alone; all other proofs share the orange triangle and differ in
// their text. Whatever is drawn here from the card has to be part of cardHeaderLook() too.
QWidget* ConfirmStep::cardHeader(const CardCleanupData& card) {
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("confirmCardHeader"));
    QHBoxLayout* header = row(4, 2, 0, 0, 0);
    holder->setLayout(header);
    header->addWidget(symbol(QStringLiteral("memorychip"), 9, secondary()));
    header->addWidget(elidedLabel(card.volume.shownName(), 10, QFont::DemiBold, secondary()), 1);
    const CardCopyProof proof = m_pane->flow()->cardProof(card);
    const bool verified = proof.safeToClean();
    const QColor badgeColor = verified ? green() : orange();
    QLabel* badge = pill(glyph(verified ? QStringLiteral("checkmark.shield.fill") : QStringLiteral("exclamationmark.triangle.fill")) +
                             QLatin1Char(' ') + copyBadgeText(proof),
                         9, QFont::DemiBold, badgeColor, withAlpha(badgeColor, 0.1), 7, 5, 1);
    badge->setObjectName(QStringLiteral("cardCopyBadge"));
    header->addWidget(badge);
    return holder;
}

// A string that changes when the header would look different: name, verified flag and badge text.
// The row list is given it beside the maker so that unchanged rows can stay. The \x1f between the
// name and the rest is a control character that keeps a name ending in a digit from running into
// the flag: a safe card "A1" gives "A1", the separator, "1", then the badge text.
QString ConfirmStep::cardHeaderLook(const CardCleanupData& card) const {
    const CardCopyProof proof = m_pane->flow()->cardProof(card);
    return card.volume.shownName() + QLatin1Char('\x1f') + QString::number(proof.safeToClean()) + copyBadgeText(proof);
}

// Lists a card's rows in the order shown: header, ticked folders, ticked empty folders, trash. A
// row carries a key that stays the same between refreshes, a look string, and a function that
// makes its widget. Those functions capture copies of the card or the folder, as they may run
// after this call has returned. Both cardBlock() and the update in refresh() use this list, so a
// new block and an updated one hold the same rows.
QList<CleanupRowList::Row> ConfirmStep::cardRows(const CardCleanupData& card, const CleanupRows::Reasons& reasons) {
    QList<CleanupRowList::Row> rows;
    const QString cardID = card.id.toString(QUuid::WithoutBraces);
    CleanupFlow* flow = m_pane->flow();
    rows.push_back({cardID + QStringLiteral("/header"), cardHeaderLook(card), [this, card] { return cardHeader(card); }, {}});
    for (const CleanupFolderItem& folder : card.folders) {
        if (!folder.isSelected) continue;
        // Finds the reason why this folder is unproven, if it has one, and copies it into an
        // optional. The iterator points into `reasons`, which the row's maker may outlive; the
        // maker holds its own optional and passes the address of that, or nullptr when the folder
        // has no entry.
        const auto reason = reasons.constFind(folder.id);
        const std::optional<UnprovenFolder> unproven =
            reason == reasons.cend() ? std::nullopt : std::optional<UnprovenFolder>(*reason);
        rows.push_back({QStringLiteral("folder/") + folder.id.toString(QUuid::WithoutBraces),
                        CleanupRows::confirmFolderRowLook(flow, folder, unproven ? &*unproven : nullptr),
                        [flow, id = card.id, folder, unproven] {
                            return CleanupRows::confirmFolderRow(flow, id, folder, unproven ? &*unproven : nullptr);
                        },
                        {}});
    }
    for (const EmptyFolderItem& empty : card.emptyFolders) {
        if (!empty.isSelected) continue;
        rows.push_back({QStringLiteral("empty/") + empty.id.toString(QUuid::WithoutBraces),
                        empty.relativePath + QLatin1Char('\x1f') + L10n::none(), [empty] {
                            QFrame* emptyRow = box(QStringLiteral("confirmEmptyRow"), withAlpha(orange(), 0.04), Qt::transparent, 4);
                            QHBoxLayout* line = row(5, 8, 4, 8, 4);
                            emptyRow->setLayout(line);
                            line->addWidget(symbol(QStringLiteral("folder"), 10, orange()));
                            line->addWidget(elidedLabel(empty.relativePath, 11, QFont::Medium, primary()), 1);
                            line->addWidget(label(L10n::none(), 10, QFont::Normal, orange()));
                            return static_cast<QWidget*>(emptyRow);
                        },
                        {}});
    }
    // The trash has no tick of its own to test here, so the row appears whenever the card has
    // trash. A card with trash but no ticked folder still shows none, because refresh() makes no
    // block for it.
    if (card.hasTrash()) {
        // Made anew whenever it is opened or closed: the making runs its fold.
        QStringList look{CleanupTexts::trashDetail(card), QString::number(m_pane->flow()->expandedTrashCardIDs().contains(card.id))};
        // Names and sizes go into the look string even while the box is closed, so a changed trash
        // list makes a new box in either state. The tab parts a name from its size, and the \x1f
        // parts one file from the next.
        for (const CleanupTrashFileItem& file : card.trashFiles) look << file.name + QLatin1Char('\t') + file.formattedSize();
        rows.push_back({cardID + QStringLiteral("/trash"), look.join(QLatin1Char('\x1f')), [this, card] { return trashBox(card); }, {}});
    }
    return rows;
}

// First making of a card's block: a row list inside the outer list m_cards. It has to return a
// CleanupRowList, because the update function in refresh() casts the block back to that type
// without a check.
QWidget* ConfirmStep::cardBlock(const CardCleanupData& card, const CleanupRows::Reasons& reasons) {
    auto* block = new CleanupRowList(2);
    block->setObjectName(QStringLiteral("confirmCardBlock"));
    block->setProperty("cleanupItemId", card.id.toString(QUuid::WithoutBraces));
    block->setRows(cardRows(card, reasons));
    return block;
}

// Brings the whole step in line with the flow and the service. m_chosen is read first, as the
// banners, the summary, the totals and the delete label all draw on it; the unproven folders are
// read once and serve both the notice and the reasons in the card rows.
void ConfirmStep::refresh() {
    m_chosen = m_pane->flow()->chosenFiles();
    const QList<UnprovenFolder> unproven = m_pane->flow()->unprovenFolders();
    m_unproven->refresh(unproven);
    // Read before the banners are cleared: the column gets shorter without them, and the scroll
    // bar could then be held to a smaller range and lose the position the user had.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    clear(m_banners);
    m_heading->setText(L10n::cleanupConfirmDelete());
    if (QWidget* error = errorBanner()) m_banners->addWidget(error);
    if (QWidget* staying = chosenStayBanner()) m_banners->addWidget(staying);
    if (QWidget* verification = verificationBanner()) m_banners->addWidget(verification);
    if (QWidget* unseen = unseenChangesBanner()) m_banners->addWidget(unseen);
    if (QWidget* notProven = notProvenBanner()) m_banners->addWidget(notProven);
    if (QWidget* whitelist = whitelistBanner()) m_banners->addWidget(whitelist);
    m_banners->addWidget(summaryBox());
    // The banners are built anew on every change; a card's rows only where
    // they changed. The column stays where the user left it.
    keepScrolledAfterRebuild(m_scroll, scrolled);
    const CleanupRows::Reasons reasons = CleanupRows::reasonsOf(unproven);
    QList<CleanupRowList::Row> blocks;
    for (const CardCleanupData& card : m_pane->flow()->scannedCards()) {
        // A card with nothing chosen contributes nothing.
        const bool chosen = std::any_of(card.folders.cbegin(), card.folders.cend(), [](const CleanupFolderItem& f) { return f.isSelected; }) ||
                            std::any_of(card.emptyFolders.cbegin(), card.emptyFolders.cend(), [](const EmptyFolderItem& e) { return e.isSelected; });
        if (!chosen) continue;
        // The first function makes a block for a card that has none yet; the second gives an
        // existing block its new rows, so ticking one folder does not mean rebuilding the card's
        // other rows. Both capture the card and the reasons by value because they can be called
        // after this loop has moved on.
        blocks.push_back({card.id.toString(QUuid::WithoutBraces), QString(), [this, card, reasons] { return cardBlock(card, reasons); },
                          [this, card, reasons](QWidget* block) {
                              static_cast<CleanupRowList*>(block)->setRows(cardRows(card, reasons));
                          }});
    }
    m_cards->setRows(std::move(blocks));
    refreshLowerArea();
}

// Switches between the roomy and the tight arrangement when the height crosses kRoomyHeight.
// Spacing and margins are set here, while the totals, which also change their font size and
// layout, are made anew by refreshLowerArea(). Within the same arrangement most resizes need no
// rebuild and return early.
void ConfirmStep::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A short step keeps the gate's blocks closer together and its totals
    // smaller, so the column above keeps lines in view; every text stays.
    const bool roomy = height() >= kRoomyHeight;
    // In the roomy arrangement the captions stand below their figures at any width, so there is
    // nothing to check. In the tight one the width decides, and the totals are rebuilt only when
    // the answer differs from m_totalsInline; rebuilding on each pixel of a drag would delete and
    // make the labels again for the same result.
    if (roomy == m_roomy) {
        // A narrower or wider step may set the totals' captions otherwise.
        if (!roomy && m_pane->service() &&
            totalsFitOnOneLine(CleanupTexts::confirmTotals(*m_pane->service(), m_chosen)) != m_totalsInline)
            refreshLowerArea();
        return;
    }
    // Set before refreshLowerArea() is called, since that method, figurePixelSize() and
    // totalsFitOnOneLine() all read m_roomy and would otherwise draw the totals for the
    // arrangement just left.
    m_roomy = roomy;
    m_lower->setSpacing(roomy ? 14 : 3);
    m_lower->setContentsMargins(0, roomy ? 10 : 4, m_barRoom, 0);
    m_upper->setSpacing(roomy ? 14 : 8);
    m_fieldBox->layout()->setContentsMargins(10, roomy ? 7 : 3, 10, roomy ? 7 : 3);
    refreshLowerArea();
}

// In a short step a figure is drawn at half its size but not below 12 pixels: 28 becomes 14, while
// 20 would become 10 and is held at 12. The measuring and the drawing both call this, so the width
// tested is that of the size drawn.
int ConfirmStep::figurePixelSize(const CleanupTexts::TotalsColumn& totals) const {
    return m_roomy ? totals.figurePixelSize : std::max(12, totals.figurePixelSize / 2);
}

// Tells whether all figures fit with their captions beside them. The row gives its cells equal
// stretch, so the width is shared out evenly and one cell that is too wide makes the answer false
// for all. An empty list returns early, which also avoids dividing by zero.
bool ConfirmStep::totalsFitOnOneLine(const QList<CleanupTexts::TotalsColumn>& columns) const {
    if (columns.isEmpty()) return true;
    const int share = (width() - m_barRoom) / int(columns.size());
    QFont captionFont = font();
    captionFont.setPixelSize(Fonts::scaled(10));
    for (const CleanupTexts::TotalsColumn& totals : columns) {
        QFont figureFont = font();
        figureFont.setPixelSize(Fonts::scaled(figurePixelSize(totals)));
        figureFont.setWeight(QFont::Bold);
        // The 4 is the spacing of the inline cell in refreshLowerArea(), and the 8 is slack on
        // top. Suppose the step is 400 wide, the bar 16 and there are three columns: each share is
        // 128. A figure of 60 with a caption of 50 needs 122 and fits; with a caption of 60 it
        // needs 132, and the captions go below.
        const int needed = QFontMetrics(figureFont).horizontalAdvance(totals.figure) + 4 +
                           QFontMetrics(captionFont).horizontalAdvance(totals.caption.trimmed()) + 8;
        if (needed > share) return false;
    }
    return true;
}

// Rebuilds the totals and sets the gate's texts again, then ends in refreshGate() for the state of
// the inputs and the button. It is called from refresh() and from resizeEvent(), and in the second
// case works with the m_chosen already stored.
void ConfirmStep::refreshLowerArea() {
    CleanupFlow* flow = m_pane->flow();
    CleanupService* service = m_pane->service();

    clear(m_totals);
    // A short step draws the figures smaller and, where the row has the
    // width, each caption beside its figure: the column above keeps the lines
    // the gate would take.
    const QList<CleanupTexts::TotalsColumn> columns = CleanupTexts::confirmTotals(*service, m_chosen);
    // Kept as a member so that resizeEvent() can compare it with what a new width allows and skip
    // the rebuild when nothing would change.
    m_totalsInline = !m_roomy && totalsFitOnOneLine(columns);
    m_totals->setContentsMargins(0, m_roomy ? 8 : 4, 0, m_roomy ? 8 : 4);
    for (const CleanupTexts::TotalsColumn& totals : columns) {
        QLabel* figure = label(totals.figure, figurePixelSize(totals), QFont::Bold, totals.color);
        figure->setObjectName(QStringLiteral("confirmTotalFigure"));
        // Beside its figure the row's spacing stands for the caption's leading blank.
        QLabel* caption = label(m_totalsInline ? totals.caption.trimmed() : totals.caption, 10, QFont::Normal, secondary());
        if (m_totalsInline) {
            QHBoxLayout* cell = row(4);
            // This stretch and the one after the caption centre the pair within its share of the
            // row.
            cell->addStretch(1);
            cell->addWidget(figure, 0, Qt::AlignVCenter);
            cell->addWidget(caption, 0, Qt::AlignVCenter);
            cell->addStretch(1);
            m_totals->addLayout(cell, 1);
            continue;
        }
        QVBoxLayout* cell = column(m_roomy ? 2 : 0);
        cell->addWidget(figure, 0, Qt::AlignHCenter);
        cell->addWidget(caption, 0, Qt::AlignHCenter);
        m_totals->addLayout(cell, 1);
    }

    m_risk->setText(L10n::cleanupAcknowledgeMsg());
    setWrappedText(m_riskDetail, L10n::cleanupOnlyFilesNotFolders());

    // One reading of the phrase serves the prompt, the field and the button.
    const QString phrase = flow->confirmPhrase();
    setWrappedText(m_prompt, L10n::inputToConfirm(phrase));
    m_phrase->setPlaceholderText(L10n::inputHere(phrase));
    m_phrase->setAccessibleName(L10n::a11yConfirmPhrase());
    m_phrase->setAccessibleDescription(L10n::inputHere(phrase));
    setWrappedText(m_hint, L10n::cleanupConfirmHint());
    AccessibleNames::setText(m_back, L10n::cleanupGoBack());
    m_delete->setLabel(glyph(QStringLiteral("trash.fill")) + QLatin1Char(' ') +
                       CleanupTexts::confirmDeleteLabel(*service, m_chosen));
    refreshGate();
}

// Makes the gate show what the flow holds: the tick, the phrase, the colours, the button and the
// checking row. It leaves the totals and the texts above alone, so it is a lighter call than
// refreshLowerArea().
void ConfirmStep::refreshGate() {
    CleanupFlow* flow = m_pane->flow();
    if (m_risk->isChecked() != flow->riskAcknowledged()) {
        const QSignalBlocker quiet(m_risk);
        m_risk->setChecked(flow->riskAcknowledged());
    }
    // Compared first because setText() moves the cursor to the end and drops the undo history.
    // After a keystroke the flow already holds the field's text, so the field is left alone and
    // the user can go on editing in the middle of the phrase.
    if (m_phrase->text() != flow->confirmText()) {
        const QSignalBlocker quiet(m_phrase);
        m_phrase->setText(flow->confirmText());
    }
    const QString phrase = flow->confirmPhrase();
    // Drives just the colours of the field and its box, as a sign that the phrase matches. Whether
    // the button opens is asked separately of deleteGateOpen(), which also takes the risk tick:
    // with the phrase typed but the box unticked, the field is red and the button stays grey.
    const bool typed = CleanupGates::typedPhraseMatches(flow->confirmText(), phrase);
    // A style sheet set again restyles the field: only when the colour changes.
    const QString fieldStyle = QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }")
                                   .arg(css(typed ? red() : primary()));
    if (m_phrase->styleSheet() != fieldStyle) m_phrase->setStyleSheet(fieldStyle);
    setBoxColors(m_fieldBox, withAlpha(red(), 0.03), typed ? red() : withAlpha(red(), 0.15), 6);
    // Pressed once, it waits for the alert's proof.
    const bool open = CleanupGates::deleteGateOpen(flow->riskAcknowledged(), flow->confirmText(), phrase) &&
                      !flow->alertChecking();
    // Enabled state and fill come from the same flag, so a red button is one that can be pressed.
    // While alertChecking() is true the button is disabled, which keeps a second click from
    // sending another request during the check.
    m_delete->setEnabled(open);
    m_delete->setLook(Qt::white, open ? red() : withAlpha(gray(), 0.3), 12, QFont::Bold, 7, 6);
    m_checkingText->setText(withLastTwoJoined(L10n::cleanupCheckingBeforeAlert()));
    m_checking->setVisible(flow->alertChecking());
}
