#pragma once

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

    static inline const QString posixDomain = QStringLiteral("POSIX");
    static inline const QString cancelledDomain = QStringLiteral("Cancelled");

    // errno `code` while doing `what` on `path`.
    static EngineError posix(int code, const QString& what, const QString& path = {}) {
        QString text = QString::fromLocal8Bit(std::strerror(code));
        if (!what.isEmpty()) text = what + (path.isEmpty() ? QString() : QLatin1Char(' ') + path) +
                                    QStringLiteral(": ") + text;
        return {posixDomain, code, text};
    }
    static EngineError cancelled() {
        return {cancelledDomain, ECANCELED, QStringLiteral("Cancelled")};
    }
    bool isCancellation() const { return domain == cancelledDomain; }
    bool operator==(const EngineError&) const = default;
};

// Success is std::nullopt.
using EngineStatus = std::optional<EngineError>;
