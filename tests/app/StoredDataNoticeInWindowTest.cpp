#include "app/Application.h"
#include "app/ContentView.h"
#include "app/SetAsideBanner.h"
#include "app/FileCopierBridge.h"
#include "l10n/L10n.h"
#include "l10n/RecordKeepingTexts.h"
#include "l10n/StoredDataTexts.h"
#include "model/DestinationPreset.h"
#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"
#include "support/EventLoop.h"
#include "support/FifoInPlace.h"
#include "support/TempHome.h"
#include "support/WindowFakes.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kPresetList = QStringLiteral(
    R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"素材","path":"/mnt/nas","serverHost":"","serverIP":"",)"
    R"("isDefault":true}])");

std::unique_ptr<ContentView> openWindow() {
    auto view = std::make_unique<ContentView>(std::make_unique<IdleEngine>(), std::make_unique<FixedVolumeSource>(),
                                              nullptr);
    view->resize(1200, 640);
    view->show();
    return view;
}

QStringList presetCopies() {
    return QDir(AppPaths::configDir()).entryList({QStringLiteral("destinationPresets.corrupt-*")}, QDir::Files);
}

// A preset list stored as text (its JSON in a string): the window opens,
// the original is kept byte for byte, and the window says so once, in the
// language in force, until the user closes the notice.
TEST(StoredDataNoticeInWindow, AnUnreadableListIsNamedOnceWithWhereItsOriginalIs) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    SettingsStore::standard().setString(QString::fromLatin1(kDestinationPresetsKey), kPresetList);

    auto view = openWindow();
    auto* banner = view->findChild<SetAsideBanner*>(QStringLiteral("setAsideBanner"));
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !banner->text().isEmpty(); }, 30000));
    const QStringList copies = presetCopies();
    ASSERT_EQ(copies.size(), 1);
    const QString original = QDir(AppPaths::configDir()).filePath(copies.first());
    QFile kept(original);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), kPresetList.toUtf8());

    EXPECT_EQ(banner->text(), StoredDataTexts::setAside(StoredDataTexts::destinationPresets(), original));
    EXPECT_TRUE(banner->text().startsWith(QStringLiteral("Could not read the destination presets")));
    L10n::setCurrent(AppLanguage::chinese);
    ASSERT_TRUE(waitUntil([&] { return banner->text().startsWith(QStringLiteral("无法读取目标位置预设")); }, 30000))
        << banner->text().toStdString();
    EXPECT_TRUE(banner->text().endsWith(original));

    QTest::mouseClick(banner->findChild<QPushButton*>(QStringLiteral("setAsideCloseButton")), Qt::LeftButton);
    EXPECT_TRUE(banner->isHidden());
    EXPECT_TRUE(banner->text().isEmpty());

    // Said once: the list read again, or a window opened again, says nothing
    // more, and no second copy is made.
    view.reset();
    auto again = openWindow();
    QTest::qWait(50);
    QCoreApplication::processEvents();
    EXPECT_TRUE(again->findChild<SetAsideBanner*>(QStringLiteral("setAsideBanner"))->text().isEmpty());
    EXPECT_EQ(presetCopies(), copies);
    L10n::setCurrent(AppLanguage::system);
}

