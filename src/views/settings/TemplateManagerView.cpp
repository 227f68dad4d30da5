/*
 * Lists the folder templates in a sheet and carries out what the user does with them. The
 * templates and the set of hidden ones are stored through FolderStructureTemplate, the chosen key
 * through m_key; the sheet keeps a snapshot in m_templates, with the widget for each entry at the
 * same index in m_rows. Actions that alter templates or the hidden set write first and then call
 * refreshTemplates(), which rebuilds rows and footer. Changes to the user list go through
 * changeUserList(), which reports a list that could not be read. Editing passes through
 * TemplateEditorView and comes back in saveTemplateEdits().
 */
#include "views/settings/TemplateManagerView.h"
#include "views/shared/ReadableText.h"

#include "l10n/L10n.h"
#include "platform/AppPaths.h"
#include "platform/TextUtil.h"
#include "views/cardpicker/CardPickerBlocks.h"
#include "views/shared/Palette.h"
#include "views/shared/ClickableRow.h"
#include "views/settings/SheetRowList.h"
#include "views/shared/DeleteAlert.h"
#include "views/shared/Divider.h"
#include "views/shared/ElidedLabel.h"
#include "views/shared/Fonts.h"
#include "views/shared/SymbolGlyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>

using namespace Palette;
using CardPickerBlocks::elidedLabel;
using CardPickerBlocks::label;

namespace {

QLabel* badge(QWidget* parent, const QString& text, const QColor& color) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("templateBadge"));
    // Plain text keeps the label from reading its content as markup.
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(Fonts::scaled(8));
    f.setWeight(QFont::Medium);
    l->setFont(f);
    l->setStyleSheet(ReadableText::readableSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 2px; padding: 1px 4px; }")
                         .arg(css(color), css(withAlpha(color, 0.1))), l));
    return l;
}

QPushButton* textButton(QWidget* parent, const QString& text, int pixelSize, QFont::Weight weight, const QColor& color,
                        const QString& objectName) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    // The size in the sheet is the unscaled one; scaledSheet() adapts it before readableSheet()
    // gets the result. Of the weights only Medium is told apart and becomes 500; any other value,
    // DemiBold included, comes out as 400.
    b->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; font-size: %2px;"
                                    " font-weight: %3; padding: 2px 4px; }")
                         .arg(css(color))
                         .arg(pixelSize)
                         .arg(weight == QFont::Medium ? 500 : 400)), b));
    return b;
}

}  // namespace

