/*
 * Builds the request of a single card out of a batch: the shared request is copied whole, then the
 * card's own values, looked up by volume id, are laid over it.
 */
#include "model/CopyRequest.h"

namespace {

// An empty string stored for a card still counts as its own value and hides the shared one; only a
// missing entry falls back.
std::optional<QString> cardValue(const QHash<QUuid, QString>& values, const QUuid& card,
                                 const std::optional<QString>& otherwise) {
    const auto it = values.constFind(card);
    if (it == values.cend()) return otherwise;
    return *it;
}

}  // namespace

CopyRequest BatchCopyRequest::requestFor(const VolumeInfo& source) const {
    CopyRequest request = shared;
    request.source = source;
    request.destination = cardDestinations.value(source.id, shared.destination);
    request.folderNameOverride = cardValue(cardNames, source.id, shared.folderNameOverride);
    request.projectNameOverride = cardValue(cardProjectNames, source.id, shared.projectNameOverride);
    request.cameraRemark = cardValue(cardCameraRemarks, source.id, shared.cameraRemark);
    request.resumeInFolder = cardValue(cardResumeFolders, source.id, shared.resumeInFolder);
    return request;
}
