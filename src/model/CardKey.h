#pragma once

#include <QString>

// What ties a card to the records its copies left (its reports, the marker
// on it, the history's entries): its label as the system lists it, every
// code of it. A label of blanks only, with blanks at its ends, or of
// characters that draw nothing is a label like any other; trimmed, or in
// the form it is shown in, it would part a card from its own copy or join
// it to another card's. Only the composition is set aside: a label read
// composed in one place and decomposed in another is the same label.
namespace CardKey {

QString of(const QString& label);
bool same(const QString& a, const QString& b);

}  // namespace CardKey
