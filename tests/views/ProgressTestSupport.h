#pragma once

#include "l10n/L10n.h"
#include "model/CopyJob.h"
#include "platform/SettingsStore.h"

#include "support/EventLoop.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <memory>

// A fresh home and settings store per test, English texts, and jobs built by hand.
class ProgressTest : public ::testing::Test {
protected:
    TempHome home;

    void SetUp() override { L10n::setCurrent(AppLanguage::english); }

    static std::shared_ptr<CopyJob> makeJob(const QString& name = QStringLiteral("A001")) {
        return std::make_shared<CopyJob>(CopyRequest{
            .source = VolumeInfo(QStringLiteral("/media/u/") + name, name, 0, 0, true, true, false, std::nullopt,
                                 std::nullopt),
            .destination = QStringLiteral("/dest")});
    }
    static std::shared_ptr<CopyJob> makeJob(const QString& name, CopyJobStatus status, qint64 copied, qint64 total) {
        auto job = makeJob(name);
        job->setTotalBytes(total);
        job->setCopiedBytes(copied);
        job->setStatus(status);
        return job;
    }
    static FileVerifyResult result(bool sha256Passed, bool md5Passed) {
        FileVerifyResult r;
        r.relativePath = QStringLiteral("DCIM/%1%2.JPG").arg(sha256Passed).arg(md5Passed);
        r.sha256Passed = sha256Passed;
        r.md5Passed = md5Passed;
        return r;
    }
    // A session is saved only for a job that lasted some time; a job made
    // by the test a moment ago may not have yet.
    static void letTimePass(const CopyJob& job) {
        waitUntil([&] { return job.createdAt().msecsTo(QDateTime::currentDateTimeUtc()) >= 2; }, 1000);
    }
    static void setSetting(const char* key, const QString& value) {
        SettingsStore::standard().setString(QLatin1String(key), value);
    }
};
