/*
 * Turns an errno value into words by a linear search of a fixed table, falling back to the code's
 * number and, where the C library knows one, its constant's name. It keeps no state; the language
 * is read at the call.
 */
#include "l10n/SystemErrorTexts.h"

#include "l10n/L10n.h"

#include <cerrno>
#include <cstring>

namespace SystemErrorTexts {
namespace {

struct Words {
    int code;
    const char* zh;
    const char* en;
};

// Codes are given by their macros because the numbers behind them differ between platforms. The
// texts are UTF-8 and are decoded as such in text(). The first row with a matching code wins, so a
// second row for the same code would never be reached.
constexpr Words kWords[] = {
    {EPERM, "不允许的操作", "Operation not permitted"},
    {ENOENT, "没有那个文件或目录", "No such file or directory"},
    {EIO, "输入/输出错误", "Input/output error"},
    {ENXIO, "没有那个设备或地址", "No such device or address"},
    {EBADF, "错误的文件描述符", "Bad file descriptor"},
    {EAGAIN, "资源暂时不可用", "Resource temporarily unavailable"},
    {ENOMEM, "无法分配内存", "Cannot allocate memory"},
    {EACCES, "权限不够", "Permission denied"},
    {EBUSY, "设备或资源忙", "Device or resource busy"},
    {EEXIST, "文件已存在", "File exists"},
    {EXDEV, "无效的跨设备链接", "Invalid cross-device link"},
    {ENODEV, "没有那个设备", "No such device"},
    {ENOTDIR, "不是目录", "Not a directory"},
    {EISDIR, "是一个目录", "Is a directory"},
    {EINVAL, "无效的参数", "Invalid argument"},
    {EMFILE, "打开的文件过多", "Too many open files"},
    {EFBIG, "文件过大", "File too large"},
    {ENOSPC, "设备上没有空间", "No space left on device"},
    {EROFS, "只读文件系统", "Read-only file system"},
    {EPIPE, "断开的管道", "Broken pipe"},
    {ENAMETOOLONG, "文件名过长", "File name too long"},
    {ENOTEMPTY, "目录非空", "Directory not empty"},
    {ELOOP, "符号链接的层数过多", "Too many levels of symbolic links"},
    {EOPNOTSUPP, "不支持的操作", "Operation not supported"},
    {ECONNRESET, "连接被对方重置", "Connection reset by peer"},
    {ENOTCONN, "传输端点尚未连接", "Transport endpoint is not connected"},
    {ETIMEDOUT, "连接超时", "Connection timed out"},
    {EHOSTDOWN, "主机关闭", "Host is down"},
    {EHOSTUNREACH, "没有到主机的路由", "No route to host"},
    {ESTALE, "过旧的文件句柄", "Stale file handle"},
    {EDQUOT, "超出磁盘配额", "Disk quota exceeded"},
    {ECANCELED, "操作已取消", "Operation canceled"},
};

}  // namespace

// EINTR, which has no row here, shows both fallback parts: on Linux it reads "system error 4
// (EINTR)".
QString text(int code) {
    for (const Words& words : kWords)
        if (words.code == code) return L10n::localized(QString::fromUtf8(words.zh), QString::fromUtf8(words.en));
    // A GNU extension that gives null for a code it does not know; such a code is shown by its
    // number alone.
    const char* name = ::strerrorname_np(code);
    if (!name || !*name)
        return L10n::filled(QStringLiteral("系统错误 {1}"), QStringLiteral("system error {1}"), {QString::number(code)});
    return L10n::filled(QStringLiteral("系统错误 {1}（{2}）"), QStringLiteral("system error {1} ({2})"),
                        {QString::number(code), QString::fromLatin1(name)});
}

}  // namespace SystemErrorTexts
