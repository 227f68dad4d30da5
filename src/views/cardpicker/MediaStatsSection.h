#pragma once

#include "model/VolumeMediaInfo.h"
#include "views/cardpicker/MediaStatsModel.h"

#include <QWidget>

#include <optional>

class ProportionBar;
class QLabel;
class QPushButton;

// What a card's media scan found, in one of its four display states.
class MediaStatsSection : public QWidget {
    Q_OBJECT
public:
    enum class Category { Images, Videos, Audio };
    explicit MediaStatsSection(QWidget* parent = nullptr);
    // `stalled`: a scan runs but reads nothing, so the scanning line says the
    // card is not answering instead.
    void setStatistics(const std::optional<VolumeMediaInfo>& statistics, bool scanning, bool stalled = false);
    MediaStatsModel::SectionState state() const { return m_state; }

signals:
    // A category row was clicked; `topFolder` is the folder holding the most
    // files of it, when the scan recorded one.
    void revealRequested(std::optional<QString> topFolder);

private:
    QWidget* makeRow(Category category);
    void fillRow(Category category, int count, const QString& size, bool cut);

    MediaStatsModel::SectionState m_state = MediaStatsModel::SectionState::Nothing;
    std::optional<VolumeMediaInfo> m_statistics;
    QWidget* m_results = nullptr;
    QWidget* m_scanning = nullptr;
    QLabel* m_scanningText = nullptr;
    QWidget* m_noMedia = nullptr;
    QLabel* m_noMediaText = nullptr;
    QWidget* m_divider = nullptr;
    QLabel* m_totalFiles = nullptr;
    QLabel* m_totalSize = nullptr;
    QPushButton* m_rows[3] = {nullptr, nullptr, nullptr};
    QLabel* m_names[3] = {nullptr, nullptr, nullptr};
    QLabel* m_counts[3] = {nullptr, nullptr, nullptr};
    QLabel* m_sizes[3] = {nullptr, nullptr, nullptr};
    ProportionBar* m_bar = nullptr;
};