TemplateManagerView::TemplateManagerView(KeyBinding folderStructureKey, QWidget* parent)
    : QDialog(parent), m_key(std::move(folderStructureKey)) {
    setObjectName(QStringLiteral("templateManagerView"));
    setWindowTitle(L10n::templateManagerTitle());
    setModal(true);
    setMinimumSize(500, 440);
    resize(530, 500);
    // Must be filled before the first refreshTemplates(): buildRow() classes each template by this
    // set, and with an empty set every row would count as the user's own, with a delete button.
    for (const FolderStructureTemplate& t : FolderStructureTemplate::builtInDefaults()) m_builtInKeys.insert(t.key);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 12, 16, 12);
    auto* icon = label(this, 14, QFont::Normal, blue());
    icon->setText(SymbolGlyphs::glyph(QStringLiteral("square.stack.3d.up.fill")));
    auto* title = label(this, 15, QFont::DemiBold, primary(), QStringLiteral("templateManagerTitle"));
    title->setText(L10n::templateManagerTitle());
    header->addWidget(icon);
    header->addSpacing(6);
    header->addWidget(title);
    header->addStretch(1);
    column->addLayout(header);
    column->addWidget(divider(this));

    auto* hint = new QHBoxLayout;
    hint->setContentsMargins(16, 8, 16, 8);
    hint->setSpacing(4);
    auto* info = label(this, 10, QFont::Normal, withAlpha(blue(), 0.6));
    info->setText(SymbolGlyphs::glyph(QStringLiteral("info.circle.fill")));
    auto* hintText = label(this, 10, QFont::Normal, secondary());
    hintText->setText(L10n::templateManagerHint());
    hintText->setWordWrap(true);
    hint->addWidget(info, 0, Qt::AlignTop);
    hint->addWidget(hintText, 1);
    QPushButton* resetAll = textButton(this,
                                       SymbolGlyphs::glyph(QStringLiteral("arrow.counterclockwise")) +
                                           QStringLiteral(" ") + L10n::templateManagerResetAll(),
                                       10, QFont::Medium, orange(), QStringLiteral("restoreAllTemplatesButton"));
    connect(resetAll, &QPushButton::clicked, this, &TemplateManagerView::restoreAllDefaults);
    hint->addWidget(resetAll, 0, Qt::AlignTop);
    column->addLayout(hint);

    m_rescueNote = label(this, 10, QFont::Medium, orange(), QStringLiteral("templateRescueNote"));
    m_rescueNote->setWordWrap(true);
    m_rescueNote->setContentsMargins(16, 0, 16, 8);
    // Shown only by changeUserList(), and not hidden again afterwards, so the note stays readable
    // while the user goes on working in the sheet.
    m_rescueNote->hide();
    column->addWidget(m_rescueNote);
    column->addWidget(divider(this));

    // Hands back the scroll area and fills in m_list and m_listLayout, which refreshTemplates()
    // and buildRow() use as parent and layout of the rows.
    QScrollArea* scroll = SheetRowList::create(this, QStringLiteral("templateList"), &m_list, &m_listLayout);
    column->addWidget(scroll, 1);
    column->addWidget(divider(this));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 10, 16, 10);
    QPushButton* add = textButton(this, QStringLiteral("+ ") + L10n::templateManagerAddNew(), 12, QFont::Medium, blue(),
                                  QStringLiteral("addTemplateButton"));
    connect(add, &QPushButton::clicked, this, &TemplateManagerView::prepareNewTemplate);
    footer->addWidget(add);
    footer->addStretch(1);
    // Created without text, because its label contains the number of hidden templates;
    // refreshTemplates() sets it and shows the button only when that number is above zero.
    m_restoreHidden = textButton(this, QString(), 10, QFont::Normal, secondary(), QStringLiteral("restoreHiddenButton"));
    connect(m_restoreHidden, &QPushButton::clicked, this, &TemplateManagerView::restoreHidden);
    footer->addWidget(m_restoreHidden);
    footer->addSpacing(8);
    m_count = label(this, 10, QFont::Normal, secondary(), QStringLiteral("templateManagerCount"));
    footer->addWidget(m_count);
    // The sheet has no action of its own to close with; this is the
    // conventional way out, as Escape is.
    auto* close = new QPushButton(L10n::close(), this);
    close->setObjectName(QStringLiteral("templateManagerClose"));
    // As the default button it answers Return in this dialog.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    footer->addSpacing(12);
    footer->addWidget(close);
    column->addLayout(footer);

    // Comes last, since it writes to the list layout, the count and the restore button, all of
    // which must exist by now.
    refreshTemplates();
}

TemplateManagerView::RowClass TemplateManagerView::rowClass(const FolderStructureTemplate& folderTemplate,
                                                            const QSet<QString>& builtInKeys) {
    // The key decides first. A key outside the built-in set is the user's own, whatever its flag
    // says; for a built-in key the flag tells an edited copy from the original. Saving an edit of
    // a built-in keeps its key and sets userDefined, which turns its row from builtIn into
    // modifiedBuiltIn.
    if (!builtInKeys.contains(folderTemplate.key)) return RowClass::user;
    return folderTemplate.userDefined ? RowClass::modifiedBuiltIn : RowClass::builtIn;
}

void TemplateManagerView::showEvent(QShowEvent* event) {
    // Reads the stored templates again at each showing, so changes made elsewhere while the sheet
    // was closed appear. It runs before the base handler, so the sheet opens with the current
    // rows.
    refreshTemplates();
    QDialog::showEvent(event);
}

