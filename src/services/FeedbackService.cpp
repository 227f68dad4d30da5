/*
 * Posts user reports to an HTTP endpoint and keeps undelivered ones as JSON files in a private
 * queue folder. submit clears the last outcome, posts the report, saves it if the post fails, and
 * ends through finish, which clears the busy flag and tells the listeners. With no endpoint set,
 * the report goes straight to the queue, and that counts as success. The queue list is cached in
 * m_pending, which stays unset until pendingEntries is first called; from then on saves, removals
 * and folder changes read it again.
 */
#include "services/FeedbackService.h"

#include "l10n/L10n.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/BuildInfo.h"
#include "platform/RegularFile.h"
#include "platform/SettingsStore.h"
#include "platform/TextUtil.h"

#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Network errors name the address they failed on; the user sees only the
// host, never the full endpoint (it may carry a key in its path or query).
QString withoutAddress(QString text, const QUrl& url) {
    // An error text may spell the address in several ways, encoded or not and with or without the
    // user part, so each form is replaced by the host.
    const QStringList forms = {url.toString(), QString::fromUtf8(url.toEncoded()),
                               url.toString(QUrl::RemoveUserInfo), url.toDisplayString()};
    for (const QString& form : forms)
        if (!form.isEmpty()) text.replace(form, url.host());
    return text;
}

// Header values never carry line breaks or other control characters.
QByteArray headerSafe(const QString& value) {
    QString out;
    for (QChar c : value)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f) out.append(c);
    return out.toUtf8();
}

}  // namespace

FeedbackService::FeedbackService(QObject* parent) : FeedbackService(Config{}, parent) {}

FeedbackService::FeedbackService(Config config, QObject* parent)
    : QObject(parent),
      m_config(std::move(config)),
      m_network(new QNetworkAccessManager(this)),
      m_queueWatcher(new QFileSystemWatcher(this)),
      m_queueSettle(new QTimer(this)) {
    // A queued report is written to a temporary file and renamed: one
    // reading once the folder has settled.
    m_queueSettle->setSingleShot(true);
    // Each folder change starts the 50 ms again, so a burst of changes ends in one reading after
    // the last of them.
    m_queueSettle->setInterval(50);
    connect(m_queueSettle, &QTimer::timeout, this, [this] {
        if (!m_pending) return;  // nobody has asked yet
        readPendingEntries();
        emit changed();
    });
    connect(m_queueWatcher, &QFileSystemWatcher::directoryChanged, m_queueSettle, qOverload<>(&QTimer::start));
}

QString FeedbackService::defaultEndpoint() {
    // Trailing slashes are cut so that the join below has exactly one: a base ending in "//" gives
    // the same address as one without.
    QString base = BuildInfo::serviceBaseUrl();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base + QStringLiteral("/api/copier/feedback");
}

QString FeedbackService::endpointURL() {
    return SettingsStore::standard().optionalString(kEndpointKey).value_or(defaultEndpoint());
}

void FeedbackService::setEndpointURL(const QString& url) { SettingsStore::standard().setString(kEndpointKey, url); }

// An endpoint of only spaces and tabs counts as none, by the same trimming that submit uses.
bool FeedbackService::isConfigured() { return !TextUtil::trimSpacesAndTabs(endpointURL()).isEmpty(); }

QString FeedbackService::pendingDirectory() const {
    if (!m_config.pendingDirectory.isEmpty()) return m_config.pendingDirectory;
    return AppPaths::dataDir() + QLatin1Char('/') + kPendingDirName;
}

// savePending and removePendingEntry both find a report's file through this name, so a change of
// the pattern would leave files already queued out of reach of removal.
QString FeedbackService::pendingFilePath(const QUuid& id) const {
    return pendingDirectory() + QLatin1Char('/') + id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json");
}

