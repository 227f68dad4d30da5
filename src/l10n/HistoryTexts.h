#pragma once

#include <QString>

// Texts of the copy history pane that came after its first ones, in Chinese
// and English, following the language in force.
namespace HistoryTexts {

// Why "Export All" is greyed while the history is still being read.
QString exportAllAfterLoading();

// The parts of a copy's length on its card, in the units' short forms:
// "1h" "2m" "3s" joined by a blank in English, "1小时2分钟3秒" in Chinese.
QString durationHours(qint64 hours);
QString durationMinutes(int minutes);
QString durationSeconds(int seconds);
QString durationJoiner();

}  // namespace HistoryTexts
