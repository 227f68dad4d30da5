/*
 * Stands between the window and the pane. The window's batch state is read afresh through optional
 * callbacks, the pane's settings come from the store, and readiness, hints and folder-name
 * problems are worked out from both on demand. Changes reach the pane by two paths: window state
 * through refresh(), which compares a new Reading with the last one, and settings through the
 * store's own signal, filtered by key. Both end in changed(). What the window changes on its own
 * therefore shows at the next refresh(). The folder-name rules of the destinations' file systems
 * are looked up off the main thread and arrive later.
 */
#include "views/destpicker/DestinationPickerModel.h"

#include "engine/EngineSettings.h"
#include "engine/FilePlacement.h"
#include "l10n/L10n.h"
#include "l10n/OutcomeTexts.h"
#include "model/FolderDisplayName.h"
#include "platform/DestinationDrive.h"
#include "platform/OffThread.h"
#include "platform/SettingsStore.h"

#include <QSet>

namespace Logic = DestinationPickerLogic;

namespace {

// Every key whose change the pane shows.
bool isPaneKey(const QString& key) {
    // Built once, on the first call. A setting the pane draws but that is absent here would still
    // be stored, yet its change would not make handleStoreChange() emit.
    static const QSet<QString> keys = {
        Logic::Keys::folderStructureKey, Logic::Keys::namingRule,         Logic::Keys::customPattern,
        Logic::Keys::folderPrefix,       Logic::Keys::folderSuffix,       Logic::Keys::autoSplitMediaTypes,
        Logic::Keys::copyShortcutKey,    Logic::Keys::copyShortcutModifiers,
        EngineSettings::Keys::conflictResolution, EngineSettings::Keys::affixSeparator,
        // What the copy lists and where it puts it: the preview follows.
        EngineSettings::Keys::keepParentDir, EngineSettings::Keys::mediaOnlyCopy, EngineSettings::Keys::todayOnly,
        // The template list itself: a template edited, hidden or restored
        // elsewhere changes the menu and the preview.
        FolderStructureTemplate::userTemplatesKey(), FolderStructureTemplate::deletedBuiltInKeysKey(),
    };
    return keys.contains(key);
}

}  // namespace

// The callbacks must already work when they are passed in, because currentReading() calls them
// here. That first reading is what the first refresh() compares with, so a window that has not
// changed since causes no signal.
DestinationPickerModel::DestinationPickerModel(DestinationPickerBindings bindings, SettingsStore& store,
                                               QObject* parent)
    : QObject(parent), m_bindings(std::move(bindings)), m_store(store), m_presets(DestinationPreset::loadAll()) {
    m_lastReading = currentReading();
    connect(&m_store, &SettingsStore::changed, this, &DestinationPickerModel::handleStoreChange);
    lookUpDestinationNames();
}

// ---- The window's batch state ----

std::optional<QString> DestinationPickerModel::destinationURL() const {
    // An unset callback reads as no destination. The getters below do the same with an empty
    // value, so the model also works with only some callbacks bound.
    return m_bindings.destinationURL ? m_bindings.destinationURL() : std::nullopt;
}

// The callback has to store the value before it returns, since refresh() reads it straight back.
// Setting the value already held leaves the reading equal and emits nothing. The other window
// setters work the same way.
void DestinationPickerModel::setDestinationURL(const std::optional<QString>& url) {
    if (m_bindings.setDestinationURL) m_bindings.setDestinationURL(url);
    refresh();
}

QString DestinationPickerModel::folderNameOverride() const {
    return m_bindings.folderNameOverride ? m_bindings.folderNameOverride() : QString();
}

void DestinationPickerModel::setFolderNameOverride(const QString& name) {
    if (m_bindings.setFolderNameOverride) m_bindings.setFolderNameOverride(name);
    refresh();
}

QSet<QUuid> DestinationPickerModel::batchSelectedVolumes() const {
    return m_bindings.batchSelectedVolumes ? m_bindings.batchSelectedVolumes() : QSet<QUuid>();
}

// Counts selected ids, including those of cards volumes() no longer lists; the copy requests are
// built from listed cards alone.
int DestinationPickerModel::selectedCount() const { return static_cast<int>(batchSelectedVolumes().size()); }

QHash<QUuid, QString> DestinationPickerModel::batchCardDestinations() const {
    return m_bindings.batchCardDestinations ? m_bindings.batchCardDestinations() : QHash<QUuid, QString>();
}

