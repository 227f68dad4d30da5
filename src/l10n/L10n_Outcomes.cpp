// Texts: what the window says about an outcome the user caused.
#include "l10n/L10n.h"

#include "l10n/CountText.h"

// Words the results of actions the user started: a free-space check that timed out, a save or
// export, feedback that was kept, ejecting cards and importing settings. Several methods build
// their sentence from parts, but the placeholders are filled only once the whole template is
// ready, so the numbering must hold across the parts. Other methods return short reasons in
// lower-case English that read correctly after the colon of a surrounding message. No state is
// kept between calls.
QString L10n::contentSpaceCheckTimedOutTitle() {
    return localized(QStringLiteral("无法确认可用空间"),
                     QStringLiteral("Free Space Unknown"));
}

// Words three cases: both folders silent, only the backup, or only the destination. The last
// return also serves when both flags are false, so call this only if at least one folder failed to
// answer.
QString L10n::contentSpaceCheckTimedOut(bool destinationSilent, bool backupSilent, int seconds) {
    // This piece still holds {1} when it is joined into the English templates below, and filled
    // replaces it there. Only the noun depends on the number here: 1 gives "within 1 second", 5
    // gives "within 5 seconds".
    const QString within = QStringLiteral("within {1} second") + pluralS(seconds);
    // The double case has to be tested first. Otherwise the backup test below would catch it and
    // the silent destination would go unmentioned.
    if (destinationSilent && backupSilent)
        return filled(QStringLiteral("目标文件夹和备份目标都没有在 {1} 秒内报告可用空间，可能是已断开的网络共享。"),
                      QStringLiteral("Neither the destination nor the backup destination reported its free space ") + within +
                          QStringLiteral(". They may be network shares that stopped answering."),
                      {QString::number(seconds)});
    if (backupSilent)
        return filled(QStringLiteral("备份目标没有在 {1} 秒内报告可用空间，可能是已断开的网络共享。"),
                      QStringLiteral("The backup destination did not report its free space ") + within +
                          QStringLiteral(". It may be a network share that stopped answering."),
                      {QString::number(seconds)});
    return filled(QStringLiteral("目标文件夹没有在 {1} 秒内报告可用空间，可能是已断开的网络共享。"),
                  QStringLiteral("The destination did not report its free space ") + within +
                      QStringLiteral(". It may be a network share that stopped answering."),
                  {QString::number(seconds)});
}

// Spells out the risk of contentStartAnyway, so the two belong together; the button text alone
// does not say that the copy may stop partway.
QString L10n::contentStartAnywayWarning() {
    return localized(QStringLiteral("仍然开始将在不知道空间是否足够的情况下拷贝：如果空间用尽或文件夹一直无法访问，拷贝会中途出错停止。"),
                     QStringLiteral("Starting anyway copies without knowing whether the footage fits: if the room runs out or the folder stays unreachable, the copy stops with an error partway through."));
}

QString L10n::contentChooseAnotherDestination() {
    return localized(QStringLiteral("选择其他目标…"),
                     QStringLiteral("Choose Another Destination…"));
}

QString L10n::contentChooseAnotherBackup() {
    return localized(QStringLiteral("选择其他备份目标…"),
                     QStringLiteral("Choose Another Backup Destination…"));
}

QString L10n::contentStartAnyway() {
    return localized(QStringLiteral("仍然开始"),
                     QStringLiteral("Start Anyway"));
}

QString L10n::outcomeSavedTo(const QString& path) {
    return filled(QStringLiteral("已保存到 {1}"),
                  QStringLiteral("Saved to {1}"),
                  {path});
}

// The reason is added after the colon unchanged, so it should already be in the user's language.
QString L10n::outcomeExportFailed(const QString& reason) {
    return filled(QStringLiteral("导出失败：{1}"),
                  QStringLiteral("Export failed: {1}"),
                  {reason});
}

QString L10n::outcomeFeedbackKept(const QString& reason) {
    // An empty or null QString takes the shorter sentence, which avoids an empty pair of brackets.
    // A reason made of spaces is not empty and would still be shown in brackets.
    if (reason.isEmpty())
        return localized(QStringLiteral("反馈未发送，已保存在本机，可稍后再发送"),
                         QStringLiteral("Feedback not sent; kept on this computer to send later"));
    return filled(QStringLiteral("反馈未发送（{1}），已保存在本机，可稍后再发送"),
                  QStringLiteral("Feedback not sent ({1}); kept on this computer to send later"),
                  {reason});
}

