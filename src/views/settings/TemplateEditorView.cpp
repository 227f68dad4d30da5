/*
 * Builds the modal form for one folder template and keeps it consistent while the user types. The
 * constructor fills the widgets from a draft, connects their change signals and runs update()
 * once; from then on the widgets hold the edited values, while the key waits unchanged in m_key.
 * draft() reads everything back, and both update() and save() start from it. update() drives the
 * Save button, the pattern warning, the icon and the preview line. save() applies the name and
 * pattern checks again, hands the draft to the callback and only then closes the sheet.
 */
#include "views/settings/TemplateEditorView.h"
#include "views/shared/ReadableText.h"

#include "engine/FolderNameCheck.h"
#include "l10n/L10n.h"
#include "model/TemplateResolver.h"
#include "platform/TextUtil.h"
#include "views/cardpicker/CardPickerBlocks.h"
#include "views/shared/Fonts.h"
#include "views/shared/Palette.h"
#include "views/shared/ReturnKeyGuard.h"
#include "views/shared/SymbolGlyphs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Palette;
using CardPickerBlocks::label;

namespace {

QLineEdit* field(QWidget* parent, const QString& text, const QString& placeholder, const QString& name) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    return edit;
}

// A caption above its control, as every group of the form has.
QVBoxLayout* group(QVBoxLayout* form, QWidget* parent, const QString& caption) {
    auto* g = new QVBoxLayout;
    g->setSpacing(3);
    QLabel* l = label(parent, 11, QFont::Medium, secondary());
    l->setText(caption);
    g->addWidget(l);
    form->addLayout(g);
    // The inner layout goes back to the caller, so a group can take more than one control: the
    // pattern group adds its field, the variables hint and the warning line below the same
    // caption.
    return g;
}

}  // namespace

// The label is what the picker shows, the value is what a draft stores. Only the value must stay
// stable: the last label comes from the translations, but its stored value is the same in every
// language.
QList<TemplateEditorView::DateFormatChoice> TemplateEditorView::dateFormatChoices() {
    return {
        {QStringLiteral("YYYY-MM-DD (2026-06-16)"), QStringLiteral("YYYY-MM-DD")},
        {QStringLiteral("YYYYMMDD (20260616)"), QStringLiteral("YYYYMMDD")},
        {QStringLiteral("YYYY/MM/DD (2026/06/16)"), QStringLiteral("YYYY/MM/DD")},
        {QStringLiteral("YYMMDD (260616)"), QStringLiteral("YYMMDD")},
        {L10n::templateManagerDateFormatChinese(), QStringLiteral("YYYY年MM月DD日")},
    };
}

// The pattern is trimmed first, so blanks typed around it do not show up in the path. If the
// resolver returns "P/A-CAM", the line reads "/", destination name, "/P/A-CAM/", suffix and then
// an ellipsis (0x2026) standing for the rest of the path.
QString TemplateEditorView::previewLine(const QString& pattern, const QString& dateFormat) {
    const QString path = TemplateResolver::previewPath(TextUtil::trimSpacesAndTabs(pattern),
                                                       L10n::templateManagerPreviewProject(), QStringLiteral("A-CAM"),
                                                       dateFormat, false);
    return QStringLiteral("/") + L10n::templateManagerPreviewDestFolder() + QStringLiteral("/") + path +
           QStringLiteral("/") + L10n::templateManagerPreviewSuffix() + QChar(0x2026);
}

