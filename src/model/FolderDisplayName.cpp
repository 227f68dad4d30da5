#include "model/FolderDisplayName.h"

#include "l10n/NetworkShareTexts.h"
#include "platform/PathText.h"
#include "platform/VolumeLister.h"

#include <QStringList>

namespace FolderDisplayName {
namespace {

std::optional<QString> shareName(const QString& folderName) {
    const std::optional<VolumeFacts::GvfsShare> share = VolumeFacts::gvfsShare(folderName);
    if (!share) return std::nullopt;
    return NetworkShareTexts::shareOnServer(share->share, share->server);
}

}  // namespace

QString of(const QString& path) {
    const QString last = PathText::lastPathComponent(path);
    return shareName(last).value_or(last);
}

QString ofPath(const QString& path) {
    const QStringList levels = PathText::withoutTrailingSlash(path).split(QLatin1Char('/'));
    for (qsizetype i = 0; i < levels.size(); ++i) {
        const std::optional<QString> share = shareName(levels.at(i));
        if (!share) continue;
        QStringList named = levels.mid(i + 1);
        named.prepend(*share);
        return named.join(QLatin1Char('/'));
    }
    return path;
}

QString named(const QString& name, const QString& path) {
    return name == PathText::lastPathComponent(path) ? of(path) : name;
}

}  // namespace FolderDisplayName
