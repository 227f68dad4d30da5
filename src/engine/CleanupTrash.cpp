/*
 * Lists a card's trash folder in two ways that fill the same ReadResult: a recursive walk over
 * open directory descriptors, and a "find" child process whose output is parsed afterwards. Both
 * count a raw file first and then drop "._" companions, so the traced raw and valid figures can
 * differ. canAccess tells a folder that could not be read from one that is merely empty, and it
 * starts out false, so an early return means no access. Cancelling differs: the walk keeps what it
 * has gathered so far, while the process way returns an empty result.
 */
#include "engine/CleanupTrash.h"

#include "engine/CleanupFs.h"
#include "engine/CleanupTrace.h"
#include "platform/ByteFormatter.h"

#include <QFile>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <unistd.h>

namespace CleanupTrash {
namespace {

// Bounds the recursion, since each level keeps its child's descriptor open until the folders below
// it are done. The trash folder is depth 0, and a folder met at depth 256 is not entered.
constexpr int kMaxDepth = 256;
constexpr int kProcessTimeoutMs = 300000;
// The longest one wait on the child lasts before its pipes are drained and the cancel flag and
// deadline are looked at again.
constexpr int kPollMs = 100;

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

bool cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(); }

// A bind mount of the same file system inside the trash is not the trash:
// the deletion leaves it, so the listing does too.
void walkTrash(int dirFd, const QString& dirPath, const QString& relativePrefix, dev_t device,
               const std::optional<quint64>& mount, int depth, ReadResult* result, int* rawCount,
               const std::atomic<bool>* cancel) {
    // A subfolder that cannot be listed is passed over in silence and the walk goes on; the caller
    // has tested the top folder itself beforehand.
    const auto entries = CleanupFs::listDir(dirFd);
    if (!entries) return;
    for (const CleanupFs::DirEntry& entry : *entries) {
        // Leaves only this level; the levels above see the same flag at their next entry and
        // unwind in turn.
        if (cancelled(cancel)) return;
        const QString name = QFile::decodeName(entry.name);
        const QString path = dirPath + QLatin1Char('/') + name;
        // Inside folder "a" the file "b.mov" becomes "a/b.mov"; at the top the prefix is empty, so
        // no leading slash appears.
        const QString relative = relativePrefix.isEmpty() ? name : relativePrefix + QLatin1Char('/') + name;
        if (entry.isDirectory()) {
            if (entry.info.st_dev != device || depth >= kMaxDepth) continue;
            // A bind mount shares the device number, so only the mount id gives it away. When the
            // top folder's id is unknown this test is skipped and the device number alone decides.
            if (mount && CleanupFs::mountIdOf(dirFd, entry.name) != mount) continue;
            // Opened by the raw name relative to the parent's descriptor, not by the decoded path,
            // so a name that does not decode cleanly still leads to the right folder.
            CleanupFs::UniqueFd child = CleanupFs::openChildDir(dirFd, entry.name, device);
            if (child.isValid())
                walkTrash(child.get(), path, relative, device, mount, depth + 1, result, rawCount, cancel);
            continue;
        }
        // Links, sockets and devices are neither listed nor counted.
        if (!entry.isRegularFile()) continue;
        *rawCount += 1;
        if (name.startsWith(QLatin1String("._"))) continue;
        result->files.append(CleanupTrashFileItem(name, relative, path, qint64(entry.info.st_size)));
        result->totalSize += entry.info.st_size;
    }
}

}  // namespace

// The number is the real user id of this process: for user 1000 the second name is ".Trash-1000".
QStringList trashFolderNames() {
    return {QStringLiteral(".Trashes"), QStringLiteral(".Trash-") + QString::number(::getuid())};
}

ReadResult enumerateTrashDirectly(const QString& trashPath, const std::atomic<bool>* cancel) {
    ReadResult result;
    CleanupFs::UniqueFd dir = CleanupFs::openRootDir(trashPath);
    struct stat info {};
    // The listing is tried here just for its yes or no. walkTrash returns quietly when it cannot
    // list, so without this test an unreadable trash would pass for an empty one.
    if (!dir.isValid() || ::fstat(dir.get(), &info) != 0 || !CleanupFs::listDir(dir.get())) {
        CleanupTrace::logToFile(QStringLiteral("🗑 FM.enumerator returned nil (cannot traverse %1)")
                                    .arg(trashPath.section(QLatin1Char('/'), -1)));
        return result;
    }
    int rawCount = 0;
    walkTrash(dir.get(), trashPath, QString(), info.st_dev, CleanupFs::mountIdOf(dir.get()), 0, &result, &rawCount,
              cancel);
    // Also set after a cancelled walk, whose file list and total then cover only the entries
    // reached.
    result.canAccess = true;
    CleanupTrace::logToFile(QStringLiteral("🗑 FM.enumerator: raw %1, valid %2, %3")
                                .arg(rawCount)
                                .arg(result.files.size())
                                .arg(ByteFormatter::format(result.totalSize)));
    return result;
}

