#include "support/LargerFont.h"
#include "support/LayoutWalk.h"
#include "support/WindowScenes.h"

#include "views/shared/Fonts.h"
#include "views/shared/SymbolGlyphs.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The sides of `label`'s box its ink (the text as drawn) reaches: a sign
// drawn to the edge of its box touches whatever frame the box stands at.
QString inkTouchingEdge(QLabel* label) {
    const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor ground = QColor::fromRgb(image.pixel(image.width() / 2, 0));
    const auto inked = [&](int x, int y) {
        const QColor c = QColor::fromRgb(image.pixel(x, y));
        return std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) + std::abs(c.blue() - ground.blue()) > 60;
    };
    QStringList sides;
    const auto note = [&](bool touched, const char* side) {
        if (touched && !sides.contains(QLatin1String(side))) sides << QString::fromLatin1(side);
    };
    for (int x = 0; x < image.width(); ++x) note(inked(x, 0), "top"), note(inked(x, image.height() - 1), "bottom");
    for (int y = 0; y < image.height(); ++y) note(inked(0, y), "left"), note(inked(image.width() - 1, y), "right");
    return sides.join(QLatin1String(", "));
}

QLabel* warningSignBeside(QLabel* heading) {
    for (QLabel* l : heading->parentWidget()->findChildren<QLabel*>())
        if (l->text() == SymbolGlyphs::glyph(QStringLiteral("exclamationmark.triangle.fill")) && l->isVisible()) return l;
    return nullptr;
}

class WholeTextsInWindowTest : public ::testing::TestWithParam<double> {};

// With the desktop's text at its own size and half as large again (what a
// 144 DPI desktop asks), in a window grown in step: the completion card
// shows every line of its texts whole, the cleanup's "View … in File
// Manager" wraps rather than being cut, and the warning sign of the confirm
// step's heading keeps clear of the edges of its box.
TEST_P(WholeTextsInWindowTest, CompletionCardAndCleanupTextsAreWhole) {
    const LargerFont larger(GetParam());
    WindowScenes scenes(AppLanguage::english);
    ASSERT_TRUE(scenes.open({1200, 640})) << "the fake card did not appear";
    const QSize size(qRound(1200 * Fonts::scale()), qRound(640 * Fonts::scale()));
    QStringList faults;
    QStringList looked;
    for (const WindowScenes::Scene& scene : scenes.scenes()) {
        if (scene.cannotStageHere && !scene.cannotStageHere().isEmpty()) continue;
        QString why;
        ASSERT_TRUE(scene.show(why)) << scene.name.toStdString() << ": " << why.toStdString();
        scenes.resize(size);
        const auto note = [&](const QStringList& found) {
            for (const QString& fault : found) faults << QStringLiteral("[%1] %2").arg(scene.file, fault);
        };
        if (scene.file.startsWith(QLatin1String("completion"))) {
            auto* card = scenes.window().findChild<QWidget*>(QStringLiteral("celebrationCard"));
            ASSERT_TRUE(card && card->isVisible()) << scene.file.toStdString();
            note(LayoutWalk::faults(card));
            looked << scene.file;
        } else if (scene.file == QLatin1String("cleanup-done")) {
            const QList<QWidget*> buttons = scenes.window().findChildren<QWidget*>(QStringLiteral("showCardButton"));
            EXPECT_FALSE(buttons.isEmpty());
            for (QWidget* button : buttons) note(LayoutWalk::faults(button));
            looked << scene.file;
        } else if (scene.file == QLatin1String("cleanup-confirm")) {
            auto* heading = scenes.window().findChild<QLabel*>(QStringLiteral("confirmHeading"));
            ASSERT_TRUE(heading);
            QLabel* sign = warningSignBeside(heading);
            ASSERT_TRUE(sign);
            if (const QString touched = inkTouchingEdge(sign); !touched.isEmpty())
                faults << QStringLiteral("[%1] the warning sign touches its box at the %2").arg(scene.file, touched);
            looked << scene.file;
        }
    }
    for (const char* file : {"completion", "completion-notes", "cleanup-done", "cleanup-confirm"})
        EXPECT_TRUE(looked.contains(QLatin1String(file))) << file << " was not among the scenes";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(TwoTextSizes, WholeTextsInWindowTest, ::testing::Values(1.0, 1.5),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return info.param > 1.0 ? std::string("HalfAsLargeAgain") : std::string("DesktopSize");
                         });

}  // namespace
