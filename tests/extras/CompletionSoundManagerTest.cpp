/*
 * Runs the completion sound manager against a real settings store and real audio files, with a
 * fake sound sink in place of the audio output. A test changes settings or hands over a file,
 * waits until the manager has stopped preparing, asks for a sound and then reads the sink's log.
 * The log names either a theme sound or the path of a prepared WAV, which some tests open again to
 * measure the tone itself. Managers built within one test share its store, so building a second
 * one stands for a restart of the program. The last test needs none of this and checks the
 * built-in sound table and the volume-to-decibel text directly.
 */
#include "extras/CanberraSoundPlayer.h"
#include "extras/CompletionSoundManager.h"
#include "extras/SoundPlayer.h"

#include "l10n/L10n.h"
#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"

#include "support/EventLoop.h"

#include "SoundFixtures.h"

#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The fake sound sink: records what would have been heard.
class RecordingPlayer : public SoundPlayer {
public:
    struct Play {
        QString what;  // "theme:<name>" or "file:<path>"
        double volume;
    };
    // Borrowed from the fixture, because the manager owns the player: the log stays readable after
    // the manager and its player are gone.
    QList<Play>* plays;
    explicit RecordingPlayer(QList<Play>* log) : plays(log) {}
    void playThemeSound(const QString& name, double volume) override { plays->append({"theme:" + name, volume}); }
    void playFile(const QString& path, double volume) override { plays->append({"file:" + path, volume}); }
};

