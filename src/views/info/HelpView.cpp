/*
 * Shows the help topics as a list and swaps in a detail page when a row is clicked. The
 * constructor builds both pages into one stacked widget and then fills the list. From then on
 * setSelectedTopic() is the single way between the pages: a row passes its topic, Back passes
 * none, and showPage() makes the switch with a short fade. The selection in m_selected and the
 * visible page therefore change together.
 */
#include "views/info/HelpView.h"
#include "views/shared/ReadableText.h"
#include "views/shared/Fonts.h"

#include "l10n/L10n.h"
#include "views/history/HistoryStyle.h"
#include "views/info/InfoSheetParts.h"
#include "views/shared/ClickableRow.h"
#include "views/shared/Divider.h"
#include "views/shared/FittedLabel.h"
#include "views/shared/Palette.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace HistoryStyle;

namespace {

constexpr int kPageSwitchMs = 200;

// Read from the widget's palette at the time of the call, so the labels get the text colour in
// force while the sheet is being built.
QColor primary(const QWidget* w) { return w->palette().color(QPalette::WindowText); }

}  // namespace

HelpView::HelpView(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("helpSheet"));
    // The sheet deletes itself once closed, and accept() counts as closing. It must therefore be
    // created with new, and a plain pointer to it dangles after Done.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(L10n::helpTitle());
    setFixedSize(420, 500);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const InfoSheetParts::Header header = InfoSheetParts::header(L10n::helpTitle(), L10n::helpDone(), this);
    // Replaces the general name that InfoSheetParts::header() gave the button, so a lookup by the
    // old name finds nothing in this sheet.
    header.done->setObjectName(QStringLiteral("helpDoneButton"));
    connect(header.done, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(header.bar);
    column->addWidget(divider(this, Palette::cssStep(Palette::neutral(), 60), DividerShape::Rule));
    m_pages = new QStackedWidget(this);
    m_listPage = buildListPage();
    m_detailPage = buildDetailPage();
    // A stacked widget shows the first page added to it. Adding the list first matches the empty
    // m_selected, so the sheet opens on the list without a call to setSelectedTopic().
    m_pages->addWidget(m_listPage);
    m_pages->addWidget(m_detailPage);
    column->addWidget(m_pages, 1);
    // Needs m_listColumn, which buildListPage() sets. It only appends rows and never clears old
    // ones, so a second call would show every topic twice.
    fillList();
}

QWidget* HelpView::buildListPage() {
    QVBoxLayout* content = nullptr;
    QScrollArea* scroll = InfoSheetParts::scrollArea(this, &content);
    scroll->setObjectName(QStringLiteral("helpListPage"));
    scroll->setAccessibleName(L10n::a11yHelpTopics());
    content->setSpacing(8);
    // Kept for fillList(), which adds the rows to this layout later.
    m_listColumn = content;
    return scroll;
}

void HelpView::fillList() {
    // The list is made from the texts of now, so it follows the language.
    for (const HelpTopic& topic : HelpTopic::all()) {
        // The layout's parentWidget() is the content widget inside the scroll area, so the rows
        // belong to the part that scrolls and are deleted with it.
        auto* row = new ClickableRow(m_listColumn->parentWidget());
        row->setObjectName(QStringLiteral("helpTopicRow"));
        // All rows share one object name; the title held as a property tells them apart.
        row->setProperty("topicTitle", topic.title);
        row->setBackground(Palette::withAlpha(primary(this), 0.02), 8);
        row->content()->setContentsMargins(16, 12, 16, 12);
        row->content()->setSpacing(12);
        auto* icon = symbolLabel(topic.icon, 16, Palette::blue(), row);
        icon->setFixedWidth(24);
        icon->setAlignment(Qt::AlignCenter);
        row->addPart(icon);
        auto* texts = new QWidget(row);
        auto* textColumn = new QVBoxLayout(texts);
        textColumn->setContentsMargins(0, 0, 0, 0);
        textColumn->setSpacing(2);
        textColumn->addWidget(plainLabel(topic.title, 13, QFont::Medium, primary(this), texts));
        // One line: only the beginning of a longer description shows here.
        QString firstLine = topic.desc.section(QLatin1Char('\n'), 0, 0);
        // The part before the first line break is shorter than the whole text exactly when there
        // is a break. "Copy\nVerify" gives "Copy", 4 characters against 11, and shows as "Copy…";
        // a description of one line stays as it is.
        if (firstLine.size() < topic.desc.size()) firstLine += QStringLiteral("…");
        auto* desc = oneLine(firstLine, 11, QFont::Normal, Palette::neutral(), texts);
        desc->setObjectName(QStringLiteral("helpTopicDesc"));
        textColumn->addWidget(desc);
        row->addPart(texts, 1);
        auto* chevron = symbolLabel(QStringLiteral("chevron.right"), 10, Palette::neutral(), row);
        row->addPart(chevron);
        // The topic is captured by value, since the loop's list is gone by the time of a click.
        // The copy keeps its id, so the same row always passes an equal topic.
        connect(row, &QAbstractButton::clicked, this, [this, topic] { setSelectedTopic(topic); });
        m_listColumn->addWidget(row);
    }
    // The stretch takes up spare height below the last row, which keeps the rows together at the
    // top when they don't fill the page.
    m_listColumn->addStretch(1);
}

