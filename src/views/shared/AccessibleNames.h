#pragma once

#include <QAccessible>
#include <QString>

class QAbstractButton;
class QWidget;

// The names a screen reader speaks for the panes' controls. A visible label
// often opens with a symbol glyph ("⇥ Copy Media"); a reader would speak
// the glyph's character name, so names carry the words alone.
namespace AccessibleNames {

// `text` without its leading and trailing glyphs and its mnemonic marks:
// "⇥ Copy Media" gives "Copy Media", "&Open" gives "Open".
QString withoutGlyphs(const QString& text);

// Names `widget` for a reader after the text it shows, glyphs left out.
void nameAfter(QWidget* widget, const QString& shownText);

// Sets a button's text and its name for a reader together.
void setText(QAbstractButton* button, const QString& text);

// Every widget of the class `className` (its metaObject's name) answers a
// reader with `role` instead of the plain pane a bare QWidget is, named by
// its accessibleName or, failing that, the words of the labels it holds.
void giveRole(const char* className, QAccessible::Role role);

}  // namespace AccessibleNames
