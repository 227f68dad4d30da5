#include "app/BottomBar.h"
#include "views/shared/Fonts.h"

#include "views/progress/CopyProgressLogic.h"

#include "views/shared/ActivitySpinner.h"
#include "app/CopyEngineBridge.h"
#include "app/ProgressStripAccessible.h"
#include "views/shared/ButtonStyles.h"
#include "views/shared/CopyProgressFormat.h"
#include "app/VolumeSource.h"
#include "app/WindowLogic.h"
#include "app/WindowState.h"
#include "engine/EngineSettings.h"
#include "platform/SettingsStore.h"
#include "l10n/L10n.h"
#include "model/FolderDisplayName.h"
#include "l10n/OutcomeTexts.h"
#include "views/shared/Palette.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/shared/WrappingPaths.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace CopyProgressFormat;

namespace {
const QColor kBlue(0, 122, 255);
const QColor kOrange(255, 149, 0);
// The widest the cancel notice's lines stand before they wrap.
constexpr int kWrappedLinesMaxWidth = 640;

// Progress redraws many times a second: a style sheet is applied again only
// when it really changed (each application re-polishes the widget).
void restyle(QWidget* widget, const QString& designStyle) {
    const QString style = Fonts::scaledSheet(designStyle);
    if (widget->styleSheet() != style) widget->setStyleSheet(style);
}

// Two rows of a batch always stand in view, four while the window has the
// room; the others are scrolled to.
constexpr int kRowsAlwaysShown = 2;
constexpr int kRowsShownAtMost = 4;

void setShown(QWidget* widget, bool shown) {
    if (widget->isVisibleTo(widget->parentWidget()) != shown) widget->setVisible(shown);
}

// A figure label keeps the room of the largest of `samples` and of every
// text it showed, so the line never jumps nor cuts a digit off: its width and
// its height (a text with Chinese characters falls back to a taller font)
// only ever grow.
void reserveRoom(QLabel* label, const QStringList& samples) {
    label->ensurePolished();
    QSize room = label->minimumSize().expandedTo(label->sizeHint());
    QStringList measured = label->property("measuredTexts").toStringList();
    const QString shown = label->text();
    bool measuredMore = false;
    for (const QString& sample : samples) {
        if (measured.contains(sample)) continue;
        measured << sample;
        label->setText(sample);
        room = room.expandedTo(label->sizeHint());
        measuredMore = true;
    }
    if (measuredMore) {
        label->setText(shown);
        label->setProperty("measuredTexts", measured);
    }
    if (room != label->minimumSize()) label->setMinimumSize(room);
}

QLabel* label(QWidget* parent, const QString& name, const QString& style) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);  // card names come from outside
    l->setStyleSheet(Fonts::scaledSheet(style));
    return l;
}

QString colorCss(const QColor& c, int alpha = 255) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

// The faint grey the bar lays over the window, in steps of 255.
constexpr int kBarTintAlpha = 8;

// The bar's own ground: that grey over the window.
QColor barGround() { return Palette::blend(Palette::window(), Palette::neutral(), kBarTintAlpha / 255.0); }

// A coloured text on the bar itself.
QColor barText(const QColor& color) { return Palette::readableOn(color, barGround()); }

// A glyph on the bar: a picture, readable at the ratio of graphics.
QColor barGlyph(const QColor& color) { return Palette::readableOn(color, barGround(), Palette::kLargeTextContrast); }

// A coloured text on a faint tint of its own colour: the text darkened (or
// lightened) until it reads on that tint over the window.
QColor readableOnTint(const QColor& color, int tintAlpha) {
    return Palette::readableOn(color, Palette::blend(barGround(), QColor(color.red(), color.green(), color.blue()), tintAlpha / 255.0));
}

// Cancel stands out as a working button: full-strength text on a visible
// capsule with an outline, darker under the pointer.
QPushButton* capsuleButton(QWidget* parent, const QString& name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    TappablePlainButtonStyle::apply(b);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(Fonts::scaledSheet(QStringLiteral(
        "QPushButton { font-size: 11px; font-weight: 600; color: palette(window-text); background: %1;"
        " border: 1px solid %2; border-radius: 10px; padding: 3px 10px; }"
        " QPushButton:hover { background: %3; }"
        " QPushButton:pressed { background: %4; }").arg(Palette::cssStep(Palette::neutral(), 36), Palette::cssStep(Palette::neutral(), 90), Palette::cssStep(Palette::neutral(), 60), Palette::cssStep(Palette::neutral(), 85))));
    return b;
}

// Each line of a wrapped label whole on one line while it fits the bound; a
// wrapped label would otherwise take a narrow width of its own choosing.
void keepLinesWholeWithin(QLabel* label, const QStringList& lines) {
    label->ensurePolished();  // measured in the font its style gives it
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
    label->setMinimumWidth(std::min(widest + 2, kWrappedLinesMaxWidth));
}

