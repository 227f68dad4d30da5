#include "CrashTrace.h"
#include "FreshSettings.h"
#include "QuietBetweenTests.h"
#include "TempHome.h"

#include "views/destpicker/DestinationActions.h"
#include "views/shared/FileChooser.h"

#include <QApplication>

#include <gmock/gmock.h>

#include <memory>

namespace {

// What the program remembers for as long as it runs (the folder a panel last
// opened in), forgotten before each test: a test never starts from what an
// earlier one of the same process left, in whatever order they run.
class FreshProcessMemory : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        DestinationActions::forgetChosenFolder();
        FileChooser::forgetLastFolder();
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessMemory);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
    ::testing::UnitTest::GetInstance()->listeners().Append(new QuietBetweenTests);
    CrashTrace::install();
    auto home = std::make_unique<TempHome>();
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    home.reset();
    return result != 0 ? result : (QuietBetweenTests::anyLeftWork() ? 1 : 0);
}
