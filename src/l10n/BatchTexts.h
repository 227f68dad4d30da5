#pragma once

#include <QString>

// Texts of how the cards of a batch are copied, in Chinese and English. They
// follow the language in force at each call, as every L10n text does.
namespace BatchTexts {

// The pre-copy sheet's strategy line when several cards go to one network
// destination: its lock file lets one card at a time write there.
QString cardsOneAfterAnother();

// The pre-copy sheet's figures of what the copy writes: of one card, and of
// every card of the batch together. `bytes` is already formatted.
QString cardBytesToWrite(const QString& bytes);
QString batchBytesToWrite(const QString& bytes);

}  // namespace BatchTexts
