/*
 * Words the plan and the outcome of copying several cards in both languages. Amounts of bytes
 * arrive as finished text and are only placed in the sentence, while card counts are grouped here.
 * Nothing is calculated, so the figures must already agree when they come in.
 */
#include "l10n/BatchTexts.h"

#include "l10n/CountText.h"
#include "l10n/L10n.h"

namespace BatchTexts {

QString cardsOneAfterAnother() {
    return L10n::localized(QStringLiteral("多卡拷贝：同一网络目标的卡将逐张依次拷贝"),
                           QStringLiteral("Multi-card copy: cards into one network destination copy one after another"));
}

QString cardBytesToWrite(const QString& bytes) {
    // The amount comes last in both languages, so plain joining is enough and no template is
    // needed.
    return L10n::localized(QStringLiteral("将写入 ") + bytes, QStringLiteral("Writes ") + bytes);
}

QString cardBytesToWriteInBytes(const QString& bytes) {
    return L10n::localized(QStringLiteral("将写入 ") + bytes + QStringLiteral("（按字节计：网络共享不告知其分配单元）"),
                           QStringLiteral("Writes ") + bytes +
                               QStringLiteral(" (in bytes: a share does not tell its allocation unit)"));
}

QString batchBytesToWrite(const QString& bytes) {
    return L10n::localized(QStringLiteral("全部卡共写入 ") + bytes, QStringLiteral("All cards write ") + bytes);
}

QString cardsFailedOfBatch(int failed, int cards) {
    // The Chinese text names the whole batch first, hence {2} before {1}: for 2 failed of 5 the
    // English begins "2 of 5 cards".
    return L10n::filled(QStringLiteral("{2} 张卡中有 {1} 张拷贝失败，其余已完成"),
                        QStringLiteral("{1} of {2} cards failed; the others completed"),
                        {CountText::grouped(failed), CountText::grouped(cards)});
}

QString folderList(const QStringList& folders) {
    // The separator goes only between names: one folder stands alone, and an empty list gives an
    // empty text.
    return folders.join(L10n::localized(QStringLiteral("、"), QStringLiteral(", ")));
}

QString notEnoughRoom(const QString& folder, const QString& need, const QString& written, const QString& keptFree,
                      const QString& available) {
    // `need` is expected to be `written` plus `keptFree`, for example 12 GB for 10 GB written and
    // 2 GB kept free. The sum is not checked here.
    return L10n::filled(QStringLiteral("⚠ {1} 空间不足：需要 {2}（写入 {3}，另保留 {4} 可用空间），仅有 {5} 可用，开始拷贝时将被拒绝"),
                        QStringLiteral("⚠ Not enough room at {1}: needs {2} ({3} written and {4} kept free), has {5} free; the copy would be refused"),
                        {folder, need, written, keptFree, available});
}

}  // namespace BatchTexts
