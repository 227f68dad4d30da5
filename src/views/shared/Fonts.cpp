#include "views/shared/Fonts.h"

namespace Fonts {

QFont monospaced(int pixelSize, QFont base) {
    base.setFamily(QStringLiteral("DejaVu Sans Mono"));
    base.setStyleHint(QFont::Monospace);
    base.setPixelSize(pixelSize);
    return base;
}

}  // namespace Fonts
