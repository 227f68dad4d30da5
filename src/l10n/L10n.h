#pragma once

#include <QString>
#include <QStringList>

#include "l10n/AppLanguage.h"

#include <optional>

// Every visible text of the application, in Chinese and English.
//
// One static function per text key; each returns the text for the language in
// force at the moment of the call. Nothing is cached: the stored choice is
// read and resolved on every call, so a changed choice shows in the next text
// fetched. Arguments are inserted in one pass (see TextUtil::fill), so a value
// that itself holds "{2}" or "%1" is shown literally. Integers are written in
// plain decimal.
//
// The definitions live in L10n_<Group>.cpp, one file per group below; each
// keeps the Chinese and the English literal of a key side by side.
//
// Safe to call from any thread: the settings store is thread-safe and no
// state is kept here.
class L10n {
public:
    L10n() = delete;

    // The stored choice ("appLanguage"); missing or unknown values give system.
    static AppLanguage current();
    static void setCurrent(AppLanguage language);
    // The language texts are shown in right now: chinese or english (on
    // a thread that is Speaking, the language it speaks).
    static AppLanguage lang();

    // While one lives, the texts made on its thread are in `language`,
    // whatever the stored choice: a record is made in both languages so that
    // it reads in the one in force when it is read. Nests; other threads
    // are not touched.
    class Speaking {
    public:
        explicit Speaking(AppLanguage language);
        ~Speaking();
        Speaking(const Speaking&) = delete;
        Speaking& operator=(const Speaking&) = delete;

    private:
        std::optional<AppLanguage> m_before;
    };

    // ===== General words and verification names (L10n_Common.cpp) =====
    // Common texts, general words
    static QString appName();
    static QString ok();
    static QString cancel();
    static QString done();
    static QString close();
    static QString save();
    // The key "delete"; the trailing underscore only because C++ reserves the word.
    static QString delete_();
    static QString info();
    static QString settings();
    static QString none();
    static QString copyStart();
    static QString history();
    static QString batchCopy();
    static QString batchCompleted();

    // Byte counts: the words around the number (the units KB, MB … stay as
    // they are), and the kinds of volume (L10n_Common.cpp)
    static QString bytesZero();
    static QString bytesOneSuffix();
    static QString bytesManySuffix();
    static QString volumeKindMemoryCard();
    static QString volumeKindNetworkDrive();
    static QString volumeKindInternalDrive();
    static QString volumeKindExternalDrive();

    // Verification settings
    static QString verification();
    static QString quickVerify();
    static QString fullVerify();
    static QString noVerify();
    static QString md5Verify();
    static QString sha256Verify();
    static QString bothVerify();
    static QString noVerifyDesc();
    static QString quickVerifyDesc();
    static QString fullVerifyDesc();
    static QString md5VerifyDesc();
    static QString sha256VerifyDesc();
    static QString bothVerifyDesc();

    // ===== Folder templates, naming rules, conflict policies and the template manager (L10n_Templates.cpp) =====
    // Template names and descriptions, and the fallback folder name
    static QString templateFlatName();
    static QString templateFlatDesc();
    static QString templateDateName();
    static QString templateDateDesc();
    static QString templateProjectDateName();
    static QString templateProjectDateDesc();
    static QString templateDateProjectName();
    static QString templateDateProjectDesc();
    static QString templateProjectDateCameraName();
    static QString templateProjectDateCameraDesc();
    static QString templateCameraDateName();
    static QString templateCameraDateDesc();
    static QString templateCameraProjectDateName();
    static QString templateCameraProjectDateDesc();
    static QString templateYearMonthDayName();
    static QString templateYearMonthDayDesc();
    static QString templateProjectYearMonthName();
    static QString templateProjectYearMonthDesc();
    static QString templateCameraOnlyName();
    static QString templateCameraOnlyDesc();
    static QString templateCardNameName();
    static QString templateCardNameDesc();
    static QString templateProjectOnlyName();
    static QString templateProjectOnlyDesc();
    static QString templateDateOnlyName();
    static QString templateDateOnlyDesc();
    static QString templateCustomName();
    static QString templateCustomDesc();
    static QString templateLTOProjectDateName();
    static QString templateLTOProjectDateDesc();
    static QString templateLTOProjectDateCameraName();
    static QString templateLTOProjectDateCameraDesc();
    static QString templateLTOCameraDateName();
    static QString templateLTOCameraDateDesc();
    static QString templateUntitled();

    // Naming-rule labels
    static QString namingRuleCardName();
    static QString namingRuleCustom();
    static QString namingRuleProjectDate();
    static QString namingRuleDateProject();
    static QString namingRuleCardNameDate();
    static QString namingRuleDateCardName();
    static QString namingRuleProjectOnly();
    static QString namingRuleDateOnly();
    static QString namingRuleMonthDay();
    static QString namingRuleMonthDayCompact();

    // Conflict-policy labels
    static QString conflictSkip();
    static QString conflictOverwriteIfNewer();
    static QString conflictAlwaysOverwrite();
    static QString conflictRename();
    static QString conflictSkipShort();
    static QString conflictOverwriteNewerShort();
    static QString conflictAlwaysOverwriteShort();
    static QString conflictRenameShort();

    // Folder-template manager
    static QString templateManagerTitle();
    static QString templateManagerHint();
    static QString templateManagerResetAll();
    static QString templateManagerAddNew();
    static QString templateManagerCount(int count);
    static QString templateManagerRestoreHidden(int count);
    static QString templateManagerDeleteTitle();
    static QString templateManagerDeleteConfirm(const QString& name);
    static QString templateManagerBuiltIn();
    static QString templateManagerModified();
    static QString templateManagerEdit();
    static QString templateManagerRestoreDefault();
    static QString templateManagerHide();
    static QString templateManagerRuntimeInput();
    static QString templateManagerNewTemplate();
    static QString templateManagerNameLabel();
    static QString templateManagerNamePlaceholder();
    static QString templateManagerDescLabel();
    static QString templateManagerDescPlaceholder();
    static QString templateManagerPatternLabel();
    static QString templateManagerPatternPlaceholder();
    static QString templateManagerVariablesHint();
    static QString templateManagerDateFormatLabel();
    static QString templateManagerDateFormatChinese();
    static QString templateManagerIconLabel();
    static QString templateManagerIconPlaceholder();
    static QString templateManagerIconHints();
    static QString templateManagerFlatLabel();
    static QString templateManagerFlatDesc();
    static QString templateManagerPreview();
    static QString templateManagerPreviewProject();
    static QString templateManagerPreviewDestFolder();
    static QString templateManagerPreviewSuffix();

