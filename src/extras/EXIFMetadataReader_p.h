#pragma once

#include "extras/MediaMetadata.h"

// Shared by the image and the movie readers.
namespace MetadataInternal {

// Only regular files are opened: a FIFO or device named like a photo would
// block or never end.
bool isRegularFile(const QString& path);

// The name, size (0 when unknown) and type every record carries.
MediaMetadata baseRecord(const QString& path, MediaMetadata::MediaType type);

}  // namespace MetadataInternal
