/*
 * Builds the list of help topics shown by HelpView. Each call of all() runs make() ten times, so
 * it returns fresh ids along with the current texts.
 */
#include "views/info/HelpTopic.h"

#include "l10n/L10n.h"

HelpTopic HelpTopic::make(const QString& icon, const QString& title, const QString& desc) {
    return {QUuid::createUuid(), icon, title, desc};
}

// A topic from one call never equals its counterpart from another, because operator== compares the
// ids too. Keep a copy of a topic to compare with later, and don't call this again to find it. The
// list order is the order of the rows on screen.
QList<HelpTopic> HelpTopic::all() {
    return {
        make(QStringLiteral("rectangle.split.3x1"), L10n::helpTopic1Title(), L10n::helpTopic1Desc()),
        make(QStringLiteral("doc.on.doc"), L10n::helpTopic2Title(), L10n::helpTopic2Desc()),
        make(QStringLiteral("rectangle.stack"), L10n::helpTopic3Title(), L10n::helpTopic3Desc()),
        make(QStringLiteral("tag"), L10n::helpTopic4Title(), L10n::helpTopic4Desc()),
        make(QStringLiteral("externaldrive.badge.timemachine"), L10n::helpTopic5Title(), L10n::helpTopic5Desc()),
        make(QStringLiteral("trash"), L10n::helpTopic6Title(), L10n::helpTopic6Desc()),
        make(QStringLiteral("folder.badge.gearshape"), L10n::helpTopic7Title(), L10n::helpTopic7Desc()),
        make(QStringLiteral("checkmark.shield"), L10n::helpTopic8Title(), L10n::helpTopic8Desc()),
        make(QStringLiteral("keyboard"), L10n::helpTopic9Title(), L10n::helpTopic9Desc()),
        make(QStringLiteral("arrow.triangle.2.circlepath"), L10n::helpTopic10Title(), L10n::helpTopic10Desc()),
    };
}
