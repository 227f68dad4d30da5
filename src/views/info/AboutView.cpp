/*
 * Builds the About dialog in one go, in its constructor: a header bar that stays in place, and
 * below it a scroll area with the icon block, four section cards and the closing lines. Small
 * helpers each return a finished row; the rows are gathered in lists and given to sectionCard,
 * which takes them over. Texts and colours are read while building and nothing here renews them,
 * so a change of language shows when the dialog is opened again.
 */
#include "views/info/AboutView.h"

#include "l10n/L10n.h"
#include "platform/BuildInfo.h"
#include "views/history/HistoryStyle.h"
#include "views/info/InfoSheetParts.h"
#include "views/shared/AppIcon.h"
#include "views/shared/Divider.h"
#include "views/shared/Palette.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace HistoryStyle;

namespace {

// Reads the palette at the moment of the call; the returned colour does not follow a later theme
// change.
QColor primary(const QWidget* w) { return w->palette().color(QPalette::WindowText); }

// A wrapped label needs a width to wrap in, so the rows below add it with a stretch or on a line
// of its own.
QLabel* wrapped(const QString& text, int px, QFont::Weight weight, const QColor& color, QWidget* parent) {
    QLabel* label = plainLabel(text, px, weight, color, parent);
    label->setWordWrap(true);
    return label;
}

// The application's icon, 72 × 72, on a rounded square; an empty slot of the
// same size when the icon theme has none.
QLabel* iconSlot(QWidget* parent) {
    auto* slot = new QLabel(parent);
    slot->setObjectName(QStringLiteral("aboutIcon"));
    slot->setFixedSize(72, 72);
    // The window's icon; where the application set none (or the theme gave
    // an empty one), the program's own.
    QIcon icon = QApplication::windowIcon();
    // Both tests are needed: an icon looked up in a theme can be non-null and still offer no size,
    // and would then draw nothing.
    if (icon.isNull() || icon.availableSizes().isEmpty()) icon = AppIcon::icon();
    if (!icon.isNull()) {
        const qreal dpr = parent->devicePixelRatioF();
        // The pixmap is sized in device pixels: at a ratio of 2 it is 144 × 144. Once the ratio is
        // set on it, the painter works in logical units, so the drawing below can keep to 72 × 72
        // and still come out sharp.
        QPixmap picture(QSize(72, 72) * dpr);
        picture.setDevicePixelRatio(dpr);
        // A new pixmap starts with undefined content. The transparent fill keeps the corners
        // outside the rounded clip clear.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0, 0, 72, 72), 16, 16);
        // The clip has to be in place before the icon is painted, since it affects only later
        // drawing.
        painter.setClipPath(clip);
        icon.paint(&painter, QRect(0, 0, 72, 72));
        // Ends the painting before the pixmap is handed over; a pixmap should not be copied or
        // shown while a painter is still active on it.
        painter.end();
        slot->setPixmap(picture);
    }
    auto* shadow = new QGraphicsDropShadowEffect(slot);
    shadow->setColor(QColor(0, 0, 0, 20));
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 2);
    // The label takes ownership of the effect, so it needs no cleanup. The alpha of 20 out of 255
    // keeps the shadow at about 8 percent.
    slot->setGraphicsEffect(shadow);
    return slot;
}

// The symbol sits in a column of its own at the top, so the text beside it
// wraps under itself rather than under the symbol.
QHBoxLayout* symbolLedRow(const QString& icon, int px, const QColor& color, int symbolWidth, QWidget* parent) {
    // The row widget is not returned directly. Callers get its layout, add their text to it and
    // reach the widget through parentWidget(), which works because the layout is installed on the
    // row here.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QLabel* symbol = symbolLabel(icon, px, color, row);
    // Symbols differ in width; a fixed column makes the texts of all rows in a card start at the
    // same place.
    symbol->setFixedWidth(symbolWidth);
    symbol->setContentsMargins(0, 1, 0, 0);
    layout->addWidget(symbol, 0, Qt::AlignTop);
    return layout;
}

}  // namespace

// Each missing part has its own fallback: "1.4.0" without a build gives "v1.4.0 (Build 1)", and
// with neither known the text is "v0.0.0 (Build 1)".
QString AboutView::versionCapsuleText(const QString& version, const QString& build) {
    return QStringLiteral("v") + (version.isEmpty() ? QStringLiteral("0.0.0") : version) + QStringLiteral(" (Build ") +
           (build.isEmpty() ? QStringLiteral("1") : build) + QLatin1Char(')');
}

