#pragma once

#include "app/Application.h"
#include "app/BottomBar.h"
#include "app/PreCopyConfirmView.h"
#include "app/ContentView.h"
#include "app/CompletionOverlay.h"
#include "app/FileCopierBridge.h"
#include "engine/CardMarker.h"
#include "engine/EngineSettings.h"
#include "engine/FileCopier.h"
#include "engine/ReportStore.h"
#include "l10n/CleanupChangeTexts.h"
#include "l10n/L10n.h"
#include "l10n/OutcomeTexts.h"
#include "model/CameraPosition.h"
#include "model/CopyPlaceRecord.h"
#include "model/CopyReport.h"
#include "model/DestinationPreset.h"
#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"
#include "views/cleanup/CleanupFlow.h"
#include "views/cleanup/CleanupView.h"
#include "views/history/LogView.h"
#include "views/settings/CameraPresetManagerView.h"
#include "views/settings/SettingsView.h"

#include "support/CardFiles.h"
#include "support/EventLoop.h"
#include "support/HeldCopy.h"
#include "support/ImmutableEntry.h"
#include "platform/MountTable.h"
#include "support/MountFixture.h"
#include "support/SampleReport.h"
#include "support/TempHome.h"
#include "support/ScriptedSaveFileChooser.h"
#include "support/WindowFakes.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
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
        // A word for its pictures' file names.
        QString file;
        // Puts the scene on screen; false (with `why`) when it could not.
        std::function<bool(QString& why)> show;
        // Brings the scene's subject back into view after the window was
        // resized (a column scrolled to a history entry loses its place).
        std::function<void()> aim = {};
        // Why this machine cannot stage the scene at all (empty when it can):
        // the walk and the pictures pass such a scene by and say why.
        std::function<QString()> cannotStageHere = {};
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
        auto engine = std::make_unique<FileCopierBridge>();
        m_copier = &engine->copier();
        m_content = new ContentView(std::move(engine), std::move(volumes), nullptr);
        // The fake cards stand on the machine's own disk and report its size:
        // the destination in the scenes has room for both.
        m_content->setCapacityProbe([](const QString&) { return std::optional<qint64>(qint64(1) << 50); });
        m_window = std::make_unique<ImageVoviCopierApp>(m_content);
        m_window->retranslate();
    }
    // A copy left held by the last scene would keep the window from closing.
    ~WindowScenes() { endHeldCopy(); }

    ImageVoviCopierApp& window() { return *m_window; }
    // The sheet the scene opened over the window (the feedback form), if any.
    QWidget* sheet() const { return m_sheet && m_sheet->isVisible() ? m_sheet.data() : nullptr; }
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
        const QSize target = size.expandedTo(m_window->minimumSize());
        m_window->resize(target);
        // On a real X server the new size arrives later, as an event.
        waitUntil([&] { return m_window->size() == target; }, 5000);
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
                // A proof or a read of the cards still to come changes the
                // cleanup pane however long the geometry has stood: on a
                // loaded machine it can come many turns later.
                if (const CleanupView* view = cleanupView(); view && view->flow()->isWorking())
                    return (stableTurns = 0), false;
                const QByteArray now = geometries();
                stableTurns = now == last ? stableTurns + 1 : 0;
                last = now;
                return stableTurns >= 3;
            },
            15000);
    }

    // Every scene, in the order they must be shown (the cleanup steps follow
    // one another; the second card is mounted half-way; the completion card
    // comes of a copy of both cards, whose verified copies the cleanup scenes
    // after it look at; three near the end hold a copy part-way; the last
    // but one deletes from card A what it can; the last copies both cards
    // again, card A failing its stills). Each closes the sheet the scene
    // before it opened and ends the copy it held.
    QList<Scene> scenes() {
        QList<Scene> list = {
            {QStringLiteral("copy mode, one card, settings and an opened history entry"), QStringLiteral("settings-history"),
             [this](QString& why) { return showCopyMode(why); }},
            {QStringLiteral("copy mode, the opened history entry scrolled into view"), QStringLiteral("history-entry"),
             [this](QString& why) { return scrollToHistoryEntry(why); },
             [this] { QString why; scrollToHistoryEntry(why); }},
            {QStringLiteral("copy mode, a cancelled history entry opened"), QStringLiteral("history-cancelled"),
             [this](QString& why) { return showCancelledHistoryEntry(why); },
             [this] { scrollToReport(m_reports.last().id); }},
            {QStringLiteral("the feedback form over the window"), QStringLiteral("feedback"), [this](QString& why) { return showFeedbackForm(why); }},
            {QStringLiteral("cleanup: quick clean of the only card"), QStringLiteral("cleanup-quick"), [this](QString& why) { return showQuickClean(why); }},
            {QStringLiteral("cleanup: confirm step of the quick clean, the card copied and verified"), QStringLiteral("cleanup-quick-confirm"),
             [this](QString& why) { return showQuickCleanConfirm(why); }},
            {QStringLiteral("copy mode, two cards in the batch"), QStringLiteral("batch"), [this](QString& why) { return showBatch(why); }},
            {QStringLiteral("cleanup: card step"), QStringLiteral("cleanup-cards"), [this](QString& why) { return showCleanupCards(why); }},
            {QStringLiteral("cleanup: folder step"), QStringLiteral("cleanup-folders"), [this](QString& why) { return showCleanupFolders(why); }},
            {QStringLiteral("cleanup: confirm step"), QStringLiteral("cleanup-confirm"), [this](QString& why) { return showCleanupConfirm(why); }},
            {QStringLiteral("cleanup: done step"), QStringLiteral("cleanup-done"), [this](QString& why) { return showCleanupDone(why); },
             [this] { scrollDoneStepToItsButtons(); }},
            {QStringLiteral("the pre-copy sheet of both cards with a backup folder"), QStringLiteral("precopy-backup"),
             [this](QString& why) { return showPreCopySheetWithBackup(why); }},
            {QStringLiteral("copy mode, the completion card of both cards"), QStringLiteral("completion"),
             [this](QString& why) { return showCompletionCard(why); }},
            {QStringLiteral("the completion card of both cards copied again with a backup, most files already there"),
             QStringLiteral("completion-notes"), [this](QString& why) { return showCompletionWithNotes(why); }},
            {QStringLiteral("cleanup: folder step, a verified copy written over at the destination since"),
             QStringLiteral("cleanup-changed-copy"), [this](QString& why) { return showChangedCopy(why); },
             [this] { bringFolderListsIntoView(); }},
            {QStringLiteral("cleanup: confirm step of a card whose verified copy does not prove every file"),
             QStringLiteral("cleanup-not-proven-confirm"), [this](QString& why) { return showNotProvenConfirm(why); }},
            {QStringLiteral("cleanup: a scanned card unmounted"), QStringLiteral("cleanup-card-left"),
             [this](QString& why) { return showCardLeft(why); }},
            {QStringLiteral("cleanup: folder step, a folder ticked by hand whose proof changed in a scan again"),
             QStringLiteral("cleanup-tick-not-kept"), [this](QString& why) { return showTickNotKept(why); }},
            {QStringLiteral("cleanup: card step, a chosen card unmounted"), QStringLiteral("cleanup-chosen-card-left"),
             [this](QString& why) { return showChosenCardLeft(why); }},
            {QStringLiteral("a copy running with files failed"), QStringLiteral("copy-running-failed"),
             [this](QString& why) { return showRunningCopyWithFailures(why); }},
            {QStringLiteral("a batch copy running, one card with files failed"), QStringLiteral("batch-running-failed"),
             [this](QString& why) { return showRunningBatchWithFailures(why); }},
            {QStringLiteral("a batch onto a share, one card copying and the other waiting its turn"), QStringLiteral("batch-waiting"),
             [this](QString& why) { return showBatchWaiting(why); }},
            {QStringLiteral("a destination whose drive is not mounted"), QStringLiteral("destination-drive-gone"),
             [this](QString& why) { return showDestinationDriveGone(why); }},
            {QStringLiteral("cleanup: done step, a photo and a folder could not be removed"), QStringLiteral("cleanup-stayed"),
             [this](QString& why) { return showCleanupStayed(why); }, [this] { scrollDoneStepTo(QStringLiteral("stayedHeading")); },
             [this] { return whyNoImmutableMarks(); }},
            {QStringLiteral("the completion card of both cards, card A's stills failed"), QStringLiteral("completion-failed"),
             [this](QString& why) { return showCompletionWithFailures(why); }},
        };
        return eachFromAClearWindow(list);
    }

    // Moments of a real copy that only the pictures show, after scenes(): a
    // card with its own destination (then the pre-copy sheet), a copy running
    // and then cancelled, the sheet offering an interrupted copy's folder, the
    // end of a copy that could not make some files, the completion card after
    // Eject, the settings import's answer and the shortcut picker asked for
    // Ctrl+Q.
    QList<Scene> pictureScenes() {
        QList<Scene> list = {
            {QStringLiteral("a card with its own destination"), QStringLiteral("own-destination"),
             [this](QString& why) { return showOwnDestination(why); }},
            {QStringLiteral("the pre-copy sheet of a card with its own destination"), QStringLiteral("precopy-own-destination"),
             [this](QString& why) { return showPreCopySheet(why); }},
            {QStringLiteral("a copy running"), QStringLiteral("copy-running"), [this](QString& why) { return showRunningCopy(why); }},
            {QStringLiteral("a copy cancelled"), QStringLiteral("copy-cancelled"), [this](QString& why) { return cancelCopy(why); }},
            {QStringLiteral("the pre-copy sheet offering the folder of an interrupted copy"), QStringLiteral("precopy-resume"),
             [this](QString& why) { return showResumeOffer(why); }},
            {QStringLiteral("a copy whose files could not be made"), QStringLiteral("copy-failed-files"),
             [this](QString& why) { return showFailedFiles(why); }},
            {QStringLiteral("the completion card after Eject"), QStringLiteral("completion-ejected"),
             [this](QString& why) { return ejectFromCompletionCard(why); }},
            {QStringLiteral("the settings import refusing values"), QStringLiteral("settings-import"),
             [this](QString& why) { return importBadSettings(why); }},
            {QStringLiteral("the shortcut picker asked for Ctrl+Q"), QStringLiteral("shortcut-ctrl-q"),
             [this](QString& why) { return askShortcutPickerForQuit(why); }},
            {QStringLiteral("a folder pattern with a level too long to be made"), QStringLiteral("refused-name"),
             [this](QString& why) { return typeRefusedPattern(why); }, [this] { aimAtRefusedPattern(); }},
            {QStringLiteral("the template manager with a 300-character name"), QStringLiteral("templates-long-name"),
             [this](QString& why) { return openTemplatesWithLongName(why); }},
            {QStringLiteral("the camera presets with a 300-character name"), QStringLiteral("camera-presets-long-name"),
             [this](QString& why) { return openCameraPresetsWithLongName(why); }},
        };
        return eachFromAClearWindow(list);
    }

    // Every top-level window the scene shows over the main window (a sheet,
    // an alert), for the pictures.
    QList<QWidget*> overWindow() const {
        QList<QWidget*> shown;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != m_window.get() && top->isVisible() && !top->inherits("QMenu") && top->width() > 40) shown << top;
        return shown;
    }

    CleanupView* cleanupView() const { return m_window->findChild<CleanupView*>(); }

