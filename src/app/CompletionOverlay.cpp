#include "app/CompletionOverlay.h"
#include "views/shared/AccessibleNames.h"
#include "views/shared/Fonts.h"

#include "views/shared/FocusRing.h"
#include "views/shared/ButtonStyles.h"
#include "app/WindowState.h"
#include "views/shared/CopyProgressFormat.h"
#include "l10n/L10n.h"
#include "platform/ByteFormatter.h"
#include "platform/FileManagerReveal.h"
#include "views/shared/Divider.h"
#include "views/shared/Palette.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/shared/ViewAnimation.h"
#include "views/shared/WrappingPaths.h"

#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kCardWidth = 380;
constexpr int kWindowMargin = 16;
constexpr int kStripHeight = 4;
// The show sequence, in milliseconds from its start: the card springs in at
// once, the tick draws from 0.25 s to 0.85 s, the content fades in from
// 0.55 s to 0.95 s; the spring has settled by the end.
constexpr int kTickStartMs = 250;
constexpr int kTickMs = 600;
constexpr int kContentStartMs = 550;
constexpr int kContentMs = 400;
constexpr double kSpringResponse = 0.6;
constexpr double kSpringDamping = 0.65;
constexpr int kHideMs = 200;

const QColor kGreen(52, 199, 89);
const QColor kOrange(255, 149, 0);
const QColor kBlue(0, 122, 255);

double easeOut(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return 1 - std::pow(1 - t, 3);
}

// The fraction of a phase that starts at `startMs` and lasts `lengthMs`.
double phase(double ms, int startMs, int lengthMs) { return std::clamp((ms - startMs) / lengthMs, 0.0, 1.0); }

QLabel* plainLabel(const QString& style, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(Fonts::scaledSheet(style));
    return l;
}

QString colorCss(const QColor& c) { return c.name(QColor::HexRgb); }

}  // namespace

// Paints the card scaled about its centre and faded, in one pass, so the
// spring-in needs no change of the card's layout.
class CardScaleEffect : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

    void setState(double scale, double opacity) {
        if (scale == m_scale && opacity == m_opacity) return;
        m_scale = scale;
        m_opacity = opacity;
        update();
    }

    // Room for the spring's overshoot beyond full size.
    QRectF boundingRectFor(const QRectF& rect) const override {
        return rect.adjusted(-rect.width() * 0.06, -rect.height() * 0.06, rect.width() * 0.06, rect.height() * 0.06);
    }

protected:
    void draw(QPainter* painter) override {
        if (m_opacity <= 0) return;
        if (m_scale == 1.0 && m_opacity >= 1.0) {
            drawSource(painter);
            return;
        }
        QPoint offset;
        const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();
        painter->save();
        painter->setOpacity(painter->opacity() * m_opacity);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->translate(centre);
        painter->scale(m_scale, m_scale);
        painter->translate(-centre);
        painter->drawPixmap(offset, picture);
        painter->restore();
    }

private:
    double m_scale = 1;
    double m_opacity = 1;
};

// ---- CheckmarkShape ----

CheckmarkShape::CheckmarkShape(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("checkmark"));
    setFixedSize(90, 90);
}

void CheckmarkShape::setProgress(double progress) {
    if (progress == m_progress) return;
    m_progress = progress;
    update();
}

void CheckmarkShape::setMark(Mark mark) {
    if (mark == m_mark) return;
    m_mark = mark;
    update();
}

QList<QPointF> CheckmarkShape::points(const QRectF& r) {
    const double w = r.width();
    const double h = r.height();
    return {QPointF(r.left() + 0.15 * w, r.center().y()), QPointF(r.center().x() - 0.05 * w, r.bottom() - 0.15 * h),
            QPointF(r.right(), r.top() + 0.1 * h)};
}

void CheckmarkShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn for a 90-point square and scaled to the widget's size.
    p.scale(width() / 90.0, height() / 90.0);
    const QColor color = m_mark == Mark::warning ? kOrange : m_mark == Mark::neutral ? kBlue : kGreen;
    QColor ring = color;
    ring.setAlphaF(0.15);
    p.setPen(QPen(ring, 8));
    p.drawEllipse(QRectF(4, 4, 82, 82));
    if (m_mark != Mark::tick) return paintSign(p, color, m_mark == Mark::warning);
    const QList<QPointF> pts = points(QRectF(23, 23, 44, 44));
    QPainterPath path(pts[0]);
    path.lineTo(pts[1]);
    path.lineTo(pts[2]);
    // Trim the path to the drawn fraction of its length.
    const double length = path.length() * std::clamp(m_progress, 0.0, 1.0);
    QPainterPath trimmed(pts[0]);
    const double first = QLineF(pts[0], pts[1]).length();
    if (length <= first) {
        trimmed.lineTo(QLineF(pts[0], pts[1]).pointAt(first > 0 ? length / first : 0));
    } else {
        trimmed.lineTo(pts[1]);
        const double second = QLineF(pts[1], pts[2]).length();
        trimmed.lineTo(QLineF(pts[1], pts[2]).pointAt(second > 0 ? (length - first) / second : 0));
    }
    QLinearGradient gradient(pts[0], pts[2]);
    gradient.setColorAt(0, kGreen);
    gradient.setColorAt(1, Palette::mint());
    p.setPen(QPen(QBrush(gradient), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(trimmed);
}

void CheckmarkShape::paintSign(QPainter& p, const QColor& color, bool warning) {
    // A warning triangle, or a plain disc with a bar for a copy that was not
    // compared by content; either grows with the progress about its centre.
    const double s = std::clamp(m_progress, 0.0, 1.0);
    p.translate(45, 45);
    p.scale(s, s);
    p.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(color);
    if (warning) {
        QPainterPath triangle;
        triangle.moveTo(0, -17);
        triangle.lineTo(19, 15);
        triangle.lineTo(-19, 15);
        triangle.closeSubpath();
        p.drawPath(triangle);
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -6), QPointF(0, 4));
        p.drawPoint(QPointF(0, 10));
        return;
    }
    p.drawEllipse(QRectF(-17, -17, 34, 34));
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-8, 0), QPointF(8, 0));
}

// ---- CompletionOverlay ----

CompletionOverlay::CompletionOverlay(WindowState* state, QWidget* parent) : QWidget(parent), m_state(state) {
    // The card stands over the window and takes the focus: a reader meets it as a dialog.
    AccessibleNames::giveRole("CompletionOverlay", QAccessible::Dialog);
    setObjectName(QStringLiteral("completionOverlay"));
    // Escape closes the card, wherever the focus is inside it. The card
    // holds the focus only to hear it: the first Tab goes to its first button.
    setFocusPolicy(Qt::StrongFocus);
    FocusRing::leaveUnringed(this);
    buildCard();
    buildAnimations();
}

