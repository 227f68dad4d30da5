#include "platform/Console.h"

#include <QByteArray>

#include <cstdio>
#include <mutex>

namespace Console {

void line(const QString& text) {
    static std::mutex mutex;
    const QByteArray bytes = text.toUtf8() + '\n';
    const std::lock_guard<std::mutex> lock(mutex);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

}  // namespace Console
