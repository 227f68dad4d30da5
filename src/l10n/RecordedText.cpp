/*
 * Makes, converts and stores pairs of Chinese and English text. The makers run the caller's
 * function once per language, each run in its own block so that one language guard has ended
 * before the next begins. Reading back then only picks a half of the pair by the language in force
 * at that moment.
 */
#include "l10n/RecordedText.h"

#include "l10n/L10n.h"

#include <QJsonObject>

RecordedText RecordedText::made(const std::function<QString()>& make) {
    RecordedText text;
    {
        const L10n::Speaking chinese(AppLanguage::chinese);
        text.chinese = make();
    }
    {
        const L10n::Speaking english(AppLanguage::english);
        text.english = make();
    }
    return text;
}

RecordedText RecordedText::around(const RecordedText& inner, const std::function<QString(const QString&)>& wrap) {
    RecordedText text;
    {
        const L10n::Speaking chinese(AppLanguage::chinese);
        text.chinese = wrap(inner.chinese);
    }
    {
        const L10n::Speaking english(AppLanguage::english);
        text.english = wrap(inner.english);
    }
    return text;
}

RecordedText RecordedText::same(const QString& text) { return {text, text}; }

// Whatever language is in force other than English gets the Chinese text.
QString RecordedText::inForce() const { return L10n::lang() == AppLanguage::english ? english : chinese; }

RecordedText RecordedText::mapped(const std::function<QString(const QString&)>& change) const {
    return {change(chinese), change(english)};
}

QJsonValue RecordedText::toJson() const {
    return QJsonObject{{QStringLiteral("zh"), chinese}, {QStringLiteral("en"), english}};
}

// Both halves must be strings: {"zh": "x"} alone reads as none, not as a pair with one side blank.
std::optional<RecordedText> RecordedText::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue zh = object.value(QLatin1String("zh"));
    const QJsonValue en = object.value(QLatin1String("en"));
    if (!zh.isString() || !en.isString()) return std::nullopt;
    return RecordedText{zh.toString(), en.toString()};
}
