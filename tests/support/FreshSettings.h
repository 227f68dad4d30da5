#pragma once

#include <gtest/gtest.h>

// Takes away, before each test, every setting an earlier test of the same
// process stored in the application's store (the language it switched to, a
// throttle, a template), so each test starts from the store the run started
// with, in whatever order the tests run; and the mounts remembered for the
// folders earlier tests chose.
class FreshSettings : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override;
};
