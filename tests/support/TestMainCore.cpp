#include "CrashTrace.h"
#include "FreshSettings.h"
#include "TempHome.h"

#include <QCoreApplication>

#include <gmock/gmock.h>

#include <memory>

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
    CrashTrace::install();
    // No test ever touches the real home: the whole run gets a temporary one.
    auto home = std::make_unique<TempHome>();
    QCoreApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    home.reset();
    return result;
}