void CompletionOverlay::buildCard() {
    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("celebrationCard"));
    m_card->setFixedWidth(kCardWidth);
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, kStripHeight, 0, 20);
    column->setSpacing(20);

    // Everything above the buttons scrolls when a short window cannot hold it,
    // so the buttons always stay in reach.
    m_scroll = new QScrollArea(m_card);
    m_scroll->setObjectName(QStringLiteral("celebrationScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_scrollContent = new QWidget;
    m_scrollColumn = new QVBoxLayout(m_scrollContent);
    m_scrollColumn->setContentsMargins(0, 24, 0, 0);
    m_scrollColumn->setSpacing(20);
    m_mark = new CheckmarkShape(m_scrollContent);
    m_scrollColumn->addWidget(m_mark, 0, Qt::AlignHCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    titles->setContentsMargins(16, 0, 16, 0);
    m_title = plainLabel(QStringLiteral("font-size: 26px; font-weight: bold;"), m_scrollContent);
    m_title->setObjectName(QStringLiteral("celebrationTitle"));
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    m_subtitle = plainLabel((QStringLiteral("font-size: 14px; color: ") + Palette::css(Palette::secondaryText()) + QStringLiteral(";")), m_scrollContent);
    m_subtitle->setObjectName(QStringLiteral("celebrationSubtitle"));
    m_subtitle->setAlignment(Qt::AlignHCenter);
    m_subtitle->setWordWrap(true);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    m_scrollColumn->addLayout(titles);
    m_scrollColumn->addWidget(divider(m_scrollContent, Palette::cssStep(Palette::neutral(), 20), DividerShape::Hairline,
                                      QMargins(12, 0, 12, 0)));
    m_scrollColumn->addWidget(buildStats(m_scrollContent));
    m_scroll->setWidget(m_scrollContent);
    column->addWidget(m_scroll);
    column->addWidget(buildActions(m_card));

    m_cardEffect = new CardScaleEffect(m_card);
    m_card->setGraphicsEffect(m_cardEffect);
}

QWidget* CompletionOverlay::buildStats(QWidget* parent) {
    auto* stats = new QWidget(parent);
    stats->setObjectName(QStringLiteral("celebrationStats"));
    m_statsColumn = new QVBoxLayout(stats);
    m_statsColumn->setContentsMargins(20, 0, 20, 0);
    m_statsColumn->setSpacing(12);
    struct Row { QString symbol; QColor color; QString label; QString name; };
    const QList<Row> rows = {
        {QStringLiteral("memorychip.fill"), Palette::blue(), L10n::contentSource(), QStringLiteral("statSource")},
        {QStringLiteral("folder.fill"), kGreen, L10n::contentDestinationTarget(), QStringLiteral("statDestination")},
        // The stacked sheet the cleanup's file count shows: the filled page
        // draws as an empty upright box, which reads as a missing glyph.
        {QStringLiteral("doc"), Palette::indigo(), L10n::contentFileCount(), QStringLiteral("statFiles")},
        {QStringLiteral("internaldrive.fill"), Palette::purple(), L10n::contentDataTotal(), QStringLiteral("statBytes")},
        {QStringLiteral("clock.fill"), kOrange, L10n::contentDuration(), QStringLiteral("statDuration")},
        {QStringLiteral("speedometer"), Palette::blue(), L10n::contentAvgSpeed(), QStringLiteral("statSpeed")},
        {QStringLiteral("checkmark.shield.fill"), kGreen, L10n::contentVerification2(), QStringLiteral("statVerification")},
        {QStringLiteral("lock.shield.fill"), Palette::blue(), L10n::contentAlgorithm(), QStringLiteral("statAlgorithm")},
        {QStringLiteral("info.circle"), Palette::gray(), L10n::verdictNotes(), QStringLiteral("statNotes")},
    };
    QList<QLabel*> labels;
    for (const Row& r : rows) {
        auto* row = new QWidget(stats);
        row->setObjectName(r.name);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(10);
        auto* glyph = plainLabel(QStringLiteral("font-size: 14px; color: %1;").arg(colorCss(Palette::glyphColor(r.color))), row);
        glyph->setText(SymbolGlyphs::glyph(r.symbol));
        glyph->setFixedWidth(22);
        glyph->setAlignment(Qt::AlignVCenter | Qt::AlignHCenter);
        auto* label = plainLabel((QStringLiteral("font-size: 12px; color: ") + Palette::css(Palette::secondaryText()) + QStringLiteral(";")), row);
        label->setText(r.label);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        labels.append(label);
        auto* value = plainLabel(QStringLiteral("font-size: 13px; font-weight: 600;"), row);
        value->setObjectName(QStringLiteral("statValue"));
        value->setWordWrap(true);  // a batch names all of its cards
        // The card is as wide as it is: a value wraps within what is left
        // beside a scroll bar. A wrapped label's own minimum is Qt's guess,
        // wider than its longest word, and would push the column past it.
        value->setMinimumWidth(1);
        h->addWidget(glyph);
        h->addWidget(label);
        h->addWidget(value, 1);
        m_statsColumn->addWidget(row);
        m_statValues.append(value);
        if (r.name == QLatin1String("statVerification")) m_verificationGlyph = glyph;
        if (r.name == QLatin1String("statAlgorithm")) m_algorithmRow = row;
        if (r.name == QLatin1String("statDestination")) m_destinationRow = row;
        if (r.name == QLatin1String("statBytes")) m_bytesRow = row;
        if (r.name == QLatin1String("statSpeed")) m_speedRow = row;
        if (r.name == QLatin1String("statNotes")) m_notesRow = row;
    }
    // One label column as wide as its longest label (at least 56), so the
    // values start on one line in either language.
    int labelWidth = 56;
    for (QLabel* label : std::as_const(labels)) {
        label->ensurePolished();
        labelWidth = std::max(labelWidth, label->fontMetrics().horizontalAdvance(label->text()) + 2);
    }
    for (QLabel* label : std::as_const(labels)) label->setFixedWidth(labelWidth);
    return stats;
}

QWidget* CompletionOverlay::buildActions(QWidget* parent) {
    m_actions = new QWidget(parent);
    m_actions->setObjectName(QStringLiteral("celebrationActions"));
    m_actionsColumn = new QVBoxLayout(m_actions);
    m_actionsColumn->setContentsMargins(20, 0, 20, 0);
    m_actionsColumn->setSpacing(8);
    auto* open = new CelebrationButton(SymbolGlyphs::glyph(QStringLiteral("folder.fill")) + QStringLiteral("  ") + L10n::contentOpenDest(), kGreen, m_actions);
    open->setObjectName(QStringLiteral("openDestinationButton"));
    connect(open, &QPushButton::clicked, this, [this] {
        if (const std::shared_ptr<CopyJob> first = job()) {
            // Without a file manager the click would do nothing at all; the
            // window says so and names the folder to open by hand.
            const QString folder = first->destinationURL();
            QPointer<WindowState> state(m_state);
            FileManagerReveal::openFolder(folder, m_state, [state, folder] {
                if (state) state->requestToast(L10n::contentNoFileManager(folder));
            });
        }
        m_state->requestDismissCelebration();
    });
    auto* eject = new CelebrationButton(SymbolGlyphs::glyph(QStringLiteral("eject.fill")) + QStringLiteral("  ") + L10n::contentEjectCard(), Palette::blue(), m_actions);
    eject->setObjectName(QStringLiteral("ejectCardButton"));
    connect(eject, &QPushButton::clicked, this, [this] {
        // Every card of the batch goes, not only the first; the overlay
        // closes at once and the window says the results when all are in.
        QPointer<WindowState> state(m_state);
        BatchEject::run(BatchEject::cardsOf(m_jobs, m_volumeURL), m_ejector, [state](const QString& text) {
            if (state) state->requestToast(text);
        });
        m_state->requestDismissCelebration();
    });
    m_ejectButton = eject;
    auto* clean = new CelebrationButton(SymbolGlyphs::glyph(QStringLiteral("trash.fill")) + QStringLiteral("  ") + L10n::contentCleanCard(), kOrange, m_actions);
    clean->setObjectName(QStringLiteral("cleanCardButton"));
    m_cleanButton = clean;
    connect(clean, &QPushButton::clicked, this, [this] {
        // Every card of the batch, scanned afresh, as Eject takes every card:
        // whatever the cleanup pane showed before belongs to another moment,
        // perhaps other cards.
        QStringList cards;
        for (const BatchEject::Card& card : BatchEject::cardsOf(m_jobs, m_volumeURL)) cards << card.mountPoint;
        if (!cards.isEmpty())
            m_state->requestCleanCards(cards);
        else
            m_state->setLeftPanelMode(LeftPanelMode::cleanup);
        m_state->requestDismissCelebration();
    });
    m_actionsColumn->addWidget(open);
    m_actionsColumn->addWidget(eject);
    m_actionsColumn->addWidget(clean);
    auto* gotIt = new QPushButton(L10n::contentGotIt(), m_actions);
    gotIt->setObjectName(QStringLiteral("gotItButton"));
    gotIt->setCursor(Qt::PointingHandCursor);
    gotIt->setStyleSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { font-size: 14px; font-weight: 600; border: 1px solid %1;"
                                        " border-radius: 18px; padding: 10px; background: %2; }"
                                        " QPushButton:hover { background: %3; }").arg(Palette::cssStep(Palette::neutral(), 30), Palette::cssStep(Palette::neutral(), 15), Palette::cssStep(Palette::neutral(), 35))));
    connect(gotIt, &QPushButton::clicked, m_state, &WindowState::requestDismissCelebration);
    auto* gotRow = new QHBoxLayout;
    gotRow->setContentsMargins(4, 2, 4, 0);
    gotRow->addWidget(gotIt);
    m_actionsColumn->addSpacing(12);
    m_actionsColumn->addLayout(gotRow);
    return m_actions;
}

