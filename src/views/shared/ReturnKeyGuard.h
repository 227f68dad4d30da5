#pragma once

class QDialog;

// Keeps Return in a sheet's fields from closing the sheet. Qt makes the first
// auto-default button of a shown dialog its default, and a Return that the
// focused field leaves unused (a line edit, a check box, a picker) clicks it:
// in a sheet whose first button is Close or Cancel, that throws away what the
// user typed. With the guard, a field that acts on Return (stores what it
// holds, ends a rename) still gets the key first, and a focused button still
// answers it; only what they leave never reaches the sheet.
namespace ReturnKeyGuard {

void install(QDialog* sheet);

}  // namespace ReturnKeyGuard
