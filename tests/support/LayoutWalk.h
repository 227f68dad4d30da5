#pragma once

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QVariant>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <vector>

// One walk over a shown window that lists what a user would see cut: a
// scroll area that scrolls sideways, a widget that sticks out past the right
// edge of its parent, a control partly hidden by a parent that does not
// scroll, a text wider than the room its label, button, menu or empty field
// gives it, and a scroll area squeezed to a sliver (or hiding what it holds)
// while the widgets around it have room to spare, or a step's own list
// showing fewer rows than its floor. A text cut on purpose
// passes: an ellipsis with the whole text in the tooltip, or a label or menu
// made to fit its text (FittedLabel, ElidingComboBox); an ellipsis that ends
// at the label's edge without a tooltip is a cut like any other.
// A wrapped label passes when none of its words is wider than the label,
// its height holds every line, its last line is more than one character and
// no unit is wrapped away from its number ("MB" alone on a line).
namespace LayoutWalk {

// Where a widget sits, by object names (class names where it has none).
inline QString where(const QWidget* widget) {
    QStringList path;
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            path.prepend(w->objectName());
        else if (w == widget)
            path.prepend(QString::fromLatin1(w->metaObject()->className()));
    }
    return path.join(QLatin1Char('/'));
}

inline QString withoutMnemonics(QString text) {
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

inline int widestLine(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Ideographs and kana break anywhere, unless a word joiner (U+2060) holds
// them to the character before; only runs of other characters, and words
// held together so, must fit a wrapped line whole.
inline int widestUnbreakableRun(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    QString run;
    const auto flush = [&] {
        widest = std::max(widest, metrics.horizontalAdvance(run));
        run.clear();
    };
    const auto breaksAnywhere = [](QChar c) { return c.unicode() >= 0x2E80; };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A zero-width space is a place a line may break, as a blank is.
        if (c.isSpace() || c.unicode() == 0x200B) {
            flush();
            continue;
        }
        const QChar before = i > 0 ? text.at(i - 1) : QChar();
        const bool joined = c.unicode() == 0x2060 || before.unicode() == 0x2060;
        // A line may break after a hyphen, as Qt breaks it, unless a figure
        // follows ("-5").
        const bool afterHyphen = before == QLatin1Char('-') && i > 1 && text.at(i - 2).isLetterOrNumber() && !c.isDigit();
        if (!joined && (breaksAnywhere(c) || breaksAnywhere(before) || afterHyphen)) flush();
        run += c;
    }
    flush();
    return widest;
}

// Chinese words a wrapped line of this application must never break (the
// words of its texts a reader stumbles on when cut: "副/本", "证/实").
inline const QStringList& chineseWords() {
    static const QStringList words{
        QStringLiteral("副本"),   QStringLiteral("证实"),   QStringLiteral("校验"),   QStringLiteral("拷贝"),
        QStringLiteral("文件夹"), QStringLiteral("文件"),   QStringLiteral("目标"),   QStringLiteral("位置"),
        QStringLiteral("存储卡"), QStringLiteral("勾选"),   QStringLiteral("读取"),   QStringLiteral("删除"),
        QStringLiteral("更改"),   QStringLiteral("记录"),   QStringLiteral("素材"),   QStringLiteral("清理"),
        QStringLiteral("连接"),   QStringLiteral("链接"),   QStringLiteral("重新"),   QStringLiteral("完整"),
        QStringLiteral("保留"),   QStringLiteral("没有"),   QStringLiteral("可能"),   QStringLiteral("摘要"),
        QStringLiteral("比对"),   QStringLiteral("废纸篓"), QStringLiteral("空目录"), QStringLiteral("全部"),
        QStringLiteral("显示"),   QStringLiteral("列表"),   QStringLiteral("未经"),   QStringLiteral("作证"),
    };
    return words;
}


// The lines a wrapped text takes in `width`.
inline QStringList wrappedLines(const QString& text, const QFont& font, int width) {
    QString flowing = text;
    flowing.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flowing, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        lines << flowing.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

// The words of chineseWords() that a wrapped label of `root` breaks between
// two of its lines, as drawn at the label's width: "副/本".
inline QStringList brokenWords(const QWidget* root) {
    QStringList found;
    QList<const QWidget*> pending{root};
    while (!pending.isEmpty()) {
        const QWidget* widget = pending.takeFirst();
        if (!widget->isVisible() || (widget != root && widget->isWindow())) continue;
        for (QObject* child : widget->children())
            if (auto* w = qobject_cast<QWidget*>(child)) pending.append(w);
        const auto* label = qobject_cast<const QLabel*>(widget);
        if (!label || !label->wordWrap() || label->width() <= 0) continue;
        const int room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
        QStringList lines = wrappedLines(label->text(), label->font(), room);
        for (QString& line : lines) line.remove(QChar(0x2060));
        for (qsizetype i = 1; i < lines.size(); ++i)
            for (const QString& word : chineseWords())
                for (qsizetype cut = 1; cut < word.size(); ++cut)
                    if (lines.at(i - 1).endsWith(word.left(cut)) && lines.at(i).startsWith(word.mid(cut)))
                        found << QStringLiteral("%1 \"%2\": \"%3/%4\" broken between two lines")
                                     .arg(where(label), QString(label->text()).remove(QChar(0x2060)), word.left(cut),
                                          word.mid(cut));
    }
    return found;
}

// Characters as a reader counts them: an emoji made of two UTF-16 units is one.
inline qsizetype characterCount(const QString& text) { return text.toUcs4().size(); }

// Units that belong to the number before them.
inline bool isUnit(const QString& word) {
    static const QStringList units = {QStringLiteral("B"),  QStringLiteral("KB"),    QStringLiteral("MB"),
                                      QStringLiteral("GB"), QStringLiteral("TB"),    QStringLiteral("PB"),
                                      QStringLiteral("%"),  QStringLiteral("bytes"), QStringLiteral("byte"),
                                      QStringLiteral("字节")};
    QString bare = word;
    if (bare.endsWith(QLatin1String("/s"))) bare.chop(2);
    while (!bare.isEmpty() && QStringLiteral(",.;:)）/").contains(bare.back())) bare.chop(1);
    return units.contains(bare);
}

// What a reader sees stranded in wrapped lines: one character left alone on
// the last line, or a unit torn from the number on the line before.
inline QString strandedWords(const QStringList& lines) {
    if (lines.size() > 1 && characterCount(lines.last().trimmed()) == 1)
        return QStringLiteral("\"%1\" alone on its last line").arg(lines.last().trimmed());
    for (int i = 1; i < lines.size(); ++i) {
        const QString before = lines.at(i - 1).trimmed();
        const QString first = lines.at(i).trimmed().section(QLatin1Char(' '), 0, 0);
        if (!before.isEmpty() && before.back().isDigit() && isUnit(first))
            return QStringLiteral("\"%1\" on a line apart from its number").arg(first);
    }
    return {};
}

inline bool elidedOnPurpose(const QString& shown, const QWidget* widget) {
    return shown.contains(QChar(0x2026)) && !widget->toolTip().isEmpty();
}

inline QString shownText(const QLabel* label) {
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich) return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    // The raw text keeps its no-break spaces (the plain one makes them
    // blanks a line could break at); paragraphs and line breaks become "\n".
    QString raw = document.toRawText();
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    raw.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return raw;
}

// Folded away (an ancestor without height): nothing of it is on screen.
inline bool folded(const QWidget* widget, const QWidget* root) {
    for (const QWidget* w = widget; w && w != root; w = w->parentWidget())
        if (w->height() <= 0 || w->maximumHeight() <= 0) return true;
    return false;
}

// Pictographs (U+1F300 on: 👀, 📷) drawn in colour: at 10 px a pair of eyes
// reads as "‥", a text that seems cut.
inline constexpr int kSmallestEmojiPixels = 11;

inline bool isPictograph(char32_t c) { return c >= 0x1F300 && c <= 0x1FAFF; }

// The smallest size, in pixels, a pictograph of the label is drawn at; 0
// when it shows none.
inline int smallestPictographPixels(const QLabel* label) {
    QTextDocument document;
    document.setDefaultFont(label->font());
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (rich) document.setHtml(label->text());
    else document.setPlainText(label->text());
    int smallest = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QList<uint> characters = fragment.text().toUcs4();
            if (std::none_of(characters.cbegin(), characters.cend(), [](uint c) { return isPictograph(c); })) continue;
            const QFont font = fragment.charFormat().font();
            const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
            smallest = smallest == 0 ? pixels : std::min(smallest, pixels);
        }
    }
    return smallest;
}