// The separator sits inside the value and not in the template, so it has to be chosen by language
// here: two names give "Ejected A, B" in English and "已弹出 A、B" in Chinese. A single name gets no
// separator, and an empty list leaves nothing after the verb.
QString L10n::outcomeEjected(const QStringList& names) {
    return filled(QStringLiteral("已弹出 {1}"),
                  QStringLiteral("Ejected {1}"),
                  {names.join(lang() == AppLanguage::english ? QStringLiteral(", ") : QStringLiteral("、"))});
}

QString L10n::outcomeEjectRefused(const QString& name, const QString& reason) {
    return filled(QStringLiteral("无法弹出 {1}：{2}"),
                  QStringLiteral("{1} could not be ejected: {2}"),
                  {name, reason});
}

// A reason for the second value of outcomeEjectRefused, giving "A could not be ejected: it is
// still in use". That is why the English starts in lower case and has no full stop.
QString L10n::outcomeEjectBusy() {
    return localized(QStringLiteral("仍在使用中"),
                     QStringLiteral("it is still in use"));
}

QString L10n::outcomeEjectRefusedBySystem() {
    return localized(QStringLiteral("系统拒绝弹出"),
                     QStringLiteral("the system refused"));
}

// Builds both languages side by side and adds a clause only for a count above zero. The Chinese
// wording counts the adjusted values among those written, while the skipped ones are separate.
QString L10n::outcomeImported(int written, int adjusted, int skipped) {
    QString zh = QStringLiteral("已导入 {1} 项设置");
    QString en = QStringLiteral("Settings imported: {1} value") + pluralS(written);
    // The clause keeps {2} and the next keeps {3} even if one of them is left out, because all
    // three counts are passed in a fixed order. Written 12, adjusted 0 and skipped 2 give
    // "Settings imported: 12 values; 2 not used (invalid)".
    if (adjusted > 0) {
        zh += QStringLiteral("，其中 {2} 项已调整到允许范围");
        en += QStringLiteral(", {2} brought into the allowed range");
    }
    if (skipped > 0) {
        zh += QStringLiteral("；{3} 项无效，未使用");
        en += QStringLiteral("; {3} not used (invalid)");
    }
    return filled(zh, en, {CountText::grouped(written), CountText::grouped(adjusted), CountText::grouped(skipped)});
}

QString L10n::outcomeImportRefused(const QString& reason) {
    return filled(QStringLiteral("未导入设置：{1}"),
                  QStringLiteral("Settings not imported: {1}"),
                  {reason});
}

// First of four reasons that fit after the colon of outcomeImportRefused, as in "Settings not
// imported: not a regular file". Each means that the import as a whole was turned down, not a
// single value.
QString L10n::settingsFileNotRegular() {
    return localized(QStringLiteral("不是普通文件"),
                     QStringLiteral("not a regular file"));
}

QString L10n::settingsFileTooLarge() {
    return localized(QStringLiteral("文件过大，不是设置文件"),
                     QStringLiteral("larger than a settings file can be"));
}

QString L10n::settingsFileNotSettings() {
    return localized(QStringLiteral("不是设置文件"),
                     QStringLiteral("not a settings file"));
}

// Differs from settingsFileNotSettings: here the file's kind is not in question, but nothing in it
// could be used.
QString L10n::settingsFileHoldsNoSettings() {
    return localized(QStringLiteral("文件中没有可用的设置"),
                     QStringLiteral("the file holds no usable settings"));
}

// One line of a list, with the bullet already included. The value from the file comes before the
// value stored: given 500 and stored 100, the line ends in "500 stored as 100, the nearest allowed
// value".
QString L10n::settingsImportAdjustedLine(const QString& title, const QString& key, const QString& given,
                                         const QString& stored) {
    return filled(QStringLiteral("• {1}（{2}）：{3} 已调整为 {4}（允许范围内）"),
                  QStringLiteral("• {1} ({2}): {3} stored as {4}, the nearest allowed value"),
                  {title, key, given, stored});
}

// Takes no stored value, since a refused entry leaves the setting as it was; that is the
// difference from the adjusted line above.
QString L10n::settingsImportRefusedLine(const QString& title, const QString& key, const QString& given) {
    return filled(QStringLiteral("• {1}（{2}）：{3} 无效，未使用，保留原设置"),
                  QStringLiteral("• {1} ({2}): {3} is not valid, not used; the setting is unchanged"),
                  {title, key, given});
}

// Shares its Chinese wording with pdfChecksumAlgorithm, but the English differs, so the two are
// not interchangeable.
QString L10n::settingsChecksumAlgorithmName() {
    return localized(QStringLiteral("校验算法"),
                     QStringLiteral("Checksum Algorithm"));
}
