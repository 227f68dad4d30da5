/*
 * Holds the batch and announces its changes. When the destination, the cards or the backup really
 * change, batchAboutToChange goes out first, then the value is stored; the per-card entries and
 * the folder name override skip that first signal. The setters end with stateChanged, while
 * keepListedCards and setPanelWidths leave it out.
 */
#include "app/WindowState.h"

#include "app/WindowLogic.h"
#include "model/NamingRule.h"
#include "platform/SettingsStore.h"
#include "views/destpicker/DestinationPickerLogic.h"

WindowState::WindowState(QObject* parent) : QObject(parent) {}

void WindowState::setDestinationURL(const std::optional<QString>& url) {
    // The old value is still in place while batchAboutToChange goes out, so a directly connected
    // slot reads the batch as it was. Setting the same destination again keeps the cancel notice
    // but still emits stateChanged.
    if (url != m_destinationURL) {
        emit batchAboutToChange(QStringLiteral("the destination changed"));
        clearCancelOutcome();
    }
    m_destinationURL = url;
    emit stateChanged();
}

void WindowState::setBatchSelectedVolumes(const QSet<QUuid>& ids) {
    if (ids != m_batchSelectedVolumes) {
        emit batchAboutToChange(QStringLiteral("the cards changed"));
        clearCancelOutcome();
    }
    m_batchSelectedVolumes = ids;
    emit stateChanged();
}

void WindowState::setBatchCardDestinations(const QHash<QUuid, QString>& destinations) {
    m_batchCardDestinations = destinations;
    emit stateChanged();
}

void WindowState::setFolderNameOverride(const QString& name) {
    m_folderNameOverride = name;
    emit stateChanged();
}

void WindowState::setBatchCardNames(const QHash<QUuid, QString>& names) {
    m_batchCardNames = names;
    emit stateChanged();
}

void WindowState::setBatchResumeFolders(const QHash<QUuid, QString>& folders) {
    m_batchResumeFolders = folders;
    emit stateChanged();
}

void WindowState::setBackupURL(const std::optional<QString>& url) {
    // Unlike a new destination or other cards, a new backup folder leaves the cancel notice up.
    if (url != m_backupURL) emit batchAboutToChange(QStringLiteral("the backup destination changed"));
    m_backupURL = url;
    emit stateChanged();
}

void WindowState::setLeftPanelMode(LeftPanelMode mode) {
    m_leftPanelMode = mode;
    // With no card ticked the batch does not change, so batchAboutToChange is not sent.
    if (mode == LeftPanelMode::cleanup && !m_batchSelectedVolumes.isEmpty()) {
        emit batchAboutToChange(QStringLiteral("the cards changed"));
        m_batchSelectedVolumes.clear();
    }
    emit stateChanged();
}

void WindowState::keepListedCards(const QList<QUuid>& listedIds) {
    const QSet<QUuid> listed(listedIds.cbegin(), listedIds.cend());
    // Works on a copy so the result can be compared before anything is announced. The intersection
    // can only remove: with A and B ticked and B and C listed, B stays ticked and C is not added.
    QSet<QUuid> selection = m_batchSelectedVolumes;
    selection.intersect(listed);
    if (selection != m_batchSelectedVolumes) {
        emit batchAboutToChange(QStringLiteral("a selected card left"));
        m_batchSelectedVolumes = selection;
        clearCancelOutcome();
    }
    const auto dropUnlisted = [&listed](QHash<QUuid, QString>& entries) {
        entries.removeIf([&listed](QHash<QUuid, QString>::iterator entry) { return !listed.contains(entry.key()); });
    };
    // Runs even when the selection stayed the same, because an unlisted card can have entries here
    // without being ticked.
    dropUnlisted(m_batchCardDestinations);
    dropUnlisted(m_batchCardNames);
    dropUnlisted(m_batchResumeFolders);
}

void WindowState::dismissCancelOutcome() {
    if (!m_cancelOutcome) return;
    clearCancelOutcome();
    emit stateChanged();
}

void WindowState::setPanelWidths(double left, double right) {
    m_leftPanelWidth = left;
    m_rightPanelWidth = right;
}

QString WindowState::missingRequirementHint() const {
    const QString namingRuleRaw = DestinationPickerLogic::PickerSettings::load(SettingsStore::standard()).namingRuleRaw;
    const std::optional<NamingRule> rule = namingRuleFromRawValue(namingRuleRaw);
    // A stored rule that is not recognised counts here as needing no custom name.
    return WindowLogic::missingRequirementHint(m_destinationURL.has_value(), selectedCount(),
                                               rule && requiresCustomName(*rule), m_folderNameOverride);
}