// Gives each test its own directory, settings file and play log, so no setting or sound carries
// over between tests. The language is global instead, so it is set to English again before each
// test; one test leaves it at Chinese.
class SoundManager : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        L10n::setCurrent(AppLanguage::english);
    }

    // Builds a manager on whatever the store holds at that moment. Tests write a key first and
    // call this afterwards to see how a stored value is read at start.
    std::unique_ptr<CompletionSoundManager> make() {
        return std::make_unique<CompletionSoundManager>(m_store, std::make_unique<RecordingPlayer>(&m_plays));
    }

    // Writes the given bytes plus 64 zero bytes, for files whose content need not be decodable.
    // The file is flushed and closed when the QFile goes out of scope, so it is complete by the
    // time the caller has the path.
    QString writeSound(const QString& name, const QByteArray& head) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(head + QByteArray(64, '\0'));
        return path;
    }
    // A real half-second tone, as a WAV.
    QString wave(const QString& name = QStringLiteral("done.wav")) {
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning a QString cannot do.
        const QString path = m_dir.filePath(name);
        EXPECT_EQ(SoundFixtures::writeTone(path, "wav", "pcm_s16le", 0.5, 22050, 1), SoundFixtures::Written::ok);
        return path;
    }
    // Waits until the manager has finished preparing its custom file.
    static bool prepared(const CompletionSoundManager& manager) {
        // True means only that the preparation has ended, not that it succeeded: an unplayable
        // file gets here too. Tests that care about the outcome check it separately.
        return waitUntil([&] { return !manager.isPreparingCustomSound(); }, 30000);
    }
    // The prepared WAV the sink was last asked to play, or nothing.
    QString lastFilePlayed() const {
        // Looks at the last entry alone, so a theme sound played after a file gives an empty path.
        // The 5 characters cut off are the "file:" prefix.
        if (m_plays.isEmpty() || !m_plays.last().what.startsWith(QStringLiteral("file:"))) return {};
        return m_plays.last().what.mid(5);
    }

    // The order matters: the store's path is built from the directory, so the directory must be
    // constructed first, and it is then also destroyed after the store.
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
    // Comparing with a value also proves that the key was written, since an absent one would give
    // an empty optional.
    EXPECT_EQ(m_store.optionalBool(QStringLiteral("completionSound")), true);
    EXPECT_EQ(m_store.optionalBool(QStringLiteral("useCustomSound")), false);
    // An absent key becomes -1 and fails. The tolerance is needed because 0.7f widened to a double
    // is about 0.69999999, not 0.7.
    EXPECT_NEAR(m_store.optionalDouble(QStringLiteral("soundVolume")).value_or(-1), 0.7, 1e-6);

    // Zero is the delicate row: taking it for "not set" would bring back the default 0.7. The 1.5
    // row shows that a stored volume above 1 is not cut down to 1.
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
    // The second manager has only the path from the store and must prepare the sound itself, so
    // its player is checked after the wait.
    ASSERT_TRUE(prepared(*again));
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
    // The start sound is played at half the set volume: 0.7 * 0.5 = 0.35.
    EXPECT_NEAR(m_plays[1].volume, 0.35, 1e-6);
    EXPECT_EQ(m_plays[2].what, QStringLiteral("theme:bell"));

    m_plays.clear();
    const QString file = wave();
    // Accepting a file also switches the custom sound on, with no separate call to
    // setUseCustomSound.
    ASSERT_TRUE(manager->acceptChosenSound(file));
    EXPECT_TRUE(manager->useCustomSound());
    ASSERT_TRUE(prepared(*manager));
    manager->playCompletionSound();
    const QString played = lastFilePlayed();
    manager->playCompletionSound();
    manager->setUseCustomSound(false);
    manager->playCompletionSound();
    ASSERT_EQ(m_plays.size(), 3);
    // The sink is given a prepared copy in the private temporary directory, not the file the user
    // chose. The next check shows that a second play uses the same copy again.
    EXPECT_TRUE(played.startsWith(AppPaths::privateTempDir() + QLatin1Char('/'))) << played.toStdString();
    EXPECT_EQ(m_plays[1].what, "file:" + played);
    EXPECT_EQ(m_plays[2].what, QStringLiteral("theme:complete"));

    // Switched off: silent, except for the preview.
    m_plays.clear();
    // No wait is needed here: the preview below plays the same prepared path, so the copy survived
    // the custom sound being switched off and on.
    manager->setUseCustomSound(true);
    manager->setEnabled(false);
    manager->playCompletionSound();
    manager->playStartSound();
    manager->playErrorSound();
    EXPECT_TRUE(m_plays.isEmpty());
    manager->previewSound();
    ASSERT_EQ(m_plays.size(), 1);
    EXPECT_EQ(m_plays[0].what, "file:" + played);

    // The prepared sound belongs to the manager: it goes with it.
    ASSERT_TRUE(QFile::exists(played));
    manager.reset();
    EXPECT_FALSE(QFile::exists(played));
}

