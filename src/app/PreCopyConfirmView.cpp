/*
 * Shows what a copy is about to do and waits for one answer, confirm or cancel, passed on through
 * two callbacks. The constructor builds the body with empty lines for figures and folders, then
 * showPlans() fills them from the shared plan cache and runs again whenever a plan is ready. Two
 * probes run off the interface thread, one for network destinations and one for free space, and
 * correct the sheet when they answer. The sheet's own copy of the content holds the card requests;
 * choosing to continue an earlier copy changes a request there and leads back into showPlans().
 * The sheet also follows the size and place of its window.
 */
#include "app/PreCopyConfirmView.h"
#include "views/shared/Fonts.h"

#include "app/BatchSpaceCheck.h"
#include "app/WindowLogic.h"
#include "engine/DestinationChecks.h"
#include "l10n/BatchTexts.h"
#include "l10n/L10n.h"
#include "l10n/PlacementTexts.h"
#include "model/FolderDisplayName.h"
#include "model/VolumeIconKind.h"
#include "model/CopyJob.h"
#include "platform/ByteFormatter.h"
#include "platform/OffThread.h"
#include "platform/TextUtil.h"
#include "platform/VisibleText.h"
#include "views/destpicker/PlacedTree.h"
#include "views/destpicker/PlacementPlanCache.h"

#include <QDir>
#include <QMap>
#include <algorithm>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>

#include <tuple>

#include "views/shared/ElidedLabel.h"
#include "views/shared/Palette.h"
#include "views/shared/ReadableText.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/shared/VolumeIconView.h"
#include <QVBoxLayout>

namespace {

// A label of the sheet; its text colour made readable on the box it stands in.
QLabel* plain(const QString& text, const QString& style, QWidget* parent, double ratio = 0) {
    auto* l = new QLabel(text, parent);
    // Card and folder names are shown as they are: with Qt's automatic format, a name that looks
    // like markup would be rendered as rich text.
    l->setTextFormat(Qt::PlainText);
    // The colour is worked out against the ground the parent has at this moment, so a box must
    // have its ground set before labels are made in it.
    l->setStyleSheet(Fonts::scaledSheet(ReadableText::readableSheet(style, parent, ratio)));
    l->setWordWrap(true);
    return l;
}

// A symbol drawn as its glyph; the label keeps the symbol's name. A glyph is
// a picture: it reads at the ratio of graphics.
QLabel* symbol(const QString& name, const QString& style, QWidget* parent) {
    QLabel* label = plain(SymbolGlyphs::glyph(name), style, parent, Palette::kLargeTextContrast);
    label->setWordWrap(false);
    // The glyph alone does not tell which symbol it is, so the name is kept as a property where it
    // can be looked up.
    label->setProperty("symbol", name);
    return label;
}

// A line of the naming box: its symbol, then its text.
QWidget* symbolLine(const QString& symbolName, const QString& symbolStyle, QLabel* text, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    h->addWidget(symbol(symbolName, symbolStyle, line), 0, Qt::AlignTop);
    // The label arrives made and styled under the surrounding box; only its parent changes here,
    // so its colour still fits that box's ground.
    text->setParent(line);
    h->addWidget(text, 1);
    return line;
}

// The glyph is part of the label's text, two spaces ahead of the title, so symbol and title share
// one size and colour.
QLabel* sectionLabel(const QString& title, QWidget* parent, const QString& glyph = QString()) {
    return plain(glyph.isEmpty() ? title : glyph + QStringLiteral("  ") + title,
                 (QStringLiteral("font-size: 11px; font-weight: 600; color: ") + Palette::css(Palette::secondaryText()) + QStringLiteral(";")), parent);
}

// The full destination path on at most two lines: the first line as long as
// it fits, the rest cut with an ellipsis at the end of the second.
class TwoLinePathLabel : public QLabel {
public:
    TwoLinePathLabel(const QString& path, QWidget* parent) : QLabel(parent), m_path(path) {
        setTextFormat(Qt::PlainText);
        setToolTip(path.toHtmlEscaped());
        // The width is ignored in the layout, with 40 pixels as the floor. If the text's width
        // counted, each new line break set in resizeEvent() would change the size the layout asks
        // for and could start another resize.
        setMinimumWidth(40);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(path);
    }
    const QString& path() const { return m_path; }
    // Works from its arguments alone. A path that fits, or a width not known yet, comes back
    // unchanged. Otherwise, if 20 characters fit and the path has 50, the first line takes 20 and
    // the other 30 are cut to the same width with an ellipsis.
    static QString twoLines(const QString& path, const QFontMetrics& metrics, int width) {
        if (width <= 0 || metrics.horizontalAdvance(path) <= width) return path;
        // Starts at one, so the first line holds at least one character even when the label is too
        // narrow for any. The break falls wherever the width runs out, not at a slash.
        qsizetype split = 1;
        while (split < path.size() && metrics.horizontalAdvance(path.left(split + 1)) <= width) ++split;
        return path.left(split) + QLatin1Char('\n') + metrics.elidedText(path.mid(split), Qt::ElideRight, width);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        // Works from the stored path, not from text(), which may already hold a line break and an
        // ellipsis; a label that grows again could not get the lost characters back from it.
        const QString shown = twoLines(m_path, fontMetrics(), contentsRect().width());
        // Setting equal text again would ask for a needless new layout from within a resize.
        if (shown != text()) setText(shown);
    }

private:
    // The whole path as given; the label's text is only what fits of it.
    QString m_path;
};

// A choice's text beside its radio button: it wraps where a radio button's
// own text would not (folder names can be long), and a click on it chooses.
class ChoiceText : public QLabel {
public:
    ChoiceText(QRadioButton* choice, QWidget* parent) : QLabel(parent), m_choice(choice) {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setStyleSheet(Fonts::scaledSheet(QStringLiteral("font-size: 11px;")));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        // Goes through the button's own click(), so choosing by the text raises the same toggled
        // signal as choosing by the button. A click on the choice already made toggles nothing.
        if (m_choice->isEnabled()) m_choice->click();
    }

private:
    QRadioButton* m_choice;
};

// A box of the sheet tinted `tint` at `alpha` (0 to 255).
QFrame* box(const QColor& tint, int alpha, QWidget* parent) {
    // The ground is recorded with the same tint and alpha as the painted background. Labels
    // created in the box later take their readable colour from it, so the two values have to
    // change together.
    auto* frame = new QFrame(parent);
    // The selector needs the object name: QLabel is a QFrame too, and a rule for QFrame alone
    // would give every label in the box its own tinted, rounded background.
    frame->setStyleSheet(QStringLiteral("QFrame#box { background: %1; border-radius: 8px; }").arg(Palette::cssStep(tint, alpha)));
    ReadableText::setGround(frame, Palette::withAlphaStep(tint, alpha));
    frame->setObjectName(QStringLiteral("box"));
    return frame;
}

// Makes one line of the strategy box: a tick or an empty ring, the option's symbol, and its text.
// An option that is off stays listed in grey rather than being left out, so the user can see that
// it is off.
QWidget* settingRow(bool active, const QString& icon, const QString& text, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    h->addWidget(symbol(active ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                        active ? QStringLiteral("color: %1; font-size: 10px;").arg(Palette::css(Palette::green())) : (QStringLiteral("color: ") + Palette::css(Palette::secondaryText()) + QStringLiteral("; font-size: 10px;")),
                        row));
    h->addWidget(symbol(icon, (QStringLiteral("color: ") + Palette::css(Palette::secondaryText()) + QStringLiteral("; font-size: 10px;")), row));
    auto* label = plain(text, active ? QStringLiteral("font-size: 11px;") : (QStringLiteral("font-size: 11px; color: ") + Palette::css(Palette::secondaryText()) + QStringLiteral(";")), row);
    // buildBody() finds the label of a row by this name in order to change its text later.
    label->setObjectName(QStringLiteral("settingRowText"));
    // The tick and the ring beside the text are glyphs: a reader hears in
    // words whether the option is in force.
    label->setAccessibleName(active ? L10n::a11yOptionOn(text) : L10n::a11yOptionOff(text));
    h->addWidget(label, 1);
    if (!active) {
        row->setProperty("inactive", true);
        row->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::cssStep(Palette::neutral(), 160)));
    }
    return row;
}

}  // namespace