// Builds the page once with empty labels; setSelectedTopic() fills them for each topic. The Back
// bar sits outside the scroll area, so it stays in view while a long description scrolls.
QWidget* HelpView::buildDetailPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("helpDetailPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* backBar = new QWidget(page);
    auto* backRow = new QHBoxLayout(backBar);
    backRow->setContentsMargins(20, 12, 20, 12);
    auto* back = new QPushButton(glyph(QStringLiteral("chevron.left")) + QLatin1Char(' ') + L10n::helpBack(), backBar);
    back->setObjectName(QStringLiteral("helpBackButton"));
    back->setFlat(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { color: %1; font-size: 13px; border: none; padding: 0; }").arg(Palette::css(Palette::blue()))), back));
    connect(back, &QPushButton::clicked, this, [this] { setSelectedTopic(std::nullopt); });
    backRow->addWidget(back);
    backRow->addStretch(1);
    column->addWidget(backBar);
    column->addWidget(divider(page, Palette::cssStep(Palette::neutral(), 60), DividerShape::Rule));

    QVBoxLayout* content = nullptr;
    QScrollArea* scroll = InfoSheetParts::scrollArea(page, &content);
    content->setSpacing(16);
    auto* card = new InfoSheetCard(content->parentWidget());
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(16, 16, 16, 16);
    cardColumn->setSpacing(8);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    // A plain label, not symbolLabel() as in the rows, because the symbol changes with the topic
    // and is set as text later.
    m_detailIcon = plainLabel(QString(), 22, QFont::Normal, Palette::blue(), card);
    titleRow->addWidget(m_detailIcon);
    m_detailTitle = plainLabel(QString(), 18, QFont::Bold, primary(this), card);
    m_detailTitle->setObjectName(QStringLiteral("helpDetailTitle"));
    m_detailTitle->setWordWrap(true);
    titleRow->addWidget(m_detailTitle, 1);
    cardColumn->addLayout(titleRow);
    cardColumn->addWidget(divider(card, Palette::cssStep(Palette::neutral(), 60), DividerShape::Rule));
    m_detailDesc = plainLabel(QString(), 13, QFont::Normal, primary(this), card);
    m_detailDesc->setObjectName(QStringLiteral("helpDetailDesc"));
    // The horizontal scroll bar is off in this area, so a long line has to wrap to be read in
    // full.
    m_detailDesc->setWordWrap(true);
    cardColumn->addWidget(m_detailDesc);
    content->addWidget(card);
    content->addStretch(1);
    column->addWidget(scroll, 1);
    return page;
}

void HelpView::setSelectedTopic(const std::optional<HelpTopic>& topic) {
    // Asking for the state already shown does nothing, so the fade doesn't run again. Two topics
    // are equal only if their ids are, so one made anew from the same texts counts as a change.
    if (topic == m_selected) return;
    m_selected = topic;
    if (topic) {
        // The page keeps the texts captured when its row was clicked.
        m_detailIcon->setText(glyph(topic->icon));
        m_detailTitle->setText(topic->title);
        m_detailDesc->setText(topic->desc);
    }
    // The labels are filled before the switch, so the page never appears with the previous topic's
    // texts. Going back leaves them as they are, out of sight on the detail page.
    showPage(topic ? m_detailPage : m_listPage);
}

void HelpView::showPage(QWidget* page) {
    m_pages->setCurrentWidget(page);
    // Before the sheet is on screen the page is switched without a fade, so a topic can be chosen
    // before show().
    if (!isVisible()) return;
    // The page that comes in fades in; the state is final at once.
    auto* effect = new QGraphicsOpacityEffect(page);
    // The page takes ownership of the effect and deletes any effect it had before.
    page->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", page);
    fade->setDuration(kPageSwitchMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    // Removing the effect also deletes it, and the page is then painted directly again instead of
    // through an opacity pass. Using the page as context drops the connection if the page is
    // destroyed during the fade.
    connect(fade, &QPropertyAnimation::finished, page, [page] { page->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
