#include "l10n/L10n.h"

#include "platform/ByteFormatter.h"
#include "platform/SettingsStore.h"
#include "platform/TextUtil.h"

namespace {

const QString kAppLanguageKey = QStringLiteral("appLanguage");

ByteFormatter::Words byteWords() { return {L10n::bytesZero(), L10n::bytesOneSuffix(), L10n::bytesManySuffix()}; }

// Byte counts are formatted a layer below the tables and take their words
// from here. Every program that shows a text links this file, so each one
// formats its byte counts in the language of its texts.
[[maybe_unused]] const bool kByteWordsInstalled = [] {
    ByteFormatter::setWordsSource(&byteWords);
    return true;
}();

}  // namespace

AppLanguage L10n::current() {
    const std::optional<QString> raw = SettingsStore::standard().optionalString(kAppLanguageKey);
    if (!raw) return AppLanguage::system;
    return appLanguageFromRawValue(*raw).value_or(AppLanguage::system);
}

void L10n::setCurrent(AppLanguage language) {
    SettingsStore::standard().setString(kAppLanguageKey, toRawValue(language));
}

namespace {

// The language of the L10n::Speaking that lives on this thread, if any.
thread_local std::optional<AppLanguage> tSpoken;

}  // namespace

L10n::Speaking::Speaking(AppLanguage language) : m_before(tSpoken) { tSpoken = resolved(language); }

L10n::Speaking::~Speaking() { tSpoken = m_before; }

AppLanguage L10n::lang() {
    if (tSpoken) return *tSpoken;
    return resolved(current());
}

QString L10n::localized(const QString& zh, const QString& en) {
    return lang() == AppLanguage::english ? en : zh;
}

QString L10n::filled(const QString& zh, const QString& en, const QStringList& arguments) {
    return TextUtil::fill(localized(zh, en), arguments);
}

QString L10n::pluralS(qint64 count) {
    return count == 1 ? QString() : QStringLiteral("s");
}