// The layout is filled from top to bottom, so the order of the addWidget calls is the order on
// screen.
AboutView::AboutView(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("aboutSheet"));
    // Closing deletes the dialog, also through the Done button, since accept() honours this
    // attribute. It must be created with new, and a plain pointer kept to it dangles after
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(L10n::aboutTitle());
    // The size does not follow the content, so text that grows in another language makes the
    // scroll area longer, not the window.
    setFixedSize(460, 600);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const InfoSheetParts::Header header = InfoSheetParts::header(L10n::aboutTitle(), L10n::aboutDone(), this);
    header.done->setObjectName(QStringLiteral("aboutDoneButton"));
    connect(header.done, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(header.bar);
    column->addWidget(divider(this, Palette::cssStep(Palette::neutral(), 60), DividerShape::Rule));

    QVBoxLayout* content = nullptr;
    // The call fills in `content`, the layout of the scrolled area. It is null until then, so
    // nothing can be added before this line.
    QScrollArea* scroll = InfoSheetParts::scrollArea(this, &content);
    scroll->setObjectName(QStringLiteral("aboutScroll"));
    content->setSpacing(18);
    // Rows are first created as children of this widget and move to their card later, so each has
    // a parent from the start.
    QWidget* area = content->parentWidget();
    content->addWidget(topBlock(area));

    // Pairs each symbol with its text so that the two cannot drift apart. The texts are fetched on
    // each run, so they are in the language set when the dialog opens. To add an entry, add a
    // pair; the loop below needs no change.
    const struct { const char* icon; QString text; } pains[] = {
        {"macwindow.on.rectangle", L10n::aboutPain1()}, {"rectangle.stack", L10n::aboutPain2()},
        {"eye.trianglebadge.exclamationmark", L10n::aboutPain3()}, {"questionmark.folder", L10n::aboutPain4()},
        {"folder.badge.questionmark", L10n::aboutPain5()}, {"trash.slash", L10n::aboutPain6()},
        {"eye.slash", L10n::aboutPain7()}, {"wifi.slash", L10n::aboutPain8()},
        {"camera.badge.ellipsis", L10n::aboutPain9()}, {"tray.full", L10n::aboutPain10()},
        {"person.2.slash", L10n::aboutPain11()}, {"bolt.slash", L10n::aboutPain12()},
    };
    QList<QWidget*> painRows;
    for (const auto& p : pains) painRows << painRow(QLatin1String(p.icon), p.text, area);
    content->addWidget(sectionCard(QStringLiteral("exclamationmark.triangle.fill"), L10n::aboutPainPoints(), painRows, area));

    const struct { const char* icon; QString title; QString desc; } advantages[] = {
        {"cpu", L10n::aboutAdvTitle1(), L10n::aboutAdvDesc1()},
        {"memorychip", L10n::aboutAdvTitle2(), L10n::aboutAdvDesc2()},
        {"arrow.triangle.branch", L10n::aboutAdvTitle3(), L10n::aboutAdvDesc3()},
        {"lock.shield", L10n::aboutAdvTitle4(), L10n::aboutAdvDesc4()},
        {"externaldrive.badge.timemachine", L10n::aboutAdvTitle5(), L10n::aboutAdvDesc5()},
        {"tag", L10n::aboutAdvTitle6(), L10n::aboutAdvDesc6()},
    };
    // The rows keep the order of the array, which is the order in the card.
    QList<QWidget*> advantageRows;
    for (const auto& a : advantages) advantageRows << advantageRow(QLatin1String(a.icon), a.title, a.desc, area);
    content->addWidget(sectionCard(QStringLiteral("sparkles"), L10n::aboutKeyAdvantages(), advantageRows, area));

    // The two fixed values name this system's counterparts; they read the
    // same in both languages.
    const QList<QWidget*> techRows = {
        techRow(L10n::aboutTechLabel1(), QStringLiteral("Linux (Debian 12 / Qt 6)"), area),
        techRow(L10n::aboutTechLabel2(), QStringLiteral("ARM (arm64) + x86_64"), area),
        techRow(L10n::aboutTechLabel3(), L10n::aboutTechValue3(), area),
        techRow(L10n::aboutTechLabel5(), L10n::aboutTechValue5(), area),
    };
    content->addWidget(sectionCard(QStringLiteral("gearshape.2"), L10n::aboutTechSpecs(), techRows, area));

    // Newest first. Version numbers and months are fixed text and only the descriptions are
    // translated. The list is separate from the running version shown in the capsule, so a new
    // release needs its own row here.
    const QList<QWidget*> versionRows = {
        versionRow(QStringLiteral("v1.4.0"), QStringLiteral("2026-05"), L10n::aboutVersion140(), area),
        versionRow(QStringLiteral("v1.3.0"), QStringLiteral("2026-04"), L10n::aboutVersion130(), area),
        versionRow(QStringLiteral("v1.2.0"), QStringLiteral("2026-03"), L10n::aboutVersion120(), area),
        versionRow(QStringLiteral("v1.0.0"), QStringLiteral("2025-12"), L10n::aboutVersion100(), area),
    };
    content->addWidget(sectionCard(QStringLiteral("clock.arrow.circlepath"), L10n::aboutVersionHistory(), versionRows, area));

    auto* closing = new QWidget(area);
    auto* closingColumn = new QVBoxLayout(closing);
    closingColumn->setContentsMargins(0, 4, 0, 12);
    closingColumn->setSpacing(4);
    for (const QString& line : {L10n::aboutCopyright(), L10n::aboutMadeWithLove()}) {
        QLabel* label = plainLabel(line, 11, QFont::Normal, Palette::neutral(), closing);
        label->setAlignment(Qt::AlignCenter);
        closingColumn->addWidget(label);
    }
    content->addWidget(closing);
    // The stretch gives the scroll area all the height left under the header bar and divider.
    column->addWidget(scroll, 1);
}

