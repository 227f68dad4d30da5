#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;
struct CameraPosition;
enum class VolumeIconKind;

// The small shared pieces of the picker's rows and cards: the kind badge,
// the camera tag, the icon legend, and one-line plain-text labels.
namespace VolumeBadges {

// A plain-text label (text from outside is never read as markup) in the
// given pixel size, weight and colour.
QLabel* label(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent);
void restyle(QLabel* label, int pixelSize, QFont::Weight weight, const QColor& color);

// The kind's fixed English label in its colour, on a capsule of the colour
// at 12 %; `horizontalPadding` is 6 in the picker's rows, 5 in VolumeRow.
QLabel* volumeTypeBadge(VolumeIconKind kind, QWidget* parent, int horizontalPadding = 6, int verticalPadding = 2);

// The position's symbol and name in blue on a blue capsule, whatever the
// position's own colour.
QLabel* cameraTag(const CameraPosition& position, QWidget* parent);
// The same capsule for a tag known only by its text (VolumeRow).
QLabel* cameraTagText(const QString& symbolName, const QString& text, QWidget* parent);
// Shows another position on an existing tag.
void showCameraTag(QLabel* tag, const CameraPosition& position);

// One coloured dot and label per volume kind, explaining the icon colours.
QWidget* iconLegend(QWidget* parent);

// Glyph font size steps used across the picker (pixel sizes).
namespace Size {
inline constexpr int title3 = 15;
inline constexpr int body = 13;
inline constexpr int callout = 12;
inline constexpr int caption = 11;
inline constexpr int caption2 = 10;
}  // namespace Size

}  // namespace VolumeBadges
