#pragma once

// Where the two dividers of the window's three panes may stand, in pixels
// from the left edge of a split area `width` wide. Divider 0 lies between the
// left and middle panes, divider 1 between the middle and right panes.
namespace SplitClamps {

inline constexpr double kLeftMinimum = 200;
inline constexpr double kLeftMaximum = 500;
inline constexpr double kLeftMaximumShare = 0.45;
inline constexpr double kRightInset = 200;

double minimumPosition(int divider, double width);
double maximumPosition(int divider, double width);
// The legal position nearest to `proposed`.
double clamp(int divider, double proposed, double width);

}  // namespace SplitClamps
