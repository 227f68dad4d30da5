#pragma once

#include <QAccessible>
#include <QString>

class QAbstractButton;
class QAbstractSlider;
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

// Labels are read by their words, glyphs and markup left out (one that is a
// glyph alone is hidden from a reader), and a tooltip written as rich text
// is described to a reader in its plain words. Later calls do nothing.
void install();

// Every widget of the class `className` (its metaObject's name) answers a
// reader with `role` instead of the plain pane a bare QWidget is, named by
// its accessibleName or, failing that, the words of the labels it holds.
void giveRole(const char* className, QAccessible::Role role);

// `widget` (a frame the pane made, no class of its own) answers a reader
// with `role`, named as giveRole's widgets are. Set before a reader first
// asks for it: its answer is kept.
void setRole(QWidget* widget, QAccessible::Role role);

// `widget` (a stand-in for a control that cannot act now) reads to a reader
// as unavailable, though it may hold the focus to be heard.
void setUnavailable(QWidget* widget);

// `widget` (a row ticked as a whole by Space) reads to a reader as checkable,
// ticked or not; a change is announced.
void setChecked(QWidget* widget, bool checked);

// `slider`'s stops stand for a quantity, `unitsPerStep` of it each (stop 3
// of a limit in steps of 64 MB/s is 192): a reader is told the quantity,
// not the stop. Call before a reader first asks for the slider.
void readInUnits(QAbstractSlider* slider, double unitsPerStep);
// The slider's value as a reader hears it in words ("192 MB/s", "Unlimited").
void setValueText(QAbstractSlider* slider, const QString& valueText);

}  // namespace AccessibleNames
