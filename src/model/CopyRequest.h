#pragma once

#include "model/ConflictResolution.h"
#include "model/VerificationMode.h"
#include "model/VolumeInfo.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// Everything asked of one card's copy, fixed when the copy is asked for. The
// defaults are a plain copy: the card's own folder name, every file, skip what
// is already there, no folder template, no backup. Every field has its
// default here, so a request names only what it sets:
// `{.source = card, .destination = root, .backupURL = second}`.
struct CopyRequest {
    VolumeInfo source{};
    QString destination{};  // the destination root; the card's folder goes below it
    VerificationMode verificationMode = VerificationMode::full;
    // The digests a full verification compares, chosen with the mode when the
    // copy is asked for: a change in the settings while the copy runs reaches
    // the next copy, never this one.
    FullVerifyAlgorithm fullVerifyAlgorithm = FullVerifyAlgorithm::both;
    // Naming: the card folder, and the names the folder template's
    // placeholders take ({project}, {camera}).
    std::optional<QString> folderNameOverride{};
    std::optional<QString> projectNameOverride{};
    std::optional<QString> cameraRemark{};
    // What is copied: media files only (laid flat in the card folder), and
    // only files of today.
    bool mediaOnlyCopy = false;
    bool todayOnly = false;
    // The card's files go into the destination root itself, in no card folder.
    bool keepParentDir = false;
    // A second root the copy is carried on to once the first is whole.
    std::optional<QString> backupURL{};
    ConflictResolution conflictResolution = ConflictResolution::skip;
    // Folder options: the template below the card folder and its affixes,
    // and whether photos and videos part into folders of their own.
    QString folderTemplateKey = QStringLiteral("flat");
    QString customFolderPattern{};
    QString folderPrefix{};
    QString folderSuffix{};
    bool autoSplitMediaTypes = true;
    // The card's earlier copy into this destination stopped in a folder other
    // than the one its naming gives it now: the user chose to continue there
    // (that folder's name). Unset, the copy goes into the folder now named.
    std::optional<QString> resumeInFolder{};
};

// Several cards copied at once: what they share, and what the user set for
// single cards (by the card's VolumeInfo::id).
struct BatchCopyRequest {
    QList<VolumeInfo> sources{};
    // Its destination is where a card without one of its own goes; its source
    // is not read (each card of `sources` is the source of its own copy).
    CopyRequest shared{};
    QHash<QUuid, QString> cardDestinations{};
    QHash<QUuid, QString> cardNames{};  // the card's folder name
    QHash<QUuid, QString> cardProjectNames{};
    QHash<QUuid, QString> cardCameraRemarks{};
    // The earlier folder each card continues in, where the user chose so.
    QHash<QUuid, QString> cardResumeFolders{};

    // The request of one card: the shared one, with the card's own values
    // where it has them.
    CopyRequest requestFor(const VolumeInfo& source) const;
};
