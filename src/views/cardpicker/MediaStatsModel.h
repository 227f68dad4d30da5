#pragma once

#include <QtGlobal>

// What the media statistics section of a card shows.
namespace MediaStatsModel {

enum class SectionState {
    Results,   // statistics exist and are not empty (whether or not a scan runs)
    Scanning,  // otherwise, a media scan of the card runs
    NoMedia,   // otherwise, statistics exist and are empty
    Nothing,   // no statistics and no scan: the section has no content
};

SectionState sectionState(bool hasStatistics, bool statisticsEmpty, bool scanning);

// A category's share of all scanned bytes (other files included), 0 when
// nothing was counted. The three shares add up to less than 1 when other
// files exist.
double share(qint64 categoryBytes, qint64 totalBytes);

// Width of a category's segment in the proportion bar; 0 means no segment.
double segmentWidth(double barWidth, qint64 categoryBytes, qint64 totalBytes);

}  // namespace MediaStatsModel