    // ===== Camera positions and help topics (L10n_CameraPresetsHelp.cpp) =====
    // Camera-preset manager and editor
    static QString cameraPresetManager();
    static QString cameraPresetDesc();
    static QString cameraPresetAdd();
    static QString cameraPresetReset();
    static QString cameraPresetResetHelp();
    static QString cameraPresetDone();
    static QString cameraPresetEdit();
    static QString cameraPresetAddCamera();
    static QString cameraPresetName();
    static QString cameraPresetNamePlaceholder();
    static QString cameraPresetColor();
    static QString cameraPresetIcon();
    static QString cameraPresetDeleteTitle();
    static QString cameraPresetDeleteConfirm(const QString& name);
    static QString cameraPresetEditHelp();
    static QString cameraPresetDeleteHelp();
    static QString add();

    // Icon labels of the position editor, in the order of its icon choices
    static QString cameraPresetIconA();
    static QString cameraPresetIconB();
    static QString cameraPresetIconC();
    static QString cameraPresetIconD();
    static QString cameraPresetIconCamera();
    static QString cameraPresetIconMacro();
    static QString cameraPresetIconPortable();
    static QString cameraPresetIconDrone();
    static QString cameraPresetIconFPV();
    static QString cameraPresetIconPanorama();
    static QString cameraPresetIconMedium();
    static QString cameraPresetIconVideo();
    static QString cameraPresetIconAudio();
    static QString cameraPresetIconWireless();
    static QString cameraPresetIconVehicle();
    static QString cameraPresetIconTelephoto();
    static QString cameraPresetIconLight();
    static QString cameraPresetIconTimelapse();
    static QString cameraPresetIconStabilizer();
    static QString cameraPresetIconTag();
    static QString cameraPresetIconStar();
    static QString cameraPresetIconScope();
    static QString cameraPresetIconEye();
    static QString cameraPresetIconPerson();
    static QString cameraPresetIconWalk();

    // Help sheet
    static QString helpTitle();
    static QString helpDone();
    static QString helpBack();
    static QString helpTopic1Title();
    static QString helpTopic1Desc();
    static QString helpTopic2Title();
    static QString helpTopic2Desc();
    static QString helpTopic3Title();
    static QString helpTopic3Desc();
    static QString helpTopic4Title();
    static QString helpTopic4Desc();
    static QString helpTopic5Title();
    static QString helpTopic5Desc();
    static QString helpTopic6Title();
    static QString helpTopic6Desc();
    static QString helpTopic7Title();
    static QString helpTopic7Desc();
    static QString helpTopic8Title();
    static QString helpTopic8Desc();
    static QString helpTopic9Title();
    static QString helpTopic9Desc();
    static QString helpTopic10Title();
    static QString helpTopic10Desc();

    // Look-ups that fall back to their argument
    static QString cameraPresetColorLabel(const QString& colorName);
    static QString cameraPresetDefaultName(const QString& id);

    // ===== Copy engine (L10n_Copier.cpp) =====
    // Job errors, media subfolders, verification placeholders, notification and log
    static QString copierDestNotWritable(const QString& path);
    static QString copierBackupNotWritable();
    static QString copierDestDiskFull();
    static QString copierBackupDiskFull();
    static QString copierSyncingBackup();
    static QString copierMediaFolderImage();
    static QString copierMediaFolderVideo();
    // Both languages' names of each media folder, Chinese first: a card
    // folder that holds one keeps it whatever the language now.
    static QStringList copierMediaFolderImageNames();
    static QStringList copierMediaFolderVideoNames();
    static QString copierFileMissing();
    static QString copierSizeMismatch();
    static QString copierSizeMismatchDetail(qint64 src, qint64 dst);
    static QString copierError();
    static QString copierFileCountMismatch(int total, int copied, int failed);
    static QString copierCopyFailedN(int count);
    static QString copierCopyCompleteTitle(bool hasErrors);
    static QString copierCopyCompleteBody(const QString& name, int count);
    static QString copierCopyCompleteErrorBody(const QString& name, int errors);
    static QString copierCopyCompleteNotVerifiedBody(const QString& name, int count);
    // A quick copy's notice: sizes were compared, not content.
    static QString copierCopyCompleteSizesCheckedBody(const QString& name, int count);
    static QString copierSourceUnreadable(int count, const QString& folders);
    static QString copierAppLaunchLog();
    static QString copierMixedMediaDetected();

    // ===== Menu-bar panel, completion notices, speed history and feedback (L10n_MenuBarFeedback.cpp) =====
    // Menu-bar status item and mini panel
    static QString menuShowApp();
    static QString menuHideIcon();
    static QString menuBarWaiting();
    static QString menuBarOpenWindow();
    static QString menuBarTaskCount(int count);

    // Completion-sound chooser
    static QString soundPickerTitle();
    static QString soundPickerFilter();
    static QString soundFileUnplayable(const QString& fileName);

    // Copy-completion notices
    static QString watchCopyComplete();
    static QString watchCopyFailed();
    static QString watchCopyCompleteBody(const QString& name, int count, const QString& size);
    static QString watchCopyFailedBody(const QString& name);

    // Silent notices that mark one moment of a copy
    static QString watchMomentSuccessTitle();
    static QString watchMomentSuccessBody();
    static QString watchMomentFailureTitle();
    static QString watchMomentFailureBody();
    static QString watchMomentStartTitle();
    static QString watchMomentStartBody();
    static QString watchMomentProgressTitle();
    static QString watchMomentProgressBody();
    static QString watchMomentWarningTitle();
    static QString watchMomentWarningBody();

    // Speed history and copy progress
    static QString speedRealtime();
    static QString speedPeak();
    static QString speedBaseline();
    static QString speedAverage();
    static QString speedSamples();
    static QString speedLatest();
    static QString speedFilesPerSec();

    // Feedback form
    static QString feedbackTitle();
    static QString feedbackTypeLabel();
    static QString feedbackTitleLabel();
    static QString feedbackTitlePlaceholder();
    static QString feedbackDescriptionLabel();
    static QString feedbackContactLabel();
    static QString feedbackContactPlaceholder();
    static QString feedbackSystemInfoLabel();
    static QString feedbackEndpointLabel();
    static QString feedbackEndpointPlaceholder();
    static QString feedbackSubmit();
    static QString feedbackSubmitting();
    static QString feedbackUnsent();