inline bool isViewport(const QWidget* widget);

// Width that `widget` could take to its right without pushing anything: the
// gap between it and the end of its parent's layout, and so on up, up to
// the scrolling column or window it stands in or a parent that places its
// children by hand.
inline int freeToTheRight(const QWidget* widget) {
    int free = 0;
    for (const QWidget* w = widget; w->parentWidget() && !w->isWindow(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        // A widget placed by hand keeps the width it was given.
        if (isViewport(parent) || !parent->layout()) break;
        const QRect r = w->geometry();
        int end = parent->layout()->contentsRect().right();
        // Up to the nearest widget beside it, and the spacing before that.
        for (QObject* child : parent->children()) {
            auto* sibling = qobject_cast<QWidget*>(child);
            if (!sibling || sibling == w || !sibling->isVisible() || sibling->isWindow()) continue;
            const QRect g = sibling->geometry();
            if (g.bottom() < r.top() || g.top() > r.bottom() || g.left() <= r.right()) continue;
            end = std::min(end, g.left() - 1 - std::max(0, parent->layout()->spacing()));
        }
        free += std::max(0, end - r.right());
    }
    return free;
}

// A text cut on purpose is still cut by accident when the label could have
// been wide enough: the room it lacks is free beside it.
inline void checkCutWithRoom(const QLabel* label, const QString& text, QStringList& faults) {
    if (!elidedOnPurpose(text, label)) return;
    QTextDocument tip;
    tip.setHtml(label->toolTip());
    const QString whole = tip.toPlainText();
    const int lacking = QFontMetrics(label->font()).horizontalAdvance(whole) -
                        (label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent()));
    const int free = freeToTheRight(label);
    if (lacking > 0 && free >= lacking)
        faults << QStringLiteral("%1 \"%2\": cut, though the %3 px it lacks are free beside it (%4 px)")
                      .arg(where(label), text)
                      .arg(lacking)
                      .arg(free);
}

