#pragma once

#include <QString>

// Texts of the copy history pane that came after its first ones, in Chinese
// and English, following the language in force.
namespace HistoryTexts {

// Why "Export All" is greyed while the history is still being read.
QString exportAllAfterLoading();

}  // namespace HistoryTexts