void DestinationPickerModel::setBatchCardDestinations(const QHash<QUuid, QString>& destinations) {
    if (m_bindings.setBatchCardDestinations) m_bindings.setBatchCardDestinations(destinations);
    refresh();
}

QHash<QUuid, QString> DestinationPickerModel::batchCardNames() const {
    return m_bindings.batchCardNames ? m_bindings.batchCardNames() : QHash<QUuid, QString>();
}

QHash<QUuid, QString> DestinationPickerModel::batchResumeFolders() const {
    return m_bindings.batchResumeFolders ? m_bindings.batchResumeFolders() : QHash<QUuid, QString>();
}

void DestinationPickerModel::setBatchCardNames(const QHash<QUuid, QString>& names) {
    if (m_bindings.setBatchCardNames) m_bindings.setBatchCardNames(names);
    refresh();
}

QList<VolumeInfo> DestinationPickerModel::volumes() const {
    return m_bindings.volumes ? m_bindings.volumes() : QList<VolumeInfo>();
}

// Keyed by the card's id so that a caller can find one card's request. With cards A, B and C
// selected and C no longer listed, the batch is built from A and B, and C has no entry. The caller
// passes `now`, so several calls can share one moment and date-based folder names agree.
QHash<QUuid, CopyRequest> DestinationPickerModel::cardRequests(const QDateTime& now) const {
    const QSet<QUuid> selected = batchSelectedVolumes();
    QList<VolumeInfo> sources;
    for (const VolumeInfo& volume : volumes())
        if (selected.contains(volume.id)) sources.append(volume);
    // No backup goes into these requests; destinationWithoutItsDrive() and destinationOnItsCard()
    // look at the backup on their own.
    const BatchCopyRequest batch = Logic::batchCopyRequest({.sources = sources,
                                                           .defaultDestination = destinationURL().value_or(QString()),
                                                           .backupURL = std::nullopt,
                                                           .cardDestinations = batchCardDestinations(),
                                                           .folderNameOverride = folderNameOverride(),
                                                           .cardRemarks = batchCardNames(),
                                                           .resumeFolders = batchResumeFolders()},
                                                          m_store, now);
    QHash<QUuid, CopyRequest> requests;
    for (const CopyRequest& request : FilePlacement::cardRequests(batch)) requests.insert(request.source.id, request);
    return requests;
}

// Readiness is worked out again at the moment of the start, so a drive unplugged since the last
// refresh() still stops it even if the button looks enabled.
void DestinationPickerModel::startCopy() {
    if (!isReadyToCopy() || !m_bindings.onStartCopy) return;
    m_bindings.onStartCopy();
}

// ---- View state ----

void DestinationPickerModel::setPresets(const QList<DestinationPreset>& presets) {
    if (presets == m_presets) return;
    m_presets = presets;
    emit changed();
}

void DestinationPickerModel::reloadPresets() { setPresets(DestinationPreset::loadAll()); }

void DestinationPickerModel::toggleCardExpanded(const QUuid& id) {
    // remove() reports whether the id was there, so one call both tests and collapses; an id that
    // was absent is inserted, which expands the card.
    if (!m_expandedCardIDs.remove(id)) m_expandedCardIDs.insert(id);
    emit changed();
}

// ---- Stored settings ----

Logic::PickerSettings DestinationPickerModel::settings() const { return Logic::PickerSettings::load(m_store); }

// The setters for stored settings emit nothing themselves. The store's signal comes back through
// handleStoreChange(), the same path a change made elsewhere takes.
void DestinationPickerModel::setFolderStructureKey(const QString& key) {
    m_store.setString(Logic::Keys::folderStructureKey, key);
}
void DestinationPickerModel::setNamingRuleRaw(const QString& raw) { m_store.setString(Logic::Keys::namingRule, raw); }
void DestinationPickerModel::setConflictResolutionRaw(const QString& raw) {
    m_store.setString(EngineSettings::Keys::conflictResolution, raw);
}
void DestinationPickerModel::setCustomPattern(const QString& pattern) {
    m_store.setString(Logic::Keys::customPattern, pattern);
}
void DestinationPickerModel::setFolderPrefix(const QString& prefix) {
    m_store.setString(Logic::Keys::folderPrefix, prefix);
}
void DestinationPickerModel::setFolderSuffix(const QString& suffix) {
    m_store.setString(Logic::Keys::folderSuffix, suffix);
}
void DestinationPickerModel::setAffixSeparator(const QString& separator) {
    m_store.setString(EngineSettings::Keys::affixSeparator, separator);
}
void DestinationPickerModel::setAutoSplitMediaTypes(bool on) {
    m_store.setBool(Logic::Keys::autoSplitMediaTypes, on);
}

