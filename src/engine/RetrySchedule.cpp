#include "engine/RetrySchedule.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace RetrySchedule {

double waitSeconds(int attempt, bool networkError) {
    const double base = std::pow(2.0, double(std::max(attempt, 0)));
    return networkError ? std::min(base * 2.0, kNetworkWaitCapSeconds) : base;
}

qint64 waitMilliseconds(int attempt, bool networkError) {
    return qint64(std::llround(waitSeconds(attempt, networkError) * 1000.0));
}

bool isNetworkError(const EngineError& error) {
    if (error.domain != EngineError::posixDomain) return false;
    switch (error.code) {
    case ENETDOWN: case ENETUNREACH: case ENETRESET: case ECONNABORTED: case ECONNRESET:
    case ECONNREFUSED: case ETIMEDOUT: case EHOSTDOWN: case EHOSTUNREACH: case EPIPE:
    // What a read from a vanished share reports here.
    case ENOENT: case EIO: case EFBIG: case ESTALE: case ENOTCONN:
        return true;
    default:
        return false;
    }
}

bool waitingMayHelp(const EngineError& error) {
    if (error.domain != EngineError::posixDomain) return true;
    switch (error.code) {
    case EACCES: case EPERM: case EROFS: case ENOSPC: case EDQUOT: case ENAMETOOLONG:
    // Something of the wrong kind stands in the way: a file where a folder
    // must be, a folder or a link where a file must be.
    case ENOTDIR: case EEXIST: case EISDIR: case ELOOP:
        return false;
    default:
        return true;
    }
}

bool destinationFull(const EngineError& error) {
    return error.domain == EngineError::posixDomain && (error.code == ENOSPC || error.code == EDQUOT);
}

}  // namespace RetrySchedule
