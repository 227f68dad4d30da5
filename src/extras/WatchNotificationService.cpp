/*
 * Turns the outcome of a copy, or a named moment, into a desktop notice and logs what became of
 * it. Both send methods check the switch, have a static builder fill in the notice for the current
 * time, and post it. The notifier's delivered and dropped signals lead to report(), which knows
 * this service's notices by the prefix of their identifier. The switch is read from the settings
 * once, in the constructor, and setEnabled() keeps field and store in step from then on.
 */
#include "extras/WatchNotificationService.h"

#include "l10n/L10n.h"
#include "platform/ByteFormatter.h"
#include "platform/Console.h"
#include "platform/SettingsStore.h"

namespace {

using HapticType = WatchNotificationService::HapticType;
using Level = WatchNotificationService::InterruptionLevel;

// One row holds whatever differs between the kinds of moment, so the lookups below share a single
// source.
struct HapticInfo {
    HapticType type;
    const char* raw;
    const char* category;
    Level level;
    // A notification server shows a notice without a title as a blank box
    // (or not at all), so each moment names itself in the current language.
    QString (*title)();
    // Title and body are functions, called when a notice is built: a text stored in this constant
    // table could not follow a later change of language.
    QString (*body)();
};

// The raw texts must stay distinct, because hapticTypeFromRawValue() returns the first row that
// matches.
constexpr HapticInfo kHaptics[] = {
    {HapticType::success, "success", "HAPTIC_SUCCESS", Level::active, &L10n::watchMomentSuccessTitle,
     &L10n::watchMomentSuccessBody},
    {HapticType::failure, "failure", "HAPTIC_FAILURE", Level::critical, &L10n::watchMomentFailureTitle,
     &L10n::watchMomentFailureBody},
    {HapticType::start, "start", "HAPTIC_START", Level::passive, &L10n::watchMomentStartTitle,
     &L10n::watchMomentStartBody},
    {HapticType::progress, "progress", "HAPTIC_PROGRESS", Level::passive, &L10n::watchMomentProgressTitle,
     &L10n::watchMomentProgressBody},
    {HapticType::warning, "warning", "HAPTIC_WARNING", Level::timeSensitive, &L10n::watchMomentWarningTitle,
     &L10n::watchMomentWarningBody},
};

// No notice stays on screen for good: the copy's outcome stays in the
// history, and a notice nobody was there to dismiss must not pile up.
constexpr int kCopyNoticeLifetimeMs = 10000;
constexpr int kMomentNoticeLifetimeMs = 5000;

// The reference points into the constant table and stays valid for the whole run. A type without a
// row falls back to the first one and would appear as a success, so a new HapticType needs its row
// above.
const HapticInfo& info(HapticType type) {
    for (const HapticInfo& entry : kHaptics)
        if (entry.type == type) return entry;
    return kHaptics[0];
}

// The builders put these in front of the time, and report() sorts by the same constants. Neither
// prefix begins with the other, so an identifier matches at most one of them.
const QString kCopyPrefix = QStringLiteral("watch-copy-");
const QString kHapticPrefix = QStringLiteral("watch-haptic-");

// The moment's kind also travels in hints of our own, for a mirroring
// device or a script that reads them.
QString hint(const char* name) { return QStringLiteral("x-redoroz-") + QLatin1String(name); }

// Writes the level twice, because urgency is the coarser of the two. A failure and a success both
// get urgency 1, while the hint still says "critical" for the one and "active" for the other.
void setLevel(DesktopNotifier::Notification& notice, Level level) {
    notice.urgency = WatchNotificationService::urgency(level);
    notice.extraHints.insert(hint("interruption-level"), WatchNotificationService::interruptionLevelName(level));
}

}  // namespace

QString WatchNotificationService::rawValue(HapticType type) { return QLatin1String(info(type).raw); }

// The comparison is exact: "warning" gives a type, "Warning" gives no value.
std::optional<WatchNotificationService::HapticType> WatchNotificationService::hapticTypeFromRawValue(const QString& raw) {
    for (const HapticInfo& entry : kHaptics)
        if (raw == QLatin1String(entry.raw)) return entry.type;
    return std::nullopt;
}

QString WatchNotificationService::categoryIdentifier(HapticType type) { return QLatin1String(info(type).category); }

WatchNotificationService::InterruptionLevel WatchNotificationService::interruptionLevel(HapticType type) {
    return info(type).level;
}

QString WatchNotificationService::interruptionLevelName(InterruptionLevel level) {
    switch (level) {
    case Level::passive: return QStringLiteral("passive");
    case Level::active: return QStringLiteral("active");
    case Level::timeSensitive: return QStringLiteral("time-sensitive");
    case Level::critical: return QStringLiteral("critical");
    }
    return QStringLiteral("active");
}

// The numbers are those of the freedesktop notification specification: 0 is low, 1 normal and 2
// critical. Three of the four levels share 1, so only the hint tells a warning from a success.
uchar WatchNotificationService::urgency(InterruptionLevel level) {
    switch (level) {
    case Level::passive: return 0;
    case Level::active:
    case Level::timeSensitive:
    // Servers keep a notice of critical urgency until it is dismissed and
    // ignore its expiry; the level still travels in our own hint.
    case Level::critical: return 1;
    }
    return 1;
}