// Each kind of file the chooser offers, encoded here by FFmpeg's own
// encoders, is decoded and reaches the sound sink as the same tone.
TEST_F(SoundManager, EveryOfferedFormatPlaysThroughTheSink) {
    // Sample rates and channel counts differ between the rows, so the checks on the prepared WAV
    // show that it keeps the source's own format.
    const struct {
        const char* file;
        const char* muxer;
        const char* encoder;
        int sampleRate;
        int channels;
    } formats[] = {
        {"tone.mp3", "mp3", "libmp3lame", 44100, 1},
        {"tone.wav", "wav", "pcm_s16le", 22050, 1},
        {"tone.aiff", "aiff", "pcm_s16be", 44100, 2},
        {"tone.m4a", "ipod", "aac", 48000, 2},
        {"tone.aac", "adts", "aac", 44100, 1},
    };
    auto manager = make();
    QStringList missing;
    for (const auto& format : formats) {
        SCOPED_TRACE(format.file);
        const QString source = m_dir.filePath(QLatin1String(format.file));
        const auto written = SoundFixtures::writeTone(source, format.muxer, format.encoder, 0.5, format.sampleRate,
                                                      format.channels);
        // A missing encoder leaves out its own row only. The test is marked as skipped after the
        // loop, once the other formats have been checked.
        if (written == SoundFixtures::Written::encoderMissing) {
            missing << QLatin1String(format.encoder);
            continue;
        }
        ASSERT_EQ(written, SoundFixtures::Written::ok);
        // The spy must exist before the file is accepted, or a signal sent early would be missed.
        // A new one for each row keeps the count at 1.
        QSignalSpy ready(manager.get(), &CompletionSoundManager::customSoundReady);
        ASSERT_TRUE(manager->acceptChosenSound(source));
        ASSERT_TRUE(prepared(*manager));
        EXPECT_EQ(ready.count(), 1);
        EXPECT_TRUE(manager->customSoundProblem().isEmpty());
        // With the log emptied, a fallback to the theme sound would leave lastFilePlayed() empty
        // and fail the row.
        m_plays.clear();
        manager->playCompletionSound();
        const QString played = lastFilePlayed();
        ASSERT_FALSE(played.isEmpty());
        const SoundFixtures::Wave wave = SoundFixtures::readWave(played);
        ASSERT_TRUE(wave.valid);
        EXPECT_EQ(wave.sampleRate, format.sampleRate);
        EXPECT_EQ(wave.channels, format.channels);
        // Half a second, give or take the lossy coders' padding.
        EXPECT_NEAR(double(wave.frames) / wave.sampleRate, 0.5, 0.1);
        // A sine at half of full scale: about 0.35 as a root mean square.
        EXPECT_NEAR(wave.rms, 0.35, 0.06);
    }
    if (!missing.isEmpty())
        GTEST_SKIP() << "Debian's libavcodec here lacks these encoders: " << missing.join(", ").toStdString();
}

TEST_F(SoundManager, AnUnplayableFileFallsBackToTheBuiltInSoundAndSaysSo) {
    const QString tone = wave(QStringLiteral("tone.wav"));
    QByteArray noise(32 * 1024, '\0');
    // The fixed seed gives the same noise on every run. The buffer is filled as 32-bit words,
    // hence the size divided by 4: 32768 bytes are 8192 words.
    QRandomGenerator generator(3);
    generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const QString pipe = m_dir.filePath(QStringLiteral("pipe.wav"));
    // Opening a FIFO for reading blocks until something opens it for writing, and nothing here
    // does.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString unplayable[] = {
        writeSound(QStringLiteral("notes.mp3"), QByteArrayLiteral("hello, this is text")),
        writeSound(QStringLiteral("noise.m4a"), noise),
        // A playlist naming a playable file is not followed.
        writeSound(QStringLiteral("list.mp3"), "#EXTM3U\n#EXTINF:1,\n" + QFile::encodeName(tone) + "\n"),
        writeSound(QStringLiteral("concat.wav"), "ffconcat version 1.0\nfile '" + QFile::encodeName(tone) + "'\n"),
        pipe,  // never opened: it would block the worker for good
        m_dir.filePath(QStringLiteral("gone.aac")),
    };
    auto manager = make();
    for (const QString& file : unplayable) {
        SCOPED_TRACE(file.toStdString());
        QSignalSpy said(manager.get(), &CompletionSoundManager::customSoundUnplayable);
        // Accepting succeeds even for a file that is missing or cannot be decoded; the verdict
        // comes later, through the signal.
        ASSERT_TRUE(manager->acceptChosenSound(file));
        ASSERT_TRUE(prepared(*manager));
        // Fatal, because first() below must not be called on an empty list.
        ASSERT_EQ(said.count(), 1);
        const QString message = QStringLiteral("“%1” cannot be played; the built-in sound plays instead")
                                    .arg(QFileInfo(file).fileName());
        EXPECT_EQ(said.first().first().toString(), message);
        EXPECT_EQ(manager->customSoundProblem(), message);
        EXPECT_FALSE(manager->hasCustomPlayer());
        m_plays.clear();
        manager->playCompletionSound();
        ASSERT_EQ(m_plays.size(), 1);
        EXPECT_EQ(m_plays[0].what, QStringLiteral("theme:complete"));
        // Only the playback falls back. The user's choice and the stored path stay as they were,
        // so the settings still show the chosen file.
        EXPECT_TRUE(manager->useCustomSound());
        EXPECT_EQ(m_store.optionalString(QStringLiteral("customSoundPath")), file);
    }
    L10n::setCurrent(AppLanguage::chinese);
    EXPECT_EQ(L10n::soundFileUnplayable(QStringLiteral("a.mp3")), QStringLiteral("无法播放“a.mp3”，将改用内置提示音"));
}

