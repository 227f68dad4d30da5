// A FUSE file system for tests: every file operation goes through to a
// backing folder, but the listing of every folder, after its real names,
// goes on giving made-up names ("endless-0", "endless-1", ...) that no look
// finds, as a hostile or broken server may. The copy engine must stop
// reading such a listing by itself and at Cancel.
//
//   EndlessListingFs BACKING MOUNTPOINT NAMES_PER_CALL PAUSE_MICROSECONDS CAP COUNTS [dots] [plain] [hold=FILE]
//
// With "dots" the made-up entries are "." again and again, which a walker
// that passes over "." by itself never counts; with "plain" a listing gives
// its real names only.
// Each listing call gives at most NAMES_PER_CALL names and first sleeps
// PAUSE_MICROSECONDS (a slow server). CAP (0: none) ends a listing after that
// many made-up names, so that a reader that never stops cannot take the
// machine's memory. After every listing call the file COUNTS holds
// "MADE CAPPED HELD": the made-up names given so far, the listings read to
// the cap, and the calls held now.
//
// With "hold=FILE", a server that stops answering: while FILE holds a line
// "OPERATION" or "OPERATION FRAGMENT" (operations: getattr, readdir, open,
// create, read, write, mkdir, rename, utimens, unlink; FRAGMENT a part of the
// path), each such call on a matching path waits, unanswered, until the line
// is gone. A call held is then answered as asked, or, while a file FILE.fail
// stands, fails with EIO without being made (a server that comes back having
// lost what it was asked).
//
// With the environment variable ENDLESS_FAILING_READS set to a path (outside
// the mount), every read of a file fails with EIO while a file stands at
// that path, as a drive or share failing under a reader does.
// Runs in the foreground until unmounted.

#define FUSE_USE_VERSION 31

#include <fuse3/fuse.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

std::string g_backing;
long g_namesPerCall = 64;
long g_pauseMicros = 0;
unsigned long long g_cap = 0;
std::atomic<unsigned long long> g_madeUp{0};
std::atomic<unsigned long long> g_capped{0};
int g_counts = -1;
bool g_dots = false;
bool g_plain = false;
std::string g_holdFile;
std::atomic<long> g_held{0};

void writeCounts() {
    char line[64];
    const int n = std::snprintf(line, sizeof line, "%llu %llu %ld\n", g_madeUp.load(), g_capped.load(), g_held.load());
    // One fixed-width record, rewritten in place: a reader never sees it half-made.
    char record[64];
    std::memset(record, ' ', sizeof record);
    std::memcpy(record, line, size_t(n));
    record[sizeof record - 1] = '\n';
    if (::pwrite(g_counts, record, sizeof record, 0) < 0) return;
}

std::string real(const char* path) { return g_backing + path; }
int fail() { return -errno; }

// Whether the hold file asks for `operation` on `path` to wait.
bool asksToHold(const char* operation, const char* path) {
    if (g_holdFile.empty()) return false;
    FILE* file = std::fopen(g_holdFile.c_str(), "r");
    if (!file) return false;
    bool asked = false;
    char line[1024];
    while (!asked && std::fgets(line, sizeof line, file)) {
        line[std::strcspn(line, "\r\n")] = '\0';
        const char* blank = std::strchr(line, ' ');
        const std::string named = blank ? std::string(line, size_t(blank - line)) : std::string(line);
        const char* fragment = blank ? blank + 1 : "";
        asked = named == operation && std::strstr(path, fragment) != nullptr;
    }
    std::fclose(file);
    return asked;
}

// A server that stopped answering: the call waits as long as it is asked to.
// True when the call, once let on, fails unmade.
bool holdWhileAsked(const char* operation, const char* path) {
    if (!asksToHold(operation, path)) return false;
    ++g_held;
    writeCounts();
    while (asksToHold(operation, path)) ::usleep(10000);
    const bool fails = ::access((g_holdFile + ".fail").c_str(), F_OK) == 0;
    --g_held;
    writeCounts();
    return fails;
}

int doGetattr(const char* path, struct stat* info, struct fuse_file_info* fi) {
    if (holdWhileAsked("getattr", path)) return -EIO;
    if (fi && fi->fh) return ::fstat(int(fi->fh), info) == 0 ? 0 : fail();
    return ::lstat(real(path).c_str(), info) == 0 ? 0 : fail();
}