void CompletionOverlay::buildAnimations() {
    m_showClock = new QVariantAnimation(this);
    m_showClock->setStartValue(0.0);
    const int settle = std::max(kContentStartMs + kContentMs,
                                ViewAnimation::springSettleMs(kSpringResponse, kSpringDamping));
    m_showClock->setEndValue(static_cast<double>(settle));
    m_showClock->setDuration(settle);
    connect(m_showClock, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { applyShowTime(v.toDouble()); });
    connect(m_showClock, &QVariantAnimation::finished, this, [this] { applyShowTime(m_showClock->endValue().toDouble() + 1e6); });

    m_hideClock = new QVariantAnimation(this);
    m_hideClock->setStartValue(0.0);
    m_hideClock->setEndValue(1.0);
    m_hideClock->setDuration(kHideMs);
    m_hideClock->setEasingCurve(QEasingCurve::InQuad);
    connect(m_hideClock, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const double t = v.toDouble();
        applyPaintedState(m_hideFromOpacity * (1 - t), m_hideFromScale + (0.8 - m_hideFromScale) * t, m_contentOpacity);
    });
    connect(m_hideClock, &QVariantAnimation::finished, this, [this] {
        for (const std::shared_ptr<CopyJob>& job : std::as_const(m_jobs))
            if (job) disconnect(job.get(), nullptr, this, nullptr);
        m_jobs.clear();
        m_volumeURL.reset();
        // Taken out first: the callback may show the card again.
        std::function<void()> done = std::exchange(m_afterHide, {});
        if (done) done();
    });
}