inline void checkLabel(const QLabel* label, QStringList& faults) {
    const QString text = shownText(label);
    if (text.trimmed().isEmpty()) return;
    if (const int pixels = smallestPictographPixels(label); pixels > 0 && pixels < kSmallestEmojiPixels)
        faults << QStringLiteral("%1 \"%2\": a pictograph at %3 px reads as dots")
                      .arg(where(label), text)
                      .arg(pixels);
    const QFontMetrics metrics(label->font());
    const int room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
    const QString quoted = QStringLiteral("%1 \"%2\"").arg(where(label), text);
    if (label->wordWrap()) {
        const int word = widestUnbreakableRun(metrics, text);
        if (word > room) faults << QStringLiteral("%1: a word needs %2 px, has %3").arg(quoted).arg(word).arg(room);
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height() + 1)
            faults << QStringLiteral("%1: its lines need %2 px high, has %3").arg(quoted).arg(needed).arg(label->height());
        // One character left alone on the last line reads as a cut word, a
        // unit on the line below its number as a broken figure.
        const QString stranded = strandedWords(wrappedLines(text, label->font(), room));
        if (!stranded.isEmpty()) faults << QStringLiteral("%1: %2").arg(quoted, stranded);
        return;
    }
    const int lineCount = int(text.count(QLatin1Char('\n'))) + 1;
    const int high = label->contentsRect().height() - 2 * label->margin();
    if (high + 1 < metrics.height() * lineCount)
        faults << QStringLiteral("%1: needs %2 px high, has %3").arg(quoted).arg(metrics.height() * lineCount).arg(high);
    checkCutWithRoom(label, text, faults);
    if (elidedOnPurpose(text, label)) return;
    const int needed = widestLine(metrics, text);
    if (needed > room) faults << QStringLiteral("%1: needs %2 px, has %3").arg(quoted).arg(needed).arg(room);
    // Cut to the label's width by its owner, but nothing tells the whole text:
    // the ellipsis ends within a character of the edge.
    else if (text.contains(QChar(0x2026)) && needed + metrics.averageCharWidth() >= room && label->toolTip().isEmpty())
        faults << QStringLiteral("%1: cut with no tooltip").arg(quoted);
}