void DestinationPickerModel::handleStoreChange(const QString& key) {
    if (isPaneKey(key)) emit changed();
}

// ---- Derived values ----

FolderStructureTemplate DestinationPickerModel::selectedFolderTemplate() const {
    return Logic::selectedFolderTemplate(settings().folderStructureKey);
}

NamingRule DestinationPickerModel::namingRule() const { return Logic::namingRule(settings().namingRuleRaw); }

QString DestinationPickerModel::effectivePattern() const { return Logic::effectivePattern(settings()); }

QString DestinationPickerModel::effectiveCameraName() const {
    return Logic::effectiveCameraName(batchSelectedVolumes(), batchCardNames(), volumes());
}

// Stricter than Logic::isReadyToCopy, which knows nothing of a running copy, missing drives,
// destinations on a card or folder names. It shares its source with the hint, so the two follow
// the same checks.
bool DestinationPickerModel::isReadyToCopy() const {
    return firstMissingRequirement() == Logic::MissingRequirement::none;
}

// The order decides which request the user sees. A running copy comes before everything, then the
// missing choices, then the mount table checks, and last the folder names, which need two batches
// built. With no card selected and the destination's drive unplugged, the answer is selectCard.
Logic::MissingRequirement DestinationPickerModel::firstMissingRequirement() const {
    if (m_bindings.copyUnderWay && m_bindings.copyUnderWay()) return Logic::MissingRequirement::copyUnderWay;
    const Logic::MissingRequirement missing =
        Logic::firstMissingRequirement(destinationURL(), batchSelectedVolumes(), namingRule(), folderNameOverride());
    if (missing != Logic::MissingRequirement::none) return missing;
    if (!destinationWithoutItsDrive().isEmpty()) return Logic::MissingRequirement::connectDestinationDrive;
    if (!destinationOnItsCard().isEmpty()) return Logic::MissingRequirement::destinationOffTheCard;
    return folderNameProblems().any ? Logic::MissingRequirement::makeableFolderNames : missing;
}

// Three requirements need details only the model has: the name problem's text, or which folder is
// affected and why. These are worked out again here rather than kept from the readiness check.
QString DestinationPickerModel::missingRequirementHint() const {
    const Logic::MissingRequirement missing = firstMissingRequirement();
    if (missing == Logic::MissingRequirement::makeableFolderNames) return folderNameProblems().any->text();
    if (missing == Logic::MissingRequirement::connectDestinationDrive) {
        // A share goes by its share and server, never by its GVfs folder.
        const QString folder = destinationWithoutItsDrive();
        // Tells a destination from the backup for the wording. A folder that is both is worded as
        // a destination.
        const bool destination = destinationsInUse().contains(folder);
        const QString shown = FolderDisplayName::ofPath(folder);
        // A folder that a drive now covers is there, but it is no longer the
        // place the user chose; the sidebar may show a drive at the chosen
        // mount point that is another one than the one chosen; a share is
        // connected again as a share.
        const QList<MountEntry> table = MountTable::read(m_driveMountInfoPath);
        const DestinationDrive::Standing standing =
            DestinationDrive::standing(folder, table, m_driveRoots, m_shareThere);
        const QString drive = DestinationDrive::driveName(standing.inTheWay);
        const QString at = standing.inTheWay.mountPoint;
        // The two kinds where a drive stands at the mount point are tested before onShare(), so
        // the texts for "not connected" are left for when neither applies.
        if (standing.kind == DestinationDrive::Standing::Kind::covered)
            return destination ? L10n::destPickerDestinationCoveredByDrive(shown, drive, at)
                               : OutcomeTexts::backupCoveredByDrive(shown, drive, at);
        if (standing.kind == DestinationDrive::Standing::Kind::anotherDrive)
            return destination ? L10n::destPickerDestinationAnotherDrive(shown, at)
                               : OutcomeTexts::backupAnotherDrive(shown, at);
        if (standing.onShare())
            return destination ? L10n::destPickerDestinationShareNotConnected(shown)
                               : OutcomeTexts::backupShareNotConnected(shown);
        return destination ? L10n::destPickerDestinationDriveNotConnected(shown) : OutcomeTexts::backupNotConnected(shown);
    }
    if (missing == Logic::MissingRequirement::destinationOffTheCard) {
        const QString folder = destinationOnItsCard();
        const QString shown = FolderDisplayName::ofPath(folder);
        return destinationsInUse().contains(folder) ? L10n::destPickerDestinationOnCard(shown)
                                                    : OutcomeTexts::backupOnCard(shown);
    }
    // The remaining requirements have a fixed text, and none gives an empty one.
    return Logic::missingRequirementHint(missing);
}

