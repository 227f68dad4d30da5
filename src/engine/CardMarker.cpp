#include "engine/CardMarker.h"

#include "model/CardKey.h"
#include "model/CardMarkerName.h"
#include "model/CopyReport.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString CardMarker::fileName() { return CardMarkerName::fileName(); }

QDateTime CardMarker::copiedAt() const {
    QDateTime when = QDateTime::fromString(fields.value(QStringLiteral("copied_at")), Qt::ISODate);
    if (when.isValid()) when = when.toUTC();
    return when;
}

std::optional<VerificationMode> CardMarker::level() const {
    const auto it = fields.constFind(QStringLiteral("level"));
    if (it != fields.cend()) return verificationModeFromRawValue(*it);
    if (verdict().startsWith(QLatin1String("NOT VERIFIED"))) return VerificationMode::none;
    return std::nullopt;
}

bool CardMarker::passed() const {
    if (verdict() != QLatin1String("PASS")) return false;
    const auto stated = fields.constFind(QStringLiteral("level"));
    // A level this reader does not know vouches for nothing.
    return stated == fields.cend() || level() == VerificationMode::full;
}

bool CardMarker::belongsTo(const CopyReport& report) const {
    if (!CardKey::same(card(), report.sourceName)) return false;
    const QString markerDestination = QDir::cleanPath(destination());
    const QString reportDestination = QDir::cleanPath(report.destinationPath);
    if (destination().isEmpty() || report.destinationPath.isEmpty()) return false;
    const bool sameOrBelow = markerDestination == reportDestination ||
                             markerDestination.startsWith(reportDestination + QLatin1Char('/'));
    if (!sameOrBelow) return false;
    // Two same-label cards of one batch go to folders of their own: the
    // folder tells their copies apart.
    if (!folder().isEmpty() && report.cardFolderName) {
        const QString reportFolder = report.cardFolderName->isEmpty()
                                         ? reportDestination
                                         : QDir::cleanPath(reportDestination + QLatin1Char('/') + *report.cardFolderName);
        if (QDir::cleanPath(folder()) != reportFolder) return false;
    }
    const QDateTime written = copiedAt();
    if (!written.isValid() || !report.completedAt.isValid()) return false;
    return qAbs(report.completedAt.secsTo(written)) <= kSameCopySeconds;
}

std::optional<CardMarker> CardMarker::parse(const QByteArray& text) {
    CardMarker marker;
    const QString decoded = QString::fromUtf8(text);
    for (const QString& line : decoded.split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1String(": "));
        if (colon <= 0) continue;
        const QString key = line.left(colon).trimmed();
        if (key.isEmpty() || marker.fields.contains(key)) continue;
        QString value = line.mid(colon + 2);
        // The card's label and the paths are read with every code of them:
        // the label is the card's key to its reports, and a label or folder
        // of blanks, or with blanks at its ends, is another one trimmed. Only
        // the line's own end goes (a marker saved with CRLF).
        if (key == QLatin1String("card") || key == QLatin1String("destination") || key == QLatin1String("folder")) {
            if (value.endsWith(QLatin1Char('\r'))) value.chop(1);
        } else {
            value = value.trimmed();
        }
        marker.fields.insert(key, value);
    }
    if (marker.fields.isEmpty()) return std::nullopt;
    return marker;
}

std::optional<CardMarker> CardMarker::readFromCard(const QString& cardRoot) {
    const QByteArray path = QFile::encodeName(QDir(cardRoot).filePath(fileName()));
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray data(int(kMaxBytes), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < data.size()) {
        const ssize_t got = ::read(fd, data.data() + filled, size_t(data.size() - filled));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += got;
    }
    ::close(fd);
    data.truncate(filled);
    return parse(data);
}