int doReaddir(const char* path, void* buffer, fuse_fill_dir_t filler, off_t offset, struct fuse_file_info*,
              enum fuse_readdir_flags) {
    if (holdWhileAsked("readdir", path)) return -EIO;
    if (g_pauseMicros > 0) ::usleep(useconds_t(g_pauseMicros));
    std::vector<std::pair<std::string, mode_t>> names{{".", S_IFDIR}, {"..", S_IFDIR}};
    if (DIR* dir = ::opendir(real(path).c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name, DTTOIF(entry->d_type));
        ::closedir(dir);
    } else {
        return fail();
    }
    // Offsets count entries from 1: entry i is at offset i + 1.
    const unsigned long long first = (unsigned long long)offset;
    for (unsigned long long i = first; i < first + (unsigned long long)g_namesPerCall; ++i) {
        struct stat info {};
        std::string name;
        if (i < names.size()) {
            name = names[i].first;
            info.st_mode = names[i].second;
        } else {
            if (g_plain) break;
            const unsigned long long made = i - names.size();
            if (g_cap && made >= g_cap) {
                ++g_capped;
                break;
            }
            name = g_dots ? std::string(".") : "endless-" + std::to_string(made);
            info.st_mode = g_dots ? S_IFDIR : S_IFREG;
        }
        if (filler(buffer, name.c_str(), &info, off_t(i + 1), fuse_fill_dir_flags(0))) break;
        if (i >= names.size()) ++g_madeUp;
    }
    writeCounts();
    return 0;
}

int doMkdir(const char* path, mode_t mode) {
    if (holdWhileAsked("mkdir", path)) return -EIO;
    return ::mkdir(real(path).c_str(), mode) == 0 ? 0 : fail();
}
int doUnlink(const char* path) {
    if (holdWhileAsked("unlink", path)) return -EIO;
    return ::unlink(real(path).c_str()) == 0 ? 0 : fail();
}
int doRmdir(const char* path) { return ::rmdir(real(path).c_str()) == 0 ? 0 : fail(); }
int doSymlink(const char* to, const char* path) { return ::symlink(to, real(path).c_str()) == 0 ? 0 : fail(); }
int doLink(const char* from, const char* to) {
    return ::link(real(from).c_str(), real(to).c_str()) == 0 ? 0 : fail();
}

int doReadlink(const char* path, char* buffer, size_t size) {
    const ssize_t n = ::readlink(real(path).c_str(), buffer, size - 1);
    if (n < 0) return fail();
    buffer[n] = '\0';
    return 0;
}

int doRename(const char* from, const char* to, unsigned int flags) {
    if (holdWhileAsked("rename", from)) return -EIO;
    return ::renameat2(AT_FDCWD, real(from).c_str(), AT_FDCWD, real(to).c_str(), flags) == 0 ? 0 : fail();
}

int doChmod(const char* path, mode_t mode, struct fuse_file_info* fi) {
    if (fi && fi->fh) return ::fchmod(int(fi->fh), mode) == 0 ? 0 : fail();
    return ::chmod(real(path).c_str(), mode) == 0 ? 0 : fail();
}

int doChown(const char* path, uid_t uid, gid_t gid, struct fuse_file_info*) {
    return ::lchown(real(path).c_str(), uid, gid) == 0 ? 0 : fail();
}

int doTruncate(const char* path, off_t size, struct fuse_file_info* fi) {
    if (fi && fi->fh) return ::ftruncate(int(fi->fh), size) == 0 ? 0 : fail();
    return ::truncate(real(path).c_str(), size) == 0 ? 0 : fail();
}

