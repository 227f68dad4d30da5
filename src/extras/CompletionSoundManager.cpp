#include "extras/CompletionSoundManager.h"

#include "extras/CanberraSoundPlayer.h"
#include "extras/SoundFileDecoder.h"
#include "l10n/L10n.h"
#include "platform/AppPaths.h"
#include "platform/Console.h"
#include "platform/DetachedWork.h"
#include "platform/MainThread.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

#include <cerrno>
#include <thread>

#include <signal.h>
#include <sys/types.h>

namespace {

const QString kSystemSound = QStringLiteral("Glass");
const QString kStartSound = QStringLiteral("Pop");
// The desktop's bell, as the system beep is on other desktops.
const QString kErrorBeep = QStringLiteral("bell");

// Decoded sounds are named "completion-sound-<process>-<random>.wav", so each
// process knows its own and can clear those of processes that have ended.
const QString kPreparedPrefix = QStringLiteral("completion-sound-");

void removeSoundsOfEndedProcesses(const QString& folder) {
    const QStringList names = QDir(folder).entryList({kPreparedPrefix + QStringLiteral("*.wav")}, QDir::Files);
    for (const QString& name : names) {
        bool ok = false;
        const qint64 pid = name.mid(kPreparedPrefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
        if (ok && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH) QFile::remove(folder + QLatin1Char('/') + name);
    }
}

}  // namespace

struct CompletionSoundManager::Preparation {
    QString wavPath;  // empty when the file does not play
    QString problem;
};

const QList<CompletionSoundManager::BuiltInSound>& CompletionSoundManager::builtInSounds() {
    // Each sound is played by the freedesktop theme sound closest to it.
    static const QList<BuiltInSound> sounds{
        {QStringLiteral("System Default (Glass)"), QStringLiteral("Glass"), QStringLiteral("complete")},
        {QStringLiteral("Chime (Pop)"), QStringLiteral("Pop"), QStringLiteral("message-new-instant")},
        {QStringLiteral("Complete (Purr)"), QStringLiteral("Purr"), QStringLiteral("message")},
        {QStringLiteral("Ding (Tink)"), QStringLiteral("Tink"), QStringLiteral("dialog-information")},
        {QStringLiteral("Bass (Funk)"), QStringLiteral("Funk"), QStringLiteral("dialog-warning")},
        {QStringLiteral("Descend (Blow)"), QStringLiteral("Blow"), QStringLiteral("service-logout")},
        {QStringLiteral("Ascend (Morse)"), QStringLiteral("Morse"), QStringLiteral("service-login")},
        {QStringLiteral("Crisp (Bottle)"), QStringLiteral("Bottle"), QStringLiteral("camera-shutter")},
        {QStringLiteral("Hum (Submarine)"), QStringLiteral("Submarine"), QStringLiteral("alarm-clock-elapsed")},
    };
    return sounds;
}

QString CompletionSoundManager::themeNameFor(const QString& id) {
    for (const BuiltInSound& sound : builtInSounds())
        if (sound.id == id) return sound.themeName;
    return {};
}

std::optional<QString> CompletionSoundManager::localFilePath(const QString& stored) {
    if (stored.isEmpty()) return std::nullopt;
    QString path = stored;
    if (stored.contains(QStringLiteral("://"))) {
        const QUrl url(stored);
        // file:///… names a local file; file://host/… and every other
        // scheme name another machine.
        if (!url.isLocalFile() || !url.host().isEmpty()) return std::nullopt;
        path = url.toLocalFile();
    }
    if (!QDir::isAbsolutePath(path) || path.contains(QChar(0))) return std::nullopt;
    return QDir::cleanPath(path);
}

CompletionSoundManager::CompletionSoundManager(SettingsStore& settings, std::unique_ptr<SoundPlayer> player,
                                               QObject* parent)
    : QObject(parent), m_settings(settings), m_player(std::move(player)) {
    const bool enabled = settings.optionalBool(QLatin1String(kEnabledKey)).value_or(true);
    const bool useCustom = settings.optionalBool(QLatin1String(kUseCustomKey)).value_or(false);
    // Only a missing volume takes the default: a volume the user turned
    // down to 0 stays at 0 after a restart.
    const float volume = float(settings.optionalDouble(QLatin1String(kVolumeKey)).value_or(kDefaultVolume));
    const auto path = settings.optionalString(QLatin1String(kCustomPathKey));
    setEnabled(enabled);
    setUseCustomSound(useCustom);
    setSoundVolume(volume);
    setCustomSoundPath(path ? localFilePath(*path) : std::nullopt);
}

CompletionSoundManager::~CompletionSoundManager() { dropPreparedSound(); }

CompletionSoundManager& CompletionSoundManager::shared() {
    static CompletionSoundManager* instance =
        new CompletionSoundManager(SettingsStore::standard(), std::make_unique<CanberraSoundPlayer>());
    return *instance;
}

void CompletionSoundManager::setEnabled(bool enabled) {
    m_isEnabled = enabled;
    m_settings.setBool(QLatin1String(kEnabledKey), enabled);
    emit changed();
}

void CompletionSoundManager::setSoundVolume(float volume) {
    m_soundVolume = volume;
    m_settings.setDouble(QLatin1String(kVolumeKey), double(volume));
    emit changed();
}

void CompletionSoundManager::setUseCustomSound(bool use) {
    m_useCustomSound = use;
    m_settings.setBool(QLatin1String(kUseCustomKey), use);
    emit changed();
}

void CompletionSoundManager::setCustomSoundPath(const std::optional<QString>& path) {
    m_customSoundPath = path ? localFilePath(*path) : std::nullopt;
    if (m_customSoundPath)
        m_settings.setString(QLatin1String(kCustomPathKey), *m_customSoundPath);
    else
        m_settings.remove(QLatin1String(kCustomPathKey));
    preloadCustomSound();
    emit changed();
}

void CompletionSoundManager::preloadCustomSound() {
    dropPreparedSound();
    m_customSoundProblem.clear();
    const quint64 generation = ++m_preparationGeneration;
    m_preparing = m_customSoundPath.has_value();
    if (!m_customSoundPath) return;
    // Opening the file may wait on a slow disk or a dropped share, and
    // decoding takes a moment: both happen on a thread of their own. A sound
    // finished after this manager is gone is removed again.
    QPointer<CompletionSoundManager> guard(this);
    std::thread([source = *m_customSoundPath, guard, generation, token = DetachedWork::Token()] {
        Preparation preparation = prepare(source);
        MainThread::post([guard, generation, preparation] {
            if (guard)
                guard->takePreparation(generation, preparation);
            else if (!preparation.wavPath.isEmpty())
                QFile::remove(preparation.wavPath);
        });
    }).detach();
}

CompletionSoundManager::Preparation CompletionSoundManager::prepare(const QString& source) {
    Preparation preparation;
    const QString folder = AppPaths::privateTempDir();
    if (folder.isEmpty()) {
        preparation.problem = QStringLiteral("no private temporary folder");
        return preparation;
    }
    removeSoundsOfEndedProcesses(folder);
    const QString target = QStringLiteral("%1/%2%3-%4.wav")
                               .arg(folder, kPreparedPrefix)
                               .arg(QCoreApplication::applicationPid())
                               .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    const SoundFileDecoder::Outcome outcome = SoundFileDecoder::decodeToWave(source, target);
    if (outcome.decoded)
        preparation.wavPath = target;
    else
        preparation.problem = outcome.problem;
    return preparation;
}

void CompletionSoundManager::takePreparation(quint64 generation, const Preparation& preparation) {
    if (generation != m_preparationGeneration) {
        // An earlier file's sound, finished after another was chosen.
        if (!preparation.wavPath.isEmpty()) QFile::remove(preparation.wavPath);
        return;
    }
    m_preparing = false;
    if (!preparation.wavPath.isEmpty()) {
        m_preparedSound = preparation.wavPath;
        emit customSoundReady();
        emit changed();
        return;
    }
    const QString name = QFileInfo(m_customSoundPath.value_or(QString())).fileName();
    Console::line(QStringLiteral("🔈 [Sound] Custom sound not playable (") + preparation.problem + QStringLiteral(")"));
    m_customSoundProblem = L10n::soundFileUnplayable(name);
    emit customSoundUnplayable(m_customSoundProblem);
    emit changed();
}

void CompletionSoundManager::dropPreparedSound() {
    if (!m_preparedSound.isEmpty()) QFile::remove(m_preparedSound);
    m_preparedSound.clear();
}

void CompletionSoundManager::playCompletion() {
    if (!m_player) return;
    if (m_useCustomSound && hasCustomPlayer()) {
        m_player->playFile(m_preparedSound, double(m_soundVolume));
        return;
    }
    // A custom file still being prepared, missing or unplayable falls back
    // to the built-in sound.
    m_player->playThemeSound(themeNameFor(kSystemSound), double(m_soundVolume));
}

void CompletionSoundManager::playCompletionSound() {
    if (m_isEnabled) playCompletion();
}

void CompletionSoundManager::previewSound() { playCompletion(); }

void CompletionSoundManager::playStartSound() {
    if (m_isEnabled && m_player) m_player->playThemeSound(themeNameFor(kStartSound), double(m_soundVolume) * 0.5);
}

void CompletionSoundManager::playErrorSound() {
    // The beep sounds at the desktop's own level, as a beep does.
    if (m_isEnabled && m_player) m_player->playThemeSound(kErrorBeep, 1.0);
}

QFileDialog* CompletionSoundManager::pickCustomSound(QWidget* parent) {
    // One chooser at a time; a closed one is on its way out.
    if (m_dialog && m_dialog->isVisible()) {
        m_dialog->raise();
        return m_dialog;
    }
    auto* dialog = new QFileDialog(parent, L10n::soundPickerTitle());
    dialog->setObjectName(QStringLiteral("completionSoundPicker"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // The kinds the decoder reads (see SoundFileDecoder).
    dialog->setNameFilters({L10n::soundPickerFilter() +
                            QStringLiteral(" (*.mp3 *.wav *.aif *.aiff *.aifc *.m4a *.aac *.ogg *.oga)")});
    // Local files only: the desktop's own chooser could hand back addresses
    // of other machines.
    dialog->setSupportedSchemes({QStringLiteral("file")});
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& file) { acceptChosenSound(file); });
    m_dialog = dialog;
    dialog->open();
    return dialog;
}

bool CompletionSoundManager::acceptChosenSound(const QString& path) {
    const auto local = localFilePath(path);
    if (!local) return false;
    setCustomSoundPath(local);
    setUseCustomSound(true);
    return true;
}

void CompletionSoundManager::resetToDefault() {
    setUseCustomSound(false);
    setCustomSoundPath(std::nullopt);
    // A bookmark could only come from an imported settings file here: no
    // sandbox asks for one on this desktop.
    m_settings.remove(QLatin1String(kCustomBookmarkKey));
    m_settings.remove(QLatin1String(kCustomPathKey));
}