// An empty field shows its hint; Qt cuts a hint too long for the field.
inline void checkLineEdit(const QLineEdit* field, QStringList& faults) {
    const QString hint = field->placeholderText();
    if (!field->text().isEmpty() || hint.isEmpty() || !field->toolTip().isEmpty()) return;
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    const QMargins margins = field->textMargins();
    const int room = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field).width() - margins.left() -
                     margins.right() - 2 * 2;  // QLineEdit's own horizontal margin on each side
    const int needed = widestLine(QFontMetrics(field->font()), hint);
    if (needed > room)
        faults << QStringLiteral("%1 hint \"%2\": needs %3 px, has %4, no tooltip").arg(where(field), hint).arg(needed).arg(room);
}

inline void checkButton(const QAbstractButton* button, QStringList& faults) {
    const QString text = withoutMnemonics(button->text());
    if (text.trimmed().isEmpty()) return;
    // A button that paints its own label centred asks for the room its label
    // and padding need; narrower, the label runs past both its edges.
    if (button->inherits("CelebrationButton")) {
        if (button->sizeHint().width() > button->width() + 1)
            faults << QStringLiteral("%1 \"%2\": needs %3 px, has %4")
                          .arg(where(button), text)
                          .arg(button->sizeHint().width())
                          .arg(button->width());
        return;
    }
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents;
    if (auto* push = qobject_cast<const QPushButton*>(button)) {
        contents = QStyle::SE_PushButtonContents;
        if (push->isFlat()) option.features |= QStyleOptionButton::Flat;
        if (push->menu()) option.features |= QStyleOptionButton::HasMenu;
    } else if (qobject_cast<const QCheckBox*>(button)) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton*>(button)) {
        contents = QStyle::SE_RadioButtonContents;
    } else {
        return;  // drawn by the widget itself: its child labels are checked
    }
    int room = button->style()->subElementRect(contents, &option, button).width();
    if (!option.icon.isNull()) room -= option.iconSize.width() + 4;
    const int needed = widestLine(QFontMetrics(button->font()), text);
    if (needed > room && !elidedOnPurpose(text, button))
        faults << QStringLiteral("%1 \"%2\": needs %3 px, has %4").arg(where(button), text).arg(needed).arg(room);
}

inline void checkComboBox(const QComboBox* combo, QStringList& faults) {
    const QString text = combo->currentText();
    if (text.isEmpty()) return;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.currentText = text;
    int room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
    if (!combo->itemIcon(combo->currentIndex()).isNull()) room -= combo->iconSize().width() + 4;
    const int needed = QFontMetrics(combo->font()).horizontalAdvance(text);
    if (needed > room) faults << QStringLiteral("%1 \"%2\": needs %3 px, has %4").arg(where(combo), text).arg(needed).arg(room);
}

inline bool isViewport(const QWidget* widget) {
    auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
    return area && area->viewport() == widget;
}

inline bool isControl(const QWidget* widget) {
    if (auto* label = qobject_cast<const QLabel*>(widget)) return !shownText(label).trimmed().isEmpty();
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QLineEdit*>(widget) || widget->inherits("FittedLabel");
}

// A control that a parent cuts part of: a scroll area's viewport cuts what is
// scrolled up or down out of view on purpose, but a column that cuts a
// control at its side (or any other parent, at any edge: a fold left at a
// stale height, a row pressed under its neighbour) hides it by accident.
inline void checkClipped(const QWidget* widget, const QWidget* root, QStringList& faults) {
    if (widget == root || !isControl(widget)) return;
    const QRect whole = widget->rect();
    QRect seen = whole;
    QPoint offset;
    const QWidget* cutter = nullptr;
    bool scrolled = false;  // inside a viewport: up and down is the scroll area's business
    for (const QWidget* w = widget; w != root && w->parentWidget(); w = w->parentWidget()) {
        offset += w->pos();
        scrolled = scrolled || isViewport(w->parentWidget());
        QRect bounds = w->parentWidget()->rect();
        if (scrolled) bounds = QRect(bounds.left(), -QWIDGETSIZE_MAX / 2, bounds.width(), QWIDGETSIZE_MAX);
        const QRect kept = (seen.translated(offset) & bounds).translated(-offset);
        if (kept.height() < seen.height() || kept.width() < seen.width()) cutter = w->parentWidget();
        seen = kept;
        if (seen.isEmpty()) return;  // out of sight altogether: folded or moved away on purpose
        if (w->parentWidget()->isWindow()) break;
    }
    if (seen.height() + 2 < whole.height() || seen.width() + 2 < whole.width())
        faults << QStringLiteral("%1: %2 of %3 px high and %4 of %5 px wide shown, cut by %6")
                      .arg(where(widget))
                      .arg(seen.height())
                      .arg(whole.height())
                      .arg(seen.width())
                      .arg(whole.width())
                      .arg(cutter ? where(cutter) : QStringLiteral("?"));
}

