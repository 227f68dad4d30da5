#pragma once

// A copy onto a drive that can hold any call unanswered (see
// EndlessListingDrive). On tear-down the drive answers what it held; a thread
// the engine let go of then ends, and none outlives the test.

#include "EngineTestSupport.h"

#include "support/EndlessListingDrive.h"

#include <memory>
#include <optional>
#include <vector>

class UnansweringDriveFixture : public EngineFixture {
protected:
    void TearDown() override {
        if (drive) drive->release();
        if (copier) {
            EXPECT_TRUE(waitUntil([&] { return copier->threadsStillHeld() == 0; }, 15000))
                << "a thread let go of did not end once its call returned";
        }
        // Kept for the rest of the process should one still be held, so its
        // thread never meets a freed engine.
        if (copier && copier->threadsStillHeld() > 0) keepForTheProcess(std::move(copier));
        copier.reset();
        if (drive) drive->kill();
        drive.reset();
    }

    std::optional<EndlessListingDrive> drive;

private:
    static void keepForTheProcess(std::unique_ptr<FileCopier> held) {
        static auto* kept = new std::vector<std::unique_ptr<FileCopier>>;
        kept->push_back(std::move(held));
    }
};
