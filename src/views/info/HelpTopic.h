#pragma once

#include <QList>
#include <QString>
#include <QUuid>

// One help topic: a symbol, a title and a description (which may hold line
// breaks), in the language in force when it was made. Every topic made gets
// an identity of its own, so two topics made from the same texts differ while
// a copy equals its original.
struct HelpTopic {
    QUuid id;
    QString icon;
    QString title;
    QString desc;

    static HelpTopic make(const QString& icon, const QString& title, const QString& desc);
    // The ten topics of the help sheet, made afresh with the texts of now.
    static QList<HelpTopic> all();

    bool operator==(const HelpTopic&) const = default;
};