// ---- Names the copy would make ----

QList<CopyRequest> DestinationPickerModel::requestsWith(const QString& project, const QDateTime& now) const {
    // The project name is a parameter rather than read from the window, so that
    // folderNameProblems() can build the same batch with and without it.
    const QSet<QUuid> selected = batchSelectedVolumes();
    QList<VolumeInfo> sources;
    for (const VolumeInfo& volume : volumes())
        if (selected.contains(volume.id)) sources.append(volume);
    // Before a card is chosen the fields are checked for the card the
    // preview stands in with.
    if (sources.isEmpty()) {
        // Also reached when cards are selected but none is listed any more. With nothing selected
        // the name is "A-CAM", so a bad prefix or project name shows before a card is chosen.
        VolumeInfo standIn;
        standIn.name = effectiveCameraName();
        sources.append(standIn);
    }
    const BatchCopyRequest batch = Logic::batchCopyRequest({.sources = sources,
                                                           .defaultDestination = destinationURL().value_or(QString()),
                                                           .backupURL = std::nullopt,
                                                           .cardDestinations = batchCardDestinations(),
                                                           .folderNameOverride = project,
                                                           .cardRemarks = batchCardNames(),
                                                           .resumeFolders = batchResumeFolders()},
                                                          m_store, now);
    return FilePlacement::cardRequests(batch);
}

// Hands the check two versions of the batch, one with the typed project name and one with an empty
// name. Both use one `now`; two separate readings around midnight could give different date
// folders. Until lookUpDestinationNames() has its answer, m_nameRules holds the default rules.
FolderNameFields::Problems DestinationPickerModel::folderNameProblems() const {
    const QDateTime now = QDateTime::currentDateTime();
    const QString project = folderNameOverride();
    return FolderNameFields::check(requestsWith(project, now), requestsWith(QString(), now), project, m_nameRules,
                                   now);
}

// The set drops duplicates, and sorting gives a fixed order that a QSet lacks;
// lookUpDestinationNames() compares these lists, and the first faulty folder is the one reported.
// With default /mnt/b, one selected card sent to /mnt/a and another to /mnt/b, the result is
// /mnt/a, /mnt/b. The default counts even when every selected card has its own destination.
QStringList DestinationPickerModel::destinationsInUse() const {
    QSet<QString> folders;
    if (const std::optional<QString> destination = destinationURL(); destination && !destination->isEmpty())
        folders.insert(*destination);
    const QHash<QUuid, QString> own = batchCardDestinations();
    for (const QUuid& id : batchSelectedVolumes())
        if (own.contains(id) && !own.value(id).isEmpty()) folders.insert(own.value(id));
    QStringList sorted(folders.cbegin(), folders.cend());
    sorted.sort();
    return sorted;
}

// An empty path counts as no backup, so callers need to test only for none.
std::optional<QString> DestinationPickerModel::backupURL() const {
    const std::optional<QString> backup = m_bindings.backupURL ? m_bindings.backupURL() : std::nullopt;
    return backup && !backup->isEmpty() ? backup : std::nullopt;
}

// Gives the first folder that is not connected, or an empty string when there is none. The backup
// is appended after the sorted destinations, so a missing destination is reported before a missing
// backup.
QString DestinationPickerModel::destinationWithoutItsDrive() const {
    QStringList folders = destinationsInUse();
    if (const std::optional<QString> backup = backupURL()) folders << *backup;
    if (folders.isEmpty()) return {};
    // The table (and the last listing of the GVfs shares) alone decides: no
    // file system is asked, so a share that stopped answering cannot hold
    // the window here.
    const QList<MountEntry> table = MountTable::read(m_driveMountInfoPath);
    for (const QString& folder : std::as_const(folders))
        if (!DestinationDrive::isConnected(folder, table, m_driveRoots, m_shareThere)) return folder;
    return {};
}

// The result of isConnected() is dropped on purpose: the call is made for what it remembers, and
// so must come before rememberedMount().
DestinationMount DestinationPickerModel::mountOfChoice(const QString& folder) const {
    // The look remembers the mount holding the folder when none was.
    DestinationDrive::isConnected(folder, MountTable::read(m_driveMountInfoPath), m_driveRoots, m_shareThere);
    return DestinationDrive::rememberedMount(folder);
}