ClickableRow* TemplateManagerView::row(const QString& key) const {
    // Relies on m_templates and m_rows having the same order and length, which refreshTemplates()
    // sets up. An unknown key gives null, so callers must check the result.
    for (int i = 0; i < m_templates.size(); ++i)
        if (m_templates.at(i).key == key) return m_rows.at(i);
    return nullptr;
}

// Rebuilds the whole list from storage; nothing is patched in place. Earlier row pointers must not
// be kept across this call. m_rows is emptied before the widgets are cleared away, so it does not
// go on listing removed rows.
void TemplateManagerView::refreshTemplates() {
    m_rows.clear();
    SheetRowList::clearRows(m_listLayout);
    m_templates = FolderStructureTemplate::allPresets();
    int at = 0;
    for (const FolderStructureTemplate& t : std::as_const(m_templates)) {
        ClickableRow* r = buildRow(t);
        m_rows.append(r);
        // Rows and dividers take turns at counted positions: the first row at 0, its divider at 1,
        // the second row at 2. Inserting by position leaves anything the layout still holds after
        // them at the end.
        m_listLayout->insertWidget(at++, r);
        m_listLayout->insertWidget(at++, divider(m_list, 44));
    }
    m_count->setText(L10n::templateManagerCount(static_cast<int>(m_templates.size())));
    // The footer follows the stored hidden set, whoever changed it.
    const int hidden = static_cast<int>(FolderStructureTemplate::loadDeletedBuiltInKeys().size());
    m_restoreHidden->setText(L10n::templateManagerRestoreHidden(hidden));
    m_restoreHidden->setVisible(hidden > 0);
    // The new rows know nothing of the choice, so the highlight has to be set again after each
    // rebuild.
    markChosen();
}

QPushButton* TemplateManagerView::rowButton(QWidget* row, const QString& symbol, int pixelSize, const QColor& color,
                                            const QString& help, const QString& objectName) {
    auto* b = new QPushButton(SymbolGlyphs::glyph(symbol), row);
    b->setObjectName(objectName);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setToolTip(help.toHtmlEscaped());
    // All row buttons have this fixed size, whatever the glyph, so they line up from row to row.
    // The glyph is drawn 2 pixels larger than the size passed in: 11 becomes 13 before scaling.
    b->setFixedSize(22, 22);
    b->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; font-size: %2px; }")
                         .arg(css(color))
                         .arg(pixelSize + 2)), b));
    return b;
}