// done can run before this method returns: with no endpoint, a bad address or an entry that cannot
// be encoded, nothing waits for the network.
void FeedbackService::submit(const FeedbackEntry& entry, std::function<void(bool)> done) {
    m_isSubmitting = true;
    m_lastError.reset();
    m_lastSuccessMessage.reset();
    m_lastFailureReason.reset();
    m_lastEntryQueued = false;
    emit changed();

    const QString endpoint = TextUtil::trimSpacesAndTabs(endpointURL());
    if (endpoint.isEmpty()) {
        if (savePending(entry)) {
            m_lastEntryQueued = true;
            m_lastSuccessMessage = L10n::feedbackSavedLocal();
            finish(true, done);
        } else {
            m_lastError = L10n::feedbackSaveLocalFailed();
            finish(false, done);
        }
        return;
    }

    // The entry is captured by value because the answer comes after the caller's reference may be
    // gone.
    post(entry, endpoint, [this, entry, done](std::optional<FeedbackError> error) {
        if (!error) {
            m_lastSuccessMessage = L10n::feedbackSubmitted();
            finish(true, done);
            return;
        }
        // The report is kept; the message says "saved locally" only when it was.
        m_lastFailureReason = error->errorDescription();
        if (savePending(entry)) {
            m_lastEntryQueued = true;
            m_lastError = L10n::feedbackNetworkFailed() + error->errorDescription();
        } else {
            m_lastError = L10n::feedbackSaveLocalFailed() + QStringLiteral(" (") + error->errorDescription() +
                          QLatin1Char(')');
        }
        // The post failed, so the result is false even when the report was queued;
        // m_lastEntryQueued tells the two cases apart.
        finish(false, done);
    });
}

// The outcome fields must be set before this call, because listeners read them on changed. The
// busy flag falls first, so they see a finished submission, and done runs last.
void FeedbackService::finish(bool ok, const std::function<void(bool)>& done) {
    m_isSubmitting = false;
    emit changed();
    emit submitFinished(ok);
    if (done) done(ok);
}

void FeedbackService::post(const FeedbackEntry& entry, const QString& endpoint,
                           std::function<void(std::optional<FeedbackError>)> done) {
    // Strict mode makes a malformed address invalid instead of letting QUrl correct it. The checks
    // below also refuse other schemes and an address without a host.
    const QUrl url(endpoint, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()) {
        done(FeedbackError{FeedbackError::Kind::invalidURL, 0, {}});
        return;
    }
    const std::optional<QByteArray> body = entry.toJSON();
    if (!body) {
        // savePending needs the same encoding, so a report that fails here cannot be queued
        // either, and submit reports that saving failed.
        done(FeedbackError{FeedbackError::Kind::encodingFailed, 0, {}});
        return;
    }

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json; charset=utf-8"));
    request.setRawHeader("X-App-Version", "VoviZudurOrodod/" + headerSafe(entry.appVersion));
    request.setTransferTimeout(m_config.timeoutMs);
    QNetworkReply* reply = m_network->post(request, *body);
    // The transfer time-out only notices silence; the whole submission ends
    // within the same limit even when the server trickles. The timer dies
    // with the reply.
    QTimer::singleShot(m_config.timeoutMs, reply, [reply] { reply->abort(); });
    // With this object as context, the handler does not run once the service is gone.
    connect(reply, &QNetworkReply::finished, this, [reply, url, done] {
        reply->deleteLater();
        // The status is looked at before the reply's error, because Qt also reports statuses such
        // as 401 as errors. Without a status no HTTP answer came, as after a refused connection or
        // an abort before the headers.
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) {
            if (reply->error() == QNetworkReply::NoError) {
                done(FeedbackError{FeedbackError::Kind::invalidResponse, 0, {}});
            } else {
                done(FeedbackError{FeedbackError::Kind::transport, 0, withoutAddress(reply->errorString(), url)});
            }
            return;
        }
        const int code = status.toInt();
        if (code >= 200 && code <= 299) {
            done(std::nullopt);
        } else {
            done(FeedbackError::forStatus(code));
        }
    });
}

