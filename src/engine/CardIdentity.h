#pragma once

#include "engine/FileEntry.h"

#include <QList>
#include <QString>

// What tells one card from another of the same label, for its resume record:
// a record is this card's own only when its identity is this card's. Labels
// repeat ("NO NAME", "EOS_DIGITAL"), and two cameras with reset clocks write
// clips of one name, size and time, so a label alone would let one card's
// record vouch for another card's files.
namespace CardIdentity {

// The card's file system UUID where the system lists one (a FAT or exFAT
// card's volume serial number, new at every format; else the folder it is
// mounted at) and its files as scanned (path, size, time), digested. A card whose files changed since
// its record was written no longer matches it: its files are then proven by
// their content instead, which costs a read, never a file.
QString of(const QString& sourceRoot, const QList<FileEntry>& files);

// The resume record's file name. Every card's record lies in the destination
// root under a name made of the card's label and file system UUID (or mount
// folder): a later run of the card finds it whatever folder its naming gives
// it, and no card's record ever takes another's place.
QString recordName(const QString& label, const QString& sourceRoot);

// The name records of earlier versions had in the card's own folder.
inline const QString kRecordName = QStringLiteral(".Vovi_copy_manifest.json");

}  // namespace CardIdentity
