#include "app/Application.h"

#include <QApplication>
#include <QLabel>

int runApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Redoroz"));
    QApplication::setDesktopFileName(QStringLiteral("redoroz"));
    QLabel window(QStringLiteral("Redoroz"));
    window.setAlignment(Qt::AlignCenter);
    window.setWindowTitle(QStringLiteral("Redoroz"));
    window.resize(1200, 640);
    window.show();
    return app.exec();
}