inline int lineHeight(const QAbstractScrollArea* area);

inline bool isVerticalStack(const QLayout* layout) {
    auto* stack = qobject_cast<const QBoxLayout*>(layout);
    return stack && (stack->direction() == QBoxLayout::TopToBottom || stack->direction() == QBoxLayout::BottomToTop);
}

inline int spareHeight(QLayoutItem* item);

// The height a widget can give up: a scroll area what it shows beyond its
// content (or beyond three of its own lines, when it scrolls anyway), a
// stack of parts what its parts can give, anything else its height beyond
// what it needs.
inline int spareHeight(const QWidget* widget) {
    if (!widget->isVisible()) return 0;
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(widget)) {
        const int shown = area->viewport()->height();
        const int line = std::max(1, lineHeight(area));
        if (area->verticalScrollBar()->maximum() > 0) return std::max(0, shown - 3 * line);
        auto* scroll = qobject_cast<const QScrollArea*>(area);
        const QWidget* content = scroll ? scroll->widget() : nullptr;
        if (!content) return 0;
        const int needed = content->hasHeightForWidth() ? content->heightForWidth(content->width()) : content->sizeHint().height();
        return std::max(0, shown - std::max(needed, std::min(shown, 3 * line)));
    }
    if (auto* pages = qobject_cast<const QStackedWidget*>(widget)) return pages->currentWidget() ? spareHeight(pages->currentWidget()) : 0;
    if (QLayout* layout = widget->layout(); layout && isVerticalStack(layout)) {
        int spare = 0;
        for (int i = 0; i < layout->count(); ++i) spare += spareHeight(layout->itemAt(i));
        return spare;
    }
    int needed = std::max(widget->minimumSizeHint().height(), widget->sizeHint().height());
    if (widget->hasHeightForWidth()) needed = std::max(widget->minimumSizeHint().height(), widget->heightForWidth(widget->width()));
    return std::max(0, widget->height() - std::max(needed, widget->minimumHeight()));
}

inline int spareHeight(QLayoutItem* item) {
    if (!item) return 0;
    // A stretch gives all its height; a fixed spacing (addSpacing) is part of
    // the design and gives none.
    if (item->spacerItem()) return std::max(0, item->geometry().height() - item->minimumSize().height());
    if (item->isEmpty()) return 0;
    if (item->widget()) return spareHeight(item->widget());
    if (QLayout* layout = item->layout(); layout && isVerticalStack(layout)) {
        int spare = 0;
        for (int i = 0; i < layout->count(); ++i) spare += spareHeight(layout->itemAt(i));
        return spare;
    }
    const int needed = item->hasHeightForWidth() ? item->heightForWidth(item->geometry().width()) : item->sizeHint().height();
    return std::max(0, item->geometry().height() - std::max(needed, item->minimumSize().height()));
}

// The layout (inside `layout`) whose own item holds `widget`, with the chain
// of layouts that leads to it.
inline bool layoutChainTo(QLayout* layout, const QWidget* widget, std::vector<std::pair<QLayout*, int>>& chain) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        chain.emplace_back(layout, i);
        if (item->widget() == widget) return true;
        if (item->layout() && layoutChainTo(item->layout(), widget, chain)) return true;
        chain.pop_back();
    }
    return false;
}

// The free height above and below `widget` in a parent that places its
// children itself: up to the nearest sibling beside it, or the parent's edge.
inline int freeAboveAndBelow(const QWidget* widget) {
    const QRect r = widget->geometry();
    int top = 0;
    int bottom = widget->parentWidget()->height();
    for (QObject* child : widget->parentWidget()->children()) {
        auto* sibling = qobject_cast<QWidget*>(child);
        if (!sibling || sibling == widget || !sibling->isVisible() || sibling->isWindow()) continue;
        const QRect g = sibling->geometry();
        if (g.right() < r.left() || g.left() > r.right()) continue;
        if (g.bottom() < r.top()) top = std::max(top, g.bottom() + 1);
        if (g.top() > r.bottom()) bottom = std::min(bottom, g.top());
    }
    return std::max(0, r.top() - top) + std::max(0, bottom - r.bottom() - 1);
}

