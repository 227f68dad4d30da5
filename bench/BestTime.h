#pragma once

#include <QElapsedTimer>

#include <algorithm>

// The shortest of `repeat` runs of `fn`, in milliseconds: the figure least
// disturbed by whatever else the machine was doing.
template <typename Fn>
double bestMs(int repeat, Fn&& fn) {
    double best = 1e300;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer timer;
        timer.start();
        fn();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

// The smallest of `repeat` figures `once` returns: for runs that time only
// part of themselves (not their setting up), the least disturbed one.
template <typename Fn>
double bestOf(int repeat, Fn&& once) {
    double best = 0;
    for (int i = 0; i < repeat; ++i) {
        const double figure = once();
        if (i == 0 || figure < best) best = figure;
    }
    return best;
}
