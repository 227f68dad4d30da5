#pragma once

#include "app/ContentView.h"
#include "model/VolumeScanner.h"

#include "support/EventLoop.h"
#include "support/MountFixture.h"
#include "support/WindowFakes.h"

#include <QStringList>

#include <functional>
#include <memory>

// The window over the real volume scanner and an engine that copies nothing
// (or the one given), with fake camera cards mounted: removable exFAT
// partitions named `labels`, each on its own USB disk. `fill` puts files on a
// card before it is mounted. The window shows at its default size; wait for
// the cards before using it.
class FakeCardWindow {
public:
    explicit FakeCardWindow(const QStringList& labels, const std::function<void(const QString& root)>& fill = {},
                            std::unique_ptr<CopyEngineBridge> engine = std::make_unique<IdleEngine>())
        : m_cardCount(labels.size()) {
        for (int i = 0; i < labels.size(); ++i) {
            const QString root = m_mounts.addCard(labels[i], i);
            if (fill) fill(root);
            m_mounts.mountCard(root, i);
        }
        m_mounts.writeTable();
        auto volumes = std::make_unique<FixtureScannerSource>(m_mounts.options());
        m_scanner = volumes->scanner();
        m_window = std::make_unique<ContentView>(std::move(engine), std::move(volumes), nullptr);
        m_window->resize(1200, 640);
        m_window->show();
    }

    // Whether every card was listed and the scan ended in time.
    bool waitForCards() const {
        return waitUntil([this] { return m_scanner->volumes().size() == m_cardCount && !m_scanner->isScanning(); });
    }

    // The card mounted at `mountPoint` goes away, as an eject or a pulled
    // card makes it; the scanner is asked to list the volumes again.
    void unmount(const QString& mountPoint) {
        m_mounts.removeMount(mountPoint);
        m_mounts.writeTable();
        m_scanner->scanVolumes();
    }

    ContentView& window() const { return *m_window; }
    VolumeScanner* scanner() const { return m_scanner; }

private:
    MountFixture m_mounts;
    qsizetype m_cardCount;
    VolumeScanner* m_scanner = nullptr;
    std::unique_ptr<ContentView> m_window;
};
