#include "QuietBetweenTests.h"

#include "platform/DetachedWork.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThreadPool>

#include <cstdio>

namespace {

// Far beyond what any test's work takes once the test has let go of it (a
// look at a folder, a card's scan), even on a loaded machine under the
// sanitizers: only work that never ends reaches it.
constexpr int kPatienceMs = 120000;

bool quiet() {
    return DetachedWork::underWay() == 0 && QThreadPool::globalInstance()->activeThreadCount() == 0;
}

}  // namespace

void QuietBetweenTests::OnTestEnd(const ::testing::TestInfo& test) {
    const QDeadlineTimer deadline(kPatienceMs);
    // Events are served while waiting: a worker may be waiting for the GUI
    // thread to run what it asked.
    while (!quiet() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThreadPool::globalInstance()->waitForDone(10);
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    if (quiet()) return;
    const QString name = QString::fromUtf8(test.test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(test.name());
    std::fprintf(stderr, "[ LEFT WORK ] %s: %d detached thread(s) and %d pool task(s) still running %d s after it ended\n",
                 qPrintable(name), DetachedWork::underWay(), QThreadPool::globalInstance()->activeThreadCount(),
                 kPatienceMs / 1000);
    leftWork().append(name);
}

void QuietBetweenTests::OnTestProgramEnd(const ::testing::UnitTest&) {
    if (leftWork().isEmpty()) return;
    std::fprintf(stderr, "[ LEFT WORK ] %lld test(s) left work running past their end:\n", qlonglong(leftWork().size()));
    for (const QString& name : std::as_const(leftWork())) std::fprintf(stderr, "[ LEFT WORK ]   %s\n", qPrintable(name));
}

bool QuietBetweenTests::anyLeftWork() { return !leftWork().isEmpty(); }

QStringList& QuietBetweenTests::leftWork() {
    static QStringList names;
    return names;
}