QString WatchNotificationService::timeIdentifier(const QDateTime& now) {
    // Milliseconds become seconds with a fraction: 1700000000123 gives "1700000000.123". A whole
    // second such as 1700000000000 would come out without a point, so ".0" is added and the text
    // always reads as a decimal number.
    const double seconds = double(now.toMSecsSinceEpoch()) / 1000.0;
    QString text = QString::number(seconds, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

// A switch that was never stored counts as on. Store and notifier are kept as references, so both
// must outlive the service.
WatchNotificationService::WatchNotificationService(SettingsStore& settings, DesktopNotifier& notifier, QObject* parent)
    : QObject(parent),
      m_settings(settings),
      m_notifier(notifier),
      // Reading the switch never writes it.
      m_isEnabled(settings.optionalBool(QLatin1String(kEnabledKey)).value_or(true)) {
    // The signals carry just an identifier, and report() leaves aside those without a prefix of
    // this service. With `this` as context, the connections end when the service is destroyed.
    connect(&m_notifier, &DesktopNotifier::delivered, this, [this](const QString& id) { report(id, true, {}); });
    connect(&m_notifier, &DesktopNotifier::dropped, this,
            [this](const QString& id, const QString& reason) { report(id, false, reason); });
}

WatchNotificationService& WatchNotificationService::shared() {
    // Created at the first call and never deleted, so no destructor runs at exit, whatever the
    // order in which other static objects go.
    static WatchNotificationService* instance =
        new WatchNotificationService(SettingsStore::standard(), DesktopNotifier::shared());
    return *instance;
}

void WatchNotificationService::setEnabled(bool enabled) {
    // Field and store are written before the signal, so a slot that reads isEnabled() sees the new
    // value. The signal is also sent when the value stays the same.
    m_isEnabled = enabled;
    m_settings.setBool(QLatin1String(kEnabledKey), enabled);
    emit changed();
}

DesktopNotifier::Notification WatchNotificationService::buildCopyCompletion(const QString& sourceName, qint64 fileCount,
                                                                            qint64 totalSize, bool success,
                                                                            const QDateTime& now) {
    DesktopNotifier::Notification notice;
    notice.identifier = kCopyPrefix + timeIdentifier(now);
    notice.title = success ? L10n::watchCopyComplete() : L10n::watchCopyFailed();
    // The card name stays plain text; the notifier escapes it for servers that read markup.
    notice.body = success ? L10n::watchCopyCompleteBody(sourceName, int(fileCount), ByteFormatter::format(totalSize))
                          : L10n::watchCopyFailedBody(sourceName);
    notice.playSound = true;
    // Only a failure names a sound; a success keeps the notification's own default.
    if (!success) notice.soundName = QStringLiteral("dialog-error");
    notice.category = success ? QStringLiteral("COPY_COMPLETE") : QStringLiteral("COPY_FAILED");
    setLevel(notice, success ? Level::active : Level::critical);
    notice.expireTimeoutMs = kCopyNoticeLifetimeMs;
    // The hints carry the plain figures for a program to read, where the body has formatted text.
    // They are set for a failure too, whose body names the source alone.
    notice.extraHints.insert(hint("identifier"), notice.identifier);
    notice.extraHints.insert(hint("sourceName"), sourceName);
    notice.extraHints.insert(hint("fileCount"), QVariant::fromValue<qlonglong>(fileCount));
    notice.extraHints.insert(hint("totalSize"), QVariant::fromValue<qlonglong>(totalSize));
    notice.extraHints.insert(hint("success"), success);
    // This names the kind of notice and stays "copy_complete" for a failed copy as well; the
    // "success" hint tells the two apart.
    notice.extraHints.insert(hint("type"), QStringLiteral("copy_complete"));
    return notice;
}

DesktopNotifier::Notification WatchNotificationService::buildHaptic(HapticType type, const QDateTime& now) {
    DesktopNotifier::Notification notice;
    notice.identifier = kHapticPrefix + timeIdentifier(now);
    notice.title = info(type).title();
    notice.body = info(type).body();
    notice.playSound = false;
    notice.category = categoryIdentifier(type);
    // For a warning this gives urgency 1 and the level hint "time-sensitive", beside the category
    // "HAPTIC_WARNING" set above.
    setLevel(notice, interruptionLevel(type));
    notice.expireTimeoutMs = kMomentNoticeLifetimeMs;
    notice.extraHints.insert(hint("identifier"), notice.identifier);
    notice.extraHints.insert(hint("type"), QStringLiteral("haptic"));
    notice.extraHints.insert(hint("hapticType"), rawValue(type));
    return notice;
}

void WatchNotificationService::sendCopyCompletion(const QString& sourceName, qint64 fileCount, qint64 totalSize,
                                                  bool success) {
    // The switch is tested here and in sendHapticOnly(), not in the builders, which make a notice
    // even when it is off.
    if (!m_isEnabled) return;
    m_notifier.post(buildCopyCompletion(sourceName, fileCount, totalSize, success, QDateTime::currentDateTimeUtc()));
}

void WatchNotificationService::sendHapticOnly(HapticType type) {
    if (!m_isEnabled) return;
    m_notifier.post(buildHaptic(type, QDateTime::currentDateTimeUtc()));
}

// Copy notices are logged whether they were sent or dropped, moment notices only when dropped. Any
// other identifier is passed over without a line.
void WatchNotificationService::report(const QString& identifier, bool sent, const QString& failure) {
    if (identifier.startsWith(kCopyPrefix)) {
        Console::line(sent ? QStringLiteral("⌚️ Copy notification sent (mirrorable to paired devices)")
                                       : QStringLiteral("⌚️ Notification send failed: ") + failure);
    } else if (identifier.startsWith(kHapticPrefix) && !sent) {
        Console::line(QStringLiteral("⌚️ Haptic notification send failed: ") + failure);
    }
}
