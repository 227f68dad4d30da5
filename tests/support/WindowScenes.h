#pragma once

#include "app/Application.h"
#include "app/ContentView.h"
#include "app/FileCopierBridge.h"
#include "engine/CardMarker.h"
#include "engine/EngineSettings.h"
#include "l10n/L10n.h"
#include "model/CameraPosition.h"
#include "model/CopyReport.h"
#include "model/DestinationPreset.h"
#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"
#include "views/cleanup/CleanupFlow.h"
#include "views/cleanup/CleanupView.h"
#include "views/history/LogView.h"

#include "support/CardFiles.h"
#include "support/EventLoop.h"
#include "support/MountFixture.h"
#include "support/SampleReport.h"
#include "support/TempHome.h"
#include "support/WindowFakes.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// The application's real window, as src/main.cpp builds it, over two fake
// camera cards and a stored copy history, with the steps that put each pane
// and each cleanup step on screen in turn. The layout test and the window
// screenshots walk the same scenes.
class WindowScenes {
public:
    struct Scene {
        QString name;
        // Puts the scene on screen; false (with `why`) when it could not.
        std::function<bool(QString& why)> show;
    };

    // The text language must be chosen before the window is built.
    explicit WindowScenes(AppLanguage language) {
        L10n::setCurrent(language);
        EngineSettings::registerDefaults(SettingsStore::standard());
        writeHistory();
        mountCards();
        QDir().mkpath(destination());
        // Saved as a quick target, so the destination picker shows its chip row.
        DestinationPreset::saveAll({DestinationPreset(QStringLiteral("Wedding_2026"), destination(), {}, {}, true)});

        auto volumes = std::make_unique<FixtureScannerSource>(m_mounts.options());
        m_scanner = volumes->scanner();
        m_content = new ContentView(std::make_unique<FileCopierBridge>(), std::move(volumes), nullptr);
        m_window = std::make_unique<ImageVoviCopierApp>(m_content);
        m_window->retranslate();
    }

    ImageVoviCopierApp& window() { return *m_window; }
    ContentView& content() { return *m_content; }
    VolumeScanner& scanner() { return *m_scanner; }

    // Shows the window at `size` and waits for the first card.
    bool open(const QSize& size) {
        m_window->resize(size);
        m_window->show();
        return waitUntil([this] { return m_scanner->volumes().size() == 1 && !m_scanner->isScanning(); }, 20000);
    }

    // Resizes the window (never below its minimum) and lets layouts and
    // animations come to rest.
    void resize(const QSize& size) {
        m_window->resize(size.expandedTo(m_window->minimumSize()));
        settle();
    }

    // Waits until no animation runs and the geometry of every widget has
    // stayed the same over a few turns of the event loop: a pane whose
    // content grew asks its column, the column the window, one posted
    // layout request at a time.
    void settle() {
        QByteArray last;
        int stableTurns = 0;
        waitUntil(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                for (const QAbstractAnimation* a : m_window->findChildren<QAbstractAnimation*>())
                    if (a->state() == QAbstractAnimation::Running) return (stableTurns = 0), false;
                const QByteArray now = geometries();
                stableTurns = now == last ? stableTurns + 1 : 0;
                last = now;
                return stableTurns >= 3;
            },
            15000);
    }

    // Every scene, in the order they must be shown (the cleanup steps follow
    // one another; the second card is mounted half-way).
    QList<Scene> scenes() {
        return {
            {QStringLiteral("copy mode, one card, settings and an opened history entry"),
             [this](QString& why) { return showCopyMode(why); }},
            {QStringLiteral("copy mode, the opened history entry scrolled into view"),
             [this](QString& why) { return scrollToHistoryEntry(why); }},
            {QStringLiteral("cleanup: quick clean of the only card"), [this](QString& why) { return showQuickClean(why); }},
            {QStringLiteral("cleanup: confirm step of the quick clean, the card copied and verified"),
             [this](QString& why) { return showQuickCleanConfirm(why); }},
            {QStringLiteral("copy mode, two cards in the batch"), [this](QString& why) { return showBatch(why); }},
            {QStringLiteral("cleanup: card step"), [this](QString& why) { return showCleanupCards(why); }},
            {QStringLiteral("cleanup: folder step"), [this](QString& why) { return showCleanupFolders(why); }},
            {QStringLiteral("cleanup: confirm step"), [this](QString& why) { return showCleanupConfirm(why); }},
            {QStringLiteral("cleanup: done step"), [this](QString& why) { return showCleanupDone(why); }},
        };
    }

    CleanupView* cleanupView() const { return m_window->findChild<CleanupView*>(); }

