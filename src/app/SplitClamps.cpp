#include "app/SplitClamps.h"

#include <algorithm>

namespace SplitClamps {

double minimumPosition(int divider, double width) {
    return divider == 0 ? kLeftMinimum : width - kRightInset;
}

double maximumPosition(int divider, double width) {
    return divider == 0 ? std::min(kLeftMaximum, kLeftMaximumShare * width) : width - kRightInset;
}

double clamp(int divider, double proposed, double width) {
    // The minimum wins when a narrow area makes the maximum fall below it.
    return std::max(minimumPosition(divider, width), std::min(proposed, maximumPosition(divider, width)));
}

}  // namespace SplitClamps
