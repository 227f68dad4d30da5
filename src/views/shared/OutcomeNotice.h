#pragma once

#include <QObject>
#include <QString>

// A short sentence about an outcome the user caused ("Saved to …", "Import
// refused: …"), said in the window. Panes and sheets say it here and the
// window shows it as its toast, so none of them needs to know the window.
class OutcomeNotice : public QObject {
    Q_OBJECT
public:
    static OutcomeNotice& instance();
    // Must be called on the GUI thread.
    static void say(const QString& text);

signals:
    void said(const QString& text);

private:
    OutcomeNotice() = default;
};
