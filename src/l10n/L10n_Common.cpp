// Texts: General words and verification names.
#include "l10n/L10n.h"

// Passes the Chinese text first and the English text second, the order used by each localized()
// and filled() call here; swapping them would put the wrong language on screen. The name is also
// written out in contentAppTitle() and contentAboutApp(), so a rename has to touch those too.
QString L10n::appName() {
    return localized(QStringLiteral("ZavuRovuzod"),
                     QStringLiteral("Vovi Image Copier"));
}

QString L10n::ok() {
    return localized(QStringLiteral("确定"),
                     QStringLiteral("OK"));
}

QString L10n::cancel() {
    return localized(QStringLiteral("取消"),
                     QStringLiteral("Cancel"));
}

QString L10n::done() {
    return localized(QStringLiteral("完成"),
                     QStringLiteral("Done"));
}

QString L10n::close() {
    return localized(QStringLiteral("关闭"),
                     QStringLiteral("Close"));
}

QString L10n::save() {
    return localized(QStringLiteral("保存"),
                     QStringLiteral("Save"));
}

// The trailing underscore is needed because delete is a C++ keyword and can't name a function.
QString L10n::delete_() {
    return localized(QStringLiteral("删除"),
                     QStringLiteral("Delete"));
}

QString L10n::info() {
    return localized(QStringLiteral("信息"),
                     QStringLiteral("Info"));
}

QString L10n::settings() {
    return localized(QStringLiteral("设置"),
                     QStringLiteral("Settings"));
}

QString L10n::none() {
    return localized(QStringLiteral("无"),
                     QStringLiteral("None"));
}

QString L10n::copyStart() {
    return localized(QStringLiteral("开始拷贝"),
                     QStringLiteral("Start Copy"));
}

QString L10n::history() {
    return localized(QStringLiteral("拷贝历史"),
                     QStringLiteral("History"));
}

QString L10n::batchCopy() {
    return localized(QStringLiteral("批量拷贝"),
                     QStringLiteral("Batch Copy"));
}

// Shares its Chinese text with done(), but the English is lower case and reads "completed", which
// suits the middle or end of a phrase. Merging the two would change the English wording.
QString L10n::batchCompleted() {
    return localized(QStringLiteral("完成"),
                     QStringLiteral("completed"));
}

QString L10n::verification() {
    return localized(QStringLiteral("数据校验"),
                     QStringLiteral("Verification"));
}

QString L10n::quickVerify() {
    return localized(QStringLiteral("快速验证"),
                     QStringLiteral("Quick Verify"));
}

QString L10n::fullVerify() {
    return localized(QStringLiteral("完整校验"),
                     QStringLiteral("Full Verify"));
}

QString L10n::noVerify() {
    return localized(QStringLiteral("不验证"),
                     QStringLiteral("No Verify"));
}

// The label only names the mode; the explanation of how it works is kept apart in md5VerifyDesc().
// The other verification labels are split from their descriptions in the same way, so a change to
// a mode usually means editing both texts.
QString L10n::md5Verify() {
    return localized(QStringLiteral("MD5 校验"),
                     QStringLiteral("MD5 Verify"));
}

QString L10n::sha256Verify() {
    return localized(QStringLiteral("SHA-256 严格校验"),
                     QStringLiteral("SHA-256 Strict Verify"));
}

QString L10n::bothVerify() {
    return localized(QStringLiteral("SHA-256 + MD5 双校验"),
                     QStringLiteral("SHA-256 + MD5 Dual Verify"));
}

QString L10n::noVerifyDesc() {
    return localized(QStringLiteral("拷贝完成后不执行数据验证"),
                     QStringLiteral("No data verification after copy"));
}

// Promises only existence and size checks. A 5,000-byte file with one altered byte still has 5,000
// bytes, so the checks described here can't tell it from the original; that needs one of the hash
// modes.
QString L10n::quickVerifyDesc() {
    return localized(QStringLiteral("检查文件是否存在 + 文件大小是否一致（不计算哈希，速度快）"),
                     QStringLiteral("Check file existence + size consistency (no hash, fast)"));
}

QString L10n::fullVerifyDesc() {
    return localized(QStringLiteral("逐文件计算哈希校验和，确保数据完整性"),
                     QStringLiteral("Compute hash per file, ensure data integrity"));
}

// The manifest file name is typed into both languages as plain text. If the manifest is renamed,
// both strings must be edited by hand or users will look for the wrong file.
QString L10n::md5VerifyDesc() {
    return localized(QStringLiteral("支持离线验证 — 拷贝完成后可拔卡，用 MD5_MANIFEST.json 随时校验"),
                     QStringLiteral("Offline verification — remove card after copy, verify anytime with MD5_MANIFEST.json"));
}

// Tells the user to leave the source connected, the opposite of the advice in md5VerifyDesc().
// Keep this contrast when rewording, since it decides whether a card may be removed after copying.
QString L10n::sha256VerifyDesc() {
    return localized(QStringLiteral("严格校验 — 需保留数据源不拔卡，源与目标同步计算比对"),
                     QStringLiteral("Strict verify — keep source mounted, source & destination compared synchronously"));
}

QString L10n::bothVerifyDesc() {
    return localized(QStringLiteral("双重校验 — SHA-256 + MD5 同时计算，业界最高标准"),
                     QStringLiteral("Dual verify — SHA-256 + MD5 simultaneously, industry highest standard"));
}

// A complete phrase with its own unit, unlike the two suffixes below, so no number belongs in
// front of it.
QString L10n::bytesZero() {
    return localized(QStringLiteral("零 KB"),
                     QStringLiteral("Zero KB"));
}

// The leading space is part of the text, so a number can be joined directly: "1" plus this suffix
// gives "1 byte". Trimming it would run number and unit together.
QString L10n::bytesOneSuffix() {
    return localized(QStringLiteral(" 字节"),
                     QStringLiteral(" byte"));
}

// Used the same way as bytesOneSuffix(): "512" plus this gives "512 bytes". The Chinese text is
// identical in both because the noun has no plural form, so only English needs the pair.
QString L10n::bytesManySuffix() {
    return localized(QStringLiteral(" 字节"),
                     QStringLiteral(" bytes"));
}

QString L10n::volumeKindMemoryCard() {
    return localized(QStringLiteral("存储卡"),
                     QStringLiteral("Memory Card"));
}

QString L10n::volumeKindNetworkDrive() {
    return localized(QStringLiteral("网络驱动器"),
                     QStringLiteral("Network Drive"));
}

QString L10n::volumeKindInternalDrive() {
    return localized(QStringLiteral("内置磁盘"),
                     QStringLiteral("Internal Drive"));
}

QString L10n::volumeKindExternalDrive() {
    return localized(QStringLiteral("外置磁盘"),
                     QStringLiteral("External Drive"));
}
