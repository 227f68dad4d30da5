#pragma once

#include <QString>
#include <QStringList>

// Texts of how the cards of a batch are copied, in Chinese and English. They
// follow the language in force at each call, as every L10n text does.
namespace BatchTexts {

// The pre-copy sheet's strategy line when several cards go to one network
// destination: its lock file lets one card at a time write there.
QString cardsOneAfterAnother();

// The pre-copy sheet's figures of what the copy writes: of one card, and of
// every card of the batch together. `bytes` is already formatted.
QString cardBytesToWrite(const QString& bytes);
// The same for a share, whose room is counted in bytes, not in the units it allocates.
QString cardBytesToWriteInBytes(const QString& bytes);
QString batchBytesToWrite(const QString& bytes);

// Folders named in one line ("A, B" / "A、B").
QString folderList(const QStringList& folders);

// The pre-copy sheet's warning for the folders of a drive with less room than
// the copy needs: what the cards write plus the room kept free beside it.
QString notEnoughRoom(const QString& folder, const QString& need, const QString& written, const QString& keptFree,
                      const QString& available);

// The completion card's subtitle of a batch in which `failed` of `cards`
// cards failed and the others completed.
QString cardsFailedOfBatch(int failed, int cards);

}  // namespace BatchTexts