// Height that the widgets around `widget` have to spare, in the layouts that
// stack it (and each of its parents) one above another, up to `root` or the
// scrolling column it stands in. A parent without a layout (an overlay that
// places its card itself) spares what the widget leaves of its height.
inline int roomAround(const QWidget* widget, const QWidget* root) {
    int room = 0;
    for (const QWidget* w = widget; w != root && w->parentWidget() && !isViewport(w->parentWidget()); w = w->parentWidget()) {
        if (w->isWindow()) break;
        QWidget* parent = w->parentWidget();
        QLayout* layout = parent->layout();
        if (!layout) {
            room += freeAboveAndBelow(w);
            continue;
        }
        std::vector<std::pair<QLayout*, int>> chain;
        if (!layoutChainTo(layout, w, chain)) continue;
        for (const auto& [box, index] : chain) {
            auto* stack = qobject_cast<QBoxLayout*>(box);
            if (!isVerticalStack(stack)) continue;
            for (int i = 0; i < stack->count(); ++i)
                if (i != index) room += spareHeight(stack->itemAt(i));
        }
    }
    return room;
}

// The height of one line of what a scroll area holds: a row of a list, one
// of the stacked rows of its content, or a line of its text.
inline int lineHeight(const QAbstractScrollArea* area) {
    if (auto* view = qobject_cast<const QAbstractItemView*>(area); view && view->model() && view->model()->rowCount() > 0)
        return std::max(1, view->sizeHintForRow(0));
    if (auto* scroll = qobject_cast<const QScrollArea*>(area); scroll && scroll->widget() && scroll->widget()->layout()) {
        std::vector<int> rows;
        QLayout* layout = scroll->widget()->layout();
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (!item->isEmpty() && !item->spacerItem() && item->geometry().height() > 0) rows.push_back(item->geometry().height());
        }
        if (rows.size() >= 2) {
            std::sort(rows.begin(), rows.end());
            return rows[rows.size() / 2];
        }
    }
    return QFontMetrics(area->font()).lineSpacing();
}

// A scroll area that shows less than three lines of what it holds, or hides
// what the room around it could show, while the widgets around it have that
// room to spare.
inline void checkSqueezed(const QAbstractScrollArea* area, const QWidget* root, QStringList& faults) {
    const QScrollBar* bar = area->verticalScrollBar();
    if (!bar || bar->maximum() <= 0) return;
    const int shown = area->viewport()->height();
    const int line = std::max(1, lineHeight(area));
    // Lists that scroll an item at a time and plain text editors count their
    // scroll bar in lines, everything else in pixels.
    auto* view = qobject_cast<const QAbstractItemView*>(area);
    const bool byLine = qobject_cast<const QPlainTextEdit*>(area) ||
                        (view && view->verticalScrollMode() == QAbstractItemView::ScrollPerItem);
    const int hidden = byLine ? bar->maximum() * line : bar->maximum();
    // A few pixels beside it are the layout's rounding, not room to give.
    const int room = roomAround(area, root);
    if (room < QFontMetrics(area->font()).lineSpacing()) return;
    const bool sliver = shown < 3 * line && room >= line;
    const bool needless = room >= hidden;
    if (sliver || needless)
        faults << QStringLiteral("%1: shows %2 px of %3 (lines of %4 px) while %5 px beside it are spare")
                      .arg(where(area))
                      .arg(shown)
                      .arg(shown + hidden)
                      .arg(line)
                      .arg(room);
}

// How much of `widget` is on screen: its rectangle cut by every parent up to
// the window, scrolling viewports included.
inline int shownHeight(const QWidget* widget) {
    QRect seen = widget->rect();
    QPoint offset;
    for (const QWidget* w = widget; w->parentWidget() && !w->isWindow(); w = w->parentWidget()) {
        offset += w->pos();
        seen = (seen.translated(offset) & w->parentWidget()->rect()).translated(-offset);
        if (seen.isEmpty()) return 0;
    }
    return seen.height();
}