// Builds one row from a template without adding it to m_rows or the layout; refreshTemplates()
// does both. The class of the template and the "custom" key together decide the badge, the third
// text line and the buttons.
ClickableRow* TemplateManagerView::buildRow(const FolderStructureTemplate& t) {
    auto* r = new ClickableRow(m_list);
    r->setObjectName(QStringLiteral("templateRow_") + t.key);
    r->content()->setContentsMargins(16, 8, 16, 8);
    r->content()->setSpacing(8);

    auto* icon = label(r, 13, QFont::Normal, t.isFlat ? secondary() : blue());
    icon->setText(SymbolGlyphs::glyph(t.iconName));
    icon->setFixedWidth(20);
    icon->setAlignment(Qt::AlignCenter);
    r->addPart(icon);

    auto* texts = new QWidget(r);
    auto* lines = new QVBoxLayout(texts);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    auto* first = new QHBoxLayout;
    first->setSpacing(4);
    // Long names, descriptions and patterns are cut with "…" (the whole text
    // in the tooltip), so the row's buttons stay in view at every width.
    ElidedLabel* name = elidedLabel(texts, 12, QFont::DemiBold, primary(), QStringLiteral("templateRowName"));
    name->setFullText(t.name);
    // The row takes the mouse for its parts, so the whole name is the row's tooltip.
    r->setToolTip(t.name.toHtmlEscaped());
    first->addWidget(name);
    // The class picks the badge here and the buttons further down. Besides the pencil, an
    // unchanged built-in gets the hide button, a changed one gets restore, and the user's own gets
    // delete. No row offers two of these three.
    const RowClass kind = rowClass(t, m_builtInKeys);
    switch (kind) {
    case RowClass::builtIn: first->addWidget(badge(texts, L10n::templateManagerBuiltIn(), secondary())); break;
    case RowClass::modifiedBuiltIn: first->addWidget(badge(texts, L10n::templateManagerModified(), orange())); break;
    case RowClass::user: first->addWidget(badge(texts, L10n::templateCustomName(), blue())); break;
    }
    first->addStretch(1);
    lines->addLayout(first);
    ElidedLabel* description =
        elidedLabel(texts, 10, QFont::Normal, secondary(), QStringLiteral("templateRowDescription"));
    description->setFullText(t.description);
    lines->addWidget(description);
    // The template with the key "custom" gets its pattern at run time, so its row shows a note
    // instead of a pattern and has neither an edit nor a delete button.
    const bool runtimeInput = t.key == QLatin1String("custom");
    if (runtimeInput) {
        auto* runtime = label(texts, 10, QFont::Normal, withAlpha(purple(), 0.7),
                              QStringLiteral("templateRowPattern"));
        runtime->setFont(Fonts::monospaced(10, runtime->font()));
        runtime->setText(L10n::templateManagerRuntimeInput());
        // The remaining templates show their pattern below; a flat one or one with an empty
        // pattern has no third line at all.
        lines->addWidget(runtime);
    } else if (!t.isFlat && !t.pattern.isEmpty()) {
        ElidedLabel* pattern =
            elidedLabel(texts, 10, QFont::Normal, withAlpha(blue(), 0.7), QStringLiteral("templateRowPattern"));
        pattern->setFont(Fonts::monospaced(10, pattern->font()));
        pattern->setFullText(t.pattern);
        lines->addWidget(pattern);
    }
    r->addPart(texts, 1);

    // The buttons keep their own clicks; the rest of the row chooses.
    if (!runtimeInput) {
        QPushButton* edit = rowButton(r, QStringLiteral("pencil"), 11, blue(), L10n::templateManagerEdit(),
                                      QStringLiteral("templateEditButton"));
        // The lambda holds its own copy of the template. The reference t points into m_templates,
        // which is replaced at the next refresh, so capturing it by reference would leave it
        // dangling.
        connect(edit, &QPushButton::clicked, this, [this, t] { prepareEdit(t); });
        r->content()->addWidget(edit);
    }
    // A copy for the same reason: the restore, hide and choose handlers outlive this call and need
    // nothing but the key.
    const QString key = t.key;
    if (kind == RowClass::modifiedBuiltIn) {
        QPushButton* restore = rowButton(r, QStringLiteral("arrow.counterclockwise"), 10, orange(),
                                         L10n::templateManagerRestoreDefault(), QStringLiteral("templateRestoreButton"));
        connect(restore, &QPushButton::clicked, this, [this, key] { restoreDefault(key); });
        r->content()->addWidget(restore);
    }
    if (kind == RowClass::user && !runtimeInput) {
        QPushButton* remove = rowButton(r, QStringLiteral("trash"), 10, red(), L10n::templateManagerDeleteTitle(),
                                        QStringLiteral("templateDeleteButton"));
        connect(remove, &QPushButton::clicked, this, [this, t] { askDelete(t); });
        r->content()->addWidget(remove);
    }
    if (kind == RowClass::builtIn) {
        QPushButton* hideButton = rowButton(r, QStringLiteral("eye.slash"), 10, withAlpha(secondary(), 0.4),
                                            L10n::templateManagerHide(), QStringLiteral("templateHideButton"));
        connect(hideButton, &QPushButton::clicked, this, [this, key] { hide(key); });
        r->content()->addWidget(hideButton);
    }
    connect(r, &QAbstractButton::clicked, this, [this, key] { choose(key); });
    return r;
}

