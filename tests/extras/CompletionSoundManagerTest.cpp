#include "extras/CanberraSoundPlayer.h"
#include "extras/CompletionSoundManager.h"
#include "extras/SoundPlayer.h"

#include "platform/SettingsStore.h"

#include "support/EventLoop.h"

#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Records what would have been heard.
class RecordingPlayer : public SoundPlayer {
public:
    struct Play {
        QString what;  // "theme:<name>" or "file:<path>"
        double volume;
    };
    QList<Play>* plays;
    explicit RecordingPlayer(QList<Play>* log) : plays(log) {}
    void playThemeSound(const QString& name, double volume) override { plays->append({"theme:" + name, volume}); }
    bool canPlayFile(const QString& path) override { return CanberraSoundPlayer::hasPlayableHeader(path); }
    void playFile(const QString& path, double volume) override { plays->append({"file:" + path, volume}); }
};

class SoundManager : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    std::unique_ptr<CompletionSoundManager> make() {
        return std::make_unique<CompletionSoundManager>(m_store, std::make_unique<RecordingPlayer>(&m_plays));
    }

    QString writeSound(const QString& name, const QByteArray& head) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(head + QByteArray(64, '\0'));
        return path;
    }
    QString wave(const QString& name = QStringLiteral("done.wav")) {
        return writeSound(name, QByteArrayLiteral("RIFF\x24\x00\x00\x00WAVEfmt "));
    }

    QTemporaryDir m_dir;
    SettingsStore m_store{m_dir.filePath(QStringLiteral("settings.json"))};
    QList<RecordingPlayer::Play> m_plays;
};

TEST_F(SoundManager, AFirstStartWritesTheDefaultsAndAStoredZeroVolumeStaysZero) {
    auto manager = make();
    EXPECT_TRUE(manager->isEnabled());
    EXPECT_FALSE(manager->useCustomSound());
    EXPECT_FLOAT_EQ(manager->soundVolume(), 0.7f);
    EXPECT_FALSE(manager->customSoundPath().has_value());
    EXPECT_EQ(m_store.optionalBool(QStringLiteral("completionSound")), true);
    EXPECT_EQ(m_store.optionalBool(QStringLiteral("useCustomSound")), false);
    EXPECT_NEAR(m_store.optionalDouble(QStringLiteral("soundVolume")).value_or(-1), 0.7, 1e-6);

    const struct {
        QVariant stored;
        float expected;
    } volumes[] = {{0.0, 0.0f}, {0.3, 0.3f}, {1.5, 1.5f}};
    for (const auto& v : volumes) {
        m_store.setDouble(QStringLiteral("soundVolume"), v.stored.toDouble());
        EXPECT_FLOAT_EQ(make()->soundVolume(), v.expected) << v.stored.toDouble();
    }
    // A switch stored as something other than a yes/no reads as on.
    m_store.setString(QStringLiteral("completionSound"), QStringLiteral("loud"));
    EXPECT_TRUE(make()->isEnabled());
}

TEST_F(SoundManager, EverySettingIsWrittenThroughAndReadBack) {
    auto manager = make();
    manager->setEnabled(false);
    manager->setSoundVolume(0.25f);
    manager->setUseCustomSound(true);
    const QString file = wave();
    manager->setCustomSoundPath(file);
    EXPECT_EQ(m_store.optionalBool(QStringLiteral("completionSound")), false);
    EXPECT_EQ(m_store.optionalString(QStringLiteral("customSoundPath")), file);

    auto again = make();
    EXPECT_FALSE(again->isEnabled());
    EXPECT_FLOAT_EQ(again->soundVolume(), 0.25f);
    EXPECT_TRUE(again->useCustomSound());
    EXPECT_EQ(again->customSoundPath(), file);
    EXPECT_TRUE(again->hasCustomPlayer());
}

TEST_F(SoundManager, WhatIsHeardFollowsTheSwitchTheCustomFileAndItsFallback) {
    auto manager = make();
    manager->playCompletionSound();
    manager->playStartSound();
    manager->playErrorSound();
    ASSERT_EQ(m_plays.size(), 3);
    EXPECT_EQ(m_plays[0].what, QStringLiteral("theme:complete"));
    EXPECT_NEAR(m_plays[0].volume, 0.7, 1e-6);
    EXPECT_EQ(m_plays[1].what, QStringLiteral("theme:message-new-instant"));
    EXPECT_NEAR(m_plays[1].volume, 0.35, 1e-6);
    EXPECT_EQ(m_plays[2].what, QStringLiteral("theme:bell"));

    m_plays.clear();
    const QString file = wave();
    ASSERT_TRUE(manager->acceptChosenSound(file));
    EXPECT_TRUE(manager->useCustomSound());
    manager->playCompletionSound();
    manager->playCompletionSound();
    manager->setUseCustomSound(false);
    manager->playCompletionSound();
    ASSERT_EQ(m_plays.size(), 3);
    EXPECT_EQ(m_plays[0].what, "file:" + file);
    EXPECT_EQ(m_plays[1].what, "file:" + file);
    EXPECT_EQ(m_plays[2].what, QStringLiteral("theme:complete"));

    // Switched off: silent, except for the preview.
    m_plays.clear();
    manager->setUseCustomSound(true);
    manager->setEnabled(false);
    manager->playCompletionSound();
    manager->playStartSound();
    manager->playErrorSound();
    EXPECT_TRUE(m_plays.isEmpty());
    manager->previewSound();
    ASSERT_EQ(m_plays.size(), 1);
    EXPECT_EQ(m_plays[0].what, "file:" + file);

    // A custom file that is gone (or not audio) when prepared falls back to the built-in sound.
    m_plays.clear();
    const QString notAudio = writeSound(QStringLiteral("notes.wav"), QByteArrayLiteral("hello"));
    manager->setCustomSoundPath(notAudio);
    EXPECT_FALSE(manager->hasCustomPlayer());
    manager->previewSound();
    ASSERT_EQ(m_plays.size(), 1);
    EXPECT_EQ(m_plays[0].what, QStringLiteral("theme:complete"));
    EXPECT_TRUE(manager->useCustomSound());
    EXPECT_EQ(m_store.optionalString(QStringLiteral("customSoundPath")), notAudio);
}

