#pragma once

#include "engine/FileCopier.h"
#include "model/VolumeInfo.h"
#include "model/VolumeScanner.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QWidget>

class AnimatedValue;
class CardMarkerCache;
class CurrentPageStack;
class CardSelectionStep;
class ChangeNoticeBanner;
class CleanupFlow;
class CleanupService;
class ConfirmStep;
class DeletingStep;
class DoneStep;
class FolderSelectionStep;
class QFrame;
class QLabel;
class QPushButton;
class QSpacerItem;
class QStackedWidget;
class QuickCleanCard;
class ScanningStep;

// The left pane in cleanup mode: six steps from choosing cards to the result
// of a deletion, behind a typed phrase, a risk box and a final alert. It owns
// its cleanup engine and keeps it, with all its state, for the window's life.
class CleanupView : public QWidget {
    Q_OBJECT
public:
    // `copier` may be null (no copy history: every card counts as unverified).
    CleanupView(VolumeScanner* scanner, FileCopier* copier, QWidget* parent = nullptr);
    ~CleanupView() override;

    CleanupFlow* flow() const { return m_flow; }
    CleanupService* service() const { return m_service; }
    VolumeScanner* scanner() const { return m_scanner; }
    CardMarkerCache* markers() const { return m_markers; }

    // The scanner's volumes that are local, in its order; network shares never.
    QList<VolumeInfo> localVolumes() const;
    // The chosen cards among them, in the scanner's order.
    QList<VolumeInfo> selectedVolumes() const;

    // "Clean Card" of a finished copy: the pane starts over on the cards of
    // the batch still mounted at `volumeURLs`, freshly scanned (see
    // CleanupFlow::cleanCards).
    void cleanCards(const QStringList& volumeURLs);

    // The final alert while it is open (tests drive it), else null.
    QMessageBox* finalAlert() const { return m_alert; }
    // Redraws now instead of at the next turn of the event loop.
    void refreshNow();

    // Also holds the lines the error message wraps onto at the pane's width.
    QSize minimumSizeHint() const override;
    static constexpr int kMinimumWidth = 320;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Back in sight (the Cleanup tab chosen again): a scan on screen is made
    // again, since the cards' files may have changed meanwhile.
    void showEvent(QShowEvent* event) override;

private:
    void scheduleRefresh();
    void buildHeader();
    void refreshHeader();
    void refreshErrorBanner();
    void syncAlert();
    // The alert closed unconfirmed: the control that opened it, else the
    // delete button or Back, takes the focus.
    void giveFocusBackAfterAlert(const QPointer<QWidget>& opener);
    void readMarkersOfLocalCards();
    void refreshChangeNotice();
    // Mounts come and go while the pane is open: a scanned card that left
    // leaves the pane, and copies on a drive that came or went are proven again.
    void watchMounts();
    bool isStillMounted(const VolumeInfo& volume) const;
    void onMounted(const QString& mountPoint);
    void onUnmounted(const QString& mountPoint);
    void onVolumesChanged();
    // The local volumes listed that the mount table has not said are gone.
    QList<VolumeInfo> mountedLocalVolumes() const;
    void showStep(QWidget* page, int animationMs);
    void paintStepFade();
    void endStepFade();

    QPointer<VolumeScanner> m_scanner;
    QPointer<FileCopier> m_copier;
    CleanupService* m_service;
    CardMarkerCache* m_markers;
    CleanupFlow* m_flow;
    int errorBannerExtraHeight() const;

    bool m_refreshPending = false;
    int m_shownErrorExtra = 0;
    int m_shownStep = -1;

    QWidget* m_headerActions = nullptr;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_deselectAll = nullptr;
    QLabel* m_countBadge = nullptr;
    QuickCleanCard* m_quickClean = nullptr;
    QWidget* m_quickCleanGap = nullptr;
    CurrentPageStack* m_steps = nullptr;
    CardSelectionStep* m_cardStep = nullptr;
    ScanningStep* m_scanningStep = nullptr;
    FolderSelectionStep* m_folderStep = nullptr;
    ConfirmStep* m_confirmStep = nullptr;
    DeletingStep* m_deletingStep = nullptr;
    DoneStep* m_doneStep = nullptr;
    QSpacerItem* m_errorGap = nullptr;
    ChangeNoticeBanner* m_changeNotice = nullptr;
    // Mount points the mount table no longer lists, until they are mounted again.
    QSet<QString> m_unmountedPoints;
    // The volumes listed at the last change of the list, by mount point.
    QSet<QString> m_listedPoints;
    // The local volumes listed at the last change of the list.
    QList<VolumeInfo> m_listedLocal;
    QFrame* m_errorBanner = nullptr;
    QLabel* m_errorText = nullptr;
    QPointer<QMessageBox> m_alert;
    // A step change shows the new page at once and fades it in over a
    // picture of the old one, which fades out: 0 old … 1 new.
    AnimatedValue* m_stepFade = nullptr;
    QPointer<QWidget> m_outgoingStep;
    QPointer<QWidget> m_incomingStep;
};
