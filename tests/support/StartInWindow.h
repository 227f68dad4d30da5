#pragma once

#include "app/ContentView.h"
#include "support/EventLoop.h"

// A start asks the engine's place rules off the GUI thread; the sheet opens,
// or the refusal shows, once their answer is back. Starts as the button does
// and waits for that answer; false if it never came.
inline bool startAndWaitForPlaceAnswer(ContentView& window) {
    window.requestStartCopy();
    return waitUntil([&] { return !window.isCheckingPlace(); });
}