TEST_F(SoundManager, ThePreparationRunsBesideTheWindowAndOnlyTheNewestChoiceCounts) {
    // This one is mono at 22050 Hz and the second is stereo at 32000 Hz, so the header of the WAV
    // played at the end tells which choice won.
    const QString first = wave(QStringLiteral("first.wav"));
    const QString second = m_dir.filePath(QStringLiteral("second.aiff"));
    ASSERT_EQ(SoundFixtures::writeTone(second, "aiff", "pcm_s16be", 0.5, 32000, 2), SoundFixtures::Written::ok);
    auto manager = make();
    ASSERT_TRUE(manager->acceptChosenSound(first));
    // Choosing returns at once; until the file is ready the built-in sound plays.
    EXPECT_TRUE(manager->isPreparingCustomSound());
    manager->playCompletionSound();
    ASSERT_TRUE(manager->acceptChosenSound(second));
    manager->playCompletionSound();
    ASSERT_EQ(m_plays.size(), 2);
    EXPECT_EQ(m_plays[0].what, QStringLiteral("theme:complete"));
    EXPECT_EQ(m_plays[1].what, QStringLiteral("theme:complete"));

    ASSERT_TRUE(prepared(*manager));
    manager->playCompletionSound();
    const SoundFixtures::Wave played = SoundFixtures::readWave(lastFilePlayed());
    EXPECT_EQ(played.sampleRate, 32000);  // the second file's, not the first's
    EXPECT_EQ(played.channels, 2);
}

TEST_F(SoundManager, OnlyALocalFileBecomesTheCustomSound) {
    // Only the text is judged, as nothing here creates these paths. A file URL is percent-decoded
    // and ".." is resolved, while other schemes, a file URL naming a host, a relative path and an
    // empty text give no file.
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
    // A stored value that is not a local file is dropped at start, and its key is removed from the
    // store as well.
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
    // A QPointer turns null when its dialog is deleted, which lets the test check later that
    // neither chooser is left behind.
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
    const QString file = writeSound(QStringLiteral("chime.ogg"), QByteArrayLiteral("OggS"));
    // Stands in for the user picking a file. The content is only a stub, which is enough: the path
    // is kept whether or not the sound can be decoded.
    emit chooser->fileSelected(file);
    chooser->close();
    EXPECT_TRUE(waitUntil([&] { return cancelled.isNull() && chooser.isNull(); }));
    EXPECT_TRUE(manager->useCustomSound());
    EXPECT_EQ(manager->customSoundPath(), file);

    // Reset must clear this key too, though nothing else in the test uses it. The switch and the
    // volume of 0.4 are not part of the choice and survive.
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
    // Comparing whole lists checks the number and the order at once. The extra parentheses keep
    // the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(ids, (QStringList{"Glass", "Pop", "Purr", "Tink", "Funk", "Blow", "Morse", "Bottle", "Submarine"}));
    EXPECT_EQ(sounds.first().name, QStringLiteral("System Default (Glass)"));
    EXPECT_EQ(CanberraSoundPlayer::decibelText(1.0), QStringLiteral("0.00"));
    // Decibels are 20 * log10(volume): 0.5 gives -6.02 and 1.0 gives 0.00. Zero has no finite
    // logarithm, so the text for it is empty.
    EXPECT_EQ(CanberraSoundPlayer::decibelText(0.5), QStringLiteral("-6.02"));
    EXPECT_TRUE(CanberraSoundPlayer::decibelText(0.0).isEmpty());
}

}  // namespace