int doUtimens(const char* path, const struct timespec times[2], struct fuse_file_info* fi) {
    if (holdWhileAsked("utimens", path ? path : "")) return -EIO;
    if (fi && fi->fh) return ::futimens(int(fi->fh), times) == 0 ? 0 : fail();
    return ::utimensat(AT_FDCWD, real(path).c_str(), times, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : fail();
}

int doOpen(const char* path, struct fuse_file_info* fi) {
    if (holdWhileAsked("open", path)) return -EIO;
    const int fd = ::open(real(path).c_str(), fi->flags);
    if (fd < 0) return fail();
    fi->fh = uint64_t(fd);
    return 0;
}

int doCreate(const char* path, mode_t mode, struct fuse_file_info* fi) {
    if (holdWhileAsked("create", path)) return -EIO;
    const int fd = ::open(real(path).c_str(), fi->flags | O_CREAT, mode);
    if (fd < 0) return fail();
    fi->fh = uint64_t(fd);
    return 0;
}

const char* g_failingReads = nullptr;

bool readsFail() { return g_failingReads && ::access(g_failingReads, F_OK) == 0; }

int doRead(const char* path, char* buffer, size_t size, off_t offset, struct fuse_file_info* fi) {
    if (holdWhileAsked("read", path ? path : "")) return -EIO;
    if (readsFail()) return -EIO;
    const ssize_t n = ::pread(int(fi->fh), buffer, size, offset);
    return n < 0 ? fail() : int(n);
}

int doWrite(const char* path, const char* buffer, size_t size, off_t offset, struct fuse_file_info* fi) {
    if (holdWhileAsked("write", path ? path : "")) return -EIO;
    const ssize_t n = ::pwrite(int(fi->fh), buffer, size, offset);
    return n < 0 ? fail() : int(n);
}

int doStatfs(const char*, struct statvfs* info) { return ::statvfs(g_backing.c_str(), info) == 0 ? 0 : fail(); }

int doRelease(const char*, struct fuse_file_info* fi) {
    ::close(int(fi->fh));
    return 0;
}

int doFsync(const char*, int dataOnly, struct fuse_file_info* fi) {
    return (dataOnly ? ::fdatasync(int(fi->fh)) : ::fsync(int(fi->fh))) == 0 ? 0 : fail();
}

void* doInit(struct fuse_conn_info*, struct fuse_config* config) {
    // The kernel keeps nothing, so every look reaches the backing folder.
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    bool usable = argc >= 7;
    for (int i = 7; usable && i < argc; ++i) {
        if (std::strcmp(argv[i], "dots") == 0)
            g_dots = true;
        else if (std::strcmp(argv[i], "plain") == 0)
            g_plain = true;
        else if (std::strncmp(argv[i], "hold=", 5) == 0)
            g_holdFile = argv[i] + 5;
        else
            usable = false;
    }
    if (!usable) {
        std::fprintf(stderr,
                     "usage: %s BACKING MOUNTPOINT NAMES_PER_CALL PAUSE_MICROSECONDS CAP COUNTS [dots] [plain] "
                     "[hold=FILE]\n",
                     argv[0]);
        return 2;
    }
    g_failingReads = std::getenv("ENDLESS_FAILING_READS");
    g_counts = ::open(argv[6], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (g_counts < 0) {
        std::perror(argv[6]);
        return 2;
    }
    writeCounts();
    g_backing = argv[1];
    g_namesPerCall = std::max(1L, std::strtol(argv[3], nullptr, 10));
    g_pauseMicros = std::strtol(argv[4], nullptr, 10);
    g_cap = std::strtoull(argv[5], nullptr, 10);

    struct fuse_operations ops {};
    ops.getattr = doGetattr;
    ops.readdir = doReaddir;
    ops.mkdir = doMkdir;
    ops.unlink = doUnlink;
    ops.rmdir = doRmdir;
    ops.symlink = doSymlink;
    ops.link = doLink;
    ops.readlink = doReadlink;
    ops.rename = doRename;
    ops.chmod = doChmod;
    ops.chown = doChown;
    ops.truncate = doTruncate;
    ops.utimens = doUtimens;
    ops.open = doOpen;
    ops.create = doCreate;
    ops.read = doRead;
    ops.write = doWrite;
    ops.statfs = doStatfs;
    ops.release = doRelease;
    ops.fsync = doFsync;
    ops.init = doInit;

    char program[] = "EndlessListingFs";
    char foreground[] = "-f";
    char option[] = "-o";
    char options[] = "fsname=endless,subtype=endless";
    char* fuseArgv[] = {program, argv[2], foreground, option, options, nullptr};
    return fuse_main(5, fuseArgv, &ops, nullptr);
}
