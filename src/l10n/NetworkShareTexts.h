#pragma once

#include <QString>

// Texts about network shares and the lock that keeps two machines from
// writing into one, in Chinese and English, in the language in force at the
// call as every L10n text is.
namespace NetworkShareTexts {

// A share named by its share and server: "footage on 127.0.0.1".
QString shareOnServer(const QString& share, const QString& server);
// Whether `text` is that name in either language (a name stored while the
// window spoke the other one).
bool isShareOnServer(const QString& text, const QString& share, const QString& server);

// Why a copy may not write into a shared folder another copy holds: who
// holds it and for which card since when, where the lock file lies and when
// it expires, and what the user may do about a lock nobody holds any more.
QString destinationLocked(const QString& holder, const QString& card, const QString& timeOfDay,
                          const QString& lockPath, const QString& expiry);

// A copy into a shared folder went ahead without its lock, which could not
// be taken or written (`reason`): nothing kept another machine out.
QString destinationNotGuarded(const QString& reason);

// Stands for an expiry time that cannot be told (a damaged lock time).
QString unknownTime();

}  // namespace NetworkShareTexts