// The list a scene is about (a scroll area with the properties "floorRows"
// and "floorRowNames", see FloorScrollArea) must show at least its floor of
// rows whole, or all of them when it holds fewer, without the page around it
// being scrolled: a user chooses what to delete from it.
inline void checkFloor(const QAbstractScrollArea* area, QStringList& faults) {
    const QVariant floor = area->property("floorRows");
    if (!floor.isValid()) return;
    const QStringList names = area->property("floorRowNames").toStringList();
    int rows = 0;
    int whole = 0;
    for (const QWidget* row : area->viewport()->findChildren<QWidget*>()) {
        if (!names.contains(row->objectName()) || !row->isVisible()) continue;
        ++rows;
        if (shownHeight(row) + 2 >= row->height()) ++whole;
    }
    const int needed = std::min(floor.toInt(), rows);
    if (whole < needed)
        faults << QStringLiteral("%1: shows %2 of its %3 rows whole, fewer than its floor of %4")
                      .arg(where(area))
                      .arg(whole)
                      .arg(rows)
                      .arg(floor.toInt());
}

inline void checkWidget(const QWidget* widget, const QWidget* root, QStringList& faults) {
    checkClipped(widget, root, faults);
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(widget)) {
        checkSqueezed(area, root, faults);
        checkFloor(area, faults);
    }
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(widget); area && area->horizontalScrollBar()->isVisible())
        faults << QStringLiteral("%1: scrolls sideways").arg(where(widget));
    if (widget != root && !widget->isWindow()) {
        const int overhang = widget->geometry().right() - widget->parentWidget()->rect().right();
        if (overhang > 0) faults << QStringLiteral("%1: sticks out %2 px on the right").arg(where(widget)).arg(overhang);
    }
    if (widget->inherits("FittedLabel") || widget->inherits("ElidingComboBox")) return;
    if (auto* label = qobject_cast<const QLabel*>(widget))
        checkLabel(label, faults);
    else if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        checkButton(button, faults);
    else if (auto* combo = qobject_cast<const QComboBox*>(widget))
        checkComboBox(combo, faults);
    else if (auto* field = qobject_cast<const QLineEdit*>(widget))
        checkLineEdit(field, faults);
}

// Every fault of the visible widgets of `root` (root included).
inline QStringList faults(const QWidget* root) {
    QStringList found;
    QList<const QWidget*> pending{root};
    while (!pending.isEmpty()) {
        const QWidget* widget = pending.takeFirst();
        if (!widget->isVisible() || (widget != root && widget->isWindow()) || folded(widget, root)) continue;
        checkWidget(widget, root, found);
        for (QObject* child : widget->children())
            if (auto* w = qobject_cast<QWidget*>(child)) pending.append(w);
    }
    return found;
}

// Whether `widget` lies in a scroll area's content below `root`: scrolled
// out of view on purpose, not cut.
inline bool scrolls(const QWidget* widget, const QWidget* root) {
    for (const QWidget* at = widget->parentWidget(); at && at != root; at = at->parentWidget())
        if (isViewport(at)) return true;
    return false;
}

// A sheet opened over `window` lies wholly inside it, and so does each of
// its controls and texts that does not scroll (its title, its Cancel, its
// start button): a sheet taller than the window put its title and Cancel
// above the top of the screen.
inline QStringList sheetFaults(const QWidget* sheet, const QWidget* window) {
    QStringList found;
    const QRect room(window->mapToGlobal(QPoint(0, 0)), window->size());
    if (!room.contains(sheet->frameGeometry()))
        found << QStringLiteral("%1: %2×%3 at (%4, %5) does not lie inside the window, %6×%7 at (%8, %9)")
                     .arg(sheet->objectName().isEmpty() ? QString::fromLatin1(sheet->metaObject()->className())
                                                        : sheet->objectName())
                     .arg(sheet->frameGeometry().width())
                     .arg(sheet->frameGeometry().height())
                     .arg(sheet->frameGeometry().x())
                     .arg(sheet->frameGeometry().y())
                     .arg(room.width())
                     .arg(room.height())
                     .arg(room.x())
                     .arg(room.y());
    for (const QWidget* widget : sheet->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->isWindow() || scrolls(widget, sheet)) continue;
        if (!qobject_cast<const QLabel*>(widget) && !qobject_cast<const QAbstractButton*>(widget)) continue;
        const QRect at(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        if (!room.contains(at) || !QRect(sheet->mapToGlobal(QPoint(0, 0)), sheet->size()).contains(at))
            found << QStringLiteral("%1: out of view, outside the window or its sheet").arg(where(widget));
    }
    return found;
}

}  // namespace LayoutWalk