// Items are centred in two ways. Icon, name and capsule keep their natural width and are centred
// by the layout, so the capsule's background hugs its text. The tagline is centred inside its
// label.
QWidget* AboutView::topBlock(QWidget* parent) {
    auto* block = new QWidget(parent);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    column->addWidget(iconSlot(block), 0, Qt::AlignHCenter);
    QLabel* name = plainLabel(L10n::aboutAppName(), 18, QFont::Bold, primary(this), block);
    column->addWidget(name, 0, Qt::AlignHCenter);
    // No build number is passed, so the capsule shows the fallback build.
    QLabel* capsule = plainLabel(versionCapsuleText(BuildInfo::version(), QString()), 12, QFont::Normal, Palette::neutral(), block);
    capsule->setObjectName(QStringLiteral("aboutVersionCapsule"));
    capsule->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 9px; padding: 3px 10px; }")
                               .arg(Palette::cssStep(Palette::withAlpha(primary(this), 0.05))));
    column->addWidget(capsule, 0, Qt::AlignHCenter);
    QLabel* tagline = plainLabel(L10n::aboutTagline(), 11, QFont::Normal, Palette::neutral(), block);
    tagline->setContentsMargins(0, 2, 0, 0);
    // The tagline is added without a layout alignment so that it gets the full width to wrap in;
    // its text then has to be centred by the label itself.
    tagline->setAlignment(Qt::AlignCenter);
    tagline->setWordWrap(true);
    column->addWidget(tagline);
    return block;
}

// Takes over the rows it is given, so each row can go into one card only. An empty list leaves a
// card with just its heading.
QWidget* AboutView::sectionCard(const QString& icon, const QString& title, const QList<QWidget*>& rows, QWidget* parent) {
    auto* card = new InfoSheetCard(parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(symbolLabel(icon, 12, Palette::blue(), card));
    header->addWidget(plainLabel(title, 12, QFont::DemiBold, Palette::neutral(), card));
    header->addStretch(1);
    column->addLayout(header);
    for (QWidget* row : rows) {
        // Moves the row from the scrolled area to the card, which then deletes it along with
        // itself. Changing the parent also hides a widget, but these rows have not been shown yet
        // and appear together with the dialog.
        row->setParent(card);
        column->addWidget(row);
    }
    return card;
}

QWidget* AboutView::painRow(const QString& icon, const QString& text, QWidget* parent) {
    QHBoxLayout* layout = symbolLedRow(icon, 11, Palette::orange(), 16, parent);
    // The row comes from the layout's parent, so the text can be created as a child of the row
    // itself.
    QWidget* row = layout->parentWidget();
    layout->addWidget(wrapped(text, 12, QFont::Normal, primary(this), row), 1);
    return row;
}

// Title and description share one column beside the symbol, so a long description wraps under the
// title and not under the symbol. The symbol column is 18 wide, against 16 in painRow, to go with
// its larger symbol.
QWidget* AboutView::advantageRow(const QString& icon, const QString& title, const QString& desc, QWidget* parent) {
    QHBoxLayout* layout = symbolLedRow(icon, 12, Palette::green(), 18, parent);
    QWidget* row = layout->parentWidget();
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(wrapped(title, 12, QFont::DemiBold, primary(this), row));
    texts->addWidget(wrapped(desc, 11, QFont::Normal, Palette::neutral(), row));
    // The text column has no parent until this call, which hands it to the row and gives it the
    // remaining width.
    layout->addLayout(texts, 1);
    return row;
}

QWidget* AboutView::techRow(const QString& label, const QString& value, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* name = plainLabel(label, 12, QFont::Normal, Palette::neutral(), row);
    // Equal label widths line up the values of all rows. The label does not wrap, so a translation
    // has to fit in 72 pixels; the value beside it may run over several lines.
    name->setFixedWidth(72);
    layout->addWidget(name);
    layout->addWidget(wrapped(value, 12, QFont::Medium, primary(this), row), 1);
    return row;
}

QWidget* AboutView::versionRow(const QString& version, const QString& date, const QString& desc, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* stamp = new QWidget(row);
    // Keeps the descriptions of all versions starting at the same place, whatever the length of
    // the version text.
    stamp->setFixedWidth(52);
    auto* stampColumn = new QVBoxLayout(stamp);
    stampColumn->setContentsMargins(0, 0, 0, 0);
    stampColumn->setSpacing(1);
    stampColumn->addWidget(plainLabel(version, 12, QFont::DemiBold, Palette::blue(), stamp));
    stampColumn->addWidget(plainLabel(date, 10, QFont::Normal, Palette::neutral(), stamp));
    layout->addWidget(stamp, 0, Qt::AlignTop);
    // Both parts are aligned to the top, so a description of several lines begins level with the
    // version number instead of being centred against it.
    layout->addWidget(wrapped(desc, 11, QFont::Normal, Palette::neutral(), row), 1, Qt::AlignTop);
    return row;
}
