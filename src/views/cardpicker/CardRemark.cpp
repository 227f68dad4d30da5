/*
 * Looks up and edits card remarks by value: the caller's map stays unchanged until it takes the
 * returned copy.
 */
#include "views/cardpicker/CardRemark.h"

#include "platform/TextUtil.h"

namespace CardRemark {

QString stored(const CardRemarkMap& remarks, const QUuid& id) { return remarks.value(id); }

CardRemarkMap withRemark(const CardRemarkMap& remarks, const QUuid& id, const QString& typed) {
    CardRemarkMap result = remarks;
    const QString trimmed = TextUtil::trimSpacesAndTabs(typed);
    // Typing only blanks, such as "  ", clears the remark too.
    if (trimmed.isEmpty())
        result.remove(id);
    else
        result.insert(id, trimmed);
    return result;
}

}  // namespace CardRemark
