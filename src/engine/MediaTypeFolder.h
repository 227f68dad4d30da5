#pragma once

#include "model/MediaCategory.h"

#include <QHash>
#include <QMutex>
#include <QString>

// The folders a card's photos and videos are split into ("auto split media
// types"). Their names follow the interface language ("Images"/"Videos" or
// "图片"/"视频"), but a folder that already holds one of them keeps it
// whatever the language now: the same card copied again after a switch of
// language lands in the folders it landed in before, not a second time beside
// them.
namespace MediaTypeFolder {

// The name a folder gets for `kind` (image or video) where none is there
// yet: the name in the language in force. What the destination pane shows.
QString newName(MediaCategory::Kind kind);

// The name to use below `base` for `kind`: the one already there (a folder,
// in either language; the language in force where both are), else newName().
// Looks at the destination: not for the GUI thread.
QString nameIn(const QString& base, MediaCategory::Kind kind);

// nameIn() for the many files of one copy, looking at each folder once.
class Chooser {
public:
    QString nameIn(const QString& base, MediaCategory::Kind kind);

private:
    QMutex m_mutex;
    QHash<QString, QString> m_chosen;  // by base + kind
};

}  // namespace MediaTypeFolder