bool FeedbackService::ensurePendingDirectory() const {
    const QString dir = pendingDirectory();
    QFileInfo parent(QFileInfo(dir).absolutePath());
    // Only the parents are made with ordinary rights. The queue folder itself is made by mkdir,
    // which takes the mode, so it is private from the start.
    if (!QDir().mkpath(parent.absoluteFilePath())) return false;
    const QByteArray path = QFile::encodeName(dir);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return false;
    // The queue holds what users wrote: a private folder of this user, never
    // a link planted in its place.
    struct stat info {};
    // lstat does not follow links, so a link to a folder fails the S_ISDIR test. This also checks
    // a folder that was there before, which mkdir reports as EEXIST.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
    // A folder from before may have wider rights: 0755 is narrowed to 0700, and the queue is
    // refused if that fails.
    if ((info.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0) return false;
    return true;
}

bool FeedbackService::savePending(const FeedbackEntry& entry) {
    const std::optional<QByteArray> data = entry.toJSON();
    if (!data) return false;
    if (!ensurePendingDirectory()) return false;
    if (!AtomicFile::write(pendingFilePath(entry.id), *data, 0600, false).ok) return false;
    // Read again at once: the form shows the queued report with the outcome.
    if (m_pending) readPendingEntries();
    return true;
}

// Reads the queue from disk, newest report first. Files that cannot be read or decoded are skipped
// and stay in the folder.
QList<FeedbackEntry> FeedbackService::loadPendingEntries() const {
    QDir dir(pendingDirectory());
    if (!dir.exists()) return {};
    QList<FeedbackEntry> entries;
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (info.suffix() != QLatin1String("json") || info.isSymLink()) continue;
        const RegularFile::Contents file = RegularFile::read(info.absoluteFilePath());
        if (!file.ok()) continue;
        if (std::optional<FeedbackEntry> entry = FeedbackEntry::decode(file.data)) entries.append(*entry);
    }
    // The stable sort keeps reports with equal times in the order of the folder listing.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FeedbackEntry& a, const FeedbackEntry& b) { return a.createdAt > b.createdAt; });
    return entries;
}

// The reference points at the cached list, which the next reading replaces; a caller that needs
// the entries longer must copy them.
const QList<FeedbackEntry>& FeedbackService::pendingEntries() {
    if (!m_pending) readPendingEntries();
    return *m_pending;
}

void FeedbackService::readPendingEntries() {
    // The watch is set before the reading, so a file that arrives between the two still triggers
    // another reading. In the other order it could go unnoticed.
    watchQueueFolder();
    m_pending = loadPendingEntries();
    ++m_pendingReads;
}

// Watches the queue folder, or while there is none the nearest folder above
// it that exists, where it will be made.
void FeedbackService::watchQueueFolder() {
    QString wanted = QDir::cleanPath(pendingDirectory());
    // Climbs until a folder exists and stops at the root, which is its own parent. When the
    // missing folder is made, the change triggers a reading, which calls this again and moves the
    // watch down.
    while (!QFileInfo(wanted).isDir() && QFileInfo(wanted).absolutePath() != wanted)
        wanted = QFileInfo(wanted).absolutePath();
    const QStringList watched = m_queueWatcher->directories();
    if (watched == QStringList{wanted}) return;
    if (!watched.isEmpty()) m_queueWatcher->removePaths(watched);
    m_queueWatcher->addPath(wanted);
}

void FeedbackService::removePendingEntry(const QUuid& id) {
    // If nothing was deleted, or nobody has asked for the list yet, there is nothing to refresh or
    // announce.
    if (!QFile::remove(pendingFilePath(id)) || !m_pending) return;
    readPendingEntries();
    emit changed();
}

// Reads the files afresh instead of using m_pending, and leaves the queue as it is. An empty
// queue, a missing temporary folder and a failed write all give std::nullopt.
std::optional<QString> FeedbackService::exportPendingAsJSON() const {
    const QList<FeedbackEntry> entries = loadPendingEntries();
    if (entries.isEmpty()) return std::nullopt;
    QJsonArray array;
    for (const FeedbackEntry& entry : entries) array.append(entry.toJsonObject());
    const QString folder = AppPaths::privateTempDir();
    if (folder.isEmpty()) return std::nullopt;
    // Colons are replaced to keep the file name portable: "10:20:30Z" becomes "10-20-30Z".
    const QString stamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).replace(QLatin1Char(':'), QLatin1Char('-'));
    const QString path = folder + QStringLiteral("/VoviFeedback_") + stamp + QStringLiteral(".json");
    if (!AtomicFile::write(path, QJsonDocument(array).toJson(QJsonDocument::Compact), 0600, false)) return std::nullopt;
    return path;
}
