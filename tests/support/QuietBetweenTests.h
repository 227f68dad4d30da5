#pragma once

#include <gtest/gtest.h>

#include <QStringList>

// Waits, once a test has ended, until the work it left to other threads has
// ended too: the detached looks and scans its panes started, and the tasks of
// the global thread pool. Their answers are then delivered (to receivers that
// are gone, so dropped) before the next test starts, so no thread of one test
// reads the settings, folders or hooks of the next, in whatever order they
// run. A test whose work is still running long after it ended is named, and
// the run fails.
class QuietBetweenTests : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& test) override;
    void OnTestProgramEnd(const ::testing::UnitTest& unitTest) override;

    // Tests that left work running: the program's exit code says so.
    static bool anyLeftWork();

private:
    static QStringList& leftWork();
};
