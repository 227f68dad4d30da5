/*
 * Builds the editor for the project folder name and keeps it in step with the picker's model.
 * Typing goes straight from the field into the model, and the model's changed signal comes back to
 * refresh, which sets the title, marker, field and problem line from the model's current state.
 * The section keeps no copy of the name apart from the field's own text. The three free functions
 * at the top give the look and the problem line, and hold no state of their own.
 */
#include "views/destpicker/ProjectNameSection.h"
#include "views/shared/ReadableText.h"
#include "views/shared/AccessibleNames.h"

#include "l10n/L10n.h"
#include "model/NamingRule.h"
#include "views/shared/Palette.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/destpicker/DestinationPickerModel.h"
#include "views/shared/ElidedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Palette;

// The parent owns the label. It starts hidden, so the layout gives it no room until showProblem
// has a reason to show. Plain text format keeps a message containing characters such as "<" from
// being read as markup.
QLabel* newProblemLine(QWidget* parent, const QString& name) {
    auto* line = new QLabel(parent);
    line->setObjectName(name);
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    setCardFont(line, 11);
    line->setStyleSheet(ReadableText::readableSheet(QStringLiteral("QLabel { color: %1; }").arg(css(red())), line));
    line->hide();
    return line;
}

// An empty optional both clears the text and hides the line, so no stale reason stays behind in
// the label. The text is set only when it differs.
void showProblem(QLabel* line, const std::optional<FolderNameCheck::Problem>& problem) {
    const QString text = problem ? problem->text() : QString();
    if (line->text() != text) line->setText(text);
    line->setVisible(problem.has_value());
}

// Border and padding add up to the same inset in both states, 1 + 8 = 9 at rest and 2 + 7 = 9 with
// focus, so the text does not jump sideways when the thicker focus border appears. Change one and
// the other has to follow.
void applyRoundedFieldStyle(QLineEdit* field) {
    field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 6px; padding: 0 8px;"
                                        " background: palette(base); }"
                                        "QLineEdit:focus { border: 2px solid %2; padding: 0 7px; }")
                             .arg(css(withAlpha(secondary(), 0.45)), css(withAlpha(blue(), 0.6))));
}

ProjectNameSection::ProjectNameSection(DestinationPickerModel* model, QWidget* parent)
    : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("projectNameSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(4);
    auto* icon = new QLabel(SymbolGlyphs::glyph(QStringLiteral("folder")), this);
    setCardFont(icon, 13);
    icon->setStyleSheet(ReadableText::readableSheet(QStringLiteral("color: %1;").arg(css(blue())), icon));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("projectNameTitle"));
    setCardFont(m_title, 12, QFont::DemiBold);
    // A narrow pane cuts the marker with "…" rather than growing.
    m_marker = new ElidedLabel(this);
    m_marker->setObjectName(QStringLiteral("projectNameMarker"));
    titleRow->addWidget(icon);
    titleRow->addWidget(m_title);
    titleRow->addWidget(m_marker);
    titleRow->addStretch(1);
    column->addLayout(titleRow);

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("projectNameField"));
    setCardFont(m_field, 16, QFont::Medium);
    m_field->setMinimumHeight(42);
    applyRoundedFieldStyle(m_field);
    // Stored exactly as typed; readers trim where they use it.
    connect(m_field, &QLineEdit::textEdited, m_model, &DestinationPickerModel::setFolderNameOverride);
    column->addWidget(m_field);
    m_problem = newProblemLine(this, QStringLiteral("projectNameProblem"));
    column->addWidget(m_problem);

    connect(m_model, &DestinationPickerModel::changed, this, &ProjectNameSection::refresh);
    // Title, marker text and placeholder are set only in refresh, so without this first call they
    // would stay blank until the model next changed.
    refresh();
}

void ProjectNameSection::refresh() {
    m_title->setText(L10n::destPickerProjectFolderName());
    m_field->setPlaceholderText(L10n::destPickerProjectNamePlaceholder());
    AccessibleNames::nameAfter(m_field, L10n::destPickerProjectNamePlaceholder());
    // Both branches set text, font and style sheet, because the naming rule can change while the
    // section is shown. Leaving one out would carry the medium weight or the red tint over into
    // the optional look.
    if (requiresCustomName(m_model->namingRule())) {
        m_marker->setFullText(L10n::destPickerRequired());
        setCardFont(m_marker, 10, QFont::Medium);
        m_marker->setStyleSheet(ReadableText::readableSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 3px; padding: 1px 4px; }")
                                    .arg(css(red()), css(withAlpha(red(), 0.08))), m_marker));
    } else {
        m_marker->setFullText(L10n::destPickerOptionalCardName());
        setCardFont(m_marker, 10);
        m_marker->setStyleSheet(ReadableText::readableSheet(QStringLiteral("QLabel { color: %1; }").arg(css(secondary())), m_marker));
    }
    // Another part of the window may have changed the name; the field
    // follows without disturbing what is being typed.
    const QString name = m_model->folderNameOverride();
    // QLineEdit::setText moves the cursor to the end and drops the undo history, so it must not
    // run when the model merely echoes what was typed. It does not emit textEdited either, so a
    // name coming from the model is not written back to it.
    if (m_field->text() != name) m_field->setText(name);
    showProblem(m_problem, m_model->folderNameProblems().projectName);
}
