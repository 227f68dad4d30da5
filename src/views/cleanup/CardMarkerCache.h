#pragma once

#include "engine/CardMarker.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The copy markers last read from the cards' roots. Reading a card happens on
// a worker thread, so a card that stopped answering never freezes the window;
// the answer lands here on the GUI thread.
class CardMarkerCache : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The marker of the card at `root` as last read; none while unread or absent.
    std::optional<CardMarker> marker(const QString& root) const { return m_markers.value(root); }
    bool isKnown(const QString& root) const { return m_markers.contains(root); }

    // Reads these cards' markers again; `done` runs on the GUI thread once they
    // are in (not at all when the cache is gone by then).
    void refresh(const QStringList& roots, std::function<void()> done = {});
    // A read is under way.
    bool isReading() const { return m_reading > 0; }

signals:
    void changed();

private:
    QHash<QString, std::optional<CardMarker>> m_markers;
    int m_reading = 0;
};
