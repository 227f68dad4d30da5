/*
 * Builds the wording for copying onto a network share: the share's display name, the refusal when
 * another machine holds the lock, and the notice when no lock could be written. Each function
 * takes ready-made text and hands a Chinese and an English template to L10n, which picks the
 * language. The display name can also be recognised later, so its two templates are shared.
 */
#include "l10n/NetworkShareTexts.h"

#include "l10n/L10n.h"
#include "platform/TextUtil.h"

namespace NetworkShareTexts {

namespace {

// Shared by shareOnServer and isShareOnServer, so a name built by one matches in the other. {1} is
// the share and {2} the server in both; Chinese puts the server first.
const QString kShareOnServerZh = QStringLiteral("{2} 上的 {1}");
const QString kShareOnServerEn = QStringLiteral("{1} on {2}");

}  // namespace

QString shareOnServer(const QString& share, const QString& server) {
    return L10n::filled(kShareOnServerZh, kShareOnServerEn, {share, server});
}

bool isShareOnServer(const QString& text, const QString& share, const QString& server) {
    // Fills both templates directly, because L10n::filled gives only the current language. The
    // match is exact, so rewording a template stops names stored earlier from being recognised.
    return text == TextUtil::fill(kShareOnServerZh, {share, server}) ||
           text == TextUtil::fill(kShareOnServerEn, {share, server});
}

QString destinationLocked(const QString& holder, const QString& card, const QString& timeOfDay,
                          const QString& lockPath, const QString& expiry) {
    // The value list is positional: reordering it would mislabel the lines in both languages. The
    // expiry is plain text, so unknownTime() fits at {5}.
    return L10n::filled(
        QStringLiteral("目标位置已被 {1} 锁定\n正在拷贝: {2}\n锁定时间: {3}\n锁文件: {4}\n"
                       "此锁将于 {5} 过期；若那台机器上已没有拷贝在进行，删除这个锁文件即可立即拷贝。"),
        QStringLiteral("Destination is locked by {1}\nCurrently copying: {2}\nLock time: {3}\nLock file: {4}\n"
                       "The lock expires at {5}; if no copy is running on that machine any more, delete the lock "
                       "file to copy now."),
        {holder, card, timeOfDay, lockPath, expiry});
}

QString destinationNotGuarded(const QString& reason) {
    return L10n::filled(QStringLiteral("目标位置未加锁保护：无法写入锁文件（{1}），其他机器可能同时写入了这个文件夹。"),
                        QStringLiteral("The destination was not guarded: its lock file could not be written ({1}), so "
                                       "another machine may have written into this folder at the same time."),
                        {reason});
}

QString unknownTime() { return L10n::localized(QStringLiteral("未知"), QStringLiteral("unknown")); }

}  // namespace NetworkShareTexts