    // Names of the feedback types, in the order of the types bug, feature, suggestion, other
    static QString feedbackBugReport();
    static QString feedbackFeatureRequest();
    static QString feedbackImprovement();
    static QString feedbackOther();

    // Placeholders of the description field, one per feedback type in the same order
    static QString feedbackBugPlaceholder();
    static QString feedbackFeaturePlaceholder();
    static QString feedbackSuggestionPlaceholder();
    static QString feedbackOtherPlaceholder();

    // Labels of the system information, shown in the form's preview and appended to the description when a feedback record is sent
    static QString feedbackSystemInfoPreview();
    static QString feedbackSystemVersion();
    static QString feedbackTime();

    // Result messages and error descriptions of the feedback service
    static QString feedbackSubmitted();
    static QString feedbackSavedLocal();
    static QString feedbackNetworkFailed();
    static QString feedbackInvalidURL();
    static QString feedbackEncodingFailed();
    static QString feedbackNoResponse();
    static QString feedbackAuthFailed();
    static QString feedbackServerError();
    static QString feedbackUnexpectedStatus();
    // Shown when a report could not be saved in the local queue (L10n_Shell.cpp)
    static QString feedbackSaveLocalFailed();
    // Asked when the window is closed while a copy runs, and its keep button (L10n_Shell.cpp)
    static QString contentQuitWhileCopying();
    static QString contentKeepCopying();
    static QString contentCheckingSpace();
    // A start that reached the window with no card still connected, and the
    // pre-copy sheet closed because one of its cards left (L10n_Shell.cpp)
    static QString contentNoCardToCopy();
    static QString contentBatchCardLeft();
    static QString contentBatchCardsSummary(int count, const QString& names);
    static QString contentBatchNeedsCheck(int failedCards, int count);
    // The menu bar beyond the shared words: the "Copy" menu, its cancel and
    // quit items, and the product page under "Help" (L10n_Shell.cpp)
    static QString menuCopy();
    static QString menuCancelCopy();
    static QString menuQuit();
    static QString menuProductHelp();

    // ===== Outcomes the window says: space check time-out, exports, eject, import (L10n_Outcomes.cpp) =====
    // The free-space check that got no answer in time, and the user's choices
    static QString contentSpaceCheckTimedOutTitle();
    static QString contentSpaceCheckTimedOut(bool destinationSilent, bool backupSilent, int seconds);
    static QString contentStartAnywayWarning();
    static QString contentChooseAnotherDestination();
    static QString contentChooseAnotherBackup();
    static QString contentStartAnyway();
    // Exports: where the file went, or why it did not
    static QString outcomeSavedTo(const QString& path);
    static QString outcomeExportFailed(const QString& reason);
    // A feedback post that failed: the entry waits in the local queue
    static QString outcomeFeedbackKept(const QString& reason);
    // Eject from the completion card: the cards ejected and each card that refused
    static QString outcomeEjected(const QStringList& names);
    static QString outcomeEjectRefused(const QString& name, const QString& reason);
    static QString outcomeEjectBusy();
    static QString outcomeEjectRefusedBySystem();
    // A settings import: what it took from the file, or why the file was refused
    static QString outcomeImported(int written, int adjusted, int skipped);
    static QString outcomeImportRefused(const QString& reason);
    static QString settingsFileNotRegular();
    static QString settingsFileTooLarge();
    static QString settingsFileNotSettings();
    static QString settingsFileHoldsNoSettings();
    // One line of the import's alert per setting not taken as the file gave it
    static QString settingsImportAdjustedLine(const QString& title, const QString& key, const QString& given,
                                              const QString& stored);
    static QString settingsImportRefusedLine(const QString& title, const QString& key, const QString& given);
    static QString settingsChecksumAlgorithmName();

    // ===== PDF delivery report (L10n_PdfReport.cpp) =====
    // Document properties
    static QString pdfTitle();
    static QString pdfAuthor();
    static QString pdfCreator(const QString& version);
    static QString pdfSubject(const QString& name);
    static QString pdfFileName(const QString& name, const QString& date);

    // Page header labels
    static QString pdfReportDate();
    static QString pdfSoftwareVersion();

    // Copy overview
    static QString pdfCopyOverview();
    static QString pdfStorageCard();
    static QString pdfProjectName();
    static QString pdfCameraRemark();
    static QString pdfTargetPath();
    static QString pdfFileCount();
    static QString pdfDataSize();
    static QString pdfCopied();
    static QString pdfChecksumAlgorithm();
    static QString pdfChecksumResult();
    static QString pdfDuration();
    static QString pdfAverageSpeed();
    static QString pdfNFiles(int count);
    static QString pdfAllPassedWithCheck();
    static QString pdfNErrors(int count);

    // Media statistics
    static QString pdfMediaStats();
    static QString pdfImageLabel();
    static QString pdfVideoLabel();
    static QString pdfAudioLabel();
    static QString pdfOtherLabel();
    static QString pdfMediaCountWithSize(int count, const QString& size);

    // Verification details
    static QString pdfVerificationDetail();
    static QString pdfPassedDetail(int passed, int verified);
    static QString pdfPassRate();
    static QString pdfManifestNote();
    // The note naming the manifest files the copy left ("SHA256_MANIFEST.json, MD5_MANIFEST.json")
    static QString pdfManifestNoteFiles(const QString& fileNames);
    // The row of the card's own folder below the destination
    static QString pdfCardFolder();

    // File list and failed files
    static QString pdfFileDetail();
    static QString pdfFilePath();
    static QString pdfStatus();
    static QString pdfVerificationFailedFilesLabel();
    // The heading over the files that failed to copy (never verified).
    static QString pdfCopyFailedFilesLabel();

    // Footer
    static QString pdfFooterWithVersion(const QString& version);
    static QString pdfGeneratedTimeLabel(const QString& date);
    static QString pdfDurationHM(int hours, int minutes, int seconds);
    static QString pdfDurationMS(int minutes, int seconds);
    static QString pdfDurationS(int seconds);

    // Durations
    // A run shorter than one second: never "0s" beside a speed.

    // ===== Card cleanup (L10n_Cleanup.cpp) =====
    // Title and card selection
    static QString cleanupTitle2();
    static QString cleanupSelectCard();
    static QString cleanupScanningCards();
    static QString cleanupNoExternal();
    static QString cleanupNoNetworkWarning();
    static QString cleanupSelectAll();
    static QString cleanupDeselectAll();
    static QString cleanupSelected();
    static QString cleanupMultiSelectHint();
    static QString scanCard(const QString& name);
    static QString scanNCards(int count);
    static QString cleanupNoMediaFound();