// Adds to *rawCount without resetting it, so the caller must pass a counter that starts at zero.
// Malformed records are skipped and not counted.
ReadResult parseFindOutput(const QByteArray& output, const QString& trashPath, int* rawCount) {
    ReadResult result;
    result.canAccess = true;
    const QString prefix = trashPath + QLatin1Char('/');
    const QList<QByteArray> records = output.split('\0');
    for (const QByteArray& record : records) {
        // The NUL ending the last record leaves an empty piece after the split.
        if (record.isEmpty()) continue;
        // The first bar is the separator, because the size before it is digits only:
        // "1024|/m/.Trashes/a|b.mov" gives 1024 and "/m/.Trashes/a|b.mov".
        const qsizetype bar = record.indexOf('|');
        if (bar <= 0 || bar == record.size() - 1) continue;
        bool ok = false;
        const qint64 size = record.left(bar).trimmed().toLongLong(&ok);
        if (!ok) continue;
        const QString path = QFile::decodeName(record.mid(bar + 1));
        *rawCount += 1;
        const QString name = path.section(QLatin1Char('/'), -1);
        if (name.startsWith(QLatin1String("._"))) continue;
        // With trash path "/m/.Trashes", "/m/.Trashes/d/a.mov" becomes "d/a.mov"; a path outside
        // the prefix is kept whole.
        const QString relative = path.startsWith(prefix) ? path.mid(prefix.size()) : path;
        result.files.append(CleanupTrashFileItem(name, relative, path, size));
        result.totalSize += size;
    }
    return result;
}

ReadResult enumerateTrashViaProcess(const QString& trashPath, const QString& findProgram,
                                    const std::atomic<bool>* cancel) {
    // No shell: find runs by absolute path with its arguments one by one; the
    // trash path is absolute, so it can never be read as an option. "-P" never
    // follows a link, "-xdev" never leaves the card's file system, and "-printf"
    // gives size and path at once, NUL-terminated so any file name survives.
    QProcess process;
    process.setProgram(findProgram);
    // "-P" has to stand before the path. The doubled backslash hands find the two characters it
    // turns into a NUL itself; a real NUL here would cut the argument short.
    process.setArguments({QStringLiteral("-P"), trashPath, QStringLiteral("-xdev"), QStringLiteral("-type"),
                          QStringLiteral("f"), QStringLiteral("-printf"), QStringLiteral("%s|%p\\0")});
    process.setStandardInputFile(QProcess::nullDevice());
    // Untranslated messages, so the denial phrases below can be recognised.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.start();
    if (!process.waitForStarted(10000)) {
        CleanupTrace::logToFile(QStringLiteral("🗑 Process launch failed: %1").arg(process.errorString()));
        return {};
    }
    // Both pipes are drained while the child runs, so a long listing cannot stall it.
    QByteArray output;
    QByteArray errors;
    QDeadlineTimer deadline(kProcessTimeoutMs);
    // waitForFinished gives false on each 100 ms timeout, which is what lets the loop body run
    // while the child works.
    while (!process.waitForFinished(kPollMs)) {
        output += process.readAllStandardOutput();
        errors += process.readAllStandardError();
        // waitForFinished also gives false for a process that has already ended, so without this
        // the loop would spin until the deadline.
        if (process.state() == QProcess::NotRunning) break;
        if (cancelled(cancel)) {
            // The scan was stopped (or the application is going away): the
            // listing is not wanted any more.
            process.kill();
            process.waitForFinished(5000);
            CleanupTrace::logToFile(QStringLiteral("🗑 Process stopped: the scan was cancelled"));
            return {};
        }
        // Unlike a cancel, this leaves the loop instead of returning: what was read so far is
        // still parsed and handed back.
        if (deadline.hasExpired()) {
            // A card that stopped answering must not hold the scan for ever.
            process.kill();
            process.waitForFinished(5000);
            break;
        }
    }
    // Fetches what came after the last poll; for a child done within the first 100 ms, this is the
    // whole output.
    output += process.readAllStandardOutput();
    errors += process.readAllStandardError();
    // -1 marks a child that was killed or crashed. The value is only traced and does not decide
    // the result.
    const int exitStatus = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;

    const QString errorText = QString::fromUtf8(errors).trimmed();
    if (!errorText.isEmpty()) {
        CleanupTrace::logToFile(QStringLiteral("🗑 find stderr: %1")
                                    .arg(QString(errorText).replace(QLatin1Char('\n'), QLatin1String(" | "))));
    }

    // Output outweighs errors: when find is denied one subfolder but lists others, the files it
    // did list are returned and the folder counts as accessible.
    if (!output.isEmpty()) {
        int rawCount = 0;
        ReadResult result = parseFindOutput(output, trashPath, &rawCount);
        CleanupTrace::logToFile(QStringLiteral("🗑 Process: raw %1, valid %2, %3")
                                    .arg(rawCount)
                                    .arg(result.files.size())
                                    .arg(ByteFormatter::format(result.totalSize)));
        return result;
    }

    const bool permissionDenied = errorText.contains(QLatin1String("Permission denied")) ||
                                  errorText.contains(QLatin1String("Operation not permitted"));
    CleanupTrace::logToFile(
        QStringLiteral("🗑 Process find no output (exit=%1, stderr_empty=%2, permission_denied=%3)")
            .arg(exitStatus)
            .arg(boolText(errorText.isEmpty()), boolText(permissionDenied)));
    ReadResult result;
    // Only a recognised denial clears access; silence without one reads as a trash with no files.
    result.canAccess = !permissionDenied;
    return result;
}

}  // namespace CleanupTrash