TemplateEditorView::TemplateEditorView(Draft draft, bool isNewTemplate, std::function<void(const Draft&)> onSave,
                                       QWidget* parent)
    : QDialog(parent), m_onSave(std::move(onSave)), m_key(draft.key) {
    setObjectName(QStringLiteral("templateEditorView"));
    const QString title = isNewTemplate ? L10n::templateManagerNewTemplate() : L10n::templateManagerEdit();
    setWindowTitle(title);
    setModal(true);
    setFixedSize(420, 520);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 12, 16, 12);
    QLabel* heading = label(this, 15, QFont::DemiBold, primary(), QStringLiteral("templateEditorTitle"));
    heading->setText(title);
    header->addWidget(heading);
    header->addStretch(1);
    auto* cancel = new QPushButton(L10n::cancel(), this);
    cancel->setObjectName(QStringLiteral("templateEditorCancel"));
    cancel->setFlat(true);
    // Cancel ends in reject(), which never reaches m_onSave, so the edits vanish with the dialog.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_save = new QPushButton(L10n::save(), this);
    m_save->setObjectName(QStringLiteral("templateEditorSave"));
    m_save->setStyleSheet(ReadableText::readableSheet(QStringLiteral("QPushButton { color: white; background: %1; border-radius: 5px; padding: 3px 12px; }"
                                         " QPushButton:disabled { background: %2; }")
                              .arg(css(blue()), css(withAlpha(secondary(), 0.3))), m_save));
    connect(m_save, &QPushButton::clicked, this, &TemplateEditorView::save);
    header->addWidget(cancel);
    header->addWidget(m_save);
    column->addLayout(header);
    auto* line = new QFrame(this);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(css(withAlpha(primary(), 0.1))));
    column->addWidget(line);

    auto* scroll = new QScrollArea(this);
    // The body follows the width of the viewport, which lets the word-wrapped hints break inside
    // the fixed 420-pixel sheet; what does not fit in height is scrolled.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* form = new QVBoxLayout(body);
    form->setContentsMargins(16, 16, 16, 16);
    form->setSpacing(14);

    m_name = field(body, draft.name, L10n::templateManagerNamePlaceholder(), QStringLiteral("templateNameField"));
    group(form, body, L10n::templateManagerNameLabel())->addWidget(m_name);
    m_description =
        field(body, draft.description, L10n::templateManagerDescPlaceholder(), QStringLiteral("templateDescriptionField"));
    group(form, body, L10n::templateManagerDescLabel())->addWidget(m_description);

    m_pattern = field(body, draft.pattern, L10n::templateManagerPatternPlaceholder(), QStringLiteral("templatePatternField"));
    m_pattern->setFont(Fonts::monospaced(13));
    QVBoxLayout* patternGroup = group(form, body, L10n::templateManagerPatternLabel());
    patternGroup->addWidget(m_pattern);
    QLabel* variables = label(body, 9, QFont::Normal, secondary());
    variables->setText(L10n::templateManagerVariablesHint());
    variables->setWordWrap(true);
    patternGroup->addWidget(variables);
    m_patternProblem = label(body, 11, QFont::Normal, red(), QStringLiteral("templatePatternProblem"));
    m_patternProblem->setWordWrap(true);
    // Starts hidden and takes no room in the form until update() finds a problem.
    m_patternProblem->hide();
    patternGroup->addWidget(m_patternProblem);

    m_dateFormat = new QComboBox(body);
    m_dateFormat->setObjectName(QStringLiteral("templateDateFormatPicker"));
    // The stored value travels as item data. draft() reads currentData(), so the visible label can
    // be translated without touching what is saved.
    for (const DateFormatChoice& choice : dateFormatChoices()) m_dateFormat->addItem(choice.label, choice.value);
    // A stored format the picker does not offer stays as it is until changed.
    if (m_dateFormat->findData(draft.dateFormat) < 0) m_dateFormat->addItem(draft.dateFormat, draft.dateFormat);
    // The lookup cannot fail here, because a missing format was just added. With "DD.MM.YYYY"
    // stored, the five offered formats take indexes 0 to 4 and the extra entry is selected at
    // index 5; "YYYY-MM-DD" selects index 0.
    m_dateFormat->setCurrentIndex(m_dateFormat->findData(draft.dateFormat));
    group(form, body, L10n::templateManagerDateFormatLabel())->addWidget(m_dateFormat);

    QVBoxLayout* iconGroup = group(form, body, L10n::templateManagerIconLabel());
    auto* iconRow = new QHBoxLayout;
    iconRow->setSpacing(6);
    m_iconPreview = label(body, 16, QFont::Normal, blue(), QStringLiteral("templateIconPreview"));
    m_iconPreview->setFixedWidth(24);
    m_iconPreview->setAlignment(Qt::AlignCenter);
    m_icon = field(body, draft.iconName, L10n::templateManagerIconPlaceholder(), QStringLiteral("templateIconField"));
    m_icon->setFont(Fonts::monospaced(12));
    iconRow->addWidget(m_iconPreview);
    iconRow->addWidget(m_icon, 1);
    iconGroup->addLayout(iconRow);
    QLabel* iconHints = label(body, 9, QFont::Normal, secondary());
    iconHints->setText(L10n::templateManagerIconHints());
    iconHints->setWordWrap(true);
    iconGroup->addWidget(iconHints);

    auto* flatRow = new QHBoxLayout;
    m_flat = new QCheckBox(body);
    m_flat->setObjectName(QStringLiteral("templateFlatCheck"));
    m_flat->setChecked(draft.isFlat);
    flatRow->addWidget(m_flat, 0, Qt::AlignTop);
    auto* flatTexts = new QVBoxLayout;
    flatTexts->setSpacing(1);
    QLabel* flatLabel = label(body, 11, QFont::Medium, primary());
    flatLabel->setText(L10n::templateManagerFlatLabel());
    QLabel* flatDesc = label(body, 9, QFont::Normal, secondary());
    flatDesc->setText(L10n::templateManagerFlatDesc());
    flatDesc->setWordWrap(true);
    flatTexts->addWidget(flatLabel);
    flatTexts->addWidget(flatDesc);
    flatRow->addLayout(flatTexts, 1);
    form->addLayout(flatRow);

    m_previewBox = new QFrame(body);
    m_previewBox->setObjectName(QStringLiteral("templatePreviewBox"));
    // The selector names the frame by its object name, so the tinted background and the rounded
    // corners do not pass on to the labels inside it.
    m_previewBox->setStyleSheet(QStringLiteral("#templatePreviewBox { background: %1; border-radius: 6px; }")
                                    .arg(css(withAlpha(blue(), 0.04))));
    auto* previewLayout = new QVBoxLayout(m_previewBox);
    previewLayout->setContentsMargins(10, 10, 10, 10);
    previewLayout->setSpacing(3);
    QLabel* previewCaption = label(m_previewBox, 10, QFont::Medium, secondary());
    previewCaption->setText(L10n::templateManagerPreview());
    m_preview = label(m_previewBox, 11, QFont::Normal, withAlpha(blue(), 0.8), QStringLiteral("templatePreviewLine"));
    m_preview->setFont(Fonts::monospaced(11));
    m_preview->setWordWrap(true);
    // Caps the preview at two lines plus 2 pixels: a line spacing of 15 gives 32. A long path
    // therefore cannot push the rest of the form about while the pattern is being typed.
    m_preview->setMaximumHeight(QFontMetrics(m_preview->font()).lineSpacing() * 2 + 2);
    previewLayout->addWidget(previewCaption);
    previewLayout->addWidget(m_preview);
    form->addWidget(m_previewBox);
    form->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    // The signals are connected after the fields have their initial text, so filling them triggers
    // no update() on a half-built form. update() reads every one of these widgets and would meet
    // null pointers.
    for (QLineEdit* edit : {m_name, m_description, m_pattern, m_icon})
        connect(edit, &QLineEdit::textChanged, this, &TemplateEditorView::update);
    connect(m_dateFormat, &QComboBox::currentIndexChanged, this, &TemplateEditorView::update);
    connect(m_flat, &QCheckBox::toggled, this, &TemplateEditorView::update);
    // Return in a field keeps the draft open: it would otherwise press Cancel.
    ReturnKeyGuard::install(this);
    // Brings the button, warning, icon and preview in line with the initial draft. A new template
    // has an empty name, so Save starts out disabled.
    update();
}

