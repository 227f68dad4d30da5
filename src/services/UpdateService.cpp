#include "services/UpdateService.h"

#include "platform/BuildInfo.h"
#include "platform/Console.h"
#include "platform/SettingsStore.h"
#include "platform/TextUtil.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QRegularExpression>

namespace {

bool isWebScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// A version piece counts only when it is a plain signed decimal integer that fits 64 bits.
QList<qint64> versionComponents(const QString& text) {
    static const QRegularExpression number(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    QList<qint64> parts;
    for (const QString& piece : text.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        if (!number.match(piece).hasMatch()) continue;
        bool ok = false;
        const qint64 value = piece.toLongLong(&ok);
        if (ok) parts.append(value);
    }
    return parts;
}

// A JSON member that may be missing or null but, when present, must be a string.
bool readOptionalString(const QJsonObject& object, const QString& key, std::optional<QString>& out) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) return true;
    if (!value.isString()) return false;
    out = value.toString();
    return true;
}

}  // namespace

UpdateService::Config UpdateService::Config::standard() {
    Config config;
    config.serviceBaseUrl = BuildInfo::serviceBaseUrl();
    config.currentVersion = BuildInfo::version();
    return config;
}

UpdateService::UpdateService(Config config, QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_network(new QNetworkAccessManager(this)) {
    if (!m_config.now) m_config.now = [] { return QDateTime::currentDateTimeUtc(); };
    if (m_config.currentVersion.isEmpty()) m_config.currentVersion = QStringLiteral("0.0.0");
    m_downloadURL = productPageUrl(m_config.serviceBaseUrl);
}

UpdateService::~UpdateService() = default;

UpdateService& UpdateService::shared() {
    static UpdateService* instance = new UpdateService(Config::standard());
    return *instance;
}

QString UpdateService::productPageUrl(const QString& serviceBaseUrl) {
    QString base = serviceBaseUrl;
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base + QStringLiteral("/vexozudurorodod/");
}

SettingsStore& UpdateService::store() const {
    return m_config.store ? *m_config.store : SettingsStore::standard();
}

double UpdateService::nowSeconds() const {
    return static_cast<double>(m_config.now().toMSecsSinceEpoch()) / 1000.0;
}

bool UpdateService::shouldCheckNow() const {
    const double last = store().doubleValue(kLastCheckKey, 0.0);
    return nowSeconds() - last >= kCheckInterval;
}

void UpdateService::checkIfNeeded() {
    if (!shouldCheckNow()) return;
    performCheck();
}

void UpdateService::performCheck() {
    // The attempt counts as the day's check before any traffic, so a failing
    // server is not asked again for 24 hours.
    store().setDouble(kLastCheckKey, nowSeconds());

    QString base = m_config.serviceBaseUrl;
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    const QUrl url(base + QStringLiteral("/vexozudurorodod/version.json"), QUrl::StrictMode);
    if (!url.isValid() || !isWebScheme(url) || url.host().isEmpty()) {
        emit checkFinished();
        return;
    }

    QNetworkRequest request(url);
    request.setTransferTimeout(m_config.timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = m_network->get(request);
    // Memory held for the answer stays bounded whatever the server sends.
    reply->setReadBufferSize(kMaxVersionDocumentBytes + 1);
    // The transfer time-out only notices silence; a server that trickles a
    // byte now and then must not hold the check either. The timer dies with
    // the reply.
    QTimer::singleShot(m_config.timeoutMs, reply, [reply] { reply->abort(); });
    // A version document is a few hundred bytes: anything far larger is not one.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > kMaxVersionDocumentBytes || total > kMaxVersionDocumentBytes) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (reply->error() == QNetworkReply::OperationCanceledError) {
            Console::line(QStringLiteral("🔍 Version check stopped: no whole answer in time, or an answer too large"));
        } else if (status.isValid()) {
            // Only a plain 200 carries a version document; anything else is silent.
            const QByteArray data = reply->read(kMaxVersionDocumentBytes + 1);
            if (data.size() > kMaxVersionDocumentBytes) {
                Console::line(QStringLiteral("🔍 Version check: the answer is too large to be a version document"));
            } else if (status.toInt() == 200) {
                handleVersionData(data);
            }
        } else {
            Console::line(QStringLiteral("🔍 Version check failed: ") + reply->errorString());
        }
        emit checkFinished();
    });
}

void UpdateService::handleVersionData(const QByteArray& data) {
    const std::optional<VersionInfo> info = parseVersionJSON(data);
    if (!info) return;
    const QString remote = TextUtil::trimSpacesAndTabs(info->version);
    if (remote.isEmpty()) return;

    m_latestVersion = remote;
    if (info->downloadURL && !info->downloadURL->isEmpty()) m_downloadURL = *info->downloadURL;
    if (isNewer(remote, m_config.currentVersion)) {
        const QString ignored = store().stringValue(kIgnoredVersionKey);
        if (ignored != remote) m_updateAvailable = true;
    }
    emit changed();
}

void UpdateService::openDownload() {
    // The address may come from the server: only a well-formed https address
    // is handed to the browser, never a file, script or custom scheme.
    const QUrl url(m_downloadURL, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("https") || url.host().isEmpty()) return;
    if (m_config.openUrl) {
        m_config.openUrl(url);
    } else {
        QDesktopServices::openUrl(url);
    }
}

void UpdateService::ignoreVersion() {
    store().setString(kIgnoredVersionKey, m_latestVersion);
    m_updateAvailable = false;
    emit changed();
}

std::optional<UpdateService::VersionInfo> UpdateService::parseVersionJSON(const QByteArray& data) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(QStringLiteral("version"));
    if (!version.isString()) return std::nullopt;
    VersionInfo info;
    info.version = version.toString();
    if (!readOptionalString(object, QStringLiteral("downloadURL"), info.downloadURL)) return std::nullopt;
    if (!readOptionalString(object, QStringLiteral("build"), info.build)) return std::nullopt;
    return info;
}

bool UpdateService::isNewer(const QString& remote, const QString& current) {
    const QList<qint64> r = versionComponents(remote);
    const QList<qint64> c = versionComponents(current);
    const qsizetype n = std::max(r.size(), c.size());
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 a = i < r.size() ? r[i] : 0;
        const qint64 b = i < c.size() ? c[i] : 0;
        if (a > b) return true;
        if (a < b) return false;
    }
    return false;
}