void CompletionOverlay::applyShowTime(double ms) {
    const double spring = ViewAnimation::springValue(ms / 1000.0, kSpringResponse, kSpringDamping);
    m_mark->setProgress(easeOut(phase(ms, kTickStartMs, kTickMs)));
    applyPaintedState(std::clamp(spring, 0.0, 1.0), 0.5 + 0.5 * spring, easeOut(phase(ms, kContentStartMs, kContentMs)));
}

void CompletionOverlay::applyPaintedState(double opacity, double scale, double content) {
    m_opacity = opacity;
    m_scale = scale;
    m_contentOpacity = content;
    // The content column fades in after the card; the card's own surface is
    // painted by the overlay at the card's opacity.
    m_cardEffect->setState(scale, opacity * content);
    update();
}

void CompletionOverlay::stopAnimations() {
    m_showClock->stop();
    m_afterHide = {};
    m_hideClock->stop();
}

void CompletionOverlay::showFor(const QList<std::shared_ptr<CopyJob>>& jobs, const std::optional<QString>& volumeURL) {
    stopAnimations();
    for (const std::shared_ptr<CopyJob>& job : std::as_const(m_jobs))
        if (job) disconnect(job.get(), nullptr, this, nullptr);
    m_jobs = jobs;
    m_volumeURL = volumeURL;
    m_closing = false;
    for (const std::shared_ptr<CopyJob>& job : std::as_const(m_jobs))
        if (job) connect(job.get(), &CopyJob::changed, this, &CompletionOverlay::refresh, Qt::UniqueConnection);
    refresh();
    // Every showing starts again from half size, unseen, with the tick undrawn.
    applyShowTime(0);
    m_mark->setProgress(0);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    m_showClock->start();
}