// Tests each selected card against the folder it would be copied to, its own destination or else
// the default, and against the backup. A card without a path is skipped, as there is nothing to
// compare with.
QString DestinationPickerModel::destinationOnItsCard() const {
    const QSet<QUuid> selected = batchSelectedVolumes();
    const std::optional<QString> destination = destinationURL();
    const std::optional<QString> backup = backupURL();
    if (selected.isEmpty() || (!destination && !backup)) return {};
    const QHash<QUuid, QString> own = batchCardDestinations();
    const QList<MountEntry> table = MountTable::read(m_driveMountInfoPath);
    QStringList found;
    for (const VolumeInfo& card : volumes()) {
        if (!selected.contains(card.id) || card.url.isEmpty()) continue;
        const QString mine = own.value(card.id);
        const QString cardDestination = mine.isEmpty() ? destination.value_or(QString()) : mine;
        for (const QString& folder : {cardDestination, backup.value_or(QString())})
            if (DestinationDrive::isOnCard(folder, card.url, table)) found << folder;
    }
    // Sorting makes the answer independent of the order of volumes(). It is part of the Reading,
    // where a different pick would count as a change.
    found.sort();
    return found.isEmpty() ? QString() : found.first();
}

// Starts a lookup only when the set of destinations differs from the last one looked up, so
// refresh() can call it on every change. The folders are recorded before the work starts, which is
// also how a late answer is recognised.
void DestinationPickerModel::lookUpDestinationNames() {
    const QStringList folders = destinationsInUse();
    if (folders == m_namesLookedUpFor) return;
    m_namesLookedUpFor = folders;
    // Until the file systems answer (a dead share may never), names are held
    // to what every file system takes.
    const bool wasStricter = m_nameRules != DestinationNameRules();
    // The old rules belonged to other folders, so they go at once; the signal is sent only if that
    // changes anything.
    m_nameRules = {};
    if (wasStricter) emit changed();
    if (folders.isEmpty()) return;
    const QString mountInfo = m_mountInfoPath;
    // The worker gets copies of the folders and the path and does not touch the model, whose
    // members may change meanwhile.
    OffThread::run<DestinationNameRules>(
        [folders, mountInfo] {
            DestinationNameRules rules;
            // One set of rules serves the whole batch, so each destination can only tighten it.
            for (const QString& folder : folders) rules = rules.strictest(DestinationNameRules::of(folder, mountInfo));
            return rules;
        },
        this,
        [this, folders](DestinationNameRules rules) {
            // Drops an answer that was overtaken. If the destination goes from a slow share to a
            // local disk, the share's late rules find other folders recorded and are ignored.
            // Rules equal to the present ones cause no signal.
            if (folders != m_namesLookedUpFor || rules == m_nameRules) return;
            m_nameRules = std::move(rules);
            emit changed();
        });
}

QString DestinationPickerModel::copyShortcutDisplay() const {
    const Logic::PickerSettings s = settings();
    return Logic::copyShortcutDisplay(s.copyShortcutKey, s.copyShortcutModifiersRaw);
}

// ---- Lifecycle ----

void DestinationPickerModel::onAppear() {
    // Presets may have been saved elsewhere since the model was made, so they are read again. The
    // clean-up then writes to the store, and what it changes comes back through
    // handleStoreChange().
    reloadPresets();
    Logic::applyOnAppearCleanup(m_store);
}

// Everything refresh() watches. The two mount checks are included so that plugging in or removing
// a drive counts as a change although the user's choices stay the same, and the language so that
// texts are redrawn. Of a volume, the id, name and url count; a change in another field goes
// unnoticed. The values must stay in the order of Reading's fields.
DestinationPickerModel::Reading DestinationPickerModel::currentReading() const {
    QStringList listed;
    for (const VolumeInfo& volume : volumes()) listed << volume.id.toString() + volume.name + volume.url;
    return {destinationURL(), folderNameOverride(), batchSelectedVolumes(), batchCardDestinations(),
            batchCardNames(), batchResumeFolders(), listed, destinationWithoutItsDrive(), destinationOnItsCard(),
            backupURL(), L10n::lang(), m_bindings.copyUnderWay && m_bindings.copyUnderWay()};
}

void DestinationPickerModel::refresh() {
    Reading now = currentReading();
    if (now == m_lastReading) return;
    // Stored before any signal, so a listener that calls refresh() from changed() finds an equal
    // reading and stops there instead of looping.
    m_lastReading = std::move(now);
    lookUpDestinationNames();
    emit changed();
}
