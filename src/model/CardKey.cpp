/*
 * Reduces labels to NFC before comparing them; identical strings match without being normalized.
 */
#include "model/CardKey.h"

namespace CardKey {

QString of(const QString& label) { return label.normalized(QString::NormalizationForm_C); }

bool same(const QString& a, const QString& b) { return a == b || of(a) == of(b); }

}  // namespace CardKey