void CompletionOverlay::animateOut(std::function<void()> done) {
    // A second click while the card closes changes nothing more.
    if (m_closing) return;
    m_closing = true;
    m_showClock->stop();
    m_hideFromOpacity = m_opacity;
    m_hideFromScale = m_scale;
    m_afterHide = std::move(done);
    m_hideClock->start();
}

void CompletionOverlay::refresh() {
    if (m_jobs.isEmpty()) return;
    const CompletionSummary summary = CompletionSummary::of(m_jobs);
    const CompletionSummary::Mark mark = summary.mark();
    m_mark->setMark(mark);
    m_title->setText(summary.title());
    AccessibleNames::nameAfter(this, summary.title());
    m_subtitle->setText(summary.subtitle());
    m_ejectButton->setVisible(m_volumeURL.has_value());

    // The run's own span, as its reports record it, so the card and the
    // history give the same duration and speed.
    const double elapsed = summary.seconds();
    const std::optional<double> rate = summary.bytesPerSecond();
    // The algorithm is named only where digests were compared.
    const QString algorithm = summary.digestsCompared ? summary.algorithm : QString();
    const QStringList values = {
        summary.sourceText,
        WrappingPaths::breakable(summary.destinationText),
        summary.fileCountText(),
        summary.dataTotalText(),
        CopyProgressFormat::formatDuration(elapsed),
        rate ? CopyProgressFormat::formatSpeed(*rate) : QStringLiteral("—"),
        summary.verificationText(),
        algorithm,
        WrappingPaths::breakable(summary.notes().join(QLatin1Char('\n'))),
    };
    for (int i = 0; i < m_statValues.size() && i < values.size(); ++i) m_statValues[i]->setText(values[i]);
    const QColor verdictColor = mark == CompletionSummary::Mark::tick      ? kGreen
                                : mark == CompletionSummary::Mark::warning ? kOrange
                                                                           : kBlue;
    const QString verificationStyle = Fonts::scaledSheet(QStringLiteral("font-size: 14px; color: %1;").arg(colorCss(Palette::glyphColor(verdictColor))));
    if (m_verificationGlyph->styleSheet() != verificationStyle) m_verificationGlyph->setStyleSheet(verificationStyle);
    m_verificationGlyph->setText(SymbolGlyphs::glyph(mark == CompletionSummary::Mark::tick ? QStringLiteral("checkmark.circle.fill")
                                                                                         : QStringLiteral("checkmark.circle")));
    m_algorithmRow->setVisible(!algorithm.isEmpty());
    m_destinationRow->setVisible(!summary.destinationText.isEmpty());
    // Nothing written: no speed to speak of. The data total still says what
    // of the card stands at the destination.
    const bool nothingCopied = summary.verdict == CopyVerdict::nothingCopied;
    m_bytesRow->setVisible(!nothingCopied && (summary.bytesAtDestination() > 0 || !summary.nothingWritten()));
    m_speedRow->setVisible(!nothingCopied && !summary.nothingWritten());
    // A card that gave nothing to copy has no copy to clean it against.
    const std::shared_ptr<CopyJob> offered = job();
    m_cleanButton->setVisible(!(offered && offered->nothingToCopy()));
    m_notesRow->setVisible(!summary.notes().isEmpty());
    fitCard();
}

