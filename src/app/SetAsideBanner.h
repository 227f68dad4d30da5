#pragma once

#include "platform/SetAsideNotices.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class WindowState;

// The strip under the header that says, once, which of the app's stored
// files or lists could not be read and where each original now is, and
// which it cannot save. It stays
// until the user closes it; what is set aside later in the session joins it.
class SetAsideBanner : public QWidget {
    Q_OBJECT
public:
    SetAsideBanner(WindowState* state, QWidget* parent);
    // The notice as shown (tests read it), empty while there is none.
    QString text() const;

private:
    void takeNew();
    void refresh();
    static QString nameOf(const QString& what);
    static QString lineFor(const SetAsideNotices::Entry& entry);

    QList<SetAsideNotices::Entry> m_entries;
    QLabel* m_text;
    QPushButton* m_close;
};
