#pragma once

#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

// An export that never holds the window: the document is built and written
// to the chosen file on a thread of its own (a share that stalls mid-write
// holds that thread, not the GUI and not a shared pool), and the outcome
// comes back on the GUI thread.
namespace BackgroundExport {

// Puts the bytes at the chosen path; tests stand in a writer that blocks or fails.
using Writer = std::function<AtomicFile::Result(const QString& path, const QByteArray& bytes)>;

struct Outcome {
    QString path;
    bool ok = false;
    QString error;  // why it failed; empty when ok
};

// Runs `render` then `writer` off the GUI thread; an empty document counts as
// a failure and is not written. `done` follows on the GUI thread, and is
// dropped when `receiver` is gone by then.
void run(QObject* receiver, const QString& path, std::function<QByteArray()> render, Writer writer,
         std::function<void(const Outcome&)> done);

}  // namespace BackgroundExport