TEST_F(SoundManager, OnlyALocalFileBecomesTheCustomSound) {
    const struct {
        const char* stored;
        const char* expected;  // nullptr: no file
    } cases[] = {
        {"/home/me/Sounds/done.wav", "/home/me/Sounds/done.wav"},
        {"file:///home/me/Sounds/done%20now.wav", "/home/me/Sounds/done now.wav"},
        {"/home/me/../me/done.wav", "/home/me/done.wav"},
        {"smb://server/share/done.wav", nullptr},
        {"http://example.invalid/done.wav", nullptr},
        {"file://server/share/done.wav", nullptr},
        {"Sounds/done.wav", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const auto path = CompletionSoundManager::localFilePath(QString::fromUtf8(c.stored));
        if (c.expected)
            EXPECT_EQ(path, QString::fromUtf8(c.expected)) << c.stored;
        else
            EXPECT_FALSE(path.has_value()) << c.stored;
    }
    m_store.setString(QStringLiteral("customSoundPath"), QStringLiteral("smb://server/share/done.wav"));
    auto manager = make();
    EXPECT_FALSE(manager->customSoundPath().has_value());
    EXPECT_FALSE(m_store.contains(QStringLiteral("customSoundPath")));
    EXPECT_FALSE(manager->acceptChosenSound(QStringLiteral("sftp://server/done.wav")));
    EXPECT_FALSE(manager->useCustomSound());
}

TEST_F(SoundManager, TheChooserTakesAFileAndResetForgetsIt) {
    auto manager = make();
    manager->setSoundVolume(0.4f);
    QFileDialog* dialog = manager->pickCustomSound();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("completionSoundPicker"));
    EXPECT_TRUE(dialog->isVisible());
    QPointer<QFileDialog> cancelled = dialog;
    dialog->reject();
    EXPECT_FALSE(manager->useCustomSound());
    EXPECT_FALSE(m_store.contains(QStringLiteral("customSoundPath")));

    // Choosing again after a cancel opens a fresh chooser.
    QPointer<QFileDialog> chooser = manager->pickCustomSound();
    ASSERT_TRUE(chooser);
    EXPECT_NE(chooser.data(), cancelled.data());
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(manager->pickCustomSound(), chooser.data());  // one at a time
    const QString file = wave(QStringLiteral("chime.ogg"));
    emit chooser->fileSelected(file);
    chooser->close();
    EXPECT_TRUE(waitUntil([&] { return cancelled.isNull() && chooser.isNull(); }));
    EXPECT_TRUE(manager->useCustomSound());
    EXPECT_EQ(manager->customSoundPath(), file);

    m_store.setData(QStringLiteral("customSoundBookmark"), QByteArrayLiteral("old"));
    manager->resetToDefault();
    EXPECT_FALSE(manager->useCustomSound());
    EXPECT_FALSE(manager->customSoundPath().has_value());
    EXPECT_FALSE(m_store.contains(QStringLiteral("customSoundPath")));
    EXPECT_FALSE(m_store.contains(QStringLiteral("customSoundBookmark")));
    EXPECT_TRUE(manager->isEnabled());
    EXPECT_FLOAT_EQ(manager->soundVolume(), 0.4f);
}

TEST(SoundTable, NineBuiltInSoundsInOrderEachWithAThemeSound) {
    const auto& sounds = CompletionSoundManager::builtInSounds();
    QStringList ids;
    for (const auto& sound : sounds) {
        ids.append(sound.id);
        EXPECT_FALSE(sound.themeName.isEmpty());
    }
    EXPECT_EQ(ids, (QStringList{"Glass", "Pop", "Purr", "Tink", "Funk", "Blow", "Morse", "Bottle", "Submarine"}));
    EXPECT_EQ(sounds.first().name, QStringLiteral("System Default (Glass)"));
    EXPECT_EQ(CanberraSoundPlayer::decibelText(1.0), QStringLiteral("0.00"));
    EXPECT_EQ(CanberraSoundPlayer::decibelText(0.5), QStringLiteral("-6.02"));
    EXPECT_TRUE(CanberraSoundPlayer::decibelText(0.0).isEmpty());
}

}  // namespace
