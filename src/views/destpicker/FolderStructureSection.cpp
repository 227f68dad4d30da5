/*
 * Lets the user choose how the copy's subfolders are named, through a template menu, a custom
 * pattern and a prefix, separator and suffix. Each edit goes straight to a setter of the model,
 * and the model's changed() leads back to sync(), which reads the settings again and writes them
 * into the widgets. That circle does not feed itself, because the edits are taken from signals
 * that only user input emits and sync() blocks signals while it writes. The list of menu items
 * last shown is remembered, to tell when the menu must be refilled.
 */
#include "views/destpicker/FolderStructureSection.h"
#include "views/shared/ReadableText.h"

#include "views/shared/ButtonStyles.h"
#include "l10n/L10n.h"
#include "views/cardpicker/CardPickerBlocks.h"
#include "views/shared/Palette.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/destpicker/DestinationPickerModel.h"
#include "views/destpicker/ProjectNameSection.h"
#include "views/shared/Divider.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/shared/ElidingComboBox.h"
#include "views/shared/Fonts.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Palette;
using CardPickerBlocks::label;
using CardPickerBlocks::paintTintedBlock;
namespace Logic = DestinationPickerLogic;

namespace {

// Two lines per template in the open menu: symbol, name and "— description",
// then the example path in blue, indented under the name.
class TemplateItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Room for two lines and 8 pixels more, of which paint() takes 3 off the top and 3 off the
    // bottom. With a font height of 15 the row is 38 high, 32 remain inside and each line gets 16.
    // A change to either method's margins has to be matched in the other.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        const QFontMetrics metrics(option.font);
        return {option.rect.width(), metrics.height() * 2 + 8};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The style then draws just the row's background and selection. With the text left in, it
        // would draw the item's name as well, underneath the two lines painted by hand below.
        // Those read their text from the index, so clearing this copy does not affect them.
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const QRect r = option.rect.adjusted(6, 3, -6, -3);
        const int lineHeight = r.height() / 2;
        // The view uses the same painter for the other rows, so the font and pen set below must be
        // put back by restore() at the end.
        painter->save();
        QFont first = option.font;
        // The font has to be set on the painter before the text is elided, because elidedText()
        // measures with the painter's current metrics. The second line follows the same order with
        // its fixed-width font.
        first.setPixelSize(Fonts::scaled(12));
        painter->setFont(first);
        const bool selected = option.state & QStyle::State_Selected;
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(QRect(r.left(), r.top(), r.width(), lineHeight), Qt::AlignVCenter | Qt::AlignLeft,
                          painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                            r.width()));
        painter->setFont(Fonts::monospaced(11, option.font));
        // On a selected row the blue gives way to the palette's highlighted text colour, which is
        // made to be read on the highlight.
        painter->setPen(selected ? option.palette.color(QPalette::HighlightedText) : withAlpha(blue(), 0.8));
        // The indent of 18 comes off the width too, so both lines end at the same right edge. In
        // an inner width of 300 the example gets 282.
        const QRect second(r.left() + 18, r.top() + lineHeight, r.width() - 18, lineHeight);
        painter->drawText(second, Qt::AlignVCenter | Qt::AlignLeft,
                          painter->fontMetrics().elidedText(
                              index.data(FolderStructureSection::kExampleRole).toString(), Qt::ElideRight,
                              second.width()));
        painter->restore();
    }
};

QLineEdit* field(QWidget* parent, const QString& name, const QString& placeholder, int minHeight) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    edit->setMinimumHeight(minHeight);
    QFont f = edit->font();
    f.setPixelSize(Fonts::scaled(13));
    edit->setFont(f);
    return edit;
}

// Shows the stored text unless the field already holds it, so typing keeps
// its cursor.
void showText(QLineEdit* edit, const QString& text) {
    // After a keystroke the stored text is normally what the field already holds, so sync() gets
    // no further than this. Calling setText() would also wipe the field's undo history.
    if (edit->text() == text) return;
    const QSignalBlocker block(edit);
    edit->setText(text);
}

}  // namespace