void CompletionOverlay::setCompact(bool compact) {
    m_compact = compact;
    m_scrollColumn->setContentsMargins(0, compact ? 12 : 24, 0, compact ? 4 : 0);
    m_scrollColumn->setSpacing(compact ? 10 : 20);
    m_mark->setFixedSize(compact ? QSize(60, 60) : QSize(90, 90));
    m_statsColumn->setSpacing(compact ? 6 : 12);
    m_actionsColumn->setSpacing(compact ? 6 : 8);
    static_cast<QVBoxLayout*>(m_card->layout())->setSpacing(compact ? 10 : 20);
    m_card->layout()->setContentsMargins(0, kStripHeight, 0, compact ? 14 : 20);
}

void CompletionOverlay::fitCard() {
    const int available = std::max(160, height() - 2 * kWindowMargin);
    auto contentHeight = [this] {
        // Polished first: the texts' own fonts decide how tall they are.
        m_scrollContent->ensurePolished();
        m_scrollColumn->activate();
        // Measured at the width left beside a scroll bar: should the card not
        // fit, the bar takes that room and the texts wrap onto more lines.
        const int width = kCardWidth - m_scroll->verticalScrollBar()->sizeHint().width();
        return m_scrollColumn->hasHeightForWidth() ? m_scrollColumn->heightForWidth(width)
                                                   : m_scrollColumn->sizeHint().height();
    };
    auto chromeHeight = [this] {
        const QMargins m = m_card->layout()->contentsMargins();
        return m.top() + m.bottom() + m_card->layout()->spacing() + m_actions->sizeHint().height();
    };
    setCompact(false);
    if (needsCompactLayout(chromeHeight() + contentHeight(), available)) setCompact(true);
    const int chrome = chromeHeight();
    const int content = contentHeight();
    // A card that would scroll only for want of its margins takes them.
    const int roomy = std::max(available, height() - 4);
    const int scrollHeight = std::max(80, std::min(content, roomy - chrome));
    m_scroll->setFixedHeight(scrollHeight);
    m_card->setFixedHeight(chrome + scrollHeight);
    m_card->move((width() - m_card->width()) / 2, std::max(0, (height() - m_card->height()) / 2));
}

QRect CompletionOverlay::cardGeometry() const { return m_card->geometry(); }

void CompletionOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitCard();
}

void CompletionOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(102 * std::clamp(m_opacity, 0.0, 1.0))));
    if (m_opacity <= 0) return;

    // The card's surface, scaled about its centre like its content.
    const QRectF card = m_card->geometry();
    p.translate(card.center());
    p.scale(m_scale, m_scale);
    p.translate(-card.center());
    p.setOpacity(std::clamp(m_opacity, 0.0, 1.0));
    // A soft shadow 10 points below the card.
    for (int i = 1; i <= 6; ++i) {
        QPainterPath shadow;
        shadow.addRoundedRect(card.translated(0, 10).adjusted(-i * 2.5, -i * 2.5, i * 2.5, i * 2.5), 20 + i * 2.5, 20 + i * 2.5);
        p.fillPath(shadow, QColor(0, 0, 0, 9));
    }
    QPainterPath surface;
    surface.addRoundedRect(card, 20, 20);
    p.fillPath(surface, palette().color(QPalette::Window));
    p.setPen(QPen(Palette::withAlphaStep(Palette::neutral(), 40), 1));
    p.drawPath(surface);
    // The strip runs straight across the rounded top corners.
    QLinearGradient strip(card.topLeft(), card.topRight());
    strip.setColorAt(0, kGreen);
    strip.setColorAt(0.5, Palette::mint());
    strip.setColorAt(1, Palette::teal());
    QPainterPath stripPath;
    stripPath.addRoundedRect(QRectF(card.left(), card.top(), card.width(), kStripHeight), 2, 2);
    p.fillPath(stripPath, strip);
}

void CompletionOverlay::mousePressEvent(QMouseEvent* event) {
    // A click on the dimmed backdrop closes the card; clicks never reach the panes below.
    if (!m_card->geometry().contains(event->position().toPoint())) m_state->requestDismissCelebration();
    event->accept();
}

void CompletionOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        m_state->requestDismissCelebration();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