void TemplateManagerView::choose(const QString& key) {
    // Writes through the binding and then lets markChosen() read the choice back, so the highlight
    // shows what the binding reports and not merely what was clicked. Without a setter the click
    // changes nothing.
    if (m_key.set) m_key.set(key);
    markChosen();
}

// Compares each row with the current key and sets both outcomes, so the previously chosen row
// loses its tint in the same pass. It touches only existing rows and needs no rebuild. The
// "chosen" property carries the same state as the background.
void TemplateManagerView::markChosen() {
    const QString chosen = m_key.get ? m_key.get() : QString();
    for (int i = 0; i < m_rows.size(); ++i) {
        const bool isChosen = m_templates.at(i).key == chosen;
        m_rows.at(i)->setBackground(isChosen ? withAlpha(blue(), 0.06) : QColor(Qt::transparent), 0);
        m_rows.at(i)->setProperty("chosen", isChosen);
    }
}

// ---- Actions ----

void TemplateManagerView::changeUserList(const std::function<void()>& change) {
    // This must be asked before the change runs, because the change writes the list anew and the
    // answer afterwards would no longer describe what was found. The note follows only once the
    // change is done, and names the configuration folder.
    const bool unreadable = FolderStructureTemplate::userTemplatesUnreadable();
    change();
    if (!unreadable) return;
    m_rescueNote->setText(L10n::templateManagerListRescued(AppPaths::configDir()));
    m_rescueNote->show();
}

void TemplateManagerView::hide(const QString& key) {
    // Hiding adds the key to the stored set and leaves the template itself alone, so
    // restoreHidden() can bring it back. The set is loaded afresh each time, which keeps keys
    // added elsewhere.
    QSet<QString> hidden = FolderStructureTemplate::loadDeletedBuiltInKeys();
    hidden.insert(key);
    FolderStructureTemplate::saveDeletedBuiltInKeys(hidden);
    // If the hidden template was the chosen one, the choice moves to "flat". This happens before
    // the refresh, so that markChosen() already marks the new choice.
    if (m_key.get && m_key.set && m_key.get() == key) m_key.set(QStringLiteral("flat"));
    refreshTemplates();
}

void TemplateManagerView::restoreDefault(const QString& key) {
    // The capture by reference is fine here, because changeUserList() calls the function before it
    // returns and does not keep it.
    changeUserList([&] { FolderStructureTemplate::resetBuiltInToDefault(key); });
    refreshTemplates();
}

void TemplateManagerView::restoreAllDefaults() {
    changeUserList([] { FolderStructureTemplate::resetAllToDefaults(); });
    refreshTemplates();
}

void TemplateManagerView::restoreHidden() {
    // Storing an empty set unhides all templates at once. The refresh then counts zero hidden
    // ones, and the footer button disappears.
    FolderStructureTemplate::saveDeletedBuiltInKeys({});
    refreshTemplates();
}

void TemplateManagerView::askDelete(const FolderStructureTemplate& folderTemplate) {
    m_showDeleteConfirm = folderTemplate;
    if (m_deleteAlert) m_deleteAlert->close();
    // The alert has closed (and cleared the pending template) by the time
    // its button reports the click, so the template travels with it. Every
    // way the alert closes leaves nothing pending.
    m_deleteAlert = openDeleteAlert(
        this, QStringLiteral("templateDelete"), L10n::templateManagerDeleteTitle(),
        L10n::templateManagerDeleteConfirm(folderTemplate.name),
        [this, folderTemplate] { confirmDeleteTemplate(folderTemplate); }, [this] { m_showDeleteConfirm.reset(); });
}

