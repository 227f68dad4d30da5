#pragma once

#include "platform/BeneathRoot.h"

#include <QString>

#include <cerrno>
#include <cstring>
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

    static inline const QString posixDomain = QStringLiteral("POSIX");
    static inline const QString cancelledDomain = QStringLiteral("Cancelled");

    // errno `code` while doing `what` on `path`.
    static EngineError posix(int code, const QString& what, const QString& path = {}) {
        if (code == ELOOP && !path.isEmpty()) return linkInTheWay(what, path);
        QString text = QString::fromLocal8Bit(std::strerror(code));
        if (!what.isEmpty()) text = what + (path.isEmpty() ? QString() : QLatin1Char(' ') + path) +
                                    QStringLiteral(": ") + text;
        return {posixDomain, code, text};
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