private:
    QByteArray geometries() const {
        QByteArray all;
        for (const QWidget* w : m_window->findChildren<QWidget*>()) {
            if (!w->isVisible()) continue;
            const QRect r = w->geometry();
            all += QByteArray::number(r.x()) + ',' + QByteArray::number(r.y()) + ',' + QByteArray::number(r.width()) + ',' +
                   QByteArray::number(r.height()) + ';';
        }
        return all;
    }

    void writeHistory() {
        const QDateTime today(QDate::currentDate(), QTime(9, 40));
        m_reports = {
            sampleReport(QStringLiteral("A001"), today, 24, 0, 1260),
            sampleReport(QStringLiteral("B002_CAM"), today.addSecs(-3600), 18, 5, 980),
            sampleReport(QStringLiteral("DRONE_01"), today.addDays(-1), 9, 0, 420),
            sampleReport(QStringLiteral("SOUND_R1"), today.addDays(-12), 6, 0, 90),
            sampleReport(QStringLiteral("B000_CAM"), today.addMonths(-2), 12, 0, 600),
        };
        const QString folder = AppPaths::reportsDir();
        QDir().mkpath(folder);
        for (const CopyReport& r : m_reports) r.writeToFolder(folder);
    }

    // The marker the verified copy of `report` left on its card: with it the
    // cleanup pane counts the card as safely copied.
    static void writeMarker(const QString& cardRoot, const CopyReport& report) {
        QFile marker(QDir(cardRoot).filePath(CardMarker::fileName()));
        if (!marker.open(QIODevice::WriteOnly)) return;
        const QString folder = QDir(report.destinationPath).filePath(report.cardFolderName.value_or(QString()));
        marker.write(QStringLiteral("card: %1\ndestination: %2\nfolder: %3\nverified: PASS\ncopied_at: %4\n")
                         .arg(report.sourceName, report.destinationPath, folder,
                              report.completedAt.toUTC().toString(Qt::ISODate))
                         .toUtf8());
    }

    static void fillCard(const QString& root, const QString& prefix, int clips, int stills) {
        CardFiles::fill(root, prefix, clips, stills);
        CardFiles::addEmptyNumberedFolder(root);
        CardFiles::addStrayFiles(root);
    }

    void mountCards() {
        m_cardA = m_mounts.addCard(QStringLiteral("A001"), 0);
        m_cardB = m_mounts.addCard(QStringLiteral("B002"), 1);
        fillCard(m_cardA, QStringLiteral("C"), 6, 12);
        writeMarker(m_cardA, m_reports.first());
        fillCard(m_cardB, QStringLiteral("D"), 3, 2);
        m_mounts.mountCard(m_cardA, 0);
        m_mounts.writeTable();
    }

    QString destination() const { return m_destinationRoot.filePath(QStringLiteral("Wedding_2026")); }

    bool mountSecondCard(QString& why) {
        if (m_scanner->volumes().size() == 2) return true;
        m_mounts.mountCard(m_cardB, 1);
        m_mounts.writeTable();
        m_scanner->scanVolumes();
        if (waitUntil([this] { return m_scanner->volumes().size() == 2 && !m_scanner->isScanning(); }, 20000)) return true;
        why = QStringLiteral("the second card did not appear");
        return false;
    }

    bool selectAllCards(QString& why) {
        QSet<QUuid> ids;
        for (const VolumeInfo& v : m_scanner->volumes()) ids.insert(v.id);
        m_content->state().setLeftPanelMode(LeftPanelMode::copy);
        m_content->state().setBatchSelectedVolumes(ids);
        m_content->state().setDestinationURL(destination());
        m_content->state().setBatchCardNames({{m_scanner->volumes().first().id, QStringLiteral("Crew A")}});
        if (!waitUntil([this] { return m_scanner->scanningMediaVolumes().isEmpty() &&
                                       m_scanner->mediaInfoMap().size() == m_scanner->volumes().size(); },
                       20000)) {
            why = QStringLiteral("the media statistics did not arrive");
            return false;
        }
        return true;
    }

    bool showCopyMode(QString& why) {
        const QList<CameraPosition> cameras = CameraPosition::builtIn();
        if (!cameras.isEmpty()) m_scanner->setCameraPosition(m_scanner->volumes().first(), cameras.first());
        if (!selectAllCards(why)) return false;
        auto* more = m_window->findChild<QPushButton*>(QStringLiteral("moreSettingsHeader"));
        auto* history = m_window->findChild<LogView*>();
        if (!more || !history) {
            why = QStringLiteral("no settings or history pane");
            return false;
        }
        more->click();
        if (!waitUntil([this] { return !m_content->engine()->engineObject() || historyLoaded(); }, 20000)) {
            why = QStringLiteral("the stored reports did not load");
            return false;
        }
        history->toggleGroup(QStringLiteral("today"));
        history->toggleReport(m_reports.at(1).id);
        return true;
    }

    bool scrollToHistoryEntry(QString& why) {
        auto* column = m_window->findChild<QScrollArea*>(QStringLiteral("rightPanel"));
        auto* history = m_window->findChild<LogView*>();
        if (!column || !history) {
            why = QStringLiteral("no right column");
            return false;
        }
        settle();
        column->ensureWidgetVisible(history, 0, 0);
        return true;
    }

    bool historyLoaded() const {
        auto* history = m_window->findChild<LogView*>();
        return history && history->findChildren<QWidget*>().size() > 10;
    }

    bool showQuickClean(QString& why) {
        m_content->state().setLeftPanelMode(LeftPanelMode::cleanup);
        if (!waitUntil([this] { return m_scanner->mediaInfo(m_scanner->volumes().first()).has_value(); }, 20000)) {
            why = QStringLiteral("the card's media statistics did not arrive");
            return false;
        }
        return true;
    }

    bool showQuickCleanConfirm(QString& why) {
        CleanupFlow* flow = cleanupView()->flow();
        if (!flow->startQuickCleanup(m_scanner->volumes().first())) {
            why = QStringLiteral("the quick clean did not start");
            return false;
        }
        if (!waitUntil([flow] { return flow->step() == CleanupStep::confirm; }, 20000)) {
            why = QStringLiteral("the quick clean did not reach its confirm step");
            return false;
        }
        settle();
        flow->setRiskAcknowledged(true);
        flow->setConfirmText(flow->confirmPhrase());
        return true;
    }

    // Back to the card step, then two cards in the batch with the destination
    // pane's advanced options open.
    bool showBatch(QString& why) {
        CleanupFlow* flow = cleanupView()->flow();
        if (flow->step() == CleanupStep::confirm) flow->backToFolders();
        if (flow->step() == CleanupStep::selectFolders) flow->reselectCards();
        if (flow->step() != CleanupStep::selectCard) {
            why = QStringLiteral("the cleanup pane did not return to its card step");
            return false;
        }
        if (!mountSecondCard(why) || !selectAllCards(why)) return false;
        auto* advanced = m_window->findChild<QAbstractButton*>(QStringLiteral("advancedOptionsHeader"));
        if (!advanced) {
            why = QStringLiteral("no advanced options");
            return false;
        }
        advanced->click();
        return true;
    }

    bool showCleanupCards(QString& why) {
        m_content->state().setLeftPanelMode(LeftPanelMode::cleanup);
        CleanupView* view = cleanupView();
        if (!view) {
            why = QStringLiteral("no cleanup pane");
            return false;
        }
        view->flow()->toggleVolumeChecked(m_scanner->volumes().first().id);
        return true;
    }

    bool showCleanupFolders(QString& why) {
        CleanupFlow* flow = cleanupView()->flow();
        flow->selectAllVolumes(cleanupView()->localVolumes());
        if (!flow->startScan(cleanupView()->selectedVolumes())) {
            why = QStringLiteral("the cleanup scan did not start");
            return false;
        }
        if (waitUntil([flow] { return flow->step() == CleanupStep::selectFolders; }, 20000)) return true;
        why = QStringLiteral("the cleanup scan did not end");
        return false;
    }

    bool showCleanupConfirm(QString&) {
        CleanupFlow* flow = cleanupView()->flow();
        flow->continueToConfirm();
        settle();
        flow->setRiskAcknowledged(true);
        flow->setConfirmText(flow->confirmPhrase());
        return true;
    }

    bool showCleanupDone(QString& why) {
        CleanupFlow* flow = cleanupView()->flow();
        flow->requestDelete();
        if (QMessageBox* alert = cleanupView()->finalAlert()) alert->hide();
        if (!flow->confirmDeletion()) {
            why = QStringLiteral("the deletion did not start");
            return false;
        }
        if (waitUntil([flow] { return flow->step() == CleanupStep::done; }, 20000)) return true;
        why = QStringLiteral("the deletion did not end");
        return false;
    }

    TempHome m_home;
    MountFixture m_mounts;
    QTemporaryDir m_destinationRoot;
    QString m_cardA;
    QString m_cardB;
    QList<CopyReport> m_reports;
    VolumeScanner* m_scanner = nullptr;
    ContentView* m_content = nullptr;
    std::unique_ptr<ImageVoviCopierApp> m_window;
};