void TemplateManagerView::confirmDeleteTemplate(const FolderStructureTemplate& folderTemplate) {
    changeUserList([&] {
        QList<FolderStructureTemplate> saved = FolderStructureTemplate::loadUserTemplates();
        // Matches by key, not by name, so another template that happens to have the same name
        // stays. If the key is already gone, nothing is removed and the list is saved with the
        // same entries.
        saved.removeIf([&](const FolderStructureTemplate& t) { return t.key == folderTemplate.key; });
        FolderStructureTemplate::saveUserTemplates(saved);
    });
    // The choice must not keep pointing at a deleted template, so it moves to "flat" when it was
    // this one; any other choice is left as it is.
    if (m_key.get && m_key.set && m_key.get() == folderTemplate.key) m_key.set(QStringLiteral("flat"));
    refreshTemplates();
}

void TemplateManagerView::prepareNewTemplate() {
    TemplateEditorView::Draft draft;
    // The key is the prefix plus the first eight hex digits of a random UUID: "3f2504e0-4f89-…"
    // gives "user_3F2504E0". The prefix keeps it apart from keys such as "flat" and "custom". The
    // other fields keep the defaults of Draft, so the name starts empty.
    draft.key = QStringLiteral("user_") +
                QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(8);
    openEditor(draft, true);
}

void TemplateManagerView::prepareEdit(const FolderStructureTemplate& t) {
    TemplateEditorView::Draft draft;
    // Keeping the key makes the later save replace this template instead of adding a second one.
    // The draft has no userDefined flag; saveTemplateEdits() sets it, also for an edited built-in.
    draft.key = t.key;
    draft.name = t.name;
    draft.description = t.description;
    draft.pattern = t.pattern;
    draft.dateFormat = t.dateFormat;
    draft.iconName = t.iconName;
    draft.isFlat = t.isFlat;
    openEditor(draft, false);
}

void TemplateManagerView::openEditor(const TemplateEditorView::Draft& draft, bool isNew) {
    // Only one editor is open at a time; one still open is closed without saving its draft.
    if (m_editor) m_editor->close();
    auto* editor = new TemplateEditorView(
        draft, isNew, [this](const TemplateEditorView::Draft& saved) { saveTemplateEdits(saved); }, this);
    // The editor deletes itself once it is closed, by Save as well as by Cancel, so nothing here
    // has to free it.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    m_editor = editor;
    // open() returns at once instead of waiting for the user, so the result arrives through the
    // callback given above and not from this call.
    editor->open();
}

void TemplateManagerView::saveTemplateEdits(const TemplateEditorView::Draft& draft) {
    // The editor passes the texts as typed; name, description and pattern are trimmed here before
    // storing. A name that trims to nothing ends the call with nothing written.
    const QString name = TextUtil::trimSpacesAndTabs(draft.name);
    if (name.isEmpty()) return;
    const QString description = TextUtil::trimSpacesAndTabs(draft.description);
    FolderStructureTemplate saved;
    saved.key = draft.key;
    saved.name = name;
    // A template always gets a description: with the name " Shoot " and an empty description, both
    // are stored as "Shoot".
    saved.description = description.isEmpty() ? name : description;
    saved.pattern = TextUtil::trimSpacesAndTabs(draft.pattern);
    saved.dateFormat = draft.dateFormat;
    saved.iconName = draft.iconName;
    saved.isFlat = draft.isFlat;
    saved.userDefined = true;
    saved.uppercaseOutput = false;
    changeUserList([&] {
        QList<FolderStructureTemplate> list = FolderStructureTemplate::loadUserTemplates();
        // Removing the key before appending makes one path serve new and edited templates and
        // leaves a single entry for each key. An edited template moves to the end of the stored
        // list.
        list.removeIf([&](const FolderStructureTemplate& t) { return t.key == draft.key; });
        list.append(saved);
        FolderStructureTemplate::saveUserTemplates(list);
    });
    QSet<QString> hidden = FolderStructureTemplate::loadDeletedBuiltInKeys();
    // Saving a template also takes its key off the hidden set, so what was just edited is not kept
    // out of sight. remove() returns true only if the key was in the set, so the set is written
    // only when it changed.
    if (hidden.remove(draft.key)) FolderStructureTemplate::saveDeletedBuiltInKeys(hidden);
    refreshTemplates();
}
