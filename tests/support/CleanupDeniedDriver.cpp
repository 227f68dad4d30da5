// Scans a card whose trash folder cannot be read and then runs a deletion,
// printing what the engine made of it. Started by the engine tests; when it
// runs as root it first becomes an unprivileged user, since root reads any
// folder regardless of its permissions.

#include "engine/CleanupService.h"
#include "model/VolumeInfo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <cstdio>

#include <grp.h>
#include <unistd.h>

namespace {

bool spinUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(20000);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    if (::geteuid() == 0) {
        constexpr uid_t kNobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return 3;
    }
    QCoreApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]);

    CleanupService service;
    if (!service.scanVolumes({VolumeInfo(root, QStringLiteral("DENIED"), 0, 0, true, true, false, std::nullopt,
                                         std::nullopt)}) ||
        !spinUntil([&] { return !service.isScanning(); })) {
        return 4;
    }
    const CardCleanupData& card = service.cardDataList().first();
    std::printf("denied=%d hasTrash=%d files=%d deniedCards=%d unknownSize=%d\n", int(card.trashExistsButDenied),
                int(card.hasTrash()), int(card.trashFiles.size()), service.deniedTrashCardCount(),
                int(service.totalTrashFormattedSize() != QStringLiteral("0 KB")));

    if (!service.startDeletion() || !spinUntil([&] { return !service.isDeleting(); })) return 5;
    std::printf("deletedTrash=%d cancelled=%d message=%d\n", service.deletedTrashCount(), int(service.wasCancelled()),
                int(service.errorMessage().has_value()));
    // The trash that could not be emptied stays listed, and is named as a
    // chosen item that stayed.
    const QList<CleanupStayedItem>& stayed = service.stayedItems();
    std::printf("stayed=%d stayedPath=%s stillListed=%d\n", int(stayed.size()),
                stayed.isEmpty() ? "" : stayed.first().relativePath.toUtf8().constData(),
                int(service.cardDataList().first().hasTrash()));
    return 0;
}
