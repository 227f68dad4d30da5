#pragma once

#include <QString>
#include <QStringList>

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

// The history could not read its reports folder (`why`, one of the reasons
// below or the system's), at `path`: said in place of an empty history's
// "No copy history", which would read as no copy ever made.
QString folderNotRead(const QString& why, const QString& path);
QString folderIsLink();
QString folderIsNoFolder();
// Files of the reports folder the history passed over, each named with why.
QString passedOver(qint64 count, const QStringList& named);
QString passedOverLink(const QString& name);
QString passedOverName(const QString& name);

}  // namespace HistoryTexts
