#include "CrashTrace.h"
#include "TempHome.h"

#include <QApplication>

#include <gmock/gmock.h>

#include <memory>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleMock(&argc, argv);
    CrashTrace::install();
    auto home = std::make_unique<TempHome>();
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    home.reset();
    return result;
}
