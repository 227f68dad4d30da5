#include "CrashTrace.h"
#include "FreshSettings.h"
#include "QuietBetweenTests.h"
#include "TempHome.h"

#include <QCoreApplication>

#include <gmock/gmock.h>

#include <memory>

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
    ::testing::UnitTest::GetInstance()->listeners().Append(new QuietBetweenTests);
    CrashTrace::install();
    // No test ever touches the real home: the whole run gets a temporary one.
    auto home = std::make_unique<TempHome>();
    QCoreApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    home.reset();
    return result != 0 ? result : (QuietBetweenTests::anyLeftWork() ? 1 : 0);
}
