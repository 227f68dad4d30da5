/*
 * Stateless rules behind the media section: which state it shows, and how wide each category's
 * part of the bar is.
 */
#include "views/cardpicker/MediaStatsModel.h"

#include <algorithm>

namespace MediaStatsModel {

SectionState sectionState(bool hasStatistics, bool statisticsEmpty, bool scanning) {
    if (hasStatistics && !statisticsEmpty) return SectionState::Results;
    if (scanning) return SectionState::Scanning;
    if (hasStatistics) return SectionState::NoMedia;
    return SectionState::Nothing;
}

double share(qint64 categoryBytes, qint64 totalBytes) {
    if (totalBytes <= 0) return 0.0;
    return static_cast<double>(categoryBytes) / static_cast<double>(totalBytes);
}

double segmentWidth(double barWidth, qint64 categoryBytes, qint64 totalBytes) {
    const double s = share(categoryBytes, totalBytes);
    if (s <= 0.0) return 0.0;
    // With 50 of 200 bytes and a bar of 100 this gives 25; the cap matters only if categoryBytes
    // exceeds totalBytes.
    return std::min(barWidth, barWidth * s);
}

}  // namespace MediaStatsModel
