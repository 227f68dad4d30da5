#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class SettingsStore;

// The application's update check: at most once per 24 hours it fetches the
// maker's version document and publishes whether a newer, not ignored
// version exists, which version the document named and where to get it.
class UpdateService : public QObject {
    Q_OBJECT
public:
    struct VersionInfo {
        QString version;
        std::optional<QString> downloadURL;
        std::optional<QString> build;
    };

    // Everything the service takes from its surroundings; tests replace the
    // address, clock, time-out, store, running version and URL opener.
    // The largest version document read; a larger answer is dropped.
    static constexpr qint64 kMaxVersionDocumentBytes = 64 * 1024;

    struct Config {
        QString serviceBaseUrl;                      // scheme and host of the maker's service
        QString currentVersion;                      // the running application's version
        std::function<QDateTime()> now;              // the clock
        int timeoutMs = 10000;
        SettingsStore* store = nullptr;              // nullptr: the standard store
        std::function<bool(const QUrl&)> openUrl;    // nullptr: the desktop's browser
        static Config standard();
    };

    static constexpr double kCheckInterval = 86400.0;
    static inline const QString kLastCheckKey = QStringLiteral("UpdateService.lastCheckTimestamp");
    static inline const QString kIgnoredVersionKey = QStringLiteral("UpdateService.ignoredVersion");

    explicit UpdateService(Config config, QObject* parent = nullptr);
    ~UpdateService() override;

    // The one instance the window observes.
    static UpdateService& shared();

    bool updateAvailable() const { return m_updateAvailable; }
    QString latestVersion() const { return m_latestVersion; }
    QString downloadURL() const { return m_downloadURL; }

    // Starts a check when the last one is at least 24 hours old; returns at once.
    void checkIfNeeded();
    // Opens the download address in the browser, only when it is https.
    void openDownload();
    // Remembers the offered version as ignored and hides the notice.
    void ignoreVersion();

    bool shouldCheckNow() const;
    static std::optional<VersionInfo> parseVersionJSON(const QByteArray& data);
    static bool isNewer(const QString& remote, const QString& current);
    // The maker's product page: the service address with "/vexozudurorodod/".
    static QString productPageUrl(const QString& serviceBaseUrl);

signals:
    void changed();
    // Emitted when a started check has ended, whatever its outcome.
    void checkFinished();

private:
    void performCheck();
    void handleVersionData(const QByteArray& data);
    SettingsStore& store() const;
    double nowSeconds() const;

    Config m_config;
    QNetworkAccessManager* m_network = nullptr;
    bool m_updateAvailable = false;
    QString m_latestVersion;
    QString m_downloadURL;
};