    // Scanning
    static QString scanningNCards(int count);
    static QString cleanupScanningFolders();
    // The copies of the scanned cards looked at so far after the walk.
    static QString cleanupCheckingCopies(int checked, int total);
    static QString cleanupCheckingBeforeAlert();

    // Folder selection, with its summary labels, the trash notice and the delete button
    static QString cleanupFolders();
    static QString cleanupFiles();
    static QString cleanupSize();
    static QString cleanupPreviews();
    static QString cleanupEmptyDirs();
    static QString cleanupTrash();
    static QString cleanupTrashCannotRead();
    static QString cleanupTrashPermissionHint();
    static QString cleanupOpenPrivacySettings();
    static QString cleanupDeleteOnlyFiles();
    static QString cleanupReselectCard();
    static QString cleanupNoMediaFolders();
    static QString cleanupEmptyFolderHint();
    // `unreadableTrashCards`: cards whose trash exists but cannot be listed; the
    // deletion removes it all the same, so each is named, its size unknown.
    static QString cleanupDeleteLabel(int fileCount, int emptyCount, int trashCount,
                                      const QStringList& unreadableTrashCards = {});

    // Folder rows and file lists
    static QString cleanupExpandFileList();
    static QString cleanupLocateFolder();
    static QString cleanupLoadFileList();
    static QString cleanupNoMediaInFolder();
    static QString cleanupShowInFinder();
    static QString cleanupLocateInFinder();
    static QString cleanupHasPreviews(int count);
    static QString cleanupTrashDetail();

    // Confirmation, with the typed phrase, the final alert and its summary
    static QString cleanupConfirmDelete();
    static QString cleanupVerified();
    static QString cleanupNoRecord();
    static QString cleanupUnknownDetailForce();
    static QString cleanupTrashFilesDetail(int count, const QString& size);
    static QString cleanupTotalSize();
    static QString cleanupEmptyDirsCount();
    static QString cleanupTrashItems();
    static QString cleanupOnlyMediaFiles();
    static QString cleanupNoFolderDelete();
    static QString cleanupIrreversible();
    static QString cleanupAcknowledgeMsg();
    static QString cleanupOnlyFilesNotFolders();
    static QString cleanupConfirmHint();
    static QString cleanupConfirmPhrase(const QString& suffix, const QString& code);
    static QString cleanupGoBack();
    static QString cleanupPermanentDeleteLabel(int fileCount, int emptyCount, int trashCount,
                                               const QStringList& unreadableTrashCards = {});
    static QString cleanupUnreadableTrashPart(const QString& cardName);
    static QString cleanupFinalConfirm();
    static QString cleanupAlertSummary(int fileCount, const QString& fileSize, int emptyCount, int trashCount, const QString& trashSize,
                                       const QStringList& unreadableTrashCards = {});
    static QString cleanupMissingCardsWarning(const QString& names);

    // Verification gate and the warning about folders outside the known camera paths, both shown in the confirmation step
    static QString cleanupAllVerifiedBanner();
    static QString cleanupVerifiedDetail();
    static QString cleanupMissingVerification();
    static QString cleanupMissingVerificationDesc();
    static QString cleanupMissingVerificationAdvice();
    // The advice beside cards whose verified copy keeps what it does not prove on the card.
    static QString cleanupNotProvenKeptAdvice();
    // Files the copy's record cannot speak for, and the badges of unproven cards
    static QString cleanupRecordPredatesDesc(int count);
    static QString cleanupRecordUnreadableDesc(int count);
    static QString cleanupSizesOnlyBadge();
    static QString cleanupNotProvenBadge();
    static QString cleanupSizesOnlyWarning();
    static QString cleanupQuickCopyError(const QString& name);
    static QString cleanupOldRecordError(const QString& name);
    static QString cleanupFilesNotInCopyError(const QString& name, int count);
    static QString cleanupRecordPredatesError(const QString& name, int count);
    static QString cleanupRecordUnreadableError(const QString& name, int count);
    // Why one media folder is not proven by a verified copy of its card
    static QString cleanupReasonNoVerifiedCopy();
    static QString cleanupReasonSizesOnly();
    static QString cleanupReasonRecordPredates();
    static QString cleanupReasonFilesNotCovered(int count, const QString& names);
    // Covered by the copy, but its copies are not at the destination as it left them
    static QString cleanupReasonDestinationNotConnected();
    static QString cleanupReasonCopiesGone(int count);
    static QString cleanupReasonCopiesChanged(int count);
    static QString cleanupReasonCopiesChangedNamed(int count, const QString& names);
    static QString cleanupCopiesGoneError(const QString& name, const QString& reasons);
    // The confirm step's banner of cards whose copy is verified but does not
    // prove every file on them, each with its reason
    static QString cleanupNotProvenBannerTitle();
    static QString cleanupNotProvenBannerDesc();
    // The final alert's line for such a card
    static QString cleanupAlertCardNotProven(const QString& name, const QString& reasons);
    // The unproven-folders notice of the folder and confirm steps
    static QString cleanupUnprovenLeftUnticked(int folderCount);
    static QString cleanupUnprovenTickedByHand(int folderCount);
    static QString cleanupShowAllN(int count);
    static QString cleanupHideList();
    static QString cleanupAlertUnprovenFolders(const QString& folders);
    static QString cleanupAlertProvenFolders(int count);
    static QString cleanupReasonFilesNotCoveredCount(int count);
    static QString cleanupAndMoreFolders(int count);
    static QString cleanupCardFilesNotInCopy(int count);
    static QString cleanupReasonRecordUnreadable();
    static QString cleanupQuickCleanNotAllProven(int count);
    static QString cleanupNonStandardPathWarning();
    static QString cleanupNonStandardPathDesc();
    static QString cleanupConfirmNonStandard();
    static QString cleanupAndMoreN(int count);

    // Deletion and result
    static QString cleanupDeleting();
    static QString cleanupDeletedNFiles(int count);
    static QString cleanupDeletedNEmpty(int count);
    static QString cleanupDeletedNTrash(int count);
    static QString cleanupDeleteIncomplete();
    static QString cleanupOperationCancelled();
    static QString cleanupFoldersPreserved();
    static QString cleanupExFATRemountHint();
    static QString cleanupFailureReason();
    static QString cleanupPostStatus();
    static QString cleanupViewResult();
    static QString cleanupGotIt();
    static QString cleanupAllCleared();
    static QString cleanupRemainingNFiles(int count);
    static QString cleanupAllClearedSafe();
    static QString cleanupMoreNFolders(int count);
    static QString cleanupNEmptyNotDeleted(int count);
    static QString cleanupShowInFinderWithName(const QString& name);

