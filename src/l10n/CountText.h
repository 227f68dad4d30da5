#pragma once

#include <QString>

// How a count reads in the window, in both languages.
namespace CountText {

// "14,999": counts in the thousands read at a glance.
QString grouped(qint64 count);

// A count that stopped at a cap is no whole count: "199,980+" reads as "at
// least". `cut` false gives the count as grouped() does.
QString atLeast(qint64 count, bool cut);

// A byte text of figures cut at a cap: "1.81 GB+".
QString atLeastBytes(const QString& bytes, bool cut);

// A drive's size where its file system tells none (it reports 0 blocks).
QString sizeUnknown();

// Why a card's figures end in "+": the scan stopped at its limit.
QString scanStoppedAtCap();

}  // namespace CountText
