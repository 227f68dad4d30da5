#pragma once

#include "engine/InterruptedCopy.h"
#include "model/CopyRequest.h"
#include "model/VerificationMode.h"
#include "model/VolumeInfo.h"

#include <QDialog>
#include <QHash>
#include <QUuid>

#include <functional>
#include <optional>

// The sheet between a start request and the copy: cards, destination,
// naming, verification, backup and strategy, then confirm (also
// Ctrl+Return) or cancel.
class QLabel;
class QRadioButton;

class PreCopyConfirmView : public QDialog {
    Q_OBJECT
public:
    struct Content {
        QList<VolumeInfo> selectedVolumes;
        QString destinationURL;
        VerificationMode verificationMode = VerificationMode::full;
        bool mediaOnlyCopy = false;
        bool todayOnly = false;
        QString folderPrefix;
        QString folderSuffix;
        std::optional<QString> backupURL;
        QString folderTemplateKey;
        QString customFolderPattern;
        bool autoSplitMediaTypes = true;
        QHash<QUuid, QString> cardNames;
        // Each card's copy as the start hands it to the engine, by card: its
        // own destination and how its files are placed.
        QHash<QUuid, CopyRequest> cardRequests;
        QString projectName;  // trimmed; empty for none
        // Whether a folder lies on a network volume (DestinationChecks::isNetworkVolume
        // unless replaced); asked off the GUI thread.
        std::function<bool(const QString&)> isNetworkFolder;
        // The user chose where a card with an interrupted earlier copy in
        // another folder goes: that folder, or none for the folder now named.
        std::function<void(const QUuid& card, const std::optional<QString>& folder)> chooseResumeFolder;
        // The free space at a folder (BatchSpaceCheck::availableCapacity
        // unless replaced); asked off the GUI thread.
        std::function<std::optional<qint64>(const QString&)> availableSpace;
    };

    // The destination roots that more than one card of the batch goes to.
    static QStringList rootsOfSeveralCards(const Content& content);

    PreCopyConfirmView(Content content, std::function<void()> onConfirm, std::function<void()> onCancel,
                       QWidget* parent = nullptr);

    bool isMultiCard() const { return m_content.selectedVolumes.size() > 1; }
    void confirm();
    void cancel();

    // The size the sheet takes where the window has room for it.
    static constexpr QSize kPreferredSize{480, 620};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Within the window it was opened over (and its screen), whatever size
    // the window takes: as large as it can be up to kPreferredSize, centred.
    // The header with the title and Cancel and the footer with the start
    // button keep their height; the body between them scrolls.
    void fitToWindow();
    QWidget* buildBody();
    QWidget* buildDestinations(QWidget* body);
    // Where each card's files go and the folders they fill, from the card's
    // placement plan once its files are listed.
    void showPlans();
    struct CardLines {
        QLabel* target = nullptr;
        QLabel* folders = nullptr;
        // The card's earlier, interrupted copy and the choice of folder.
        QWidget* resumeNotice = nullptr;
        QLabel* resumeText = nullptr;
        QRadioButton* continueThere = nullptr;
        QRadioButton* copyIntoNamed = nullptr;
        QLabel* continueThereText = nullptr;
        QLabel* copyIntoNamedText = nullptr;
        std::optional<InterruptedCopy> earlierCopy;  // the last one a plan named
        QString namedFolder;
    };
    QWidget* buildResumeNotice(const QUuid& card, CardLines& lines, QWidget* row);
    void showResumeNotice(CardLines& lines, const CopyRequest& request);
    void chooseResumeFolder(const QUuid& card, bool continueThere);
    QHash<QUuid, CardLines> m_cardLines;
    // How much each card's copy writes (its listing's count once known, its
    // bytes in use until then) and, for a batch, all of them together.
    void showBytesToWrite();
    QHash<QUuid, QLabel*> m_bytesLines;
    QLabel* m_batchBytesLine = nullptr;
    // Where a destination lacks the room its cards need with the margin the
    // copy keeps free: the start would refuse it.
    QLabel* m_roomWarning = nullptr;
    // Each destination root's drive, once it has answered: its free space,
    // and the file system it is on (roots on one drive share that room, as
    // the start weighs them).
    struct RootDrive {
        std::optional<qint64> free;
        std::optional<quint64> device;
    };
    QHash<QString, RootDrive> m_freeSpace;
    // A network root that several cards share takes them one at a time (its
    // lock file admits one writer): the strategy line says so once known.
    void probeSharedRoots();
    void probeFreeSpace();
    void showRoomWarning(const QHash<QString, qint64>& bytesByRoot);
    QLabel* m_strategyLine = nullptr;
    Content m_content;
    std::function<void()> m_onConfirm;
    std::function<void()> m_onCancel;
    bool m_answered = false;
};