    // Quick Clean panel
    static QString cleanupQuickClean();
    static QString cleanupNPhotos(int count);
    static QString cleanupNVideos(int count);
    static QString cleanupNAudio(int count);
    // The quick clean card of a card without media files.
    static QString cleanupNothingToClean();
    // The card's root folder, where a camera or recorder put media in it.
    static QString cleanupCardRoot();
    static QString cleanupOneClickClean();
    static QString cleanupSafeToCleanHelp();
    static QString cleanupSuggestCopyFirstHelp();
    static QString cleanupNoVerifyRecordWarning();
    static QString cleanupNoVerifyRecordError(const QString& name);

    // Texts of the card cleanup engine
    static QString cleanupUnknownSize();
    static QString cleanupNoFolderSelected();
    static QString cleanupReadOnlyError(const QString& name);
    static QString cleanupCardReadOnlyGeneric();
    static QString cleanupWriteTestFailed(const QString& name);
    static QString cleanupNoDeletableContent();
    static QString cleanupDeleteFailed(const QString& errorText);
    static QString cleanupMediaPhoto();
    static QString cleanupMediaVideo();
    static QString cleanupMediaAudio();
    static QString cleanupMediaMixed();
    // A card no longer the volume that was scanned (swapped under the same label).
    static QString cleanupCardChanged(const QString& name);

    // ===== Copy progress and settings (L10n_ProgressSettings.cpp) =====
    // Copy progress view
    static QString progressCopyTitle();
    static QString progressVerifyTitle();
    static QString progressBatchTitle();
    static QString progressOverview();
    static QString progressCardStatus();
    static QString progressFailedFiles();
    // The same list when its files failed to copy.
    static QString progressCopyFailedFiles();
    static QString progressFilesVerifiedSimple();
    static QString progressCancel();

    // Status line
    static QString progressWaiting();
    // A copy waiting for a copy let go of, whose call the destination has not answered yet.
    static QString progressWaitingForDestination();
    static QString progressScanningFiles();
    static QString progressCopyingFiles();
    static QString progressVerifyingFiles();
    static QString progressSyncingBackup();
    static QString progressCompleted();
    static QString progressCompletedWithErrors();
    static QString progressCopyFailed();
    static QString progressCancelled();

    // Statistics card, live hash comparison and completion block
    static QString progressFilesLabel();
    static QString progressDataLabel();
    static QString progressCopySpeed();
    static QString progressVerifyStatus();
    static QString progressVerifyErrors();
    static QString progressETA();
    static QString progressCalculating();
    static QString progressLiveHash();
    static QString progressSourceLabel();
    static QString progressTargetLabel();
    static QString progressAllPassed();
    static QString progressPassed();
    static QString progressFailed();

    // Settings pane, verification section
    static QString settingsVerificationSection();
    static QString settingsFullMD5();
    static QString settingsFullSHA256();
    static QString settingsDualVerify();
    static QString settingsQuickVerifyShort();
    static QString shortDualVerify();
    static QString settingsNoVerifyDesc();
    static QString settingsQuickVerifyDesc();
    static QString settingsMD5Desc();
    static QString settingsSHA256DescAS();
    static QString settingsSHA256Desc();
    static QString settingsDualDescAS();
    static QString settingsDualDesc();

    // Footnote under the scheme picker, by scheme
    static QString settingsNoVerifySummary();
    static QString settingsQuickVerifySummary();
    static QString settingsSHA256FasterOnAS();
    static QString settingsMD5ManifestSupport();
    static QString settingsSHA256PerFile();
    static QString settingsHardwareAccel();
    static QString settingsDontUnplugVerify();
    static QString settingsDualHighest();
    static QString shortDualVerifySHA256();

    // Copy behaviour and the "More Settings" disclosure
    static QString settingsCopyBehavior();
    static QString settingsMediaOnly();
    static QString settingsTodayOnly();
    static QString settingsAutoEject();
    static QString settingsMoreSettings();
    static QString settingsMoreSettingsDesc();
    static QString settingsKeepParentDir();
    static QString settingsKeepParentDirDesc();
    static QString settingsShowNetwork();
    static QString settingsShowNetworkDesc();
    static QString settingsParallelCopy();
    static QString settingsParallelVerify();
    static QString settingsConcurrentCards();
    static QString settingsConcurrentCardsDesc();

    // Backup destinations, notifications and I/O throttle
    static QString settingsOneMainMultiBackup();
    static QString settingsBackupDesc();
    static QString settingsAddBackupFolder();
    static QString settingsClear();
    static QString settingsSystemNotifications();
    static QString settingsTestNotification();
    static QString settingsCompletionSound2();
    static QString settingsNotificationTestTitle();
    static QString settingsNotificationTestBody();
    static QString settingsIOThrottle();
    static QString settingsUnlimited();

    // ===== Names for screen readers (L10n_Accessibility.cpp) =====
    // Controls that show a glyph or nothing in words
    static QString a11yMoreMenu();
    static QString a11yHistoryMenu();
    // The verification menu button, with the method chosen
    static QString a11yVerificationMethod(const QString& method);
    // A control named after its label with its value in words ("I/O Throttle: 64 MB/s")
    static QString a11yNamedValue(const QString& name, const QString& value);
    static QString a11yConfirmPhrase();
    // A card's tick box, by the card's name
    static QString a11yChooseCard(const QString& card);
    static QString a11yFeedbackDescription();
    // An option the sheet shows as in force or not, told in words.
    static QString a11yOptionOn(const QString& option);
    static QString a11yOptionOff(const QString& option);
    // The scrolling lists of the cleanup steps and of the help sheet.
    static QString a11yCleanupCardList();
    static QString a11yCleanupFolderLists();
    static QString a11yCleanupConfirmList();
    static QString a11yCleanupResultList();
    static QString a11yHelpTopics();
    // The bottom bar's word that a speed limit is in force, with the limit in MB/s
    static QString progressSpeedLimited(qint64 megabytesPerSecond);
    // The accessible name of the copy's progress bar
    static QString progressBarAccessibleName();
    static QString verifyBarAccessibleName();
    static QString backupBarAccessibleName();
    static QString settingsIOThrottleDesc();

