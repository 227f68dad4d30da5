#pragma once

#include "app/ContentView.h"

#include "support/WindowFakes.h"

#include <QApplication>
#include <QTest>

#include <memory>

// The window over one fixed card, A001, and an engine that copies nothing:
// shown at its default size and made the active window, so keys reach it as
// a user's do. Wait for it to become active before typing.
class FixedCardWindow {
public:
    FixedCardWindow() {
        auto volumes = std::make_unique<FixedVolumeSource>();
        volumes->setVolumes({card});
        m_window = std::make_unique<ContentView>(std::make_unique<IdleEngine>(), std::move(volumes), nullptr);
        m_window->resize(1200, 640);
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
    }

    bool waitForActive() const { return QTest::qWaitForWindowActive(m_window.get()); }
    ContentView& window() const { return *m_window; }

    const VolumeInfo card{QStringLiteral("/media/u/A001"), QStringLiteral("A001"), 1'000, 500, true, true, false,
                          QStringLiteral("exfat"), std::nullopt};

private:
    std::unique_ptr<ContentView> m_window;
};
