#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

// File-system primitives of the card cleanup. Everything works relative to an
// open folder descriptor, never follows a symbolic link and never steps onto
// another file system, so a link or a mount on a card cannot lead a walk or a
// removal anywhere else.
namespace CleanupFs {

// An owned file descriptor, closed when it goes.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd();
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd = -1;
};

// The system's text for an error number, in the current locale.
QString errorText(int error);

// Opens a folder by absolute path. Fails (errno set) when the last component is a link.
UniqueFd openRootDir(const QString& path);

// Opens the folder `name` inside `dirFd`: never through a link, and only when it
// lies on `device`. On failure errno says why (EXDEV for another file system).
UniqueFd openChildDir(int dirFd, const QByteArray& name, dev_t device);

// Opens the folder reached from `rootFd` by `components`, one step at a time, each
// step under the same rules as openChildDir. No components gives a copy of rootFd.
UniqueFd openRelativeDir(int rootFd, const QList<QByteArray>& components, dev_t device);

struct DirEntry {
    QByteArray name;
    struct stat info {};
    bool infoKnown = false;  // lstat of the entry worked

    bool isHidden() const { return name.startsWith('.'); }
    bool isDirectory() const { return infoKnown && S_ISDIR(info.st_mode); }
    bool isRegularFile() const { return infoKnown && S_ISREG(info.st_mode); }
};

// The entries of the folder open as `dirFd` ("." and ".." left out), each with its
// own (not followed) status. Empty optional when the folder cannot be read.
std::optional<QList<DirEntry>> listDir(int dirFd);

// Removes everything inside the folder open as `dirFd`, beneath it; the
// folder itself stays. Links are removed as links; a folder on another
// device than `device`, or on another mount than the held folder's own (a
// bind mount of the same file system inside it), is left alone and
// reported. Whatever another program renames over the folder's own name
// meanwhile is never reached: only the folder held goes empty. Returns true
// when nothing is left inside; on failure `error` holds the error number of
// the first problem met. A raised `stop` ends it before the next entry (what
// is removed stays removed; the rest stays; `error` is ECANCELED).
bool removeContents(int dirFd, dev_t device, int* error, const std::atomic<bool>* stop = nullptr);

// The kernel's id of the mount the entry `name` of `dirFd` (or, with an
// empty name, `dirFd` itself) lies on, links not followed; none when the
// system cannot tell.
std::optional<quint64> mountIdOf(int dirFd, const QByteArray& name = {});

// Whether the folder open as `dirFd` lists `name`, read from the drive
// itself: after a failed rename a FUSE drive may still answer a look-up of
// the name from the kernel's cache while its folder no longer holds it.
// True also when the folder cannot be read (then nothing is known gone).
bool isListed(int dirFd, const QByteArray& name);

// Decoded file name for people (undecodable bytes stay visible as replacement characters).
inline QString displayName(const QByteArray& name) { return QString::fromUtf8(name); }

// "root/a/b" from a root path and components, without a doubled separator.
QString joinPath(const QString& root, const QList<QByteArray>& components);

}  // namespace CleanupFs