    // Settings export and import
    static QString settingsMigration();
    static QString settingsExport();
    static QString settingsImport();
    static QString settingsExportTitle();
    static QString settingsExportMessage();
    static QString settingsImportTitle();
    static QString settingsImportMessage();
    static QString settingsFeedbackSection();
    static QString settingsReportBug();
    static QString settingsFeatureSuggestion();
    static QString settingsFeedbackNote();
    // Settings pane: outcomes the pane reports itself (L10n_SettingsPane.cpp)
    static QString settingsNotificationSent();
    static QString settingsNotificationUnavailable();
    static QString templateManagerListRescued(const QString& path);
    // Start-copy shortcut picker: the same English texts in both languages
    static QString shortcutPickerTitle();
    static QString shortcutPickerDone();
    static QString shortcutPickerCurrent();
    static QString shortcutPickerStartCopy();
    static QString shortcutPickerInUse();
    static QString shortcutPickerWindowKey(const QString& action);
    static QString shortcutPickerSuggestions();
    static QString shortcutPickerModifierKeys();
    static QString shortcutPickerKey();

    // ===== Main window (L10n_Content.cpp) =====
    // Header bar
    static QString contentAppTitle();
    static QString contentLifetimeFree();
    static QString contentTagline();
    static QString contentOfficialSite();
    static QString contentCustomShortcut();
    static QString contentAboutApp();
    static QString contentHelp();
    static QString contentVisitWebsite();
    static QString contentContactDev();
    static QString contentEmailCopied();
    static QString contentNoBrowser(const QString& address);

    // Left pane title and mode switch
    static QString contentStorageAndSource();
    static QString contentCopyMedia();
    static QString contentCleanupMedia();

    // Bottom bar, hint while a requirement for copying is missing
    static QString contentSelectDestination();
    static QString contentSelectCard();
    static QString contentEnterProjectName();
    static QString contentCompleteAllOptions();

    // Bottom bar, selected-card count and progress views
    static QString contentScanning();
    static QString contentCopying();
    static QString contentVerifying();
    static QString contentSyncingBackup();
    static QString contentCompleted();
    static QString contentFailed();
    static QString contentCancelled();
    static QString contentPreparing();
    static QString contentNFiles(int copied, int total);
    static QString contentNCard(int count);
    static QString contentBatchCopy();
    static QString contentNComplete(int finished, int total);
    static QString contentCancelAll();
    static QString contentDone();
    static QString contentFailed2();

    // Completion overlay
    static QString contentCopyCompleted();
    static QString contentCopyWithErrors();
    static QString contentDataSafe();
    static QString contentVerificationFailed();
    static QString contentSource();
    static QString contentFileCount();
    static QString contentDataTotal();
    static QString contentDuration();
    static QString contentAvgSpeed();
    static QString contentVerification2();
    static QString contentAllPassedCheck();
    static QString contentPassFailed(int passed, int failed);
    static QString contentAlgorithm();
    static QString contentOpenDest();
    static QString contentNoFileManager(const QString& folder);
    static QString contentEjectCard();
    static QString contentCleanCard();
    static QString contentGotIt();

    // Verdicts: what a finished copy may be said to have achieved, on the
    // completion card, the progress view, the history, the PDF and the
    // notification (a check mark and "All Passed" only for a content check)
    static QString verdictSizesChecked();
    static QString verdictNotVerified();
    static QString verdictSizesCheckedDetail();
    static QString verdictNotVerifiedDetail();
    static QString verdictFailedDetail(const QString& message);
    // What failed, said once before its message: the copy to the destination
    // or its backup. A message that opens with the copy's own heading (the
    // engine's message of a copy in which files failed does) or with the
    // backup's says it already; under the backup's heading the copy's goes.
    enum class FailedCopy { destination, backup };
    static QString failureSaidOnce(FailedCopy failed, const QString& message);
    // Whether a message opens with the backup's failure heading, in either
    // language (stored reports keep the words they were written in).
    static bool opensWithBackupFailure(const QString& message);
    static QString verdictCopiedBeforeEnd(qint64 copied, qint64 total, const QString& bytes);
    static QString verdictAlreadyPresent(qint64 count);
    static QString verdictWrittenBeside(qint64 count);
    static QString verdictAllAlreadyPresent();
    static QString verdictNotes();
    static QString verdictCancelledToast(qint64 copied, qint64 total);
    // A card copied to a destination and a backup: each folder's own count.
    static QString verdictCancelledWithBackupToast(qint64 copied, qint64 total, qint64 backupCopied,
                                                   qint64 backupTotal);
    static QString verdictBatchCancelledToast(int cancelled, int count);
    static QString verdictPdfMessage();
    // What a copy that found files already at the destination wrote itself:
    // files and their bytes; the bytes alone, beside the card's whole size.
    static QString verdictWrittenNow(qint64 files, const QString& bytes);
    static QString verdictBytesWritten(const QString& bytes);
    // Files that passed of the card's files, for a copy that ended before its
    // check did (never a percentage: it covered part of the card).
    static QString verdictPassedOfCard(qint64 passed, qint64 total);
    // The file table of a copy that ended before any file was verified.
    static QString verdictNoneVerified();
    // A run that found no file to copy (the card's filters left none): the
    // title, and why, by the filters in force.
    static QString verdictNothingCopied();
    static QString verdictNoFileOnCard();
    static QString verdictNoFileOfToday();
    static QString verdictNoMediaFile();
    static QString verdictNoMediaFileOfToday();

    // Update banner
    static QString contentNewVersion();
    static QString contentCanGoDownload();
    static QString contentGoDownload();
    static QString contentIgnoreVersion();

    // Copy-failure alert
    static QString contentCopyFailedAlert();
    static QString contentUnknownError();

    // Pre-copy confirmation sheet
    static QString contentCopyManifestConfirm();
    static QString contentStartCopyNCards(int count);
    static QString contentStartCopyCard(const QString& name);
    static QString contentCmdReturnConfirm();
    static QString contentSourceCard();
    static QString contentRemark(const QString& remark);
    static QString contentDestinationTarget();
    static QString contentOneMainMultiBackup(const QString& to);
    static QString contentFolderNaming();
    static QString contentFlatNoSubfolders();
    static QString contentCustomPattern(const QString& pattern);
    static QString contentAutoSplitByType();
    static QString contentPrefixSuffix();
    static QString contentSeparator();
    static QString contentCopyStrategy();
    static QString contentCopyMediaOnlyDesc();
    static QString contentCopyAllFiles();
    static QString contentCopyTodayOnlyDesc();
    static QString contentMultiCardParallel();
    static QString contentSingleCardCopy();
    static QString contentPreviewWarningSectionLabel();
    static QString contentMediaOnlyModeActive();
    static QString contentPreviewJPGSkipDesc();
    static QString contentPreviewJPGKeepDesc();

