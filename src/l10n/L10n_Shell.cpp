// Texts: the main window's own additions.
#include "l10n/L10n.h"

#include "l10n/CountText.h"

// Supplies messages and labels for the main window: saving feedback, starting and stopping a copy,
// batch results and the menu. Each function hands a Chinese and an English wording, in that order,
// to localized, or to filled when counts and names must be put at {1} and {2}. A returned string
// keeps its language, so a caller that wants the other one has to ask again.
QString L10n::feedbackSaveLocalFailed() {
    return localized(QStringLiteral("反馈未能保存到本地，请稍后重试，或复制内容后通过其他方式发送给开发者。"),
                     QStringLiteral("Feedback could not be saved locally. Please try again, or copy your text and send it to the developer another way."));
}

// A yes here agrees to two things, cancelling the copy and closing the window; contentKeepCopying
// words the refusal.
QString L10n::contentQuitWhileCopying() {
    return localized(QStringLiteral("拷贝仍在进行中。要取消拷贝并关闭窗口吗？"),
                     QStringLiteral("A copy is still running. Cancel it and close the window?"));
}

QString L10n::contentKeepCopying() {
    return localized(QStringLiteral("继续拷贝"),
                     QStringLiteral("Keep Copying"));
}

QString L10n::contentCheckingSpace() {
    return localized(QStringLiteral("正在检查目标磁盘空间…"),
                     QStringLiteral("Checking destination space…"));
}

QString L10n::contentNoCardToCopy() {
    return localized(QStringLiteral("没有可拷贝的存储卡：所选的存储卡已不在，请重新勾选"),
                     QStringLiteral("No card to copy: the selected cards are no longer connected; tick a card again"));
}

QString L10n::contentBatchCardLeft() {
    return localized(QStringLiteral("本批次的一张存储卡已移除，拷贝未开始；请检查所选存储卡后重新开始"),
                     QStringLiteral("A card of this batch was removed, so the copy did not start; check the cards and start again"));
}

// The plural ending is joined into the English pattern before filled runs, while the Chinese needs
// none. names arrives as one joined string: 2 and "A, B" give "2 cards: A, B".
QString L10n::contentBatchCardsSummary(int count, const QString& names) {
    // The completion card of a batch names every card it copied.
    return filled(QStringLiteral("{1} 张存储卡：{2}"),
                  QStringLiteral("{1} card") + pluralS(count) + QStringLiteral(": {2}"),
                  {CountText::grouped(count), names});
}

// The failed count goes first and the total second, two ints the compiler cannot tell apart: 1 and
// 3 read as 1 of 3 cards.
QString L10n::contentBatchNeedsCheck(int failedCards, int count) {
    return filled(QStringLiteral("{1}/{2} 张存储卡有文件校验失败，建议重新拷贝"),
                  QStringLiteral("{1} of {2} cards had files fail verification, re-copy recommended"),
                  {CountText::grouped(failedCards), CountText::grouped(count)});
}

QString L10n::menuCopy() {
    return localized(QStringLiteral("拷贝"),
                     QStringLiteral("Copy"));
}

QString L10n::menuCancelCopy() {
    return localized(QStringLiteral("取消拷贝"),
                     QStringLiteral("Cancel Copy"));
}

QString L10n::menuQuit() {
    return localized(QStringLiteral("退出"),
                     QStringLiteral("Quit"));
}

QString L10n::menuProductHelp() {
    return localized(QStringLiteral("Vovi Redoroz 帮助"),
                     QStringLiteral("Vovi Redoroz Help"));
}
