#include "views/settings/TemplateManagerView.h"

#include "l10n/L10n.h"
#include "views/cardpicker/CardPickerBlocks.h"
#include "views/cardpicker/CardPickerPalette.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/shared/ClickableRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace CardPickerPalette;
using CardPickerBlocks::label;

namespace {

QFrame* divider(QWidget* parent, int indent = 0) {
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; margin-left: %2px;")
                            .arg(css(withAlpha(primary(), 0.1)))
                            .arg(indent));
    return line;
}

QLabel* badge(QWidget* parent, const QString& text, const QColor& color) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("templateBadge"));
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(8);
    f.setWeight(QFont::Medium);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 2px; padding: 1px 4px; }")
                         .arg(css(color), css(withAlpha(color, 0.1))));
    return l;
}

QFont mono(const QFont& base, int pixelSize) {
    QFont f = base;
    f.setFamily(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(pixelSize);
    return f;
}

}  // namespace

TemplateManagerView::TemplateManagerView(KeyBinding folderStructureKey, QWidget* parent)
    : QDialog(parent), m_key(std::move(folderStructureKey)) {
    setObjectName(QStringLiteral("templateManagerView"));
    setWindowTitle(L10n::templateManagerTitle());
    setModal(true);
    setMinimumSize(500, 440);
    resize(530, 500);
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
    hint->addWidget(info);
    hint->addWidget(hintText, 1);
    column->addLayout(hint);
    column->addWidget(divider(this));

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("templateList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list = new QWidget(scroll);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    m_listLayout->addStretch(1);
    scroll->setWidget(m_list);
    column->addWidget(scroll, 1);
    column->addWidget(divider(this));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 10, 16, 10);
    m_count = label(this, 10, QFont::Normal, secondary(), QStringLiteral("templateManagerCount"));
    // The sheet has no action of its own to close with; this is the
    // conventional way out, as Escape is.
    auto* close = new QPushButton(L10n::close(), this);
    close->setObjectName(QStringLiteral("templateManagerClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    footer->addStretch(1);
    footer->addWidget(m_count);
    footer->addSpacing(12);
    footer->addWidget(close);
    column->addLayout(footer);

    refreshTemplates();
}

TemplateManagerView::RowClass TemplateManagerView::rowClass(const FolderStructureTemplate& folderTemplate,
                                                            const QSet<QString>& builtInKeys) {
    if (!builtInKeys.contains(folderTemplate.key)) return RowClass::user;
    return folderTemplate.userDefined ? RowClass::modifiedBuiltIn : RowClass::builtIn;
}

void TemplateManagerView::showEvent(QShowEvent* event) {
    refreshTemplates();
    QDialog::showEvent(event);
}

void TemplateManagerView::refreshTemplates() {
    m_rows.clear();
    // Rows and their dividers go; the closing stretch stays. Not deleted at
    // once: a click on a row may be what led here.
    while (m_listLayout->count() > 1) {
        QLayoutItem* item = m_listLayout->takeAt(0);
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_templates = FolderStructureTemplate::allPresets();
    int at = 0;
    for (const FolderStructureTemplate& t : std::as_const(m_templates)) {
        ClickableRow* row = buildRow(t);
        m_rows.append(row);
        m_listLayout->insertWidget(at++, row);
        m_listLayout->insertWidget(at++, divider(m_list, 44));
    }
    m_count->setText(L10n::templateManagerCount(static_cast<int>(m_templates.size())));
    markChosen();
}

ClickableRow* TemplateManagerView::buildRow(const FolderStructureTemplate& t) {
    auto* row = new ClickableRow(m_list);
    row->setObjectName(QStringLiteral("templateRow_") + t.key);
    row->content()->setContentsMargins(16, 8, 16, 8);
    row->content()->setSpacing(8);

    auto* icon = label(row, 13, QFont::Normal, t.isFlat ? secondary() : blue());
    icon->setText(SymbolGlyphs::glyph(t.iconName));
    icon->setFixedWidth(20);
    icon->setAlignment(Qt::AlignCenter);
    row->addPart(icon);

    auto* texts = new QWidget(row);
    auto* lines = new QVBoxLayout(texts);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    auto* first = new QHBoxLayout;
    first->setSpacing(4);
    auto* name = label(texts, 12, QFont::DemiBold, primary(), QStringLiteral("templateRowName"));
    name->setText(t.name);
    first->addWidget(name);
    switch (rowClass(t, m_builtInKeys)) {
    case RowClass::builtIn: first->addWidget(badge(texts, L10n::templateManagerBuiltIn(), secondary())); break;
    case RowClass::modifiedBuiltIn: first->addWidget(badge(texts, L10n::templateManagerModified(), orange())); break;
    case RowClass::user: first->addWidget(badge(texts, L10n::templateCustomName(), blue())); break;
    }
    first->addStretch(1);
    lines->addLayout(first);
    auto* description = label(texts, 10, QFont::Normal, secondary());
    description->setText(t.description);
    lines->addWidget(description);
    if (t.key == QLatin1String("custom")) {
        auto* runtime = label(texts, 10, QFont::Normal, withAlpha(named(QStringLiteral("purple")), 0.7),
                              QStringLiteral("templateRowPattern"));
        runtime->setFont(mono(runtime->font(), 10));
        runtime->setText(L10n::templateManagerRuntimeInput());
        lines->addWidget(runtime);
    } else if (!t.isFlat && !t.pattern.isEmpty()) {
        auto* pattern =
            label(texts, 10, QFont::Normal, withAlpha(blue(), 0.7), QStringLiteral("templateRowPattern"));
        pattern->setFont(mono(pattern->font(), 10));
        pattern->setText(t.pattern);
        lines->addWidget(pattern);
    }
    row->addPart(texts, 1);
    const QString key = t.key;
    connect(row, &QAbstractButton::clicked, this, [this, key] { choose(key); });
    return row;
}

void TemplateManagerView::choose(const QString& key) {
    if (m_key.set) m_key.set(key);
    markChosen();
}

void TemplateManagerView::markChosen() {
    const QString chosen = m_key.get ? m_key.get() : QString();
    for (int i = 0; i < m_rows.size(); ++i) {
        const bool isChosen = m_templates.at(i).key == chosen;
        m_rows.at(i)->setBackground(isChosen ? withAlpha(blue(), 0.06) : QColor(Qt::transparent), 0);
        m_rows.at(i)->setProperty("chosen", isChosen);
    }
}