// Collects the texts exactly as typed, with no trimming; callers that need a trimmed name or
// pattern do that themselves. The key comes from m_key, since no field shows it, and tells the
// receiver which template the draft belongs to.
TemplateEditorView::Draft TemplateEditorView::draft() const {
    Draft d;
    d.key = m_key;
    d.name = m_name->text();
    d.description = m_description->text();
    d.pattern = m_pattern->text();
    d.dateFormat = m_dateFormat->currentData().toString();
    d.iconName = m_icon->text();
    d.isFlat = m_flat->isChecked();
    return d;
}

std::optional<QString> TemplateEditorView::patternProblem(const Draft& draft) {
    // A flat draft passes whatever its pattern field holds, so ticking the flat box also clears a
    // warning and lets Save through if the name is filled.
    if (draft.isFlat) return std::nullopt;
    const std::optional<FolderNameCheck::Problem> problem = FolderNameCheck::checkTemplate(draft.pattern, draft.dateFormat);
    if (!problem) return std::nullopt;
    return problem->text();
}

// Runs on each change of a field, the picker or the check box, and recomputes everything from a
// fresh draft instead of tracking what changed. It hides QWidget::update(), so within this class a
// plain update() means this refresh and not a repaint.
void TemplateEditorView::update() {
    const Draft d = draft();
    // A pattern no destination can make is refused here, not file by file
    // in the copy.
    const std::optional<QString> problem = patternProblem(d);
    m_patternProblem->setText(problem.value_or(QString()));
    m_patternProblem->setVisible(problem.has_value());
    // Both conditions must hold: a name of only spaces or tabs counts as empty, and a pattern
    // problem blocks saving even with a good name. save() repeats this test, so the two must be
    // changed together.
    m_save->setEnabled(!TextUtil::trimSpacesAndTabs(d.name).isEmpty() && !problem);
    m_iconPreview->setText(d.iconName.isEmpty() ? QString() : SymbolGlyphs::glyph(d.iconName));
    const bool showPreview = !TextUtil::trimSpacesAndTabs(d.pattern).isEmpty() && !d.isFlat;
    m_previewBox->setVisible(showPreview);
    // The text is only computed when the box is visible. While it is hidden the old text stays in
    // the label, but it is replaced before the box can appear again, as any change to pattern,
    // format or flat box comes through here.
    if (showPreview) m_preview->setText(previewLine(d.pattern, d.dateFormat));
}

void TemplateEditorView::save() {
    const Draft d = draft();
    // Checks the draft itself and does not rely on the button being disabled, so no other call of
    // save() can pass on an empty name or a refused pattern. The dialog then stays open with its
    // contents.
    if (TextUtil::trimSpacesAndTabs(d.name).isEmpty() || patternProblem(d)) return;
    // The callback runs while the dialog is still open; accept() follows it. Without a callback
    // the sheet simply closes.
    if (m_onSave) m_onSave(d);
    accept();
}