// `text` with places to break in each word too long for a line of its own
// (a path, a share's folder); the shorter words stay as they are.
QString breakableLongWords(const QString& text) {
    constexpr qsizetype kLongWord = 32;
    QString result;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !text.at(i).isSpace()) continue;
        const QString word = text.mid(start, i - start);
        result += word.size() > kLongWord ? WrappingPaths::breakable(word) : word;
        if (i < text.size()) result += text.at(i);
        start = i + 1;
    }
    return result;
}

// The longest byte count the bar can show, for reserving room.
QString longestByteCount() { return formatBytes(888'880'000'000'000) + QLatin1Char('/') + formatBytes(888'880'000'000'000); }

// A control whose place must not change while a copy runs keeps its room
// when it is hidden, so the line around it neither closes up nor grows.
void keepRoomWhenHidden(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

// The stage names a running copy passes through, and what it finishes, in
// the current language.
QStringList stageNames() { return WindowLogic::allStageTexts(); }

// The widest remaining-time texts: the estimate before it is known, minutes
// and seconds, hours and minutes.
QStringList longestEtaTexts() {
    const QString clock = SymbolGlyphs::glyph(QStringLiteral("hourglass")) + QLatin1Char(' ');
    return {clock + L10n::contentCalculating(), clock + L10n::contentDurationETAMS(59, 59),
            clock + L10n::contentDurationETA(999, 59)};
}
// The copy's word that its speed is held down: orange, as the settings show
// the limit, and in words, so it reads without colour.
QLabel* speedLimitLabel(QWidget* parent, const QString& name) {
    QLabel* l = label(parent, name, QStringLiteral("font-size: 11px; font-weight: 600; color: %1;").arg(colorCss(barText(kOrange))));
    l->hide();
    return l;
}

// The limit in force as the settings store it (0: none).
void showSpeedLimit(QLabel* label) {
    const qint64 limit = EngineSettings::ioThrottleMB(SettingsStore::standard());
    if (limit > 0) label->setText(L10n::progressSpeedLimited(limit));
    label->setVisible(limit > 0);
}

}  // namespace

// ---- BatchRowsArea ----

BatchRowsArea::BatchRowsArea(QWidget* parent)
    : FloorScrollArea(kRowsAlwaysShown, {QStringLiteral("batchCardRow")}, parent) {
    setObjectName(QStringLiteral("batchRowsArea"));
    setFrameShape(QFrame::NoFrame);
    // Rows hold nothing to act on: Tab passes them by.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
}

QSize BatchRowsArea::sizeHint() const {
    QSize size = FloorScrollArea::sizeHint();
    size.setHeight(std::max(floorHeight(), std::min(size.height(), heightOfRows(kRowsShownAtMost))));
    return size;
}

// ---- ProgressStrip ----

ProgressStrip::ProgressStrip(Kind kind, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_minimumFill(kind == Kind::big ? 10 : 8), m_color(kBlue) {
    setFixedHeight(kind == Kind::big ? 10 : 8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ProgressStripAccessible::install();
    if (kind == Kind::big) {
        m_glide = new QVariantAnimation(this);
        m_glide->setDuration(300);
        m_glide->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_glide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_shown = v.toDouble();
            update();
        });
    }
}

void ProgressStrip::setProgress(double progress, const QColor& color, bool glide) {
    if (progress == m_progress && color == m_color) return;
    m_color = color;
    if (!glide && m_glide) m_glide->stop();
    if (progress != m_progress && glide && m_glide && isVisible()) {
        m_glide->stop();
        m_glide->setStartValue(m_shown);
        m_glide->setEndValue(progress);
        m_progress = progress;
        m_glide->start();
        announceProgress();
        return;
    }
    m_progress = progress;
    if (!m_glide || m_glide->state() != QAbstractAnimation::Running) m_shown = progress;
    update();
    announceProgress();
}

void ProgressStrip::announceProgress() {
    if (!QAccessible::isActive()) return;
    QAccessibleValueChangeEvent event(this, static_cast<int>(std::lround(std::clamp(m_progress, 0.0, 1.0) * 100)));
    QAccessible::updateAccessibility(&event);
}

double ProgressStrip::fillWidth(double width, double progress, double minimumFill) {
    return std::max(minimumFill, width * progress);
}

void ProgressStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = height() / 2.0;
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), r, r);
    p.fillPath(track, Palette::withAlphaStep(Palette::neutral(), m_kind == Kind::big ? 40 : 28));
    const double fillW = std::min<double>(width(), fillWidth(width(), m_shown, m_minimumFill));
    QPainterPath fill;
    fill.addRoundedRect(QRectF(0, 0, fillW, height()), r, r);
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0, m_color.lighter(115));
    gradient.setColorAt(1, m_color);
    p.fillPath(fill, gradient);
    if (m_kind != Kind::big) return;
    // The gloss: white fading out over the upper half of the fill.
    QPainterPath gloss;
    gloss.addRoundedRect(QRectF(0, 0, fillW, height() / 2.0), r, r);
    QLinearGradient shine(0, 0, 0, height() / 2.0);
    shine.setColorAt(0, QColor(255, 255, 255, 77));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(gloss.intersected(fill), shine);
}

// ---- BottomBar ----

BottomBar::BottomBar(WindowState* state, CopyEngineBridge* engine, VolumeSource* volumes, QWidget* parent)
    : QWidget(parent), m_state(state), m_engine(engine), m_volumes(volumes) {
    setObjectName(QStringLiteral("bottomBar"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#bottomBar { background: %1; border-top: 1px solid %2; }").arg(Palette::cssStep(Palette::neutral(), kBarTintAlpha), Palette::cssStep(Palette::neutral(), 30)));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(12, 6, 12, 6);
    stack->setSpacing(0);
    m_idle = buildIdle();
    m_single = buildSingle();
    m_batch = buildBatch();
    stack->addWidget(m_idle);
    stack->addWidget(m_single);
    stack->addWidget(m_batch);
    connect(state, &WindowState::stateChanged, this, &BottomBar::refresh);
    connect(state, &WindowState::jobsProgressed, this, &BottomBar::refresh);
    refresh();
}

QSize BottomBar::minimumSizeHint() const { return QWidget::minimumSizeHint().expandedTo(QSize(0, 32)); }

QWidget* BottomBar::buildIdle() {
    auto* idle = new QWidget(this);
    idle->setObjectName(QStringLiteral("idleBottomView"));
    auto* row = new QHBoxLayout(idle);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addStretch(1);
    m_idleIcon = label(idle, QStringLiteral("pathIcon"), {});
    m_idleSource = label(idle, QStringLiteral("pathSource"), QStringLiteral("font-size: 12px; font-weight: 600;"));
    m_idleArrow = label(idle, QStringLiteral("pathArrow"), (QStringLiteral("font-size: 9px; font-weight: bold; color: ") + Palette::css(barText(Palette::secondaryText())) + QStringLiteral(";")));
    m_idleArrow->setText(SymbolGlyphs::glyph(QStringLiteral("arrow.right")));
    m_idleFolder = label(idle, QStringLiteral("pathFolderIcon"), {});
    m_idleFolder->setText(SymbolGlyphs::glyph(QStringLiteral("folder.fill")));
    m_idleDestination = label(idle, QStringLiteral("pathDestination"), {});
    for (QLabel* l : {m_idleIcon, m_idleSource, m_idleArrow, m_idleFolder, m_idleDestination}) row->addWidget(l);

    // Until a card and a destination are chosen, the bar says what is missing
    // rather than standing empty.
    m_hint = new QWidget(idle);
    m_hint->setObjectName(QStringLiteral("pathHintView"));
    auto* hintRow = new QHBoxLayout(m_hint);
    hintRow->setContentsMargins(0, 0, 0, 0);
    hintRow->setSpacing(5);
    QLabel* hintIcon = label(m_hint, QStringLiteral("pathHintIcon"), QStringLiteral("font-size: 12px; color: %1;").arg(Palette::css(barGlyph(Palette::withAlphaStep(Palette::neutral(), 128)))));
    hintIcon->setText(SymbolGlyphs::glyph(QStringLiteral("arrow.up.doc")));
    m_hintIcon = hintIcon;
    m_hintSpinner = new ActivitySpinner(11, m_hint);
    m_hintSpinner->setObjectName(QStringLiteral("spaceCheckSpinner"));
    m_hintSpinner->hide();
    hintRow->addWidget(m_hintSpinner);
    m_hintText = label(m_hint, QStringLiteral("missingRequirementHint"), (QStringLiteral("font-size: 12px; color: ") + Palette::css(barText(Palette::secondaryText())) + QStringLiteral(";")));
    hintRow->addWidget(hintIcon);
    hintRow->addWidget(m_hintText);
    row->addWidget(m_hint);

    // What a cancelled copy came to, until the user moves on.
    m_outcome = new QWidget(idle);
    m_outcome->setObjectName(QStringLiteral("cancelOutcomeView"));
    auto* outcomeRow = new QHBoxLayout(m_outcome);
    outcomeRow->setContentsMargins(0, 0, 0, 0);
    outcomeRow->setSpacing(6);
    QLabel* outcomeGlyph = label(m_outcome, QStringLiteral("cancelOutcomeGlyph"), (QStringLiteral("font-size: 12px; color: ") + Palette::css(barText(Palette::secondaryText())) + QStringLiteral(";")));
    outcomeGlyph->setText(SymbolGlyphs::glyph(QStringLiteral("stop.circle.fill")));
    m_outcomeText = label(m_outcome, QStringLiteral("cancelOutcomeText"), QStringLiteral("font-size: 12px; font-weight: 600;"));
    // What the cancel says may name a long path or a share that stopped
    // answering: past a bound it wraps rather than widen the window.
    m_outcomeText->setWordWrap(true);
    // Under the notice, what the batch's cards could not keep of their
    // records: a card that completed beside the cancelled one shows no
    // completion card to say it.
    m_outcomeUnkept = label(m_outcome, QStringLiteral("cancelOutcomeUnkept"),
                            QStringLiteral("font-size: 11px; color: %1;").arg(colorCss(barText(kOrange))));
    // A card's name or a reason from outside may run long: past a bound the
    // lines wrap rather than widen the window (see refreshIdle).
    m_outcomeUnkept->setWordWrap(true);
    m_outcomeUnkept->hide();
    auto* outcomeTexts = new QVBoxLayout;
    outcomeTexts->setContentsMargins(0, 0, 0, 0);
    outcomeTexts->setSpacing(2);
    outcomeTexts->addWidget(m_outcomeText);
    outcomeTexts->addWidget(m_outcomeUnkept);
    m_outcomeDismiss = capsuleButton(m_outcome, QStringLiteral("dismissCancelOutcomeButton"));
    connect(m_outcomeDismiss, &QPushButton::clicked, this, [this] { m_state->dismissCancelOutcome(); });
    outcomeRow->addWidget(outcomeGlyph);
    outcomeRow->addLayout(outcomeTexts);
    // Beside its text, in the middle of the bar: never where the Cancel
    // button stood, so a second click aimed at Cancel does not dismiss it.
    outcomeRow->addSpacing(6);
    outcomeRow->addWidget(m_outcomeDismiss);
    m_outcome->hide();
    row->addWidget(m_outcome);
    row->addStretch(1);
    return idle;
}

QWidget* BottomBar::buildSingle() {
    auto* single = new QWidget(this);
    single->setObjectName(QStringLiteral("singleCopyingView"));
    auto* column = new QVBoxLayout(single);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(5);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    m_stageGlyph = label(single, QStringLiteral("stageGlyph"), {});
    m_stageSpinner = new ActivitySpinner(12, single);
    m_stageSpinner->setObjectName(QStringLiteral("stageSpinner"));
    m_stageBadge = label(single, QStringLiteral("stageBadge"), {});
    m_cardName = label(single, QStringLiteral("singleCardName"), QStringLiteral("font-size: 12px; font-weight: 600;"));
    m_percent = label(single, QStringLiteral("singlePercent"), {});
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_cancel = capsuleButton(single, QStringLiteral("cancelCopyButton"));
    m_cancel->setText(L10n::cancel());
    keepRoomWhenHidden(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_engine->cancelCopy(); });
    top->addWidget(m_stageGlyph);
    top->addWidget(m_stageSpinner);
    top->addWidget(m_stageBadge);
    top->addWidget(m_cardName);
    top->addStretch(1);
    top->addWidget(m_percent);
    top->addWidget(m_cancel);
    column->addLayout(top);
    m_singleBar = new ProgressStrip(ProgressStrip::Kind::big, single);
    m_singleBar->setObjectName(QStringLiteral("singleProgressBar"));
    column->addWidget(m_singleBar);
    auto* figures = new QHBoxLayout;
    figures->setSpacing(12);
    m_speed = label(single, QStringLiteral("speedBadge"),
                    QStringLiteral("color: %1; font-family: monospace; font-size: 16px; font-weight: bold;"
                                   " background: %2; border-radius: 12px; padding: 4px 10px;").arg(Palette::css(readableOnTint(Palette::blue(), 25)), Palette::cssStep(Palette::blue(), 25)));
    m_bytes = label(single, QStringLiteral("byteCounts"), (QStringLiteral("font-family: monospace; font-size: 11px; color: ") + Palette::css(barText(Palette::secondaryText())) + QStringLiteral(";")));
    m_files = label(single, QStringLiteral("fileCounts"), (QStringLiteral("font-size: 11px; color: ") + Palette::css(barText(Palette::secondaryText())) + QStringLiteral(";")));
    // Files that failed so far, as they fail: a copy that cannot write its
    // files says so at once, not only when it ends.
    m_failed = label(single, QStringLiteral("failedCount"),
                     QStringLiteral("font-size: 11px; font-weight: 600; color: %1;").arg(Palette::css(barText(Palette::red()))));
    m_failed->hide();
    m_limit = speedLimitLabel(single, QStringLiteral("speedLimit"));
    m_eta = label(single, QStringLiteral("etaBadge"),
                  QStringLiteral("color: %1; font-size: 14px; font-weight: bold; background: %2;"
                                 " border-radius: 10px; padding: 3px 9px;").arg(Palette::css(readableOnTint(Palette::orange(), 25)), Palette::cssStep(Palette::orange(), 25)));
    // The speed and the time left appear once the copy has a speed: their
    // room is kept from the start, so the line (and the bar's height, which
    // moves the Cancel button above it) stays as it is when they do.
    keepRoomWhenHidden(m_speed);
    keepRoomWhenHidden(m_eta);
    figures->addWidget(m_speed);
    figures->addWidget(m_bytes);
    figures->addWidget(m_files);
    figures->addWidget(m_failed);
    figures->addWidget(m_limit);
    figures->addStretch(1);
    figures->addWidget(m_eta);
    column->addLayout(figures);
    return single;
}

QWidget* BottomBar::buildBatch() {
    auto* batch = new QWidget(this);
    batch->setObjectName(QStringLiteral("batchCopyingView"));
    auto* column = new QVBoxLayout(batch);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* summary = new QHBoxLayout;
    summary->setSpacing(8);
    auto* stack = label(batch, QStringLiteral("batchIcon"), QStringLiteral("color: %1;").arg(Palette::css(barGlyph(Palette::orange()))));
    stack->setText(SymbolGlyphs::glyph(QStringLiteral("square.stack.3d.up.fill")));
    m_batchTitle = label(batch, QStringLiteral("batchTitle"), QStringLiteral("font-size: 12px; font-weight: 600;"));
    m_batchDone = label(batch, QStringLiteral("batchDoneCount"), (QStringLiteral("font-size: 11px; color: ") + Palette::css(barText(Palette::secondaryText())) + QStringLiteral(";")));
    m_batchPercent = label(batch, QStringLiteral("batchPercent"),
                           QStringLiteral("font-family: monospace; font-size: 16px; font-weight: bold; color: %1;").arg(Palette::css(barText(Palette::orange()))));
    m_cancelAll = capsuleButton(batch, QStringLiteral("cancelAllButton"));
    m_cancelAll->setText(L10n::contentCancelAll());
    keepRoomWhenHidden(m_cancelAll);
    m_batchPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_batchTitle->setText(L10n::contentBatchCopy());
    connect(m_cancelAll, &QPushButton::clicked, this, [this] { m_engine->cancelAll(); });
    summary->addWidget(stack);
    summary->addWidget(m_batchTitle);
    summary->addWidget(m_batchDone);
    m_batchLimit = speedLimitLabel(batch, QStringLiteral("batchSpeedLimit"));
    summary->addWidget(m_batchLimit);
    summary->addStretch(1);
    summary->addWidget(m_batchPercent);
    summary->addWidget(m_cancelAll);
    column->addLayout(summary);
    m_batchBar = new ProgressStrip(ProgressStrip::Kind::big, batch);
    m_batchBar->setObjectName(QStringLiteral("batchProgressBar"));
    column->addWidget(m_batchBar);
    // A long batch's rows scroll in their own area: they never raise the
    // window's minimum nor push the panes away.
    m_rowsArea = new BatchRowsArea(batch);
    auto* rowsContent = new QWidget(m_rowsArea);
    rowsContent->setObjectName(QStringLiteral("batchRowsContent"));
    rowsContent->setAutoFillBackground(false);
    m_rows = new QVBoxLayout(rowsContent);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(4);
    m_rowsArea->setWidget(rowsContent);
    column->addWidget(m_rowsArea);
    return batch;
}

void BottomBar::refresh() {
    const QList<JobPtr> jobs = m_engine->batchJobs();
    if (WindowLogic::hasActiveJob(jobs) && jobs.size() >= 2) {
        m_mood = Mood::batch;
        refreshBatch(jobs);
    } else if (WindowLogic::hasActiveJob(jobs) && !jobs.isEmpty() && jobs.first()) {
        m_mood = Mood::single;
        refreshSingle(jobs.first());
    } else {
        m_mood = Mood::idle;
        refreshIdle();
    }
    setShown(m_idle, m_mood == Mood::idle);
    setShown(m_single, m_mood == Mood::single);
    setShown(m_batch, m_mood == Mood::batch);
}

void BottomBar::refreshIdle() {
    const int count = m_state->selectedCount();
    const bool checking = m_state->isCheckingSpace();
    const bool outcome = !checking && m_state->cancelOutcome().has_value();
    const bool show = !checking && !outcome && count > 0 && m_state->destinationURL().has_value();
    for (QLabel* l : {m_idleIcon, m_idleSource, m_idleArrow, m_idleFolder, m_idleDestination}) setShown(l, show);
    setShown(m_outcome, outcome);
    setShown(m_hint, !show && !outcome);
    if (outcome) {
        const QStringList notice = m_state->cancelOutcome()->split(QLatin1Char('\n'));
        m_outcomeText->setText(breakableLongWords(notice.join(QLatin1Char('\n'))));
        keepLinesWholeWithin(m_outcomeText, notice);
        const QStringList& unkept = m_state->cancelUnkeptLines();
        m_outcomeUnkept->setText(unkept.join(QLatin1Char('\n')));
        keepLinesWholeWithin(m_outcomeUnkept, unkept);
        setShown(m_outcomeUnkept, !unkept.isEmpty());
        m_outcomeDismiss->setText(L10n::contentGotIt());
        return;
    }
    setShown(m_hintSpinner, checking);
    setShown(m_hintIcon, !checking);
    if (checking) {
        // The free-space check of a confirmed batch waits on a worker.
        m_hintText->setText(L10n::contentCheckingSpace());
        return;
    }
    if (!show) {
        m_hintText->setText(m_state->missingRequirementHint());
        return;
    }
    const bool single = count == 1;
    const QColor accent = single ? kBlue : kOrange;
    QString source = L10n::contentNCard(count);
    if (single) {
        const QUuid id = *m_state->batchSelectedVolumes().constBegin();
        for (const VolumeInfo& volume : m_volumes->volumes()) {
            if (volume.id == id) {
                source = volume.shownName();
                break;
            }
        }
    }
    m_idleIcon->setText(SymbolGlyphs::glyph(single ? QStringLiteral("externaldrive.fill") : QStringLiteral("square.stack.3d.up.fill")));
    restyle(m_idleIcon, QStringLiteral("font-size: 12px; color: %1;").arg(colorCss(barGlyph(accent))));
    m_idleSource->setText(source);
    restyle(m_idleFolder, QStringLiteral("font-size: 11px; color: %1;").arg(colorCss(barText(Palette::withAlphaStep(accent, 178)))));
    // Each card's copy goes to its own destination where it has one.
    QList<QPair<QString, QString>> targets;
    QStringList targetLines;
    for (const VolumeInfo& volume : m_volumes->volumes()) {
        if (!m_state->batchSelectedVolumes().contains(volume.id)) continue;
        const QString folder = m_state->batchCardDestinations().value(volume.id, *m_state->destinationURL());
        targets.append({volume.shownName(), folder});
        targetLines << volume.shownName() + QStringLiteral(" → ") + folder;
    }
    m_idleDestination->setText(targets.isEmpty() ? FolderDisplayName::of(*m_state->destinationURL())
                                                 : WindowLogic::idleDestinationText(targets));
    m_idleDestination->setToolTip(targetLines.join(QLatin1Char('\n')).toHtmlEscaped());
    restyle(m_idleDestination, QStringLiteral("font-size: 12px; font-weight: 500; color: %1;").arg(colorCss(barText(accent))));
}

void BottomBar::refreshSingle(const JobPtr& job) {
    const CopyJobStatus status = job->status();
    const QColor color = WindowLogic::stageColor(status, job->verdict());
    const bool verifying = status == CopyJobStatus::verifying;
    const double progress = verifying ? job->validationProgress() : job->progress();
    // A job under way (a finishing one too) shows the turning spinner; a
    // finished one its symbol.
    const bool underWay = WindowLogic::isUnderWay(*job);
    setShown(m_stageSpinner, underWay);
    setShown(m_stageGlyph, !underWay);
    m_stageSpinner->setColor(color);
    m_stageGlyph->setText(WindowLogic::stageGlyph(status, job->verdict()));
    restyle(m_stageGlyph, QStringLiteral("font-size: 14px; color: %1;").arg(colorCss(barGlyph(color))));
    m_stageBadge->setText(WindowLogic::shownStageText(*job));
    restyle(m_stageBadge, QStringLiteral("font-size: 10px; font-weight: bold; color: %1; background: %2;"
                                         " border-radius: 8px; padding: 2px 6px;")
                              .arg(colorCss(readableOnTint(color, 25)), colorCss(color, 25)));
    m_stageBadge->setAlignment(Qt::AlignCenter);
    reserveRoom(m_stageBadge, stageNames());
    m_cardName->setText(job->sourceVolume().shownName());
    m_percent->setText(percentText(progress));
    restyle(m_percent, QStringLiteral("font-family: monospace; font-size: 20px; font-weight: bold; color: %1;").arg(colorCss(barText(color))));
    reserveRoom(m_percent, {QStringLiteral("100%")});
    m_cancel->setText(L10n::cancel());
    // Offered until the job has ended: a finishing copy can be cancelled too.
    setShown(m_cancel, underWay);
    showSpeedLimit(m_limit);
    // Each stage measures its own work: its bar starts where it stands.
    const bool sameStage = job->id() == m_shownJob && status == m_shownStatus;
    m_shownJob = job->id();
    m_shownStatus = status;
    m_singleBar->setProgress(progress, color, sameStage);
    // The bar measures the stage under way: a reader hears which one, not
    // a copy's progress falling back from 100 as the verification starts.
    const QString barName = verifying                                   ? L10n::verifyBarAccessibleName()
                            : status == CopyJobStatus::syncingBackup ? L10n::backupBarAccessibleName()
                                                                     : L10n::progressBarAccessibleName();
    if (m_singleBar->accessibleName() != barName) m_singleBar->setAccessibleName(barName);
    setShown(m_speed, job->speed() > 0);
    m_speed->setText(SymbolGlyphs::glyph(QStringLiteral("speedometer")) + QLatin1Char(' ') + formatSpeed(job->speed()));
    reserveRoom(m_speed, {SymbolGlyphs::glyph(QStringLiteral("speedometer")) + QLatin1Char(' ') + formatSpeed(888'880'000'000),
                          SymbolGlyphs::glyph(QStringLiteral("speedometer")) + QLatin1Char(' ') + formatSpeed(0)});
    // Files already at the destination count as done from the start. The
    // backup copy is a stage of its own: its bar, bytes and files.
    const bool backingUp = status == CopyJobStatus::syncingBackup;
    m_bytes->setText(formatBytes(backingUp ? job->backupCopiedBytes() : job->doneBytes()) + QLatin1Char('/') +
                     formatBytes(job->totalBytes()));
    reserveRoom(m_bytes, {longestByteCount(), formatBytes(0) + QLatin1Char('/') + formatBytes(0)});
    const int total = static_cast<int>(job->totalFileCount());
    m_files->setText(L10n::contentNFiles(
        static_cast<int>(backingUp ? job->backupCopiedFiles() : job->copiedFileCount()), total));
    // Room for a large card's counts from the first moment, not from when
    // its total is known.
    reserveRoom(m_files, {L10n::contentNFiles(std::max(total, 99'999), std::max(total, 99'999))});
    const qsizetype failed = job->failedFiles().size();
    setShown(m_failed, failed > 0);
    if (failed > 0) m_failed->setText(OutcomeTexts::failedCount(failed));
    setShown(m_eta, job->doneBytes() < job->totalBytes() && job->speed() > 0);
    // A clock face: the hourglass has no glyph in the desktop's fonts.
    m_eta->setText(SymbolGlyphs::glyph(QStringLiteral("hourglass")) + QLatin1Char(' ') + formattedETA(job->speed(), job->doneBytes(), job->totalBytes()));
    m_eta->setAlignment(Qt::AlignCenter);
    reserveRoom(m_eta, longestEtaTexts());
}

void BottomBar::refreshBatch(const QList<JobPtr>& jobs) {
    const WindowLogic::BatchTotals totals = WindowLogic::batchTotals(jobs);
    m_batchDone->setText(L10n::contentNComplete(totals.completed + totals.failed, static_cast<int>(jobs.size())));
    reserveRoom(m_batchDone, {L10n::contentNComplete(static_cast<int>(jobs.size()), static_cast<int>(jobs.size()))});
    m_batchPercent->setText(percentText(totals.progress));
    reserveRoom(m_batchPercent, {QStringLiteral("100%")});
    m_batchTitle->setText(L10n::contentBatchCopy());
    showSpeedLimit(m_batchLimit);
    m_cancelAll->setText(L10n::contentCancelAll());
    setShown(m_cancelAll, totals.anyActive || WindowLogic::hasActiveJob(jobs));
    m_batchBar->setProgress(totals.progress, kOrange);

    QList<QUuid> ids;
    for (const JobPtr& job : jobs) ids.append(job ? job->id() : QUuid());
    if (ids != m_rowIds) {
        rebuildRows(jobs);
        m_rowIds = ids;
    }
    for (int i = 0; i < jobs.size(); ++i) {
        const JobPtr& job = jobs[i];
        QWidget* row = m_rows->itemAt(i)->widget();
        if (!job || !row) continue;
        const CopyJobStatus status = job->status();
        const QColor color = WindowLogic::rowColor(status, job->verdict());
        // A card waiting for its start, or for its turn at a destination that
        // takes one card at a time, neither turns nor shows a 0%: it says so.
        const bool waiting = CopyProgressLogic::shownStatus(*job) == CopyJobStatus::pending;
        const bool finishing = job->isFinishing();
        const bool active = WindowLogic::isUnderWay(*job) && !waiting;
        // A card that still writes its records is not done yet.
        const bool done = status == CopyJobStatus::completed && !finishing;
        const bool failed = status == CopyJobStatus::failed;
        auto* spinner = row->findChild<ActivitySpinner*>(QStringLiteral("rowSpinner"));
        auto* glyph = row->findChild<QLabel*>(QStringLiteral("rowGlyph"));
        setShown(spinner, active);
        setShown(glyph, !active);
        spinner->setColor(color);
        glyph->setText(WindowLogic::stageGlyph(waiting ? CopyJobStatus::pending : status, job->verdict()));
        restyle(glyph, QStringLiteral("font-size: 10px; color: %1;").arg(colorCss(barGlyph(color))));
        row->findChild<QLabel*>(QStringLiteral("rowName"))->setText(job->sourceVolume().shownName());
        row->findChild<ProgressStrip*>(QStringLiteral("rowBar"))->setProgress(job->copyProgress(), color);
        auto* percent = row->findChild<QLabel*>(QStringLiteral("rowPercent"));
        percent->setText(waiting ? QString() : percentText(job->copyProgress()));
        restyle(percent, QStringLiteral("font-family: monospace; font-size: 10px; font-weight: 500; color: %1;").arg(colorCss(barText(color))));
        auto* speed = row->findChild<QLabel*>(QStringLiteral("rowSpeed"));
        speed->setText(active && job->speed() > 0 ? formatSpeed(job->speed()) : QString());
        auto* trailing = row->findChild<QLabel*>(QStringLiteral("rowTrailing"));
        // While the card copies, the files of it that failed so far.
        const qsizetype failedFiles = job->failedFiles().size();
        auto* stage = row->findChild<QLabel*>(QStringLiteral("rowStage"));
        stage->setText(finishing ? WindowLogic::finishingText(job->finishingStage()) : QString());
        setShown(stage, finishing);
        restyle(stage, QStringLiteral("font-size: 10px; color: %1;").arg(colorCss(barText(color))));
        trailing->setText(done      ? L10n::contentDone()
                          : failed  ? L10n::contentFailed2()
                          : waiting ? L10n::progressWaiting()
                          : active && failedFiles > 0 ? OutcomeTexts::failedCount(failedFiles)
                                                      : QString());
        restyle(trailing, QStringLiteral("font-size: 9px; color: %1;").arg(colorCss(barText(color))));
    }
}

void BottomBar::rebuildRows(const QList<JobPtr>& jobs) {
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < jobs.size(); ++i) {
        auto* row = new QWidget(m_rowsArea->widget());
        row->setObjectName(QStringLiteral("batchCardRow"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        auto* spinner = new ActivitySpinner(10, row);
        spinner->setObjectName(QStringLiteral("rowSpinner"));
        h->addWidget(spinner);
        h->addWidget(label(row, QStringLiteral("rowGlyph"), {}));
        auto* name = label(row, QStringLiteral("rowName"), QStringLiteral("font-size: 11px; font-weight: 500;"));
        h->addWidget(name);
        // What the card finishes, once its files are copied and verified.
        auto* stage = label(row, QStringLiteral("rowStage"), QStringLiteral("font-size: 10px;"));
        stage->hide();
        h->addWidget(stage);
        auto* bar = new ProgressStrip(ProgressStrip::Kind::mini, row);
        bar->setObjectName(QStringLiteral("rowBar"));
        h->addWidget(bar, 1);
        auto* percent = label(row, QStringLiteral("rowPercent"), QStringLiteral("font-family: monospace; font-size: 10px; font-weight: 500;"));
        percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        reserveRoom(percent, {QStringLiteral("100%")});
        h->addWidget(percent);
        auto* speed = label(row, QStringLiteral("rowSpeed"),
                            (QStringLiteral("font-family: monospace; font-size: 11px; font-weight: 600; color: ") + Palette::css(barText(Palette::secondaryText())) + QStringLiteral(";")));
        speed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        reserveRoom(speed, {formatSpeed(888'880'000'000), formatSpeed(0)});
        h->addWidget(speed);
        auto* trailing = label(row, QStringLiteral("rowTrailing"), QStringLiteral("font-size: 9px;"));
        trailing->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Room for the longer of the two words in either language.
        reserveRoom(trailing, {L10n::contentDone(), L10n::contentFailed2(), L10n::progressWaiting(),
                               OutcomeTexts::failedCount(999)});
        h->addWidget(trailing);
        m_rows->addWidget(row);
    }
}
