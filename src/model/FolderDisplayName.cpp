#include "model/FolderDisplayName.h"

#include "l10n/NetworkShareTexts.h"
#include "platform/PathText.h"
#include "platform/VolumeLister.h"

#include <QStringList>

namespace FolderDisplayName {
namespace {

struct ShareLevels {
    VolumeFacts::GvfsShare share;
    QStringList below;  // the folders under the share's folder
};

std::optional<ShareLevels> shareLevels(const QString& path) {
    const QStringList levels = PathText::withoutTrailingSlash(path).split(QLatin1Char('/'));
    for (qsizetype i = 0; i < levels.size(); ++i) {
        const std::optional<VolumeFacts::GvfsShare> share = VolumeFacts::gvfsShare(levels.at(i));
        if (!share) continue;
        QStringList below = levels.mid(i + 1);
        below.removeAll(QString());
        return ShareLevels{*share, below};
    }
    return std::nullopt;
}

// The share and the folders below it: "footage/Day 1".
QString withinShare(const ShareLevels& levels) {
    QStringList within = levels.below;
    within.prepend(levels.share.share);
    return within.join(QLatin1Char('/'));
}

std::optional<QString> shareName(const QString& path) {
    const std::optional<ShareLevels> levels = shareLevels(path);
    if (!levels) return std::nullopt;
    return NetworkShareTexts::shareOnServer(withinShare(*levels), levels->share.server);
}

// Whether `name` is what of(path) gives for a folder in a share, in either
// language: a preset made for the folder stored the name in the language
// the window spoke then.
bool isShareNameOf(const QString& name, const QString& path) {
    const std::optional<ShareLevels> levels = shareLevels(path);
    return levels && NetworkShareTexts::isShareOnServer(name, withinShare(*levels), levels->share.server);
}

// Where a path written into a text stops: what follows it is punctuation of
// the sentence, never part of a folder's name in practice.
qsizetype pathEnd(const QString& text, qsizetype from) {
    static const QStringList kSeparators = {QStringLiteral(": "), QStringLiteral(", "), QStringLiteral("\n"),
                                            QStringLiteral("："),  QStringLiteral("，"), QStringLiteral("）"),
                                            QStringLiteral(")"),   QStringLiteral("\""), QStringLiteral("”"),
                                            QStringLiteral("」"),  QStringLiteral("'"),  QStringLiteral("。")};
    qsizetype end = text.size();
    for (const QString& separator : kSeparators) {
        const qsizetype at = text.indexOf(separator, from);
        if (at >= 0 && at < end) end = at;
    }
    // A sentence's full stop after the path is no part of it.
    if (end > from && text.at(end - 1) == QLatin1Char('.') && (end == text.size() || text.at(end).isSpace())) --end;
    return end;
}

bool isPartOfAPath(QChar before) {
    return before.unicode() < 0x80 && !before.isSpace() && before != QLatin1Char('"') && before != QLatin1Char('\'') &&
           before != QLatin1Char('(');
}

// The path begins after the last blank, quote, bracket or non-ASCII letter
// before the share (GVfs keeps its folders under ASCII paths).
qsizetype pathStart(const QString& text, qsizetype marker, qsizetype done) {
    qsizetype start = marker;
    while (start > done && isPartOfAPath(text.at(start - 1))) --start;
    return start;
}

}  // namespace

QString of(const QString& path) {
    return shareName(path).value_or(PathText::lastPathComponent(path));
}

QString ofPath(const QString& path) { return shareName(path).value_or(path); }

QString inText(const QString& text) { return inText(text, static_cast<QStringList*>(nullptr)); }

QString inText(const QString& text, bool withFolder) {
    if (!withFolder) return inText(text, static_cast<QStringList*>(nullptr));
    static const QString kMarker = QStringLiteral("/smb-share:");
    QString result;
    qsizetype done = 0;
    for (qsizetype marker = text.indexOf(kMarker); marker >= 0; marker = text.indexOf(kMarker, done)) {
        const qsizetype start = pathStart(text, marker, done);
        const qsizetype end = pathEnd(text, marker);
        const QString path = text.mid(start, end - start);
        result += text.mid(done, start - done);
        if (!isInGvfsShare(path))
            result += path;
        else
            result += ofPath(path) + QStringLiteral(" [") + path + QLatin1Char(']');
        done = end;
    }
    return result + text.mid(done);
}

QString inText(const QString& text, QStringList* sharePaths) {
    static const QString kMarker = QStringLiteral("/smb-share:");
    QString result;
    qsizetype done = 0;
    for (qsizetype marker = text.indexOf(kMarker); marker >= 0; marker = text.indexOf(kMarker, done)) {
        const qsizetype start = pathStart(text, marker, done);
        const qsizetype end = pathEnd(text, marker);
        const QString path = text.mid(start, end - start);
        result += text.mid(done, start - done);
        if (!isInGvfsShare(path)) {
            result += path;
        } else {
            result += ofPath(path);
            if (sharePaths && !sharePaths->contains(path)) sharePaths->append(path);
        }
        done = end;
    }
    return result + text.mid(done);
}

bool isInGvfsShare(const QString& path) { return shareLevels(path).has_value(); }

QString gvfsServer(const QString& path) {
    const std::optional<ShareLevels> levels = shareLevels(path);
    return levels ? levels->share.server : QString();
}

QString ofVolume(const QString& name, const QString& mountPoint) {
    const std::optional<ShareLevels> levels = shareLevels(mountPoint);
    // Only the share's own folder is the share; a folder below it listed as a
    // volume keeps its name.
    if (!levels || !levels->below.isEmpty()) return name;
    return NetworkShareTexts::shareOnServer(levels->share.share, levels->share.server);
}

QString named(const QString& name, const QString& path) {
    return name == PathText::lastPathComponent(path) || isShareNameOf(name, path) ? of(path) : name;
}

}  // namespace FolderDisplayName