FolderStructureSection::FolderStructureSection(DestinationPickerModel* model, QWidget* parent)
    : QFrame(parent), m_model(model) {
    setObjectName(QStringLiteral("folderStructureSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(4);
    column->addWidget(buildHeader());

    // The chosen template's long description is cut with "…" in a narrow pane.
    m_templateMenu = new ElidingComboBox(this);
    m_templateMenu->setObjectName(QStringLiteral("templateMenu"));
    // The size hint follows the minimum of 10 characters set below and not the longest entry, so a
    // long description cannot force the pane wider. The expanding policy then lets the menu fill
    // whatever width there is.
    m_templateMenu->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_templateMenu->setMinimumContentsLength(10);
    m_templateMenu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Used for the open list only. The closed menu shows the current item's text on one line,
    // without the example.
    m_templateMenu->setItemDelegate(new TemplateItemDelegate(m_templateMenu));
    setCardFont(m_templateMenu, 12, QFont::Medium);
    // activated() comes from a choice by the user and not from setCurrentIndex(), so showing the
    // stored key in sync() does not write it back. The key travels as the item's data, so the
    // visible text can change freely.
    connect(m_templateMenu, &QComboBox::activated, this,
            [this](int index) { m_model->setFolderStructureKey(m_templateMenu->itemData(index).toString()); });
    column->addWidget(m_templateMenu);

    m_customEditor = buildCustomEditor();
    column->addWidget(m_customEditor);
    m_affixBlock = buildAffixBlock();
    column->addWidget(m_affixBlock);

    connect(m_model, &DestinationPickerModel::changed, this, &FolderStructureSection::sync);
    // Fills the widgets for the first time, as no changed() has arrived yet. It has to come after
    // the menu, the custom editor and the affix block are built, because sync() uses their widgets
    // without checking for null.
    sync();
}

QWidget* FolderStructureSection::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* icon = label(header, 12, QFont::Normal, blue());
    icon->setText(SymbolGlyphs::glyph(QStringLiteral("square.stack.3d.up")));
    row->addWidget(icon);
    auto* title = label(header, 12, QFont::DemiBold, secondary(), QStringLiteral("folderStructureTitle"));
    title->setText(L10n::destPickerSubfolderStructure());
    row->addWidget(title);
    row->addStretch(1);
    auto* manage = new QPushButton(L10n::volPickerManage() + QStringLiteral(" ") +
                                       SymbolGlyphs::glyph(QStringLiteral("chevron.right")),
                                   header);
    manage->setObjectName(QStringLiteral("manageTemplatesButton"));
    // Read without its chevron, and with what it manages.
    manage->setAccessibleName(L10n::a11yNamedValue(L10n::volPickerManage(), L10n::destPickerSubfolderStructure()));
    TappablePlainButtonStyle::apply(manage);
    setCardFont(manage, 11);
    // Adds to the sheet the button already has, so this must come after the style is applied.
    // Setting the colour rule alone would drop the rules put there before, and as the last rule it
    // wins over an equally specific earlier one.
    manage->setStyleSheet(ReadableText::readableSheet(manage->styleSheet() + QStringLiteral("QPushButton { color: %1; }").arg(css(blue())), manage));
    // The section does not open the sheet itself. The model passes the request on as a signal, and
    // DestinationPickerView answers it by opening the template manager.
    connect(manage, &QPushButton::clicked, m_model, &DestinationPickerModel::requestTemplateManager);
    row->addWidget(manage);
    return header;
}

QWidget* FolderStructureSection::buildCustomEditor() {
    auto* editor = new QWidget(this);
    editor->setObjectName(QStringLiteral("customPatternEditor"));
    auto* column = new QVBoxLayout(editor);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    auto* icon = label(editor, 11, QFont::Normal, blue());
    icon->setText(SymbolGlyphs::glyph(QStringLiteral("chevron.left.slash.chevron.right")));
    auto* title = label(editor, 11, QFont::Medium, secondary());
    title->setText(L10n::destPickerCustomTemplate());
    auto* vars = label(editor, 10, QFont::Normal, secondary());
    vars->setText(L10n::destPickerPatternVars());
    // Wrapping lets the list of placeholders run over several lines in the width the row has left,
    // where a single long line would set a minimum width for the whole section.
    vars->setWordWrap(true);
    row->addWidget(icon);
    row->addWidget(title);
    row->addWidget(vars, 1);
    column->addLayout(row);
    m_customField = field(editor, QStringLiteral("customPatternField"), L10n::destPickerPatternPlaceholder(), 34);
    // Replaces the font that field() has just set, using it as the base for the fixed-width one.
    m_customField->setFont(Fonts::monospaced(13, m_customField->font()));
    // textEdited() is emitted for typing but not for setText(), so a pattern shown by sync() is
    // not sent back to the model. The pattern is handed over at each keystroke, which also keeps
    // the example in the template menu up to date.
    connect(m_customField, &QLineEdit::textEdited, m_model, &DestinationPickerModel::setCustomPattern);
    column->addWidget(m_customField);
    m_patternProblem = newProblemLine(editor, QStringLiteral("customPatternProblem"));
    column->addWidget(m_patternProblem);
    return editor;
}

QWidget* FolderStructureSection::buildAffixBlock() {
    auto* block = new QWidget(this);
    block->setObjectName(QStringLiteral("affixBlock"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    // The gaps between the rows differ, so each is added by hand and the layout adds none of its
    // own.
    column->setSpacing(0);

    column->addSpacing(4);
    column->addWidget(divider(block));
    column->addSpacing(4);

    auto* heading = label(block, 10, QFont::Medium, secondary());
    heading->setText(L10n::destPickerPrefixSuffixOptional());
    column->addWidget(heading);
    column->addSpacing(4);

    auto* captions = new QHBoxLayout;
    captions->setSpacing(0);
    auto* prefixCaption = label(block, 10, QFont::Normal, secondary());
    prefixCaption->setText(L10n::destPickerPrefixText());
    auto* separatorCaption = label(block, 10, QFont::Normal, secondary());
    separatorCaption->setText(L10n::destPickerSeparator());
    separatorCaption->setFixedWidth(70);
    separatorCaption->setAlignment(Qt::AlignCenter);
    auto* suffixCaption = label(block, 10, QFont::Normal, secondary());
    suffixCaption->setText(L10n::destPickerSuffixText());
    suffixCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The outer captions share the spare width equally, as the two fields in the row below do,
    // which keeps each caption over its field.
    captions->addWidget(prefixCaption, 1);
    captions->addWidget(separatorCaption);
    captions->addWidget(suffixCaption, 1);
    column->addLayout(captions);
    column->addSpacing(3);

    auto* fields = new QHBoxLayout;
    fields->setSpacing(6);
    m_prefixField = field(block, QStringLiteral("folderPrefixField"), L10n::destPickerPrefixPlaceholder(), 30);
    m_separatorMenu = new QComboBox(block);
    m_separatorMenu->setObjectName(QStringLiteral("affixSeparatorMenu"));
    // At least the narrow menu of the layout, wider when a language's
    // texts need it.
    m_separatorMenu->setMinimumWidth(90);
    m_separatorMenu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The value is stored as item data and the label is only shown. sync() finds the entry by its
    // value, so a label can be reworded or translated without losing the user's choice.
    for (const OutputPreviewLogic::SeparatorOption& option : OutputPreviewLogic::separatorOptions())
        m_separatorMenu->addItem(option.label, option.value);
    m_suffixField = field(block, QStringLiteral("folderSuffixField"), L10n::destPickerSuffixPlaceholder(), 30);
    fields->addWidget(m_prefixField, 1);
    fields->addWidget(m_separatorMenu);
    fields->addWidget(m_suffixField, 1);
    column->addLayout(fields);
    // One line serves both affixes, and sync() decides which of the two problems it shows.
    m_affixProblem = newProblemLine(block, QStringLiteral("affixProblem"));
    column->addSpacing(2);
    column->addWidget(m_affixProblem);
    // The text is handed over as typed, outer spaces included. FolderNameFields::check() trims its
    // own copy before it judges the affixes.
    connect(m_prefixField, &QLineEdit::textEdited, m_model, &DestinationPickerModel::setFolderPrefix);
    connect(m_suffixField, &QLineEdit::textEdited, m_model, &DestinationPickerModel::setFolderSuffix);
    connect(m_separatorMenu, &QComboBox::activated, this,
            [this](int index) { m_model->setAffixSeparator(m_separatorMenu->itemData(index).toString()); });

    // The marker and the sample share a widget, so sync() can hide both with one call when there
    // is nothing to show.
    m_sampleRow = new QWidget(block);
    auto* sample = new QHBoxLayout(m_sampleRow);
    sample->setContentsMargins(0, 4, 0, 0);
    sample->setSpacing(4);
    auto* marker = label(m_sampleRow, 10, QFont::Bold, secondary());
    marker->setText(QStringLiteral("▸"));
    m_sampleName = label(m_sampleRow, 11, QFont::Normal, withAlpha(blue(), 0.75), QStringLiteral("affixSampleLine"));
    m_sampleName->setFont(Fonts::monospaced(11, m_sampleName->font()));
    sample->addWidget(marker);
    sample->addWidget(m_sampleName);
    sample->addStretch(1);
    column->addWidget(m_sampleRow);
    return block;
}

// Works in two steps, because sync() also runs while a pattern is being typed. The entries are
// cleared and refilled only when a key, name, description or icon has changed, while the example
// lines are set anew each time. The current entry is chosen last, since clear() loses it.
void FolderStructureSection::syncTemplateMenu(const QString& key, const QString& customPattern) {
    const QList<OutputPreviewLogic::TemplateMenuItem> items = OutputPreviewLogic::templateMenuItems(customPattern);
    // clear(), addItem() and setCurrentIndex() can all change the current index. Blocking the
    // signals keeps these passing states from anyone listening to the menu.
    const QSignalBlocker block(m_templateMenu);
    // The sizes must be compared first. This form of std::equal takes no end for the second list
    // and would read past it if m_menuItems were the shorter one.
    const bool sameList = items.size() == m_menuItems.size() &&
                          std::equal(items.cbegin(), items.cend(), m_menuItems.cbegin(), [](const auto& a, const auto& b) {
                              // The example line is left out on purpose: it changes with the
                              // custom pattern, so comparing it would refill the menu at every
                              // keystroke.
                              return a.key == b.key && a.name == b.name && a.descriptionLine == b.descriptionLine &&
                                     a.icon == b.icon;
                          });
    if (!sameList) {
        m_templateMenu->clear();
        for (const OutputPreviewLogic::TemplateMenuItem& item : items)
            m_templateMenu->addItem(SymbolGlyphs::glyph(item.icon) + QLatin1Char(' ') + item.name +
                                        QStringLiteral("  ") + item.descriptionLine,
                                    item.key);
    }
    // Example lines follow the custom pattern as it is typed and today's date.
    for (int i = 0; i < items.size(); ++i) m_templateMenu->setItemData(i, items.at(i).exampleLine, kExampleRole);
    m_menuItems = items;
    // findData() returns -1 for a key that is not in the list, and the menu then shows no choice
    // at all.
    m_templateMenu->setCurrentIndex(m_templateMenu->findData(key));
}

// Runs at construction and on each changed(). The settings are read once at the top, so the
// widgets filled from them agree with one another.
void FolderStructureSection::sync() {
    const Logic::PickerSettings settings = m_model->settings();
    syncTemplateMenu(settings.folderStructureKey, settings.customPattern);

    // The pattern field is hidden for the other templates but still filled, so it already holds
    // the stored pattern when "custom" is chosen.
    m_customEditor->setVisible(settings.folderStructureKey == QLatin1String("custom"));
    showText(m_customField, settings.customPattern);

    // With a flat template the affix fields are only hidden. Their stored values stay and reappear
    // when another template is chosen.
    m_affixBlock->setVisible(!m_model->selectedFolderTemplate().isFlat);
    showText(m_prefixField, settings.folderPrefix);
    showText(m_suffixField, settings.folderSuffix);
    {
        const QSignalBlocker block(m_separatorMenu);
        // A stored separator that is not among the options gives -1 and leaves the menu blank.
        m_separatorMenu->setCurrentIndex(m_separatorMenu->findData(settings.affixSeparator));
    }
    const std::optional<QString> sample =
        OutputPreviewLogic::affixSample(settings.folderPrefix, settings.folderSuffix, settings.affixSeparator);
    // An absent sample hides the row, and value_or() then clears the old text instead of reading
    // an empty optional.
    m_sampleRow->setVisible(sample.has_value());
    m_sampleName->setText(sample.value_or(QString()));

    const FolderNameFields::Problems problems = m_model->folderNameProblems();
    showProblem(m_patternProblem, problems.customPattern);
    // When both affixes have a problem the prefix's is shown, and the suffix's takes its place
    // once the prefix is put right.
    showProblem(m_affixProblem, problems.prefix ? problems.prefix : problems.suffix);
}

// The base class is not called, so QFrame draws no frame of its own and the tinted block is the
// section's whole background. Child widgets paint themselves on top of it.
void FolderStructureSection::paintEvent(QPaintEvent*) { paintTintedBlock(this, primary(), 0.02, 0.06, 8); }
