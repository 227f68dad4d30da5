#include "engine/BoundCard.h"

#include "engine/DestinationChecks.h"
#include "l10n/OutcomeTexts.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kLostDomain = QStringLiteral("CardDisconnected");

}  // namespace

BoundCard::BoundCard(const QString& root) : m_root(QDir::cleanPath(root)) {
    // The identity is taken from a descriptor of the root, not kept open: a
    // descriptor held for the whole copy would keep a lazily unmounted card's
    // file system alive (and readable through it), and would make an eject of
    // the card between two files fail as busy.
    struct stat info {};
    const int fd = ::open(QFile::encodeName(m_root).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        m_bound = ::fstat(fd, &info) == 0;
        ::close(fd);
    }
    m_presence = std::make_unique<RootPresence>(
        m_root, m_bound, info.st_dev, info.st_ino, m_bound && DestinationChecks::isNetworkVolume(m_root),
        QStringLiteral("The card is no longer the one the copy began on, or cannot be reached: "));
}

EngineError BoundCard::lostError() const {
    return EngineError::described(kLostDomain, ENODEV,
                                  [&] { return OutcomeTexts::reasonCardDisconnected() + QStringLiteral(": ") + m_root; });
}

bool BoundCard::isLostError(const EngineError& error) { return error.domain == kLostDomain; }
