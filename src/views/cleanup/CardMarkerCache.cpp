/*
 * Reads card markers on a worker thread and merges the answers into m_markers when the watcher
 * reports the end, so the map is not touched by the worker. changed() comes before done().
 */
#include "views/cleanup/CardMarkerCache.h"

#include <QFutureWatcher>
#include <QtConcurrent>

void CardMarkerCache::refresh(const QStringList& roots, std::function<void()> done) {
    using Answers = QList<QPair<QString, std::optional<CardMarker>>>;
    auto* watcher = new QFutureWatcher<Answers>(this);
    ++m_reading;
    connect(watcher, &QFutureWatcher<Answers>::finished, this, [this, watcher, done = std::move(done)] {
        watcher->deleteLater();
        --m_reading;
        bool moved = false;
        for (const auto& [root, marker] : watcher->result()) {
            const bool had = m_markers.contains(root);
            const std::optional<CardMarker> before = m_markers.value(root);
            // A root seen for the first time counts as moved, even without a marker.
            const bool same = had && before.has_value() == marker.has_value() &&
                              (!marker || before->fields == marker->fields);
            m_markers.insert(root, marker);
            moved = moved || !same;
        }
        if (moved) emit changed();
        if (done) done();
    });
    // Started after the connect, so a quick finish is not missed.
    watcher->setFuture(QtConcurrent::run([roots] {
        Answers answers;
        for (const QString& root : roots) answers.append({root, CardMarker::readFromCard(root)});
        return answers;
    }));
}