private:
    // Each scene first closes the sheet the one before it opened and ends the
    // copy it held.
    QList<Scene> eachFromAClearWindow(QList<Scene> list) {
        for (Scene& scene : list)
            scene.show = [this, show = scene.show](QString& why) {
                closeSheet();
                endHeldCopy();
                return show(why);
            };
        return list;
    }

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
            cancelledReport(QStringLiteral("C003_CAM"), today.addSecs(-1800)),
        };
        const QString folder = AppPaths::reportsDir();
        QDir().mkpath(folder);
        for (const CopyReport& r : m_reports) r.writeToFolder(folder);
    }

    // A copy stopped by the user after one of its three clips.
    static CopyReport cancelledReport(const QString& card, const QDateTime& created) {
        CopyReport r = sampleReport(card, created, 3, 0, 95);
        r.status = CopyJobStatus::cancelled;
        r.totalFiles = 3;
        r.copiedFiles = 1;
        r.totalBytes = 3 * 250'000'000LL;
        r.copiedBytes = 250'000'000;
        r.fileResults = r.fileResults.mid(0, 1);
        return r;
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

    // The verified copy of card A covered every file on it but the still
    // exported later, so the cleanup ticks its camera folders and leaves
    // that one unticked, named with its reason.
    static void recordCardFiles(CopyReport& report, const QString& root) {
        report.fileResults.clear();
        QDirIterator files(root, {QStringLiteral("*.MP4"), QStringLiteral("*.JPG")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QFileInfo file(files.next());
            const QString path = QDir(root).relativeFilePath(file.filePath());
            if (path.startsWith(QLatin1String("Exports/")) || path.startsWith(QLatin1Char('.'))) continue;
            FileVerifyResult result;
            result.relativePath = path;
            result.sourceSHA256 = result.targetSHA256 = QStringLiteral("a3f1c2d4e5b60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90");
            result.sourceMD5 = result.targetMD5 = QStringLiteral("0cc175b9c0f1b6a831c399e269772661");
            result.sha256Passed = result.md5Passed = true;
            result.sourceSize = file.size();
            result.sourceModifiedAt = file.lastModified();
            report.fileResults << result;
        }
        report.totalFiles = report.copiedFiles = report.fileResults.size();
    }

    // Cleanup proves a card only while its copies still stand where the copy
    // put them: the verified copy of card A lies in the scene's own destination.
    static void placeCopies(CopyReport& report, const QString& root, const QString& destination) {
        report.destinationPath = destination;
        const QDir folder(QDir(destination).filePath(report.cardFolderName.value_or(QString())));
        for (const FileVerifyResult& result : report.fileResults) {
            const QString target = folder.filePath(result.relativePath);
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(QDir(root).filePath(result.relativePath), target);
        }
    }

    void mountCards() {
        m_cardA = m_mounts.addCard(QStringLiteral("A001"), 0);
        m_cardB = m_mounts.addCard(QStringLiteral("B002"), 1);
        fillCard(m_cardA, QStringLiteral("C"), 6, 12);
        recordCardFiles(m_reports.first(), m_cardA);
        placeCopies(m_reports.first(), m_cardA, destination());
        m_reports.first().writeToFolder(AppPaths::reportsDir());
        writeMarker(m_cardA, m_reports.first());
        fillCard(m_cardB, QStringLiteral("D"), 3, 2);
        m_mounts.mountCard(m_cardA, 0);
        // The destinations lie on this machine's own disk, which the engine
        // judges by the machine's table: the window's table shows the mount
        // holding them as that one does, so both hold them to one file system.
        const QList<MountEntry> machine = MountTable::read();
        if (const MountEntry* holding = MountTable::holding(machine, m_destinationRoot.path()))
            m_mounts.addMount(holding->mountPoint, holding->fsType, holding->source, holding->device, holding->root);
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
        // Each card's own statistics: the map keeps those of a card that left.
        const auto counted = [this] {
            for (const VolumeInfo& v : m_scanner->volumes())
                if (!m_scanner->mediaInfoMap().contains(v.id)) return false;
            return m_scanner->scanningMediaVolumes().isEmpty();
        };
        if (!waitUntil(counted, 20000)) {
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
        // The history's heading at the top of the column, its entries below.
        column->verticalScrollBar()->setValue(history->mapTo(column->widget(), QPoint(0, 0)).y());
        settle();
        return true;
    }

    bool showCancelledHistoryEntry(QString& why) {
        auto* column = m_window->findChild<QScrollArea*>(QStringLiteral("rightPanel"));
        auto* history = m_window->findChild<LogView*>();
        if (!column || !history) {
            why = QStringLiteral("no history pane");
            return false;
        }
        const QUuid id = m_reports.last().id;
        history->toggleReport(id);
        settle();
        if (scrollToReport(id)) return true;
        why = QStringLiteral("the cancelled entry is not in the history");
        return false;
    }

    // Scrolls the right column to the history card of report `id`.
    bool scrollToReport(const QUuid& id) {
        auto* column = m_window->findChild<QScrollArea*>(QStringLiteral("rightPanel"));
        auto* history = m_window->findChild<LogView*>();
        if (!column || !history) return false;
        // The history rebuilds its cards: the ones it replaced linger hidden
        // until they are deleted.
        for (QWidget* card : history->findChildren<QWidget*>(QStringLiteral("reportCard")))
            if (card->isVisible() && card->property("reportId").toString() == id.toString(QUuid::WithoutBraces)) {
                column->ensureWidgetVisible(card, 0, 0);
                settle();
                return true;
            }
        return false;
    }

    // The form the settings pane's feedback button opens.
    bool showFeedbackForm(QString& why) {
        auto* report = m_window->findChild<QPushButton*>(QStringLiteral("reportBugButton"));
        if (!report) {
            why = QStringLiteral("no feedback button in the settings pane");
            return false;
        }
        report->click();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("feedbackSheet") && top->isVisible()) m_sheet = top;
        if (m_sheet) return true;
        why = QStringLiteral("the feedback form did not open");
        return false;
    }

    void closeSheet() {
        if (m_sheet) m_sheet->close();
        m_sheet = nullptr;
    }

    // Both cards copied by the real engine into the destination; the window
    // lays its completion card over everything.
    bool showCompletionCard(QString& why) {
        if (!mountSecondCard(why)) return false;
        // The cleanup before took what it could of the cards: they are filled again.
        CardFiles::fill(m_cardA, QStringLiteral("C"), 6, 12);
        CardFiles::fill(m_cardB, QStringLiteral("D"), 3, 2);
        if (!selectAllCards(why)) return false;
        if (!m_content->startBatchCopy(destination())) {
            why = QStringLiteral("the copy did not start: ") + m_content->state().copyErrorMessage().value_or(QString());
            return false;
        }
        if (!waitUntil([this] { return m_content->state().showCompletionAlert(); }, 60000)) {
            why = QStringLiteral("the copy did not end with its completion card: ") +
                  m_content->state().copyErrorMessage().value_or(QString());
            return false;
        }
        return m_window->findChild<CompletionOverlay*>() != nullptr;
    }

    // Both cards copied into a folder where a file stands in the place of
    // card A's stills folder: card B completes, card A's stills fail. The
    // completion card sums up both, card A's failure in its notes, under
    // the alert that names the failed card.
    bool showCompletionWithFailures(QString& why) {
        dismissCompletionCard();
        if (!mountSecondCard(why)) return false;
        CardFiles::fill(m_cardA, QStringLiteral("C"), 6, 12);
        CardFiles::fill(m_cardB, QStringLiteral("D"), 3, 2);
        const QString folder = m_destinationRoot.filePath(QStringLiteral("PartlyFailed"));
        if (!blockCardAStillsIn(folder, why)) return false;
        if (!selectAllCards(why)) return false;
        m_content->state().setBatchCardDestinations({});
        m_content->state().setDestinationURL(folder);
        waitUntil([this] { return m_content->canStartCopy(); }, 20000);
        if (!m_content->startBatchCopy(folder)) {
            why = QStringLiteral("the copy did not start: ") + m_content->state().copyErrorMessage().value_or(QString());
            return false;
        }
        if (!waitUntil([this] { return m_content->state().showCompletionAlert(); }, 60000)) {
            why = QStringLiteral("the copy did not end with its completion card");
            return false;
        }
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("copyErrorAlert") && top->isVisible()) m_sheet = top;
        if (!m_sheet) {
            why = QStringLiteral("no alert named the failed card");
            return false;
        }
        settle();
        return true;
    }

    QString backupFolder() const { return m_destinationRoot.filePath(QStringLiteral("BACKUP_2026")); }

    // Both cards on their way, a backup folder chosen: the sheet names it in
    // its badge, the settings pane in its chip.
    bool showPreCopySheetWithBackup(QString& why) {
        if (!mountSecondCard(why) || !selectAllCards(why)) return false;
        QDir().mkpath(backupFolder());
        m_content->state().setBackupURL(backupFolder());
        const bool shown = showPreCopySheet(why);
        m_content->state().setBackupURL(std::nullopt);  // the sheet keeps what it opened with
        return shown;
    }

    // The copy of both cards again, with a backup and two new stills on the
    // first card: the card's data line tells what was written now and what
    // was there already, and its notes say so and where the backup went.
    bool showCompletionWithNotes(QString& why) {
        dismissCompletionCard();
        CardFiles::write(m_cardA + QStringLiteral("/DCIM/100MSDCF/N0001.JPG"), 20480);
        CardFiles::write(m_cardA + QStringLiteral("/DCIM/100MSDCF/N0002.JPG"), 20480);
        QDir().mkpath(backupFolder());
        m_content->state().setBackupURL(backupFolder());
        waitUntil([this] { return m_content->canStartCopy(); }, 20000);
        const bool shown = showCompletionCard(why);
        m_content->state().setBackupURL(std::nullopt);
        return shown;
    }

    void dismissCompletionCard() {
        if (m_content->state().showCompletionAlert()) m_content->dismissCelebration();
        waitUntil([this] { return !m_content->state().showCompletionAlert(); }, 5000);
    }

    QString secondDestination() const { return m_destinationRoot.filePath(QStringLiteral("Second_Drive")); }

    // The second card goes to a folder of its own; the window shows where.
    bool showOwnDestination(QString& why) {
        dismissCompletionCard();
        if (!mountSecondCard(why) || !selectAllCards(why)) return false;
        QDir().mkpath(secondDestination());
        m_content->state().setBatchCardDestinations({{m_scanner->volumes().at(1).id, secondDestination()}});
        return true;
    }

    bool showPreCopySheet(QString& why) {
        // As a user waits for Start to light up: after a copy the card is
        // scanned again before it can be copied.
        waitUntil([this] { return m_content->canStartCopy(); }, 20000);
        m_content->requestStartCopy();
        if (waitUntil([this] { return m_content->preCopyConfirmView() && m_content->preCopyConfirmView()->isVisible(); }, 5000)) {
            m_sheet = m_content->preCopyConfirmView();
            return true;
        }
        why = QStringLiteral("the pre-copy sheet did not open");
        return false;
    }

    // Larger clips read at 1 MB/s: the copy runs long enough to be seen and cancelled.
    bool showRunningCopy(QString& why) {
        SettingsStore::standard().setInt(EngineSettings::Keys::ioThrottleMB, 1);
        CardFiles::fill(m_cardA, QStringLiteral("C"), 6, 12, 10'000'000);
        CardFiles::fill(m_cardB, QStringLiteral("D"), 3, 2, 10'000'000);
        m_content->state().setDestinationURL(m_destinationRoot.filePath(QStringLiteral("Running")));
        QDir().mkpath(m_destinationRoot.filePath(QStringLiteral("Running")));
        if (!m_content->startBatchCopy(m_content->state().destinationURL().value_or(destination()))) {
            why = QStringLiteral("the copy did not start");
            return false;
        }
        if (waitUntil([this] { return m_content->state().isCopying() && !m_content->engine()->batchJobs().isEmpty() &&
                                      m_content->engine()->batchJobs().first()->copiedBytes() > 0; },
                      30000))
            return true;
        why = QStringLiteral("the copy did not get under way");
        return false;
    }

    bool cancelCopy(QString& why) {
        // A copy that ended on its own would show its completion, not a cancel.
        if (!m_content->state().isCopying()) {
            why = QStringLiteral("the copy ended before it could be cancelled");
            return false;
        }
        for (const char* name : {"cancelAllButton", "cancelCopyButton"})
            if (auto* cancel = m_window->findChild<QAbstractButton*>(QLatin1String(name)); cancel && cancel->isVisible()) {
                cancel->click();
                break;
            }
        const bool ended = waitUntil([this] { return !m_content->state().isCopying(); }, 30000);
        SettingsStore::standard().setInt(EngineSettings::Keys::ioThrottleMB, 0);
        if (ended) return true;
        why = QStringLiteral("the copy did not stop");
        return false;
    }

    // The first card copied under the project "BigCopy2" and cancelled after
    // a few files, then asked for again as "BigCopy3": the sheet says where
    // the earlier copy stopped and offers to continue there.
    bool showResumeOffer(QString& why) {
        const QString resumed = m_destinationRoot.filePath(QStringLiteral("Resumed"));
        QDir().mkpath(resumed);
        SettingsStore::standard().setString(QStringLiteral("namingRule"), QStringLiteral("projectDate"));
        SettingsStore::standard().setInt(EngineSettings::Keys::ioThrottleMB, 1);
        m_content->state().setBatchCardDestinations({});
        m_content->state().setBatchSelectedVolumes({m_scanner->volumes().first().id});
        m_content->state().setDestinationURL(resumed);
        m_content->state().setFolderNameOverride(QStringLiteral("BigCopy2"));
        // The window still lists the last scene's jobs until this one's start.
        const auto earlierJobs = m_content->engine()->batchJobs();
        if (!m_content->startBatchCopy(resumed)) {
            why = QStringLiteral("the first copy did not start");
            return false;
        }
        const bool someCopied = waitUntil(
            [this, &earlierJobs] {
                const auto jobs = m_content->engine()->batchJobs();
                return !jobs.isEmpty() && !earlierJobs.contains(jobs.first()) && jobs.first()->copiedFileCount() >= 3;
            },
            30000);
        m_content->engine()->cancelAll();
        const bool ended = waitUntil([this] { return !m_content->state().isCopying(); }, 30000);
        SettingsStore::standard().setInt(EngineSettings::Keys::ioThrottleMB, 0);
        if (!someCopied || !ended) {
            why = QStringLiteral("the first copy was not cut short after a few files");
            return false;
        }
        m_content->state().setFolderNameOverride(QStringLiteral("BigCopy3"));
        if (!showPreCopySheet(why)) return false;
        auto* notice = m_sheet->findChild<QWidget*>(QStringLiteral("resumeNotice"));
        if (notice && waitUntil([notice] { return notice->isVisible(); }, 20000)) return true;
        why = QStringLiteral("the sheet did not offer the earlier folder");
        return false;
    }

    // Copies the first card into `folder` and waits for it to end.
    bool copyFirstCardInto(const QString& folder, QString& why) {
        dismissCompletionCard();
        QDir().mkpath(folder);
        m_content->state().setBatchCardDestinations({});
        m_content->state().setBatchSelectedVolumes({m_scanner->volumes().first().id});
        m_content->state().setDestinationURL(folder);
        waitUntil([this] { return m_content->canStartCopy(); }, 20000);
        const auto earlierJobs = m_content->engine()->batchJobs();
        if (!m_content->startBatchCopy(folder)) {
            why = QStringLiteral("the copy into ") + folder + QStringLiteral(" did not start");
            return false;
        }
        // A copy that failed files ends on the progress view, not on a completion card.
        const auto ended = [this, &earlierJobs] {
            const auto jobs = m_content->engine()->batchJobs();
            return m_content->state().showCompletionAlert() ||
                   (!jobs.isEmpty() && !earlierJobs.contains(jobs.first()) && !m_content->state().isCopying());
        };
        if (waitUntil(ended, 60000)) return true;
        why = QStringLiteral("the copy into ") + folder + QStringLiteral(" did not end");
        return false;
    }

    // A folder of the card's at the destination is taken by a file of its
    // name (something left there by another tool): no file of that folder
    // can be made, and the window says why for each.
    bool showFailedFiles(QString& why) {
        // The naming the interrupted copy's scene chose goes back to the default.
        SettingsStore::standard().remove(QStringLiteral("namingRule"));
        m_content->state().setFolderNameOverride(QString());
        const QString probe = m_destinationRoot.filePath(QStringLiteral("Probe"));
        if (!copyFirstCardInto(probe, why)) return false;
        const QStringList made = QDir(probe).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        const QStringList inside =
            made.isEmpty() ? QStringList() : QDir(probe + QLatin1Char('/') + made.first()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (inside.isEmpty()) {
            why = QStringLiteral("the first copy made no folders in its card folder");
            return false;
        }
        const QString blocked = m_destinationRoot.filePath(QStringLiteral("Blocked"));
        if (!putFileWhereFolderGoes(QDir(blocked).filePath(made.first() + QLatin1Char('/') + inside.first()))) {
            why = QStringLiteral("no file could be put in the card folder's place");
            return false;
        }
        return copyFirstCardInto(blocked, why);
    }

    // A file at `path`, where a copy wants a folder: no file of the copy
    // below it can be made.
    // A file put in `folder` where card A's stills folder goes (as its verified
    // copy lies below the destination), so that a copy into `folder` fails them.
    bool blockCardAStillsIn(const QString& folder, QString& why) const {
        const QString still = verifiedCopyOf(m_cardA, QStringLiteral("DCIM/100MSDCF/C0001.JPG"));
        const QStringList levels = QDir(destination()).relativeFilePath(still).split(QLatin1Char('/'));
        if (still.isEmpty() || levels.size() < 3 ||
            !putFileWhereFolderGoes(QDir(folder).filePath(levels.at(0) + QLatin1Char('/') + levels.at(1)))) {
            why = QStringLiteral("no file could be put where card A's stills go");
            return false;
        }
        return true;
    }
    static bool putFileWhereFolderGoes(const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        QFile inTheWay(path);
        return inTheWay.open(QIODevice::WriteOnly) && inTheWay.write("not a folder") > 0;
    }

    // Eject takes both cards away (their mounts leave the table).
    bool ejectFromCompletionCard(QString& why) {
        dismissCompletionCard();
        // The naming the interrupted copy's scene chose goes back to the default.
        SettingsStore::standard().remove(QStringLiteral("namingRule"));
        m_content->state().setFolderNameOverride(QString());
        m_content->state().setDestinationURL(destination());
        m_content->state().setBatchCardDestinations({});
        if (!showCompletionCard(why)) return false;
        auto* overlay = m_window->findChild<CompletionOverlay*>();
        auto* eject = overlay ? overlay->findChild<QAbstractButton*>(QStringLiteral("ejectCardButton")) : nullptr;
        if (!eject || !eject->isVisible()) {
            why = QStringLiteral("no Eject button on the completion card");
            return false;
        }
        overlay->setEjector([this](const QString& mountPoint, std::function<void(const EjectResult&)> done) {
            m_mounts.removeMount(mountPoint);
            m_mounts.writeTable();
            done({true, false, {}});
        });
        eject->click();
        m_scanner->scanVolumes();
        if (waitUntil([this] { return m_scanner->volumes().isEmpty() && !m_scanner->isScanning(); }, 20000)) return true;
        why = QStringLiteral("the cards did not leave");
        return false;
    }

    // A settings file with a verification mode nobody knows and a parallel
    // count out of range.
    bool importBadSettings(QString& why) {
        auto* settings = m_window->findChild<SettingsView*>();
        auto* import = m_window->findChild<QAbstractButton*>(QStringLiteral("importSettingsButton"));
        if (!settings || !import) {
            why = QStringLiteral("no settings import");
            return false;
        }
        const QString file = m_destinationRoot.filePath(QStringLiteral("settings.json"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly)) return false;
        out.write(R"({"verificationMode": "bogus-mode", "maxParallelCopies": 999, "ioThrottleMB": -5})");
        out.close();
        ScriptedSaveFileChooser chooser;
        import->click();
        chooser.answer(file);
        if (waitUntil([this] { return !overWindow().isEmpty(); }, 5000)) {
            m_sheet = overWindow().first();
            return true;
        }
        return true;  // said in a toast in the window itself
    }

    bool askShortcutPickerForQuit(QString& why) {
        auto* action = m_window->findChild<QAction*>(QStringLiteral("customShortcutAction"));
        if (!action) {
            why = QStringLiteral("no shortcut menu item");
            return false;
        }
        action->trigger();
        QWidget* picker = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("shortcutPickerSheet") && top->isVisible()) picker = top;
        if (!picker) {
            why = QStringLiteral("the shortcut picker did not open");
            return false;
        }
        m_sheet = picker;
        for (auto* radio : picker->findChildren<QAbstractButton*>())
            if (radio->objectName().startsWith(QLatin1String("modifier_")) && radio->text() == QLatin1String("Ctrl")) radio->click();
        if (auto* q = picker->findChild<QAbstractButton*>(QStringLiteral("keyCell_Q"))) q->click();
        return true;
    }

    // The destination pane's custom pattern holding a 300-character level:
    // the line under the field says why, and the start bar the same.
    bool typeRefusedPattern(QString& why) {
        m_content->state().setDestinationURL(destination());
        SettingsStore& store = SettingsStore::standard();
        store.setString(QStringLiteral("folderStructureTemplate"), QStringLiteral("custom"));
        store.setString(QStringLiteral("customFolderPattern"), QStringLiteral("{camera}/") + QString(300, QLatin1Char('L')));
        auto* header = m_window->findChild<QAbstractButton*>(QStringLiteral("advancedOptionsHeader"));
        if (!header) {
            why = QStringLiteral("no advanced options");
            return false;
        }
        if (!header->isChecked()) header->click();
        settle();
        aimAtRefusedPattern();
        auto* line = m_window->findChild<QWidget*>(QStringLiteral("customPatternProblem"));
        if (!line || !line->isVisible()) {
            why = QStringLiteral("the pattern was not refused");
            return false;
        }
        return true;
    }
    void aimAtRefusedPattern() {
        auto* scroll = m_window->findChild<QScrollArea*>(QStringLiteral("destPickerScroll"));
        auto* line = m_window->findChild<QWidget*>(QStringLiteral("customPatternProblem"));
        if (scroll && line) scroll->ensureWidgetVisible(line, 0, 60);
        settle();
    }

    bool openTemplatesWithLongName(QString& why) {
        FolderStructureTemplate own;
        own.key = QStringLiteral("user_LONGNAME");
        own.name = (L10n::lang() == AppLanguage::chinese ? QStringLiteral("婚礼外景素材") : QStringLiteral("Wedding location reels ")) +
                   QString(280, QLatin1Char('W'));
        own.description = own.name;
        own.pattern = QStringLiteral("{project}/{camera}/{date}");
        own.userDefined = true;
        FolderStructureTemplate::saveUserTemplates({own});
        auto* manage = m_window->findChild<QAbstractButton*>(QStringLiteral("manageTemplatesButton"));
        if (!manage) {
            why = QStringLiteral("no Manage button for templates");
            return false;
        }
        manage->click();
        return showSheetNamed(QStringLiteral("templateManagerView"), why);
    }

    bool openCameraPresetsWithLongName(QString& why) {
        CameraPosition::addPreset((L10n::lang() == AppLanguage::chinese ? QStringLiteral("主机位 ") : QStringLiteral("Main angle ")) +
                                      QString(290, QLatin1Char('C')),
                                  QStringLiteral("camera.fill"), QStringLiteral("blue"));
        auto* sheet = new CameraPresetManagerView(m_window.get());
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
        return showSheetNamed(QStringLiteral("cameraPresetManagerView"), why);
    }

    bool showSheetNamed(const QString& name, QString& why) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == name && top->isVisible()) {
                m_sheet = top;
                settle();
                return true;
            }
        why = name + QStringLiteral(" did not open");
        return false;
    }

    bool historyLoaded() const {
        auto* history = m_window->findChild<LogView*>();
        auto* loading = history ? history->findChild<QLabel*>(QStringLiteral("historyLoading")) : nullptr;
        return loading && loading->isHidden() && !history->buildGroups().isEmpty();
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
        if (!backToCardStep(why) || !mountSecondCard(why) || !selectAllCards(why)) return false;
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
        return scanChosenCards(why);
    }

    // Scans the cards chosen in the cleanup pane and waits for its folder step.
    bool scanChosenCards(QString& why) {
        CleanupFlow* flow = cleanupView()->flow();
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
        waitUntil([flow] { return flow->showDeleteConfirmAlert(); }, 20000);
        if (QMessageBox* alert = cleanupView()->finalAlert()) alert->hide();
        if (!flow->confirmDeletion()) {
            why = QStringLiteral("the deletion did not start");
            return false;
        }
        if (waitUntil([flow] { return flow->step() == CleanupStep::done; }, 20000)) return true;
        why = QStringLiteral("the deletion did not end");
        return false;
    }

    // The done step scrolled to its buttons, the cards' own among them.
    void scrollDoneStepToItsButtons() {
        auto* column = m_window->findChild<QScrollArea*>(QStringLiteral("doneScroll"));
        QWidget* last = nullptr;
        for (QWidget* button : m_window->findChildren<QWidget*>(QStringLiteral("showCardButton")))
            if (button->isVisible()) last = button;
        if (!column || !last) return;
        column->ensureWidgetVisible(last, 0, 0);
        settle();
    }

    // The done step scrolled so that the first widget named `name` stands at its top.
    void scrollDoneStepTo(const QString& name) {
        auto* column = m_window->findChild<QScrollArea*>(QStringLiteral("doneScroll"));
        auto* target = m_window->findChild<QWidget*>(name);
        if (!column || !column->widget() || !target || !target->isVisible()) return;
        column->verticalScrollBar()->setValue(target->mapTo(column->widget(), QPoint(0, 0)).y());
        settle();
    }

    bool backToCardStep(QString& why) {
        CleanupFlow* flow = cleanupView()->flow();
        if (flow->step() == CleanupStep::done) flow->startOver();
        if (flow->step() == CleanupStep::confirm) flow->backToFolders();
        if (flow->step() == CleanupStep::selectFolders) flow->reselectCards();
        if (flow->step() == CleanupStep::selectCard) return true;
        why = QStringLiteral("the cleanup pane did not return to its card step");
        return false;
    }

    std::optional<VolumeInfo> volumeAt(const QString& cardRoot) const {
        for (const VolumeInfo& volume : m_scanner->volumes())
            if (QDir::cleanPath(volume.url) == QDir::cleanPath(cardRoot)) return volume;
        return std::nullopt;
    }

    // The ids of the listed cards mounted at `cardRoots`, every one of them.
    bool volumeIdsAt(const QStringList& cardRoots, QSet<QUuid>& ids, QString& why) const {
        for (const QString& root : cardRoots) {
            const std::optional<VolumeInfo> volume = volumeAt(root);
            if (!volume) {
                why = root + QStringLiteral(" is not among the cards");
                return false;
            }
            ids.insert(volume->id);
        }
        return true;
    }

    // The cleanup pane started over on the cards at `cardRoots` alone, scanned
    // to its folder step: what their verified copies prove is ticked.
    bool scanInCleanup(const QStringList& cardRoots, QString& why) {
        m_content->state().setLeftPanelMode(LeftPanelMode::cleanup);
        if (!backToCardStep(why)) return false;
        QSet<QUuid> cards;
        if (!volumeIdsAt(cardRoots, cards, why)) return false;
        CleanupFlow* flow = cleanupView()->flow();
        flow->deselectAllVolumes();
        for (const QUuid& id : cards) flow->toggleVolumeChecked(id);
        return scanChosenCards(why);
    }

    // Waits until a label named `name` shows `text` in the window; the pane
    // lays out what a proof worked out off the GUI thread tells when it comes.
    bool waitForLabel(const QString& name, const QString& text, QString& why) {
        const auto shown = [&] {
            // The joiners that hold Chinese words whole draw as nothing.
            for (const QLabel* label : m_window->findChildren<QLabel*>(name))
                if (label->isVisible() && (QString(label->text()).remove(QChar(0x2060)).contains(text) ||
                                           label->toolTip().contains(text)))
                    return true;
            return false;
        };
        if (waitUntil(shown, 20000)) return true;
        why = name + QStringLiteral(" never showed \"") + text + QLatin1Char('"');
        return false;
    }

    // Where the copy whose marker card `cardRoot` holds put its file
    // `relativePath`, as the copy's record of places says (the scene's own
    // stand-in copy of card A lies beside it under the same name).
    QString verifiedCopyOf(const QString& cardRoot, const QString& relativePath) const {
        const std::optional<CardMarker> marker = CardMarker::readFromCard(cardRoot);
        if (!marker) return {};
        for (const CopyReport& report : m_copier->reports()) {
            if (!marker->belongsTo(report)) continue;
            const std::optional<CopyPlaceRecord> places = ReportStore::readCopyPlaces(AppPaths::reportsDir(), report);
            const QString target = places ? places->targets.value(relativePath) : QString();
            if (!target.isEmpty()) return QDir(report.destinationPath).filePath(target);
        }
        return {};
    }

    // One of card A's clips written over at its verified copy by another
    // tool: the same size, other bytes and so a new modification time. The
    // scan leaves the clip's folder unticked and names the clip.
    bool showChangedCopy(QString& why) {
        dismissCompletionCard();
        const QString clip = QStringLiteral("C0001.MP4");
        QFile copy(verifiedCopyOf(m_cardA, QStringLiteral("PRIVATE/M4ROOT/CLIP/") + clip));
        if (!copy.open(QIODevice::ReadWrite) || copy.write(QByteArray(int(copy.size()), 'Y')) != copy.size()) {
            why = QStringLiteral("the verified copy of card A's first clip could not be written over");
            return false;
        }
        copy.close();
        if (!scanInCleanup({m_cardA}, why) ||
            !waitForLabel(QStringLiteral("folderUnprovenReason"), L10n::cleanupReasonCopiesChangedNamed(1, clip), why))
            return false;
        // The folder's line is cut before the clip's name: the notice above
        // the folders, opened, gives the reason and the clip whole (the
        // confirm step keeps a notice of its own, out of sight).
        for (QAbstractButton* showAll : cleanupView()->findChildren<QAbstractButton*>(QStringLiteral("unprovenShowAllButton")))
            if (showAll->isVisible()) {
                showAll->click();
                return waitForLabel(QStringLiteral("unprovenFilePath"), clip, why);
            }
        why = QStringLiteral("no notice of the unproven folder");
        return false;
    }

    // The folder step's lists back in view once the window settled: the
    // notice's list, opened by the scene, asks its own scroll into view and
    // may land after the step's, however the machine is loaded.
    void bringFolderListsIntoView() {
        settle();
        QWidget* lists = cleanupView() ? cleanupView()->findChild<QWidget*>(QStringLiteral("folderLists")) : nullptr;
        for (QWidget* up = lists ? lists->parentWidget() : nullptr; up; up = up->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                area->ensureWidgetVisible(lists, 0, 0);
                break;
            }
        settle();
    }

    // A still shot on card B after its verified copy: the confirm step of the
    // other folders, which the copy proves and the scan ticked, says that the
    // copy does not prove every file on the card, and why.
    bool showNotProvenConfirm(QString& why) {
        if (!mountSecondCard(why)) return false;
        CardFiles::write(m_cardB + QStringLiteral("/DCIM/100MSDCF/D0003.JPG"), 20480);
        if (!scanInCleanup({m_cardB}, why)) return false;
        CleanupFlow* flow = cleanupView()->flow();
        if (flow->service()->selectedFolders().isEmpty() || !flow->continueToConfirm()) {
            why = QStringLiteral("no folder of card B was ticked for the confirm step");
            return false;
        }
        if (!waitForLabel(QStringLiteral("notProvenTitle"), L10n::cleanupNotProvenBannerTitle(), why)) return false;
        settle();
        flow->setRiskAcknowledged(true);
        flow->setConfirmText(flow->confirmPhrase());
        return true;
    }

    // Both cards scanned, then card B unmounted while the folder step shows
    // it: it leaves the pane at once, and a line says so.
    bool showCardLeft(QString& why) {
        if (!mountSecondCard(why) || !scanInCleanup({m_cardA, m_cardB}, why)) return false;
        m_mounts.removeMount(m_cardB);
        m_mounts.writeTable();
        m_scanner->scanVolumes();
        return waitForLabel(QStringLiteral("cleanupChangeText"), CleanupChangeTexts::cardsLeft({QStringLiteral("B002")}), why);
    }

    // Card A's clips ticked by hand, though the copy of one of them was
    // written over (the changed-copy scene); then a second clip's copy is
    // written over and the card scanned again: the tick was made for
    // another proof, so it goes, and the notice says which folder and why.
    bool showTickNotKept(QString& why) {
        if (!scanInCleanup({m_cardA}, why)) return false;
        CleanupFlow* flow = cleanupView()->flow();
        const QString clips = QStringLiteral("PRIVATE/M4ROOT/CLIP");
        bool ticked = false;
        for (const CardCleanupData& card : flow->scannedCards())
            for (const CleanupFolderItem& folder : card.folders)
                if (folder.relativePath == clips && !folder.isSelected) {
                    flow->service()->setFolderSelected(card.id, folder.id, true);
                    ticked = true;
                }
        if (!ticked) {
            why = QStringLiteral("card A's clips were not left unticked for the hand to tick");
            return false;
        }
        QFile copy(verifiedCopyOf(m_cardA, clips + QStringLiteral("/C0002.MP4")));
        if (!copy.open(QIODevice::ReadWrite) || copy.write(QByteArray(int(copy.size()), 'Z')) != copy.size()) {
            why = QStringLiteral("the verified copy of card A's second clip could not be written over");
            return false;
        }
        copy.close();
        if (!flow->rescan()) {
            why = QStringLiteral("the card was not scanned again");
            return false;
        }
        return waitForLabel(QStringLiteral("cleanupChangeText"), CleanupChangeTexts::ticksNotKept(1), why);
    }

    // Both cards chosen on the card step, then card B unmounted: it leaves
    // the choice, named, and the scan button counts card A alone.
    bool showChosenCardLeft(QString& why) {
        m_content->state().setLeftPanelMode(LeftPanelMode::cleanup);
        if (!backToCardStep(why) || !mountSecondCard(why)) return false;
        CleanupFlow* flow = cleanupView()->flow();
        flow->selectAllVolumes(cleanupView()->localVolumes());
        if (flow->selectedVolumeIDs().size() != 2) {
            why = QStringLiteral("both cards could not be chosen");
            return false;
        }
        m_mounts.removeMount(m_cardB);
        m_mounts.writeTable();
        m_scanner->scanVolumes();
        return waitForLabel(QStringLiteral("cleanupChangeText"), CleanupChangeTexts::cardsLeft({QStringLiteral("B002")}), why);
    }

    // Card A copied into `folder` with the folder its stills go to taken by
    // a file (as the verified copy of it into the scene's destination laid
    // them out), and with the first file each card writes held: the copy
    // stands running with the stills failed. Card B, when asked for, is
    // copied beside it, held too.
    bool startHeldCopy(const QString& folder, bool withCardB, QString& why) {
        dismissCompletionCard();
        if (!blockCardAStillsIn(folder, why)) return false;
        QSet<QUuid> cards;
        if (!volumeIdsAt(withCardB ? QStringList{m_cardA, m_cardB} : QStringList{m_cardA}, cards, why)) return false;
        m_content->state().setLeftPanelMode(LeftPanelMode::copy);
        m_content->state().setBatchCardDestinations({});
        m_content->state().setBatchSelectedVolumes(cards);
        m_content->state().setDestinationURL(folder);
        waitUntil([this] { return m_content->canStartCopy(); }, 20000);
        m_hold = std::make_shared<HeldCopy>(folder);
        m_tuningBeforeHold = m_copier->tuning();
        m_copier->setTuning(HeldCopy::holding(m_tuningBeforeHold, m_hold));
        const auto earlierJobs = m_content->engine()->batchJobs();
        if (!m_content->startBatchCopy(folder)) {
            why = QStringLiteral("the held copy did not start");
            return false;
        }
        // Every job of it at its one held file with the others settled, and
        // each card's failed files counted where the window shows the copy.
        const auto standing = [this, &earlierJobs, count = cards.size()] {
            const auto jobs = m_content->engine()->batchJobs();
            if (jobs.size() != count) return false;
            QStringList unshownCounts;
            for (const auto& job : jobs) {
                if (!job || earlierJobs.contains(job) || job->totalFileCount() == 0) return false;
                if (job->copiedFileCount() + job->failedFiles().size() + 1 != job->totalFileCount()) return false;
                if (!job->failedFiles().isEmpty()) unshownCounts << OutcomeTexts::failedCount(job->failedFiles().size());
            }
            if (unshownCounts.isEmpty()) return false;
            for (const QLabel* label : m_window->findChildren<QLabel*>())
                if (label->isVisible()) unshownCounts.removeOne(label->text());
            return unshownCounts.isEmpty();
        };
        if (waitUntil(standing, 60000)) return true;
        why = QStringLiteral("the held copy did not stand with its failed files counted");
        return false;
    }

    // Cancels the copy a scene held and lets its held files go.
    void endHeldCopy() {
        if (!m_hold) return;
        m_content->engine()->cancelAll();
        m_hold->release();
        waitUntil([this] { return !m_content->state().isCopying(); }, 30000);
        m_copier->setTuning(m_tuningBeforeHold);
        m_hold.reset();
    }

    // The bottom bar of one card's copy counts the files failed so far.
    bool showRunningCopyWithFailures(QString& why) {
        // The cleanup pane leaves its scan, which the copies would make it scan again.
        if (!backToCardStep(why)) return false;
        return startHeldCopy(m_destinationRoot.filePath(QStringLiteral("HeldCopy")), false, why);
    }

    // Each card's row in the bottom bar of a batch: card A's counts its
    // failed files, card B's copies on.
    bool showRunningBatchWithFailures(QString& why) {
        if (!mountSecondCard(why)) return false;
        return startHeldCopy(m_destinationRoot.filePath(QStringLiteral("HeldBatch")), true, why);
    }

    // Card A's and B's copies into a share, one card at a time there: card
    // A's first file is held, so card B waits its turn, and its row says so.
    bool showBatchWaiting(QString& why) {
        dismissCompletionCard();
        if (!mountSecondCard(why)) return false;
        QSet<QUuid> cards;
        if (!volumeIdsAt({m_cardA, m_cardB}, cards, why)) return false;
        const QString share = m_destinationRoot.filePath(QStringLiteral("Share"));
        QDir().mkpath(share);
        m_content->state().setLeftPanelMode(LeftPanelMode::copy);
        m_content->state().setBatchCardDestinations({});
        m_content->state().setBatchSelectedVolumes(cards);
        m_content->state().setDestinationURL(share);
        waitUntil([this] { return m_content->canStartCopy(); }, 20000);
        m_hold = std::make_shared<HeldCopy>(share);
        m_tuningBeforeHold = m_copier->tuning();
        FileCopier::Tuning tuning = HeldCopy::holding(m_tuningBeforeHold, m_hold);
        tuning.isNetworkVolume = [share](const QString& path) {
            const QString clean = QDir::cleanPath(path);
            return clean == share || clean.startsWith(share + QLatin1Char('/'));
        };
        m_copier->setTuning(tuning);
        const auto earlierJobs = m_content->engine()->batchJobs();
        if (!m_content->startBatchCopy(share)) {
            why = QStringLiteral("the copy onto the share did not start");
            return false;
        }
        const auto oneWaits = [this, &earlierJobs] {
            const auto jobs = m_content->engine()->batchJobs();
            if (jobs.size() != 2) return false;
            int copying = 0;
            int waiting = 0;
            for (const auto& job : jobs) {
                if (!job || earlierJobs.contains(job)) return false;
                if (job->waitingForTurn()) ++waiting;
                else if (job->status() == CopyJobStatus::copying) ++copying;
            }
            return copying == 1 && waiting == 1;
        };
        if (!waitUntil(oneWaits, 60000)) {
            why = QStringLiteral("the batch onto the share did not stand with one card copying and one waiting");
            return false;
        }
        return waitForLabel(QStringLiteral("rowTrailing"), L10n::progressWaiting(), why);
    }

    // A destination folder below the user-volume root whose drive has no
    // line in the mount table: the bare mount point, where a copy would land
    // on the disk beneath. The start bar says the drive is not connected.
    // Every card mounted is chosen, as in the batch before it.
    bool showDestinationDriveGone(QString& why) {
        QSet<QUuid> cards;
        for (const VolumeInfo& volume : m_scanner->volumes()) cards.insert(volume.id);
        if (cards.isEmpty()) {
            why = QStringLiteral("no card is mounted");
            return false;
        }
        const QString footage = m_mounts.makeMountPoint(QStringLiteral("Shuttle")) + QStringLiteral("/Footage");
        QDir().mkpath(footage);
        m_content->state().setLeftPanelMode(LeftPanelMode::copy);
        m_content->state().setBatchCardDestinations({});
        m_content->state().setBatchSelectedVolumes(cards);
        m_content->state().setDestinationURL(footage);
        return waitForLabel(QStringLiteral("copyPlaceholderHint"), L10n::destPickerDestinationDriveNotConnected(footage), why);
    }

    // Why no file of the cards' file system can be marked immutable here
    // (chattr +i needs root and a file system that keeps the mark).
    QString whyNoImmutableMarks() const {
        const QString probe = QDir(m_mounts.root()).filePath(QStringLiteral("immutable-probe"));
        CardFiles::write(probe, 1);
        bool set = false;
        {
            const ImmutableEntry mark(probe);
            set = mark.isSet();
        }
        QFile::remove(probe);
        return set ? QString() : QStringLiteral("cannot mark files immutable here (needs root and a file system that keeps the mark)");
    }

    // Card A cleaned with one of its stills and its empty numbered folder
    // marked immutable: the done step counts what stayed, lists each with
    // its reason apart from the clips the user kept, and calls nothing
    // cleared. The marks are set before the scan (setting one changes the
    // entry's change time, which the deletion checks) and taken off once it
    // ended, so the cards can be filled and cleaned up again.
    bool showCleanupStayed(QString& why) {
        QDir().mkpath(m_cardA + QStringLiteral("/DCIM/101MSDCF"));
        ImmutableEntry photo(m_cardA + QStringLiteral("/DCIM/100MSDCF/C0003.JPG"));
        ImmutableEntry folder(m_cardA + QStringLiteral("/DCIM/101MSDCF"));
        if (!photo.isSet() || !folder.isSet()) {
            why = QStringLiteral("a still and a folder of card A could not be marked immutable");
            return false;
        }
        if (!scanInCleanup({m_cardA}, why)) return false;
        // Marked immutable, the photo's change time moved: no longer the
        // file the copy read, it leaves its folder unproven. Ticked by hand,
        // it stays with its reason beside the folder that cannot go.
        cleanupView()->flow()->service()->selectAll();
        if (cleanupView()->flow()->service()->selectedFolders().isEmpty()) {
            why = QStringLiteral("no folder of card A was ticked");
            return false;
        }
        if (!showCleanupConfirm(why) || !showCleanupDone(why)) return false;
        // The folder that could not go, told apart from the photo and
        // whatever else the proof keeps of what was ticked, said as kept.
        int failed = 0;
        int kept = 0;
        for (const CleanupStayedItem& item : cleanupView()->flow()->service()->stayedItems()) ++(item.keptForProof() ? kept : failed);
        if (failed < 1 || kept < 1) {
            why = QStringLiteral("the photo and the folder did not both stay");
            return false;
        }
        return waitForLabel(QStringLiteral("stayedHeading"), CleanupChangeTexts::stayedHeading(failed), why) &&
               waitForLabel(QStringLiteral("keptForProofHeading"), CleanupChangeTexts::keptForProofHeading(kept), why);
    }

    TempHome m_home;
    MountFixture m_mounts;
    QTemporaryDir m_destinationRoot;
    QString m_cardA;
    QString m_cardB;
    QList<CopyReport> m_reports;
    VolumeScanner* m_scanner = nullptr;
    FileCopier* m_copier = nullptr;
    ContentView* m_content = nullptr;
    std::unique_ptr<ImageVoviCopierApp> m_window;
    QPointer<QWidget> m_sheet;
    // The copy a scene holds part-way, and the engine's tuning before it.
    std::shared_ptr<HeldCopy> m_hold;
    FileCopier::Tuning m_tuningBeforeHold;
};