    // Space check of the batch start and the backup-folder picker
    static QString contentDestSpaceInsufficientDetail(const QString& need, const QString& avail);
    static QString contentBackupSpaceInsufficientDetail(const QString& need, const QString& avail);
    static QString contentSelectBackupDest();
    static QString contentSelectBackupDestMsg();

    // Durations and time left
    static QString contentDurationFormat(int seconds);
    static QString contentDurationFormatMS(int minutes, int seconds);
    static QString contentDurationFormatHMS(int hours, int minutes);
    static QString contentDurationETAS(int seconds);
    static QString contentDurationETAMS(int minutes, int seconds);
    static QString contentDurationETA(int hours, int minutes);
    static QString contentCalculating();

    // Combined volume picker
    static QString contentBatchMode();
    static QString contentSelectCopySource();

    // ===== Counted texts, time left and the cleanup confirmation prompts (L10n_Counts.cpp) =====
    // Counted texts and confirmation prompts
    static QString copyCompletedWithErrors(int count);
    static QString netsFiltered(int count);
    static QString cardsScanned(int count);
    static QString foldersFiles(int folders, int files);
    static QString nCards(int count);
    static QString nFiles(int count);
    static QString nFolders(int count);
    static QString nEmptyDirs(int count);
    static QString nTrashFiles(int count);
    static QString inputToConfirm(const QString& phrase);
    static QString inputHere(const QString& phrase);

    // Time left
    static QString formatETA(qint64 seconds);

    // ===== Card picker and copy history (L10n_CardPickerHistory.cpp) =====
    // Card picker
    static QString cardPickerQuickAdd();
    static QString cardPickerCameraName();
    static QString cardPickerAddAndAssign();
    static QString cardPickerQuickAddDesc();
    static QString cardPickerScanning();
    static QString cardPickerWaitingForCard();
    static QString cardPickerSelectAll();
    static QString cardPickerDeselect();
    static QString cardPickerSynced();
    static QString cardPickerSyncDest();
    static QString cardPickerSelectedCount(int count);
    static QString cardPickerUsedPercent(int percent);
    static QString cardPickerUsedOfTotal(const QString& used, const QString& total);
    static QString cardPickerRemarkPlaceholder();
    static QString cardPickerUnknown();
    static QString cardPickerSelectFolder();
    static QString cardPickerSetAsGlobal();
    static QString cardPickerRestoreGlobal();
    static QString cardPickerForThisCard();
    static QString cardPickerLockToGlobal();
    static QString cardPickerAssignDest();
    static QString cardPickerUseGlobalNamed(const QString& folderName);
    static QString cardPickerGlobalTargetNamed(const QString& folderName);
    static QString cardPickerDestNamed(const QString& folderName);
    static QString cardPickerCurrentNamed(const QString& folderName);
    static QString cardPickerSelectDestForCard();
    static QString cardPickerSelectDestMessage();
    static QString cardPickerAssignCamera();
    static QString cardPickerManageCameras();
    static QString cardPickerQuickAddMenu();
    static QString cardPickerRemoveCamera();
    static QString cardPickerAssignDestMenu();
    static QString cardPickerSelectFolderMenu();
    static QString cardPickerRestoreGlobalMenu();
    static QString cardPickerLockGlobal();
    static QString cardPickerShowInFinder();
    static QString cardPickerEject();
    static QString cardPickerEjectVolumeNamed(const QString& name);
    static QString cardPickerTotalCapacity();
    static QString cardPickerEstimated();
    static QString cardPickerImage();
    static QString cardPickerVideo();
    static QString cardPickerAudio();
    // `cut`: the count stopped at the scan's cap and reads as "at least".
    static QString cardPickerTotalFilesCount(int count, bool cut = false);
    static QString cardPickerNoMediaFound();
    static QString cardPickerScanningMedia();
    static QString cardPickerMediaNotAnswering();

    // Copy history
    static QString logToday();
    static QString logYesterday();
    static QString logExportAllCSV();
    static QString logClear();
    static QString logExportMenuHelp();
    static QString logSearchPlaceholder();
    static QString logNoHistory();
    static QString logLoadingHistory();
    static QString logReadingReport();
    static QString logReportUnreadable();
    static QString logFilesStat(int copied, int total);
    static QString logPassPercent(int percent);
    static QString logVerifyFailedCount(int count);
    static QString logAndMoreN(int count);
    static QString logDeliveryReport();
    static QString logExportCSV();
    static QString logExportSingleCSV();
    static QString logExportDeliveryPDF();
    static QString logExportPDFTitle();
    static QString logExportPDFMessage();
    static QString logPDFFilename(const QString& safeName, const QString& date);
    static QString logExportCSVTitle();
    static QString logExportCSVMessage();

    // ===== Destination picker, quick targets and the combined volume picker (L10n_Pickers.cpp) =====
    // Destination picker
    static QString destPickerTitle();
    static QString destPickerClickChange();
    static QString destPickerSelectRootFolder();
    static QString destPickerRootHint();
    static QString destPickerProjectFolderName();
    static QString destPickerRequired();
    static QString destPickerOptionalCardName();
    static QString destPickerProjectNamePlaceholder();
    static QString destPickerAdvancedOptions();
    static QString destPickerAdvancedOptionsDesc();
    static QString destPickerSubfolderStructure();
    static QString destPickerFlatNoSubfolders();
    static QString destPickerEnterCustomTemplate();
    static QString destPickerExamplePath(const QString& path);
    static QString destPickerCustomTemplate();
    static QString destPickerPatternVars();
    static QString destPickerPatternPlaceholder();
    static QString destPickerPrefixSuffixOptional();
    static QString destPickerPrefixText();
    static QString destPickerSeparator();
    static QString destPickerSuffixText();
    static QString destPickerSepNone();
    static QString destPickerSepUnderscore();
    static QString destPickerSepHyphen();
    static QString destPickerPrefixPlaceholder();
    static QString destPickerSuffixPlaceholder();
    static QString destPickerNamingRule();
    static QString destPickerConflictResolution();
    static QString destPickerAutoSplitMedia();
    static QString destPickerAutoSplitMediaDesc();
    static QString destPickerFinalStructure();
    static QString destPickerPrefixLabel(const QString& prefix);
    static QString destPickerSuffixLabel(const QString& suffix);
    static QString destPickerCustomFallback();
    static QString destPickerUnselectedDest();
    static QString destPickerImagesLabel();
    static QString destPickerVideosLabel();
    static QString destPickerAutoDetect();
    static QString destPickerMediaFilesLabel();
    static QString destPickerFlatWarning();
    static QString destPickerClear();
    static QString destPickerPerCardHint();
    static QString destPickerSelectCardFirst();
    static QString destPickerSelectDestFolder();
    static QString destPickerEnterProjectName();
    static QString destPickerDestinationDriveNotConnected(const QString& path);
    static QString destPickerDestinationShareNotConnected(const QString& path);
    static QString destPickerDestinationCoveredByDrive(const QString& path, const QString& drive,
                                                       const QString& mountPoint);
    // The destination's drive is not at its mount point: another drive is.
    static QString destPickerDestinationAnotherDrive(const QString& path, const QString& mountPoint);
    static QString destPickerDestinationOnCard(const QString& path);
    // A folder name the destination cannot hold, said under the field it was
    // typed in: the name (its beginning), then why.
    static QString folderNameTooLong(const QString& name, int bytes, int limit);
    static QString folderNameRefusedCharacter(const QString& name, const QString& character,
                                              const QString& fileSystem);
    static QString destPickerCardRemarkPlaceholder();

