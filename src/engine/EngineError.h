#pragma once

#include "l10n/RecordedText.h"
#include "l10n/SystemErrorTexts.h"
#include "platform/BeneathRoot.h"

#include <QString>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

// An error of the copy engine: a string domain, a code and the text shown to
// the user. Copy-stage errors of our own carry their own domains
// ("CopyPartial", "CopyFailed", ...); system call failures carry "POSIX" and
// the errno value, so retry rules can tell a dropped share from a bad file.
struct EngineError {
    QString domain;
    int code = 0;
    QString description;
    // The link met where a folder or file of the copy must be (ELOOP), as
    // the path that names it; empty for every other error.
    QString link = {};
    // The description in both languages, for the report: none where it is
    // of no language (the engine's own words) or was not made so.
    std::optional<RecordedText> texts = {};

    static inline const QString posixDomain = QStringLiteral("POSIX");
    static inline const QString cancelledDomain = QStringLiteral("Cancelled");

    // An error whose description `describe` makes in the language in force,
    // made in both for the report.
    static EngineError described(const QString& domain, int code, const std::function<QString()>& describe) {
        return {domain, code, describe(), {}, RecordedText::made(describe)};
    }
    // This error with `describe` as its description.
    EngineError describedAs(const std::function<QString()>& describe) const {
        EngineError error = *this;
        error.description = describe();
        error.texts = RecordedText::made(describe);
        return error;
    }

    // errno `code` while doing `what` on `path`. The system's reason is in
    // the C library's words; the report keeps it in both languages.
    static EngineError posix(int code, const QString& what, const QString& path = {}) {
        if (code == ELOOP && !path.isEmpty()) return linkInTheWay(what, path);
        auto withWhat = [&](const QString& reason) {
            return what.isEmpty() ? reason
                                  : what + (path.isEmpty() ? QString() : QLatin1Char(' ') + path) +
                                        QStringLiteral(": ") + reason;
        };
        return {posixDomain, code, withWhat(QString::fromLocal8Bit(std::strerror(code))), {},
                RecordedText::made([&] { return withWhat(SystemErrorTexts::text(code)); })};
    }
    // A link stands on the way to `path` or at it: nothing is reached through it.
    static EngineError linkInTheWay(const QString& what, const QString& path) {
        QString link = BeneathRoot::firstLinkOn(path);
        if (link.isEmpty()) link = path;
        QString text = QStringLiteral("a link stands in the way at ") + link;
        if (!what.isEmpty()) text = what + QLatin1Char(' ') + path + QStringLiteral(": ") + text;
        return {posixDomain, ELOOP, text, link};
    }
    static EngineError cancelled() {
        return {cancelledDomain, ECANCELED, QStringLiteral("Cancelled")};
    }
    bool isCancellation() const { return domain == cancelledDomain; }
    bool operator==(const EngineError&) const = default;
};

// Success is std::nullopt.
using EngineStatus = std::optional<EngineError>;
