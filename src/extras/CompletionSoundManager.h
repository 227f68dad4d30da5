#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QFileDialog;
class QWidget;
class SettingsStore;
class SoundPlayer;

// The short sounds of a copy: the completion sound (the built-in "Glass" or
// a file the user chose), a softer start sound and an error beep. The
// choices live in the settings store and are written on every assignment.
// Built-in sounds come from the freedesktop sound theme. A chosen file (MP3,
// WAV, AIFF, M4A, AAC or Ogg) is checked and decoded to a WAV in the private
// temporary folder on a worker, never on the GUI thread; until that is done,
// and when it fails, the completion sound is the built-in one.
class CompletionSoundManager : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kEnabledKey = "completionSound";
    static constexpr const char* kUseCustomKey = "useCustomSound";
    static constexpr const char* kVolumeKey = "soundVolume";
    static constexpr const char* kCustomPathKey = "customSoundPath";
    static constexpr const char* kCustomBookmarkKey = "customSoundBookmark";
    static constexpr float kDefaultVolume = 0.7f;

    struct BuiltInSound {
        QString name;       // display text, as listed in a settings screen
        QString id;         // the sound's own name
        QString themeName;  // the freedesktop sound theme's name that plays it
    };
    static const QList<BuiltInSound>& builtInSounds();
    // The theme name of a built-in id; empty for an unknown id.
    static QString themeNameFor(const QString& id);

    // Reads the stored choices, writes them back through the setters (so the
    // store holds them from the first start) and prepares the custom file.
    CompletionSoundManager(SettingsStore& settings, std::unique_ptr<SoundPlayer> player, QObject* parent = nullptr);
    ~CompletionSoundManager() override;

    static CompletionSoundManager& shared();

    bool isEnabled() const { return m_isEnabled; }
    std::optional<QString> customSoundPath() const { return m_customSoundPath; }
    float soundVolume() const { return m_soundVolume; }
    bool useCustomSound() const { return m_useCustomSound; }
    // Whether the custom file was decoded and is ready to play.
    bool hasCustomPlayer() const { return !m_preparedSound.isEmpty(); }
    // Whether the custom file is being checked and decoded now.
    bool isPreparingCustomSound() const { return m_preparing; }
    // Why the custom file does not play (to show the user), or nothing.
    QString customSoundProblem() const { return m_customSoundProblem; }

    void setEnabled(bool enabled);
    void setSoundVolume(float volume);
    void setUseCustomSound(bool use);
    // Only a local file path is taken; anything else (an address of another
    // machine, a relative path) counts as no file.
    void setCustomSoundPath(const std::optional<QString>& path);

    void playCompletionSound();
    void previewSound();  // also while switched off
    void playStartSound();
    void playErrorSound();

    // Opens the chooser (window-modal on `parent`) and returns at once; a
    // chosen local file becomes the custom sound and turns it on. Cancelling
    // changes nothing.
    QFileDialog* pickCustomSound(QWidget* parent = nullptr);
    // What choosing `path` in the chooser does; false when it is not a local file.
    bool acceptChosenSound(const QString& path);
    void resetToDefault();

    // A stored text as a local file path, or nothing (see setCustomSoundPath).
    static std::optional<QString> localFilePath(const QString& stored);

signals:
    void changed();
    // The custom file's preparation ended: it plays from now on.
    void customSoundReady();
    // It cannot be played; `message` says so, and the built-in sound stands in.
    void customSoundUnplayable(const QString& message);

private:
    struct Preparation;
    // Decodes `source` into a new WAV in the private temporary folder; runs on a worker.
    static Preparation prepare(const QString& source);
    void preloadCustomSound();
    void takePreparation(quint64 generation, const Preparation& preparation);
    void dropPreparedSound();
    void playCompletion();

    SettingsStore& m_settings;
    std::unique_ptr<SoundPlayer> m_player;
    bool m_isEnabled = true;
    std::optional<QString> m_customSoundPath;
    float m_soundVolume = kDefaultVolume;
    bool m_useCustomSound = false;
    // The decoded WAV of the custom file, in the private temporary folder.
    QString m_preparedSound;
    bool m_preparing = false;
    // Each new custom file starts a new preparation; a late answer for an
    // earlier file is dropped.
    quint64 m_preparationGeneration = 0;
    QString m_customSoundProblem;
    QPointer<QFileDialog> m_dialog;
};