// Takes the content by value and keeps it, because the sheet changes the card requests while it is
// open. The order below counts: the body has to be built before the plans and probes, whose
// answers are written into labels that buildBody() creates.
PreCopyConfirmView::PreCopyConfirmView(Content content, std::function<void()> onConfirm, std::function<void()> onCancel,
                                       QWidget* parent)
    : QDialog(parent), m_content(std::move(content)), m_onConfirm(std::move(onConfirm)), m_onCancel(std::move(onCancel)) {
    setObjectName(QStringLiteral("preCopyConfirmView"));
    setWindowTitle(L10n::contentCopyManifestConfirm());
    // This is the largest size the sheet takes; fitToWindow() reduces it where the window offers
    // less room.
    setFixedSize(kPreferredSize);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 20, 20, 12);
    header->addWidget(plain(SymbolGlyphs::glyph(QStringLiteral("checklist")), QStringLiteral("color: %1; font-size: 16px; font-weight: 600;").arg(Palette::css(Palette::blue())), this,
                            Palette::kLargeTextContrast));
    header->addWidget(plain(L10n::contentCopyManifestConfirm(), QStringLiteral("font-size: 16px; font-weight: bold;"), this), 1);
    auto* cancelButton = new QPushButton(L10n::cancel(), this);
    cancelButton->setObjectName(QStringLiteral("confirmCancelButton"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Return would press one.
    // Both buttons turn that off, so a stray Return neither cancels nor starts a copy.
    cancelButton->setAutoDefault(false);
    connect(cancelButton, &QPushButton::clicked, this, &PreCopyConfirmView::cancel);
    header->addWidget(cancelButton);
    column->addLayout(header);

    auto* line1 = new QFrame(this);
    line1->setFrameShape(QFrame::HLine);
    column->addWidget(line1);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(buildBody());
    // Plans already in the cache show at once. For the others the lines say that the card is being
    // read, until planReady brings this method back.
    showPlans();
    connect(&PlacementPlanCache::shared(), &PlacementPlanCache::planReady, this, &PreCopyConfirmView::showPlans);
    // Both probes return at once and fill in their part later, so the sheet opens without waiting
    // for a drive to answer.
    probeSharedRoots();
    probeFreeSpace();
    column->addWidget(scroll, 1);
    auto* line2 = new QFrame(this);
    line2->setFrameShape(QFrame::HLine);
    column->addWidget(line2);

    auto* footer = new QVBoxLayout;
    footer->setContentsMargins(20, 14, 20, 14);
    footer->setSpacing(8);
    QStringList names;
    // The shown names of the selected cards, in their order, from which the button's title is
    // made.
    for (const VolumeInfo& volume : m_content.selectedVolumes) names.append(volume.shownName());
    auto* confirmButton = new QPushButton(TextUtil::menuText(WindowLogic::confirmButtonTitle(names)), this);
    confirmButton->setObjectName(QStringLiteral("confirmStartButton"));
    confirmButton->setIcon(SymbolGlyphs::icon(QStringLiteral("arrow.right.doc.on.clipboard"), Qt::white, 16));
    confirmButton->setProperty("symbol", QStringLiteral("arrow.right.doc.on.clipboard"));
    confirmButton->setAutoDefault(false);
    confirmButton->setStyleSheet(Fonts::scaledSheet(QStringLiteral(
        "QPushButton { color: white; font-size: 14px; font-weight: bold; background: %1; border: none;"
        " border-radius: 10px; padding: 12px 0; }").arg(Palette::css(Palette::fillUnder(Palette::blue())))));
    connect(confirmButton, &QPushButton::clicked, this, &PreCopyConfirmView::confirm);
    footer->addWidget(confirmButton);
    auto* hint = plain(L10n::contentCmdReturnConfirm(), (QStringLiteral("font-size: 10px; color: ") + Palette::css(Palette::secondaryText()) + QStringLiteral(";")), this);
    hint->setAlignment(Qt::AlignHCenter);
    footer->addWidget(hint);
    column->addLayout(footer);

    // Ctrl+Return confirms wherever the focus is; Return alone is not bound.
    for (QKeySequence keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        // Qt has separate codes for the main Return key and the Enter key of the number pad, so
        // each needs its own shortcut.
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &PreCopyConfirmView::confirm);
    }

    // The window can be smaller than the sheet would be (at its minimum, or
    // on a small screen): the sheet follows its size and place.
    if (parent) parent->window()->installEventFilter(this);
    fitToWindow();
}

