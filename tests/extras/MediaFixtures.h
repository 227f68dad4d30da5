#pragma once

#include <QMap>
#include <QSize>
#include <QString>

// Small photos and clips written by the tests themselves: a JPEG from QImage
// with EXIF tags added through libexiv2, and a QuickTime movie muxed by
// libavformat with motion-JPEG frames, a PCM track and container tags.
namespace MediaFixtures {

// Exif and XMP keys as libexiv2 names them ("Exif.Image.Make", "Xmp.dc.title")
// and their values in libexiv2's text form ("Canon", "28/10", "100 200").
using ExifValues = QMap<QString, QString>;

bool writeJpeg(const QString& path, const QSize& size, const ExifValues& exif);

struct Clip {
    QSize size{64, 48};
    int frames = 5;
    int framesPerSecond = 25;
    bool withAudio = true;
    QMap<QString, QString> tags;  // container metadata ("make", "model", "creation_time", "location")
    const char* container = "mov";  // the muxer's name ("mov", "matroska", …)
    bool rateInHeader = true;        // false: only the frames' times tell the rate
};

bool writeMovie(const QString& path, const Clip& clip);

}  // namespace MediaFixtures
