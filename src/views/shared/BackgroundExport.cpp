/*
 * Renders a document to bytes, passes them to the writer and reports an Outcome, all as one task
 * given to OffThread.
 */
#include "views/shared/BackgroundExport.h"

#include "platform/OffThread.h"

namespace BackgroundExport {

void run(QObject* receiver, const QString& path, std::function<QByteArray()> render, Writer writer,
         std::function<void(const Outcome&)> done) {
    OffThread::run<Outcome>(
        [path, render = std::move(render), writer = std::move(writer)] {
            Outcome outcome;
            outcome.path = path;
            const QByteArray bytes = render();
            // Empty bytes end the task before the writer is called, so no empty document is
            // written.
            if (bytes.isEmpty()) {
                outcome.error = QStringLiteral("the document could not be drawn");
                return outcome;
            }
            const AtomicFile::Result written = writer(path, bytes);
            outcome.ok = written.ok;
            // A failure without a message gets a general one, so a failed outcome has an error
            // text.
            if (!written.ok) outcome.error = written.error.isEmpty() ? QStringLiteral("write failed") : written.error;
            return outcome;
        },
        receiver, std::move(done));
}

}  // namespace BackgroundExport