// Watches the top window the sheet belongs to, not the sheet itself, so the resizing and moving
// done by fitToWindow() does not come back through here. The event is only looked at and goes on
// its normal way.
bool PreCopyConfirmView::eventFilter(QObject* watched, QEvent* event) {
    const bool windowMoved = event->type() == QEvent::Resize || event->type() == QEvent::Move;
    if (windowMoved && parentWidget() && watched == parentWidget()->window()) fitToWindow();
    return QDialog::eventFilter(watched, event);
}

void PreCopyConfirmView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The frame the window manager draws around the sheet is known once it
    // is shown: it takes room too.
    fitToWindow();
}

// Fits the sheet, with its window frame, into the visible part of the parent window and centres it
// there. It runs from the constructor, on showing, and on each move or resize of the window.
// Without a parent it leaves the sheet alone.
void PreCopyConfirmView::fitToWindow() {
    const QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    if (!window) return;
    constexpr int kMargin = 8;
    QRect room(window->mapToGlobal(QPoint(0, 0)), window->size());
    // The part of the window on its screen; all of it when none is (a
    // window placed off every screen still gets its sheet over it).
    if (const QScreen* screen = window->screen(); screen && room.intersects(screen->availableGeometry()))
        room = room.intersected(screen->availableGeometry());
    // Keeps eight pixels free on each side: a window of 1000 by 700 at the screen's corner leaves
    // a room of 984 by 684 starting at (8, 8).
    room = room.marginsRemoved(QMargins(kMargin, kMargin, kMargin, kMargin));
    // The difference between the two rectangles is the thickness of the frame on each side. Before
    // the sheet is shown it can still be zero, which is why showEvent() calls this method again.
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    // The frame is taken off the room before the sheet is measured. With a frame of 30 on top and
    // 1 on the other sides, a room of 984 by 684 leaves 982 by 653 for the sheet, and the
    // preferred size is cut to that where it is larger.
    const QSize size = kPreferredSize.boundedTo(room.size().shrunkBy(frame));
    if (size != this->size()) setFixedSize(size);
    // move() places the frame's corner: the frame and the sheet together
    // stand centred in the room.
    const QSize whole = size.grownBy(frame);
    // A sheet of 500 by 600 in that frame takes 502 by 631 in all. In the room above, the corner
    // lands at 8 + 482 / 2 = 249 across and 8 + 53 / 2 = 34 down, with integer division.
    const QPoint corner(room.left() + (room.width() - whole.width()) / 2, room.top() + (room.height() - whole.height()) / 2);
    // Size and position are set only when they differ, so repeated move events of the window cause
    // no extra work.
    if (pos() != corner) move(corner);
}

