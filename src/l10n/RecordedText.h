#pragma once

#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>

// A text a record keeps (a copy's error message, why its destination went
// unguarded), made in both languages when it happened so that every surface
// and export says it in the language in force when it is read, whatever
// language it was made in.
struct RecordedText {
    QString chinese;
    QString english;

    // `make` run once in each language on this thread (see L10n::Speaking).
    static RecordedText made(const std::function<QString()>& make);
    // `wrap` run in each language around `inner`'s text of that language.
    static RecordedText around(const RecordedText& inner, const std::function<QString(const QString&)>& wrap);
    // A text of no language (a system's own words): the same in both.
    static RecordedText same(const QString& text);

    // The text in the language in force.
    QString inForce() const;
    // Each text passed through `change` (paths shown as names, …).
    RecordedText mapped(const std::function<QString(const QString&)>& change) const;

    // {"zh": …, "en": …}; a value that is not such an object reads as none.
    QJsonValue toJson() const;
    static std::optional<RecordedText> fromJson(const QJsonValue& value);

    bool operator==(const RecordedText&) const = default;
};
