/*
 * Keeps at most one Qt translator installed. Each apply() first removes and deletes the one from
 * the call before, then loads a new one if the language is Chinese. Without an application object
 * it changes nothing and returns false.
 */
#include "app/QtTranslations.h"

#include "l10n/L10n.h"
#include "platform/Console.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace QtTranslations {

bool apply() {
    static QTranslator* installed = nullptr;
    if (!QCoreApplication::instance()) return false;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    if (L10n::lang() != AppLanguage::chinese) return false;
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        Console::line(QStringLiteral("⚠️ [L10n] Qt's Chinese texts not found in ") + folder);
        return false;
    }
    // The application does not take ownership of a translator, so the static pointer holds it for
    // the next call to delete.
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
    return true;
}

}  // namespace QtTranslations
