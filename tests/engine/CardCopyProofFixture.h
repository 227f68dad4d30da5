#pragma once

#include "engine/CardCopyProof.h"
#include "engine/CardMarker.h"
#include "engine/CleanupService.h"
#include "engine/ReportStore.h"
#include "l10n/L10n.h"
#include "model/CopyPlaceRecord.h"

#include "engine/EngineTestSupport.h"
#include "support/StoredHistory.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

// A card of more files than a report keeps results for, copied by the real
// engine with full verification and proven over the real cleanup scan.
class CardCopyProofAfterCopy : public EngineFixture {
protected:
    static constexpr int kFilesPerFolder = 1300;
    const QStringList folders{QStringLiteral("DCIM/100MSDCF"), QStringLiteral("DCIM/101MSDCF")};

    void SetUp() override {
        EngineFixture::SetUp();
        L10n::setCurrent(AppLanguage::english);
        // Tiny files: the count is what matters, not the bytes.
        for (const QString& folder : folders)
            for (int i = 0; i < kFilesPerFolder; ++i)
                writeFile(card() + QStringLiteral("/%1/DSC%2.JPG").arg(folder).arg(i, 5, 10, QLatin1Char('0')),
                          folder.toUtf8() + QByteArray::number(i));
    }

    void copyCard() {
        const FileCopier::JobPtr job = copy(VerificationMode::full);
        ASSERT_TRUE(job);
        ASSERT_EQ(job->status(), CopyJobStatus::completed);
        ASSERT_EQ(copier->reports().size(), 1);
        // The report keeps what it always kept; the record beside it holds the rest.
        ASSERT_EQ(StoredHistory::full(copier->reports().first()).fileResults.size(), 2000);
        ASSERT_EQ(copier->reports().first().totalFiles, 2 * kFilesPerFolder);
    }

    QString reportsFolder() const { return copier->reportStore().reportsDirectory(); }
    QString reportFile() const {
        const QStringList names = QDir(reportsFolder()).entryList({QStringLiteral("*.json")}, QDir::Files);
        return names.size() == 1 ? QDir(reportsFolder()).filePath(names.first()) : QString();
    }
    // Where the newest copy's record is stored; empty without a copy in the history.
    QString recordFile() const {
        if (copier->reports().isEmpty()) return {};
        const std::optional<QString> name = copier->reports().first().proofRecord;
        return name ? QDir(reportsFolder()).filePath(*name) : QString();
    }

    // The card as the cleanup scan finds it, proven against the copy history.
    CardCopyProof prove(ProofProgress* progress = nullptr, const std::optional<QList<CopyReport>>& reports = {}) {
        CleanupService service;
        if (!service.scanVolumes({volume(QStringLiteral("A001"), card())})) return {};
        if (!waitUntil([&] { return !service.isScanning(); }, 20000)) return {};
        const CardCleanupData& scanned = service.cardDataList().first();
        const CleanupService::CardSource* source = service.cardSource(scanned.id);
        if (!source) return {};
        m_folderIds.clear();
        QList<CardCopyProofs::ScannedMediaFolder> media;
        for (const CleanupFolderItem& folder : scanned.folders) {
            media << CardCopyProofs::ScannedMediaFolder{folder.id, folder.relativePath,
                                                        source->folders.value(folder.id).files};
            m_folderIds.insert(folder.relativePath, folder.id);
        }
        return CardCopyProofs::prove(QStringLiteral("A001"), media, CardMarker::readFromCard(card()),
                                     reports.value_or(copier->reports()), {}, {}, progress, card());
    }
    QUuid folderId(const QString& relativePath) const { return m_folderIds.value(relativePath); }

    static void setModifiedNs(const QString& path, qint64 modifiedNs) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(modifiedNs / 1'000'000'000), long(modifiedNs % 1'000'000'000)}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
    }
    static qint64 modifiedNs(const QString& path) {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0) return -1;
        return CopyPlaceRecord::VerifiedCopy::of(info).modifiedNs;
    }
    // Where the copy put the file at `relativePath` on the card.
    QString copyOf(const QString& relativePath) const {
        const CopyReport& report = copier->reports().first();
        const std::optional<CopyPlaceRecord> places = ReportStore::readCopyPlaces(reportsFolder(), report);
        return places ? QDir(report.destinationPath).filePath(places->targets.value(relativePath)) : QString();
    }

    // Rewrites the stored report through `edit` and reads the history again.
    void editStoredReport(const std::function<void(QJsonObject&)>& edit) {
        QJsonObject object = QJsonDocument::fromJson(readFile(reportFile())).object();
        edit(object);
        QFile file(reportFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
        file.close();
        ASSERT_TRUE(StoredHistory::load(copier->reportStore()));
        ASSERT_EQ(copier->reports().size(), 1);
    }

private:
    QHash<QString, QUuid> m_folderIds;
};