// Builds the scrolling content from top to bottom and keeps pointers to the labels whose text
// comes later: bytes, targets, folders, room warning and strategy line. The widget is made without
// a parent; the scroll area takes ownership of it.
QWidget* PreCopyConfirmView::buildBody() {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("confirmBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    // Cards.
    auto* cards = new QVBoxLayout;
    cards->setSpacing(8);
    cards->addWidget(sectionLabel(L10n::contentSourceCard(), body, SymbolGlyphs::glyph(QStringLiteral("externaldrive.connected.to.line.below"))));
    // One box for each selected card. What is known now, such as name, size and camera, is written
    // here; bytes and folders wait for the card's plan.
    for (const VolumeInfo& volume : m_content.selectedVolumes) {
        auto* row = box(Palette::neutral(), 8, body);
        row->setProperty("cardRow", true);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(10, 10, 10, 10);
        h->setSpacing(10);
        auto* icon = new VolumeIconView(volume.iconKind(), 36, row);
        icon->setObjectName(QStringLiteral("cardIcon"));
        h->addWidget(icon, 0, Qt::AlignVCenter);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(2);
        auto* first = new QHBoxLayout;
        first->setSpacing(6);
        auto* name = plain(volume.shownName(), QStringLiteral("font-size: 14px; font-weight: 600;"), row);
        name->setObjectName(QStringLiteral("cardName"));
        first->addWidget(name);
        if (volume.cameraPosition) {
            // The tag wears the camera's own colour.
            const QColor color = Palette::named(volume.cameraPosition->paletteColorName().value_or(QString()));
            auto* tag = plain(volume.cameraPosition->name,
                              QStringLiteral("font-size: 10px; font-weight: 600; color: %1; background: %2;"
                                             " border-radius: 7px; padding: 1px 5px;")
                                  .arg(Palette::css(Palette::readableOn(color, Palette::blend(ReadableText::groundOf(row), color, 0.12))),
                                       Palette::css(Palette::withAlpha(color, 0.12))),
                              row);
            tag->setObjectName(QStringLiteral("cameraTag"));
            tag->setWordWrap(false);
            first->addWidget(tag);
        }
        first->addStretch(1);
        lines->addLayout(first);
        auto* second = new QHBoxLayout;
        second->setSpacing(8);
        second->addWidget(plain(volume.formattedTotalSize(), (QStringLiteral("font-size: 11px; color: ") + Palette::css(Palette::secondaryText()) + QStringLiteral(";")), row));
        // What the copy writes of the card, not its capacity: the figure the
        // space check asks room for.
        auto* toWrite = plain(QString(), (QStringLiteral("font-size: 11px; color: ") + Palette::css(Palette::secondaryText()) + QStringLiteral(";")), row);
        // Created empty and remembered by the card's id in m_bytesLines; showBytesToWrite() writes
        // the figure.
        toWrite->setObjectName(QStringLiteral("cardBytesToWrite"));
        second->addWidget(toWrite);
        m_bytesLines.insert(volume.id, toWrite);
        // The remark is optional, and a card without one gets no label rather than an empty one.
        if (const std::optional<QString> remark = WindowLogic::remarkFor(m_content.cardNames, volume.id)) {
            auto* remarkLabel = plain(L10n::contentRemark(*remark), QStringLiteral("font-size: 11px; color: %1;").arg(Palette::css(Palette::blue())), row);
            remarkLabel->setObjectName(QStringLiteral("cardRemark"));
            second->addWidget(remarkLabel);
        }
        second->addStretch(1);
        lines->addLayout(second);
        // Only a card with a request of its own has a plan to look up. The others get no target or
        // folder line and no entry in m_cardLines, so showPlans() does not visit them.
        if (m_content.cardRequests.contains(volume.id)) {
            CardLines cardLines;
            cardLines.target = plain(QString(), QStringLiteral("font-size: 11px;"), row);
            cardLines.target->setObjectName(QStringLiteral("cardTarget"));
            lines->addWidget(cardLines.target);
            cardLines.folders = plain(QString(), (QStringLiteral("font-size: 10px; color: ") + Palette::css(Palette::secondaryText()) + QStringLiteral(";")), row);
            cardLines.folders->setObjectName(QStringLiteral("cardFolders"));
            lines->addWidget(cardLines.folders);
            // Must run before the insert below: buildResumeNotice() writes its widget pointers
            // into cardLines, and the map stores a copy of the struct. Inserted earlier, the entry
            // would lack them.
            lines->addWidget(buildResumeNotice(volume.id, cardLines, row));
            m_cardLines.insert(volume.id, cardLines);
        }
        h->addLayout(lines, 1);
        cards->addWidget(row);
    }
    // The sum over the cards is of use only for a batch; for one card it would repeat the card's
    // own figure.
    if (isMultiCard()) {
        m_batchBytesLine = plain(QString(), (QStringLiteral("font-size: 11px; color: ") + Palette::css(Palette::secondaryText()) + QStringLiteral(";")), body);
        m_batchBytesLine->setObjectName(QStringLiteral("batchBytesToWrite"));
        cards->addWidget(m_batchBytesLine);
    }
    m_roomWarning = plain(QString(), QStringLiteral("font-size: 11px; font-weight: 600; color: %1;").arg(Palette::css(Palette::red())), body);
    m_roomWarning->setObjectName(QStringLiteral("roomWarning"));
    m_roomWarning->setWordWrap(true);
    // Hidden until showRoomWarning() finds a drive without enough room, so no gap or empty red
    // line shows in the meantime.
    m_roomWarning->hide();
    cards->addWidget(m_roomWarning);
    column->addLayout(cards);

    // Destination: every folder the cards go to, each card's own included.
    column->addWidget(sectionLabel(L10n::contentDestinationTarget(), body, SymbolGlyphs::glyph(QStringLiteral("folder.fill"))));
    column->addWidget(buildDestinations(body));

    // Folder naming.
    column->addWidget(sectionLabel(L10n::contentFolderNaming(), body, SymbolGlyphs::glyph(QStringLiteral("rectangle.and.pencil.and.ellipsis"))));
    auto* naming = box(Palette::neutral(), 8, body);
    auto* namingColumn = new QVBoxLayout(naming);
    namingColumn->setContentsMargins(10, 10, 10, 10);
    namingColumn->setSpacing(4);
    auto* templateText = plain(WindowLogic::templateLabel(m_content.folderTemplateKey, m_content.customFolderPattern),
                               QStringLiteral("font-size: 12px; font-weight: 500;"), naming);
    templateText->setObjectName(QStringLiteral("templateLabel"));
    namingColumn->addWidget(symbolLine(QStringLiteral("rectangle.3.group"), (QStringLiteral("font-size: 11px; color: ") + Palette::css(Palette::secondaryText()) + QStringLiteral(";")),
                                       templateText, naming));
    // Project name, split by type and affixes each take a line only when they are set, so the box
    // lists just what shapes the folder names of this copy.
    if (!m_content.projectName.isEmpty()) {
        auto* project = plain(PlacementTexts::projectName(m_content.projectName),
                              (QStringLiteral("font-size: 11px; color: ") + Palette::css(Palette::secondaryText()) + QStringLiteral(";")), naming);
        project->setObjectName(QStringLiteral("projectNameLine"));
        namingColumn->addWidget(project);
    }
    if (m_content.autoSplitMediaTypes) {
        auto* split = plain(L10n::contentAutoSplitByType(), (QStringLiteral("font-size: 11px; color: ") + Palette::css(Palette::secondaryText()) + QStringLiteral(";")), naming);
        split->setObjectName(QStringLiteral("autoSplitLine"));
        namingColumn->addWidget(symbolLine(QStringLiteral("photo.stack"),
                                           QStringLiteral("font-size: 10px; color: %1;").arg(Palette::css(Palette::purple())),
                                           split, naming));
    }
    if (const std::optional<QString> affixes = WindowLogic::prefixSuffixLine(m_content.folderPrefix, m_content.folderSuffix)) {
        auto* line = plain(*affixes, (QStringLiteral("font-size: 11px; color: ") + Palette::css(Palette::secondaryText()) + QStringLiteral(";")), naming);
        line->setObjectName(QStringLiteral("prefixSuffixLine"));
        namingColumn->addWidget(symbolLine(QStringLiteral("textformat"), (QStringLiteral("font-size: 10px; color: ") + Palette::css(Palette::secondaryText()) + QStringLiteral(";")),
                                           line, naming));
    }
    column->addWidget(naming);

    // Verification.
    column->addWidget(sectionLabel(L10n::verification(), body, SymbolGlyphs::glyph(QStringLiteral("checkmark.shield"))));
    // Full verification gives green, quick gives blue, and any remaining mode gives grey.
    const QColor tint = m_content.verificationMode == VerificationMode::full    ? Palette::green()
                        : m_content.verificationMode == VerificationMode::quick ? Palette::blue()
                                                                                 : Palette::gray();
    auto* verification = box(tint, 13, body);
    auto* verificationRow = new QHBoxLayout(verification);
    verificationRow->setContentsMargins(10, 10, 10, 10);
    verificationRow->setSpacing(8);
    // The mode's shield, in the mode's colour: green full, blue quick, grey none.
    const QColor modeColor = m_content.verificationMode == VerificationMode::full    ? Palette::green()
                             : m_content.verificationMode == VerificationMode::quick ? Palette::blue()
                                                                                     : Palette::gray();
    const QString modeGlyph = SymbolGlyphs::glyph(m_content.verificationMode == VerificationMode::full    ? QStringLiteral("checkmark.shield.fill")
                                                  : m_content.verificationMode == VerificationMode::quick ? QStringLiteral("bolt.shield.fill")
                                                                                                          : QStringLiteral("shield.slash.fill"));
    auto* modeIcon = plain(modeGlyph, QStringLiteral("font-size: 18px; color: %1;").arg(modeColor.name()), verification,
                           Palette::kLargeTextContrast);
    modeIcon->setObjectName(QStringLiteral("verificationIcon"));
    modeIcon->setWordWrap(false);
    verificationRow->addWidget(modeIcon, 0, Qt::AlignTop);
    auto* verificationColumn = new QVBoxLayout;
    verificationColumn->setSpacing(2);
    verificationColumn->addWidget(plain(displayName(m_content.verificationMode), QStringLiteral("font-size: 13px; font-weight: 500;"), verification));
    verificationColumn->addWidget(plain(description(m_content.verificationMode), (QStringLiteral("font-size: 11px; color: ") + Palette::css(Palette::secondaryText()) + QStringLiteral(";")), verification));
    verificationRow->addLayout(verificationColumn, 1);
    column->addWidget(verification);
    if (m_content.backupURL) {
        // As wide as its content: the orange symbol, then the text.
        auto* backup = new QFrame(body);
        backup->setObjectName(QStringLiteral("backupBox"));
        backup->setStyleSheet(QStringLiteral("QFrame#backupBox { background: %1; border-radius: 6px; }")
                                  .arg(Palette::cssStep(Palette::orange(), 13)));
        // This frame is not made by box(), so its ground has to be recorded here before the symbol
        // and the text choose their colours.
        ReadableText::setGround(backup, Palette::withAlphaStep(Palette::orange(), 13));
        auto* backupRow = new QHBoxLayout(backup);
        backupRow->setContentsMargins(10, 6, 10, 6);
        backupRow->setSpacing(6);
        backupRow->addWidget(symbol(QStringLiteral("arrow.trianglehead.clockwise"),
                                    QStringLiteral("font-size: 11px; color: %1;").arg(Palette::css(Palette::orange())), backup));
        // One line, cut rather than widening the sheet for a long folder name.
        auto* backupText = new ElidedLabel(backup);
        backupText->setFullText(L10n::contentOneMainMultiBackup(FolderDisplayName::of(*m_content.backupURL)));
        backupText->setStyleSheet(Fonts::scaledSheet(ReadableText::readableSheet(QStringLiteral("font-size: 11px; color: ") + Palette::css(Palette::secondaryText()) + QStringLiteral(";"), backup)));
        backupText->setObjectName(QStringLiteral("backupLine"));
        backupRow->addWidget(backupText);
        // The left alignment keeps the column from stretching the frame across the whole sheet.
        column->addWidget(backup, 0, Qt::AlignLeft);
    }

    // Copy strategy.
    column->addWidget(sectionLabel(L10n::contentCopyStrategy(), body, SymbolGlyphs::glyph(QStringLiteral("gearshape.2"))));
    auto* strategy = box(Palette::neutral(), 8, body);
    auto* strategyColumn = new QVBoxLayout(strategy);
    strategyColumn->setContentsMargins(10, 10, 10, 10);
    strategyColumn->setSpacing(3);
    // This row and the last one are always marked as on, since one of their two texts applies in
    // either case. Only the row for today's files can appear as off.
    strategyColumn->addWidget(settingRow(true, QStringLiteral("doc.badge.ellipsis"),
                                         m_content.mediaOnlyCopy ? L10n::contentCopyMediaOnlyDesc() : L10n::contentCopyAllFiles(), strategy));
    strategyColumn->addWidget(settingRow(m_content.todayOnly, QStringLiteral("calendar.badge.clock"), L10n::contentCopyTodayOnlyDesc(), strategy));
    QWidget* strategyRow = settingRow(true, QStringLiteral("arrow.triangle.branch"),
                                      isMultiCard() ? L10n::contentMultiCardParallel() : L10n::contentSingleCardCopy(), strategy);
    // Found by the name settingRow() gives it, then renamed so it can be told from the other rows.
    // probeSharedRoots() rewrites this label, so it must be set before that method runs.
    m_strategyLine = strategyRow->findChild<QLabel*>(QStringLiteral("settingRowText"));
    m_strategyLine->setObjectName(QStringLiteral("copyStrategyLine"));
    strategyColumn->addWidget(strategyRow);
    column->addWidget(strategy);

    if (m_content.mediaOnlyCopy) {
        // The notice's label stands above its box with its symbol, a section
        // label like the others but in orange: the secondary level of it, as
        // theirs is of the text colour.
        const QColor labelOrange = Palette::withAlpha(Palette::orange(), Palette::secondary().alphaF());
        auto* noticeLabel = plain(SymbolGlyphs::glyph(QStringLiteral("photo.badge.exclamationmark")) + QStringLiteral("  ") +
                                      L10n::contentPreviewWarningSectionLabel(),
                                  QStringLiteral("font-size: 11px; font-weight: 600; color: %1;").arg(Palette::css(labelOrange)),
                                  body);
        noticeLabel->setObjectName(QStringLiteral("previewWarningLabel"));
        noticeLabel->setProperty("symbol", QStringLiteral("photo.badge.exclamationmark"));
        column->addWidget(noticeLabel);
        auto* notice = box(Palette::orange(), 15, body);
        notice->setObjectName(QStringLiteral("previewWarning"));
        // The new object name stops the sheet set by box() from matching, so the tint is given
        // again under the new name, now with a border. The recorded ground is still right, because
        // the tint and its step of 15 are the same.
        notice->setStyleSheet(QStringLiteral("QFrame#previewWarning { background: %1; border: 1px solid %2; border-radius: 8px; }").arg(Palette::cssStep(Palette::orange(), 15), Palette::cssStep(Palette::orange(), 38)));
        auto* noticeColumn = new QVBoxLayout(notice);
        noticeColumn->setContentsMargins(10, 10, 10, 10);
        noticeColumn->setSpacing(4);
        noticeColumn->addWidget(plain(L10n::contentMediaOnlyModeActive(), QStringLiteral("font-size: 12px; font-weight: 600; color: %1;").arg(Palette::css(Palette::orange())), notice));
        noticeColumn->addWidget(plain(L10n::contentPreviewJPGSkipDesc(), (QStringLiteral("font-size: 11px; color: ") + Palette::css(Palette::secondaryText()) + QStringLiteral(";")), notice));
        noticeColumn->addWidget(plain(L10n::contentPreviewJPGKeepDesc(), (QStringLiteral("font-size: 11px; color: ") + Palette::css(Palette::secondaryText()) + QStringLiteral(";")), notice));
        column->addWidget(notice);
    }
    column->addStretch(1);
    return body;
}

// Lists each destination once, in the order in which the cards first name it. Three cards going to
// A, B and A give two entries, A and then B.
QWidget* PreCopyConfirmView::buildDestinations(QWidget* body) {
    QStringList folders;
    for (const VolumeInfo& volume : m_content.selectedVolumes) {
        const auto request = m_content.cardRequests.constFind(volume.id);
        // A card without a request of its own goes to the common destination. The methods below
        // that gather or add up roots use the same fallback and have to stay in step with it.
        const QString folder = request == m_content.cardRequests.cend() ? m_content.destinationURL : request->destination;
        if (!folders.contains(folder)) folders << folder;
    }
    // Reached only when no card is selected; the box then still names the common destination
    // instead of standing empty.
    if (folders.isEmpty()) folders << m_content.destinationURL;
    auto* dest = box(Palette::blue(), 10, body);
    auto* destColumn = new QVBoxLayout(dest);
    destColumn->setContentsMargins(10, 10, 10, 10);
    destColumn->setSpacing(2);
    for (const QString& folder : folders) {
        // The folder's symbol beside its two lines, blue and a little faded.
        auto* folderRow = new QHBoxLayout;
        folderRow->setSpacing(8);
        folderRow->addWidget(symbol(QStringLiteral("folder.fill"),
                                    QStringLiteral("font-size: 14px; color: %1;").arg(Palette::css(Palette::withAlpha(Palette::blue(), 0.7))),
                                    dest),
                             0, Qt::AlignTop);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(2);
        lines->addWidget(plain(FolderDisplayName::of(folder), QStringLiteral("font-size: 13px; font-weight: 500;"), dest));
        auto* fullPath = new TwoLinePathLabel(FolderDisplayName::ofPath(folder), dest);
        fullPath->setStyleSheet(Fonts::scaledSheet(ReadableText::readableSheet(QStringLiteral("font-size: 10px; color: ") + Palette::css(Palette::secondaryText()) + QStringLiteral(";"), dest)));
        fullPath->setObjectName(QStringLiteral("destinationPath"));
        lines->addWidget(fullPath);
        folderRow->addLayout(lines, 1);
        destColumn->addLayout(folderRow);
    }
    return dest;
}

// Gives the destinations that two or more cards share. Paths are cleaned first, so that spellings
// such as /mnt/a and /mnt/a/ count as one root.
QStringList PreCopyConfirmView::rootsOfSeveralCards(const Content& content) {
    QHash<QString, int> cards;
    QStringList order;
    for (const VolumeInfo& volume : content.selectedVolumes) {
        const auto request = content.cardRequests.constFind(volume.id);
        const QString root = QDir::cleanPath(request == content.cardRequests.cend() ? content.destinationURL
                                                                                     : request->destination);
        // Counts up and compares with exactly two, so a root is added at its second card and not
        // again at the third. Cards going to A, B, A, A give counts 1, 1, 2, 3 and the list holds
        // A once.
        if (++cards[root] == 2) order << root;
    }
    return order;
}

// Corrects the strategy line when a folder shared by several cards lies on the network, since
// those cards are then copied one after another. Until the answer comes, and when it is no, the
// text from buildBody() stands.
void PreCopyConfirmView::probeSharedRoots() {
    const QStringList roots = rootsOfSeveralCards(m_content);
    // Without a shared root there is no order among cards to describe, so no worker is started.
    if (roots.isEmpty()) return;
    std::function<bool(const QString&)> isNetwork = m_content.isNetworkFolder;
    // The content may bring its own test for network folders; the real one is used only when it
    // does not.
    if (!isNetwork) isNetwork = &DestinationChecks::isNetworkVolume;
    OffThread::run<bool>(
        [roots, isNetwork] { return std::any_of(roots.cbegin(), roots.cend(), isNetwork); }, this,
        [this](bool oneAfterAnother) {
            if (!oneAfterAnother) return;
            m_strategyLine->setText(BatchTexts::cardsOneAfterAnother());
            // The spoken name was set from the old text in settingRow(), so it has to change along
            // with the visible one.
            m_strategyLine->setAccessibleName(L10n::a11yOptionOn(BatchTexts::cardsOneAfterAnother()));
        });
}

// Creates the hidden box that offers to continue an earlier, interrupted copy of the card, and
// stores its widgets in the struct passed in. It holds no text yet; showResumeNotice() fills and
// shows it once a plan reports such a copy.
QWidget* PreCopyConfirmView::buildResumeNotice(const QUuid& card, CardLines& lines, QWidget* row) {
    auto* notice = new QFrame(row);
    notice->setObjectName(QStringLiteral("resumeNotice"));
    notice->setStyleSheet(QStringLiteral("QFrame#resumeNotice { background: %1; border: 1px solid %2; border-radius: 6px; }")
                              .arg(Palette::cssStep(Palette::orange(), 15), Palette::cssStep(Palette::orange(), 38)));
    ReadableText::setGround(notice, Palette::withAlphaStep(Palette::orange(), 15));
    auto* column = new QVBoxLayout(notice);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(3);
    lines.resumeText = plain(QString(), QStringLiteral("font-size: 11px; font-weight: 600; color: %1;")
                                            .arg(Palette::css(Palette::orange())), notice);
    lines.resumeText->setObjectName(QStringLiteral("resumeNoticeText"));
    column->addWidget(lines.resumeText);
    // The folder now named is the default, as the preview shows it.
    auto addChoice = [&](const QString& name) {
        auto* choiceRow = new QHBoxLayout;
        choiceRow->setSpacing(4);
        // Radio buttons with the same parent exclude one another. Each card has its own notice as
        // that parent, so a choice for one card does not clear the choice for another.
        auto* button = new QRadioButton(notice);
        button->setObjectName(name + QStringLiteral("Button"));
        auto* text = new ChoiceText(button, notice);
        text->setObjectName(name + QStringLiteral("Text"));
        choiceRow->addWidget(button, 0, Qt::AlignTop);
        choiceRow->addWidget(text, 1);
        column->addLayout(choiceRow);
        return std::pair{button, text};
    };
    std::tie(lines.copyIntoNamed, lines.copyIntoNamedText) = addChoice(QStringLiteral("resumeNewFolder"));
    std::tie(lines.continueThere, lines.continueThereText) = addChoice(QStringLiteral("resumeContinue"));
    // A change of choice raises toggled on both buttons, once with false and once with true. Only
    // the button switched on acts, so one choice leads to one call.
    connect(lines.continueThere, &QRadioButton::toggled, this, [this, card](bool on) {
        if (on) chooseResumeFolder(card, true);
    });
    connect(lines.copyIntoNamed, &QRadioButton::toggled, this, [this, card](bool on) {
        if (on) chooseResumeFolder(card, false);
    });
    lines.resumeNotice = notice;
    notice->hide();
    return notice;
}

// Brings one card's notice in line with what is known of its earlier copy and with the choice held
// in its request. It only displays; a user's choice goes through chooseResumeFolder().
void PreCopyConfirmView::showResumeNotice(CardLines& lines, const CopyRequest& request) {
    if (!lines.earlierCopy) {
        lines.resumeNotice->hide();
        return;
    }
    const InterruptedCopy& earlier = *lines.earlierCopy;
    lines.resumeText->setText(
        PlacementTexts::earlierCopyStopped(earlier.completedFiles, earlier.totalFiles, earlier.folder));
    lines.continueThereText->setText(PlacementTexts::continueEarlierCopy(earlier.folder));
    lines.copyIntoNamedText->setText(PlacementTexts::copyIntoNamedFolder(lines.namedFolder));
    // The request holds the choice, not the buttons. If it names no folder, or another one than
    // the earlier copy's, the button for the named folder is the one checked.
    const bool continuing = request.resumeInFolder == earlier.folder;
    QRadioButton* chosen = continuing ? lines.continueThere : lines.copyIntoNamed;
    if (!chosen->isChecked()) {
        // Both buttons are silenced while the check moves: otherwise toggled would call
        // chooseResumeFolder(), as if the user had chosen, from within the redraw. They still
        // exclude each other, since that does not depend on signals.
        const QSignalBlocker blockContinue(lines.continueThere);
        const QSignalBlocker blockNamed(lines.copyIntoNamed);
        chosen->setChecked(true);
    }
    lines.resumeNotice->show();
}

// Records the user's choice in the sheet's own request, tells the owner of the sheet if it asked
// to know, and redraws. Nothing happens for a card without lines, without an earlier copy or
// without a request.
void PreCopyConfirmView::chooseResumeFolder(const QUuid& card, bool continueThere) {
    const auto lines = m_cardLines.constFind(card);
    if (lines == m_cardLines.cend() || !lines->earlierCopy) return;
    // An empty value stands for copying into the named folder; a set one names the folder to go on
    // in.
    const std::optional<QString> folder = continueThere ? std::optional<QString>(lines->earlierCopy->folder) : std::nullopt;
    auto request = m_content.cardRequests.find(card);
    // A choice that is already in force ends here, which spares the callback and a new look at the
    // plans.
    if (request == m_content.cardRequests.end() || request->resumeInFolder == folder) return;
    request->resumeInFolder = folder;
    if (m_content.chooseResumeFolder) m_content.chooseResumeFolder(card, folder);
    // The request has changed, so the cache is asked for the plan of the new one; target, folders,
    // bytes and room warning are all written again from there.
    showPlans();
}

// Collects the distinct cleaned destinations and asks each for its free space and its device in a
// worker. The keys have to be cleaned just as in showBytesToWrite(), or showRoomWarning() would
// not find the answers.
void PreCopyConfirmView::probeFreeSpace() {
    QStringList roots;
    for (const VolumeInfo& volume : m_content.selectedVolumes) {
        const auto request = m_content.cardRequests.constFind(volume.id);
        const QString root = QDir::cleanPath(request == m_content.cardRequests.cend() ? m_content.destinationURL
                                                                                       : request->destination);
        if (!roots.contains(root)) roots << root;
    }
    std::function<std::optional<qint64>(const QString&)> probe = m_content.availableSpace;
    // As with the network test, the content may supply its own probe, and the real one is the
    // fallback.
    if (!probe) probe = &BatchSpaceCheck::availableCapacity;
    // A drive that does not answer (a share gone) holds up only its worker.
    using Answers = QHash<QString, RootDrive>;
    OffThread::run<Answers>(
        [roots, probe] {
            // Free space and device travel together for each root: the device tells which roots
            // draw on the same space.
            Answers answers;
            for (const QString& root : roots)
                answers.insert(root, RootDrive{probe(root), DestinationChecks::probeSpace(root).device});
            return answers;
        },
        this, [this](const Answers& answers) {
            // The answers are kept, because the bytes can change later when a plan arrives or a
            // choice is made, and the warning is then weighed again without another probe.
            m_freeSpace = answers;
            m_roomWarning->setProperty("freeSpaceKnown", true);  // tests wait for the answer
            showBytesToWrite();
        });
}

// Warns about each drive that lacks room for all that goes to it. Before the probe answers,
// m_freeSpace is empty, so every root is passed over and the warning stays hidden.
void PreCopyConfirmView::showRoomWarning(const QHash<QString, qint64>& bytesByRoot) {
    // The roots on one drive are weighed together with one margin, as the
    // start weighs them: two card folders that each fit alone may not fit
    // side by side. A root whose drive is not known stands alone.
    struct Drive {
        QStringList folders;
        qint64 writes = 0;
        qint64 free = 0;
    };
    QMap<QString, Drive> drives;
    for (auto it = bytesByRoot.cbegin(); it != bytesByRoot.cend(); ++it) {
        const RootDrive answer = m_freeSpace.value(it.key());
        if (!answer.free || *answer.free <= 0) continue;  // a drive that would not tell is not judged here
        // The prefix keeps a root of unknown device apart from the keys made of device numbers, so
        // it cannot fall into another drive's sum.
        const QString key = answer.device ? QString::number(*answer.device) : QStringLiteral("root:") + it.key();
        Drive& drive = drives[key];
        // The first folder sets the figure and later ones may only lower it; taking the minimum
        // against the initial zero would leave every drive at zero. If two roots of one drive
        // report 60 and 58, then 58 counts.
        drive.free = drive.folders.isEmpty() ? *answer.free : std::min(drive.free, *answer.free);
        drive.folders << FolderDisplayName::ofPath(it.key());
        // Folders writing 40 GB and 30 GB to a drive with 60 GB free would each pass alone; added
        // up they need 70 GB before any margin, and the drive is reported.
        drive.writes += it.value();
    }
    QStringList lines;
    for (Drive& drive : drives) {
        const qint64 need = DestinationChecks::spaceNeeded(drive.writes);
        // Exactly as much room as needed is enough; only less leads to a line.
        if (drive.free >= need) continue;
        // The roots come out of a hash in no fixed order. Sorting the folders here and the lines
        // below keeps the text the same from one redraw to the next.
        std::sort(drive.folders.begin(), drive.folders.end());
        lines << BatchTexts::notEnoughRoom(BatchTexts::folderList(drive.folders), ByteFormatter::format(need),
                                           ByteFormatter::format(drive.writes),
                                           ByteFormatter::format(need - drive.writes), ByteFormatter::format(drive.free));
    }
    std::sort(lines.begin(), lines.end());
    m_roomWarning->setText(lines.join(QLatin1Char('\n')));
    // Called on every redraw, so a warning also goes away again when the bytes to write shrink
    // enough.
    m_roomWarning->setVisible(!lines.isEmpty());
}

// Writes each card's bytes, the batch total and the room warning from one pass over the cards, so
// the three figures agree. It runs with every redraw of the plans and again when the free space is
// known.
void PreCopyConfirmView::showBytesToWrite() {
    qint64 total = 0;
    QHash<QString, qint64> bytesByRoot;
    for (const VolumeInfo& volume : m_content.selectedVolumes) {
        // Stays empty while there is no plan or the plan could not be read. bytesToWrite() is then
        // given the card without a count and has to settle on a figure from the card alone.
        std::optional<qint64> counted;
        bool inBytes = false;
        const auto request = m_content.cardRequests.constFind(volume.id);
        if (request != m_content.cardRequests.cend())
            if (const std::optional<PlacementPlan> plan = PlacementPlanCache::shared().planFor(*request);
                plan && plan->readable) {
                // Only what is still to be written counts, so a card that continues an earlier
                // copy can ask for less room than one starting anew.
                counted = plan->bytesStillToWrite;
                inBytes = plan->roomInBytes;
            }
        const qint64 bytes = BatchSpaceCheck::bytesToWrite(volume, counted);
        // The same figure goes into the total, the sum for its root and the card's line. Two cards
        // of 10 and 20 for one root give a total of 30 and a root sum of 30; for two roots the
        // sums stay 10 and 20.
        total += bytes;
        bytesByRoot[QDir::cleanPath(request == m_content.cardRequests.cend() ? m_content.destinationURL
                                                                              : request->destination)] += bytes;
        if (QLabel* line = m_bytesLines.value(volume.id))
            line->setText(inBytes ? BatchTexts::cardBytesToWriteInBytes(ByteFormatter::format(bytes))
                                  : BatchTexts::cardBytesToWrite(ByteFormatter::format(bytes)));
    }
    if (m_batchBytesLine) m_batchBytesLine->setText(BatchTexts::batchBytesToWrite(ByteFormatter::format(total)));
    showRoomWarning(bytesByRoot);
}

// Redraws all cards from the plan cache. It runs on opening, on every planReady and after a resume
// choice; it need not know which card changed, as writing the same texts again does no harm.
void PreCopyConfirmView::showPlans() {
    // Bytes come first and cover all selected cards, including those without an entry in
    // m_cardLines, which the loop below does not reach.
    showBytesToWrite();
    for (auto it = m_cardLines.begin(); it != m_cardLines.end(); ++it) {
        const CopyRequest& request = m_content.cardRequests.value(it.key());
        const std::optional<PlacementPlan> plan = PlacementPlanCache::shared().planFor(request);
        // The notice stays while a new choice's plan is worked out.
        if (plan) {
            it->earlierCopy = plan->earlierCopy;
            it->namedFolder = plan->namedFolder;
        }
        showResumeNotice(*it, request);
        // Until the files are listed, the card folder the copy makes.
        const bool continuing = it->earlierCopy && request.resumeInFolder == it->earlierCopy->folder;
        // With a plan, its own output path is shown. Without one, a card set to continue shows the
        // earlier copy's folder, and any other card the folder name derived from its request.
        const QString below = plan         ? PlacedTree::outputPath(*plan)
                              : continuing ? it->earlierCopy->folder
                                           : CopyJob(request).cardFolderName();
        QString target = request.destination;
        // Adds a slash only where the destination has none at its end: /mnt/raid with A001 gives
        // /mnt/raid/A001, and a destination of / gives /A001 rather than //A001.
        if (!below.isEmpty()) target += (target.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + below;
        // A folder on a share ends with its server's name, with no slash after it.
        // A card folder whose name draws nothing is shown by its codes.
        const QString shown = VisibleText::ofPath(FolderDisplayName::isInGvfsShare(target) ? FolderDisplayName::ofPath(target)
                                                                                          : target + QLatin1Char('/'));
        it->target->setText(SymbolGlyphs::glyph(QStringLiteral("arrow.right")) + QLatin1Char(' ') + shown);
        // While no plan is there, this line says that the card is being read; the next planReady
        // replaces it.
        it->folders->setText(plan ? PlacedTree::branchSummary(*plan) : PlacementTexts::readingCard());
    }
}

// Reached from the button and from both shortcuts. The first answer wins: once confirm() or
// cancel() has run, further calls of either do nothing, so a second Ctrl+Return cannot start the
// copy twice.
void PreCopyConfirmView::confirm() {
    if (m_answered) return;
    // Set before the callback, not after it, so an event handled while the callback runs cannot
    // bring a second answer.
    m_answered = true;
    // The callback runs before the dialog closes, so the sheet and its content are still there
    // while the copy is being started.
    if (m_onConfirm) m_onConfirm();
    accept();
}

// The counterpart of confirm(), under the same guard: the callback first, then the dialog ends as
// rejected.
void PreCopyConfirmView::cancel() {
    if (m_answered) return;
    m_answered = true;
    if (m_onCancel) m_onCancel();
    reject();
}
