// Takes the network-destination lock as a separate process would on another
// machine, reports the outcome on one line, then waits for a line on standard
// input before releasing it.
//   LockDriver <destination root> <card name>
#include "engine/NASConcurrencyGuard.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: LockDriver <destination root> <card name>\n");
        return 2;
    }
    NASConcurrencyGuard guard(QString::fromLocal8Bit(argv[1]));
    const auto result = guard.acquireLock(QString::fromLocal8Bit(argv[2]));
    const char* outcome = result.acquired() ? "ACQUIRED"
                          : result.outcome == NASConcurrencyGuard::AcquireResult::Outcome::alreadyLocked ? "LOCKED"
                                                                                                          : "FAILED";
    std::printf("RESULT %s\n", outcome);
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    QString error;
    const bool released = guard.releaseLock(&error);
    std::printf("RELEASED %s\n", released ? "ok" : qPrintable(error));
    std::fflush(stdout);
    return 0;
}
