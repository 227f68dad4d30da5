#include "support/LayoutWalk.h"
#include "support/WindowScenes.h"

#include "views/shared/SymbolGlyphs.h"

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// The font DPI is read once, as the application starts: a test of another
// DPI runs again in a process of its own started with it.
constexpr char kChildMark[] = "REDOROZ_WHOLE_TEXTS_CHILD";

bool runsAt(int dpi) { return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()) == dpi; }

void runAgainAt(int dpi) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_FONT_DPI"), QString::number(dpi));
    environment.insert(QString::fromLatin1(kChildMark), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromLatin1(info->test_suite_name()), QString::fromLatin1(info->name()))});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForFinished(280000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
}

// Whether the ink of `label` (its text drawn) keeps a pixel of room on every
// side of the box it is drawn in, as a glyph must not touch its frame.
QString inkTouchingEdge(QLabel* label) {
    const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb ground = image.pixel(0, 0);
    const auto inked = [&](int x, int y) {
        const QColor c = QColor::fromRgb(image.pixel(x, y));
        const QColor g = QColor::fromRgb(ground);
        return std::abs(c.red() - g.red()) + std::abs(c.green() - g.green()) + std::abs(c.blue() - g.blue()) > 60;
    };
    QStringList sides;
    for (int x = 0; x < image.width(); ++x) {
        if (inked(x, 0) && !sides.contains(QLatin1String("top"))) sides << QStringLiteral("top");
        if (inked(x, image.height() - 1) && !sides.contains(QLatin1String("bottom"))) sides << QStringLiteral("bottom");
    }
    for (int y = 0; y < image.height(); ++y) {
        if (inked(0, y) && !sides.contains(QLatin1String("left"))) sides << QStringLiteral("left");
        if (inked(image.width() - 1, y) && !sides.contains(QLatin1String("right"))) sides << QStringLiteral("right");
    }
    return sides.join(QLatin1String(", "));
}

class WholeTextsInWindowTest : public ::testing::TestWithParam<int> {};

// At 96 and at 144 DPI: the completion card shows every line of its texts
// whole, the cleanup's "View … in File Manager" wraps rather than being
// cut, and the warning sign of the confirm step's heading keeps clear of
// the edges of its box.
TEST_P(WholeTextsInWindowTest, CompletionCardAndCleanupTextsAreWhole) {
    const int dpi = GetParam();
    if (!runsAt(dpi)) {
        if (qEnvironmentVariableIsSet(kChildMark)) GTEST_SKIP() << "QT_FONT_DPI is not heeded on this platform";
        runAgainAt(dpi);
        return;
    }
    WindowScenes scenes(AppLanguage::english);
    ASSERT_TRUE(scenes.open({1200, 640})) << "the fake card did not appear";
    QStringList faults;
    int looked = 0;
    for (const WindowScenes::Scene& scene : scenes.scenes()) {
        if (scene.cannotStageHere && !scene.cannotStageHere().isEmpty()) continue;
        QString why;
        ASSERT_TRUE(scene.show(why)) << scene.name.toStdString() << ": " << why.toStdString();
        const auto note = [&](const QStringList& found) {
            for (const QString& fault : found) faults << QStringLiteral("[%1] %2").arg(scene.file, fault);
        };
        if (scene.file.startsWith(QLatin1String("completion"))) {
            auto* card = scenes.window().findChild<QWidget*>(QStringLiteral("celebrationCard"));
            ASSERT_TRUE(card && card->isVisible()) << scene.file.toStdString();
            note(LayoutWalk::faults(card));
            ++looked;
        }
        if (scene.file == QLatin1String("cleanup-done")) {
            const QList<QWidget*> buttons = scenes.window().findChildren<QWidget*>(QStringLiteral("showCardButton"));
            EXPECT_FALSE(buttons.isEmpty());
            for (QWidget* button : buttons) note(LayoutWalk::faults(button));
            ++looked;
        }
        if (scene.file == QLatin1String("cleanup-confirm")) {
            auto* heading = scenes.window().findChild<QLabel*>(QStringLiteral("confirmHeading"));
            ASSERT_TRUE(heading);
            QLabel* sign = nullptr;
            for (QLabel* l : heading->parentWidget()->findChildren<QLabel*>())
                if (l->text() == SymbolGlyphs::glyph(QStringLiteral("exclamationmark.triangle.fill")) && l->isVisible()) sign = l;
            ASSERT_TRUE(sign);
            if (const QString touched = inkTouchingEdge(sign); !touched.isEmpty())
                faults << QStringLiteral("[%1] the warning sign touches its box at the %2").arg(scene.file, touched);
            ++looked;
        }
    }
    EXPECT_GE(looked, 4);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(AtTwoDpis, WholeTextsInWindowTest, ::testing::Values(96, 144),
                         [](const ::testing::TestParamInfo<int>& info) { return "At" + std::to_string(info.param) + "Dpi"; });

}  // namespace