// A delivery report that cannot be read and settings that cannot be saved
// (a file stands where the settings folder goes: root writes through any
// permission bits, not through that): the window names each once, in the
// strip, with where the report now is and why the settings cannot be kept.
TEST(StoredDataNoticeInWindow, AReportItCannotReadAndSettingsItCannotSaveAreNamedOnce) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    ASSERT_TRUE(AppPaths::ensureDir(AppPaths::reportsDir()));
    const QString damaged = QDir(AppPaths::reportsDir()).filePath(QStringLiteral("1750000000.0.json"));
    QFile report(damaged);
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    report.write("{\"id\": \"cut off");
    report.close();
    QDir(AppPaths::configDir()).removeRecursively();
    QFile inPlace(AppPaths::configDir());
    ASSERT_TRUE(inPlace.open(QIODevice::WriteOnly));
    inPlace.close();
    // The app starts with it there.
    SettingsStore::resetStandard(nullptr);

    ContentView view(std::make_unique<FileCopierBridge>(), std::make_unique<FixedVolumeSource>(), nullptr);
    view.resize(1200, 640);
    view.show();
    auto* banner = view.findChild<SetAsideBanner*>(QStringLiteral("setAsideBanner"));
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(waitUntil([&] { return banner->text().count(QLatin1Char('\n')) == 1; }, 30000))
        << banner->text().toStdString();
    const QStringList aside = QDir(AppPaths::reportsDir()).entryList({QStringLiteral("1750000000.0.json.corrupt-*")});
    ASSERT_EQ(aside.size(), 1);
    const QString asidePath = QDir(AppPaths::reportsDir()).filePath(aside.first());
    const QStringList lines = banner->text().split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(RecordKeepingTexts::settingsCannotBeSaved(QStringLiteral("Not a directory"),
                                                                         AppPaths::settingsFilePath())))
        << banner->text().toStdString();
    EXPECT_TRUE(lines.contains(RecordKeepingTexts::reportSetAside(QStringLiteral("1750000000.0.json"), asidePath)))
        << banner->text().toStdString();
    QFile kept(asidePath);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{\"id\": \"cut off"));

    // Every later change fails the same way: said once.
    SettingsStore::standard().setBool(QStringLiteral("completionSound"), true);
    SettingsStore::standard().setBool(QStringLiteral("completionSound"), false);
    QTest::qWait(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(banner->text().split(QLatin1Char('\n')).size(), 2) << banner->text().toStdString();
    L10n::setCurrent(AppLanguage::chinese);
    ASSERT_TRUE(waitUntil([&] { return banner->text().contains(QStringLiteral("无法保存设置")); }, 30000))
        << banner->text().toStdString();
    L10n::setCurrent(AppLanguage::system);
}

// The application's own start (the program the desktop runs, offscreen) with
// a FIFO in place of settings.json and of today's log: the window appears,
// both FIFOs are left as they were, and the window says where the settings
// went.
TEST(StoredDataNoticeInWindow, TheAppOpensItsWindowWithFifosInPlaceOfItsFiles) {
    const QString driver = QStringLiteral(REDOROZ_TEST_BIN_DIR "/WindowStartDriver");
    if (!QFileInfo(driver).isExecutable()) GTEST_SKIP() << "WindowStartDriver was not built at " << qPrintable(driver);
    TempHome home;
    ASSERT_TRUE(AppPaths::ensureDir(AppPaths::configDir()));
    ASSERT_TRUE(AppPaths::ensureDir(AppPaths::logsDir()));
    const QString settings = AppPaths::settingsFilePath();
    const QString log = QDir(AppPaths::logsDir())
                            .filePath(QStringLiteral("Vovi_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                                      QStringLiteral(".log"));
    ASSERT_TRUE(FifoInPlace::make(settings));
    ASSERT_TRUE(FifoInPlace::make(log));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();  // TempHome's folders
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    child.setProcessEnvironment(env);
    child.start(driver, {});
    ASSERT_TRUE(child.waitForStarted(30000));
    // A regression hangs the child, never this test: it is stopped after a
    // generous wait and the test fails.
    const bool finished = child.waitForFinished(120000);
    if (!finished) child.kill(), child.waitForFinished(30000);
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    ASSERT_TRUE(finished) << "the window never appeared: " << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("WINDOW SHOWN"))) << out.toStdString();

    EXPECT_TRUE(FifoInPlace::isFifo(log));
    const QStringList aside = QDir(AppPaths::configDir()).entryList({QStringLiteral("settings.json.corrupt-*")},
                                                                    QDir::System | QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(FifoInPlace::isFifo(QDir(AppPaths::configDir()).filePath(aside.first())));
    EXPECT_TRUE(out.contains(QStringLiteral("NOTICE Could not read the settings"))) << out.toStdString();
    EXPECT_TRUE(out.contains(aside.first())) << out.toStdString();
}

}  // namespace