    // Quick targets, preset manager and shared counts
    static QString volPickerQuickTarget();
    static QString volPickerManage();
    static QString volPickerDeletePreset();
    static QString volPickerSelectCopyDestDir();
    static QString volPickerModifyPath();
    static QString volPickerSelectNewPath();
    static QString volPickerSelectNewPathMsg(const QString& name);
    static QString volPickerAssignedNOfM(int assigned, int selected);
    static QString volPickerSelectedNVolumes(int count);
    static QString volPickerManagePresets();
    static QString volPickerAddAsTargetPanel();
    static QString volPickerAddQuickTargetMsg();
    static QString volPickerNoPresets();
    static QString volPickerNoPresetsDesc();
    static QString volPickerSelectFolderAdd();
    static QString volPickerNameLabel();
    static QString volPickerDefaultLabel();
    static QString volPickerRename();
    static QString volPickerSetAsDefault();
    static QString volPickerSelectThisTarget();
    static QString volPickerAddFolder();
    static QString volPickerDiscoverSMB();
    static QString volPickerNoNewSMBShare();

    // Combined volume picker only
    static QString volPickerSingle();
    static QString volPickerBatch();
    static QString volPickerSourceCardMultiple();
    static QString volPickerSourceCardSingle();
    static QString volPickerScanning();
    static QString volPickerPleaseSelect();
    static QString volPickerNotSelected();
    static QString volPickerAvailableSuffix();
    static QString volPickerSelectOtherFolder();
    static QString volPickerSelectFolder();
    static QString volPickerAssignTarget();
    static QString volPickerClearTarget();
    static QString volPickerClearAssignment();
    static QString volPickerClickSwitchFolder();
    static QString volPickerAssignCopyTarget();
    static QString volPickerSelectAll();
    static QString volPickerDeselectAll();
    static QString volPickerSelectedNCards(int count);
    static QString volPickerTargetFolder();
    static QString volPickerChange();
    static QString volPickerSelectTargetFolder();
    static QString volPickerPerCardHint();
    static QString volPickerClickAssignAll();
    static QString volPickerFolderNameHint();
    static QString volPickerBatchFolderNameHint();
    static QString volPickerCardName();
    static QString volPickerNoTargetAssigned();
    static QString volPickerUseDefaultTarget();
    static QString volPickerFilesCopyTo();
    static QString volPickerSelectTargetFolderPanel();
    static QString volPickerSelectForCardPanel();
    static QString volPickerSelectForCardMsg();
    static QString volPickerAssignCamera();
    static QString volPickerCustomCamera();
    static QString volPickerRemoveCameraTag();
    static QString volPickerAssignCopyDest();
    static QString volPickerSetAsTarget();
    static QString volPickerShowInFinder();
    static QString volPickerEjectSource();
    static QString volPickerTotalCapacity();
    static QString volPickerEstimatedCopy();
    static QString volPickerUsedLabel();
    static QString volPickerFreeLabel();
    static QString volPickerTotalLabel();

    // ===== About view (L10n_About.cpp) =====
    // Sheet, name and section titles
    static QString aboutTitle();
    static QString aboutDone();
    static QString aboutAppName();
    static QString aboutTagline();
    static QString aboutPainPoints();
    static QString aboutKeyAdvantages();
    static QString aboutTechSpecs();
    static QString aboutVersionHistory();

    // Pain points
    static QString aboutPain1();
    static QString aboutPain2();
    static QString aboutPain3();
    static QString aboutPain4();
    static QString aboutPain5();
    static QString aboutPain6();
    static QString aboutPain7();
    static QString aboutPain8();
    static QString aboutPain9();
    static QString aboutPain10();
    static QString aboutPain11();
    static QString aboutPain12();

    // Key advantages
    static QString aboutAdvTitle1();
    static QString aboutAdvDesc1();
    static QString aboutAdvTitle2();
    static QString aboutAdvDesc2();
    static QString aboutAdvTitle3();
    static QString aboutAdvDesc3();
    static QString aboutAdvTitle4();
    static QString aboutAdvDesc4();
    static QString aboutAdvTitle5();
    static QString aboutAdvDesc5();
    static QString aboutAdvTitle6();
    static QString aboutAdvDesc6();

    // Technical specifications
    static QString aboutTechLabel1();
    static QString aboutTechLabel2();
    static QString aboutTechLabel3();
    static QString aboutTechLabel4();
    static QString aboutTechLabel5();
    static QString aboutTechValue3();
    static QString aboutTechValue4();

    // Version history and closing line
    static QString aboutVersion150();
    static QString aboutVersion140();
    static QString aboutVersion130();
    static QString aboutVersion120();
    static QString aboutVersion110();
    static QString aboutVersion100();
    static QString aboutMadeWithLove();

    // Licence value and copyright line
    static QString aboutTechValue5();
    static QString aboutCopyright();

    // The building blocks of every table of texts (the small tables beside
    // this one, such as BackupTexts, use them too).
    // Chinese first, English second; English only when that is the language in force.
    static QString localized(const QString& zh, const QString& en);
    // Picks by language, then fills {1}, {2} … with `arguments` in one pass.
    static QString filled(const QString& zh, const QString& en, const QStringList& arguments);
    // The English plural ending: "s" unless the count is exactly 1.
    static QString pluralS(qint64 count);
};
