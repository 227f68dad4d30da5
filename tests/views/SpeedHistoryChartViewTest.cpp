/*
 * Tests the speed chart in two layers: first the functions of SpeedChartLogic for trend, number
 * format, sample trimming and geometry, then the widget through its labels and painted pixels. The
 * widget tests pass a complete Input to show(), which also refits the chart's height, and then
 * look up parts by object name. An Input can be changed and shown again, so one test can follow
 * several states of the same chart.
 */
#include "views/progress/SpeedHistoryChartView.h"

#include "views/shared/Palette.h"

#include "ProgressTestSupport.h"

#include <QImage>
#include <QLabel>

#include <cmath>

using namespace SpeedChartLogic;

namespace {

class SpeedHistoryChartTest : public ProgressTest {
protected:
    SpeedHistoryChartView chart;

    // The chart is a member and so is constructed before the base class's SetUp runs; only the
    // resize and show come after it.
    void SetUp() override {
        ProgressTest::SetUp();
        chart.resize(320, 160);
        chart.show();
    }
    QLabel* label(const char* name) const { return chart.findChild<QLabel*>(name); }
    // isHidden() asks whether the part itself was hidden. Unlike isVisible(), it does not turn
    // false merely because a parent is not on screen.
    bool shown(const char* name) const { return !chart.findChild<QWidget*>(name)->isHidden(); }
    // The height must follow the size hint because the readout and footer come and go.
    // adjustSize() may also change the width, so the final resize sets it back to 320.
    void show(const SpeedHistoryChartView::Input& input) {
        chart.setInput(input);
        chart.adjustSize();
        chart.resize(320, chart.sizeHint().height());
    }
    static SpeedHistoryChartView::Input samples(const QList<double>& values) {
        SpeedHistoryChartView::Input input;
        input.samples = values;
        return input;
    }
    // Whether any pixel of the canvas holds colour at all.
    bool canvasPainted() const {
        const QImage image = chart.findChild<QWidget*>("speedChartCanvas")->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0 && image.pixel(x, y) != image.pixel(0, 0)) return true;
        return false;
    }
};

// {12, 12, 10, 10, 10} shows that the halves cannot be compared by their sums: the newer three
// total 30 against 24, yet the trend is down. The threshold is relative: 100 to 105.01 passes 5 %,
// while 105 to 100 is a fall of about 4.8 % and stays steady. Two zeros have no relative change to
// compute and must still come out steady.
TEST_F(SpeedHistoryChartTest, TrendComparesTheHalvesOfTheLastFiveSamples) {
    const std::pair<QList<double>, Trend> cases[] = {
        {{}, Trend::unknown},
        {{5}, Trend::unknown},
        {{10, 10, 12, 12, 12}, Trend::up},
        {{12, 12, 10, 10, 10}, Trend::down},
        {{100, 105}, Trend::steady},       // exactly 5 % is steady
        {{100, 105.01}, Trend::up},
        {{105, 100}, Trend::steady},
        {{1, 1, 1, 50, 50, 50, 50, 50}, Trend::steady},  // older samples beyond five do not count
        {{50, 10, 20}, Trend::down},       // odd count: the middle value is newer
        {{0, 0}, Trend::steady},
    };
    for (const auto& [samples, expected] : cases) EXPECT_EQ(trend(samples), expected) << samples.size();
    EXPECT_EQ(trendSymbol(Trend::up), "arrow.up.right");
    EXPECT_EQ(trendSymbol(Trend::down), "arrow.down.right");
    EXPECT_EQ(trendSymbol(Trend::steady), "arrow.right");
    EXPECT_EQ(trendSymbol(Trend::unknown), "minus");
    EXPECT_EQ(trendColor(Trend::up), Palette::green());
    EXPECT_EQ(trendColor(Trend::down), Palette::red());
}

TEST_F(SpeedHistoryChartTest, ValuesAreWrittenInTheUnitOfTheChart) {
    // Byte rates join number and unit with a no-break space, so a label cannot wrap between them;
    // file rates use a plain space.
    EXPECT_EQ(formatValue(1'500'000, SpeedUnit::bytesPerSecond), "1.5\u00A0MB/s");
    // A rate below one byte is written with the word Zero, and NaN reads the same.
    EXPECT_EQ(formatValue(0.9, SpeedUnit::bytesPerSecond), "Zero\u00A0KB/s");
    EXPECT_EQ(formatValue(std::nan(""), SpeedUnit::bytesPerSecond), "Zero\u00A0KB/s");
    // File rates have one decimal, also for whole numbers and for NaN.
    EXPECT_EQ(formatValue(3.46, SpeedUnit::filesPerSecond), "3.5 files/s");
    EXPECT_EQ(formatValue(std::nan(""), SpeedUnit::filesPerSecond), "0.0 files/s");
    // The language is looked up at each call, so the switch takes effect without building anything
    // anew.
    L10n::setCurrent(AppLanguage::chinese);
    EXPECT_EQ(formatValue(12, SpeedUnit::filesPerSecond), "12.0个/秒");
    // A copy-speed baseline means nothing next to a file rate.
    EXPECT_EQ(effectiveBaseline(5e7, SpeedUnit::filesPerSecond), 0.0);
    EXPECT_EQ(effectiveBaseline(5e7, SpeedUnit::bytesPerSecond), 5e7);
}

TEST_F(SpeedHistoryChartTest, GeometryScalesToPeakOrBaseline) {
    const QList<double> kept = keptSamples({10, 20, 40}, 60);
    // Points are spread evenly across the width, and y grows downwards. With a peak of 40 on a
    // height of 80, the sample 10 lies at 80 - 10 / 40 * 80 = 60, 20 at 40, and the peak at 0.
    Geometry g = geometry(kept, 0, QSizeF(200, 80));
    ASSERT_EQ(g.points.size(), 3);
    EXPECT_EQ(g.points.at(0), QPointF(0, 60));
    EXPECT_EQ(g.points.at(1), QPointF(100, 40));
    EXPECT_EQ(g.points.at(2), QPointF(200, 0));
    EXPECT_FALSE(g.baselineY.has_value());
    const QList<double> grid{80, 80 * 2.0 / 3.0, 80 / 3.0, 0};
    ASSERT_EQ(g.gridYs.size(), 4);
    // Thirds of 80 are not exact in floating point, hence the tolerance.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(g.gridYs.at(k), grid.at(k), 1e-9);

    g = geometry(kept, 80, QSizeF(200, 80));  // a baseline above every sample tops the scale
    EXPECT_EQ(*g.baselineY, 0.0);
    // The scale now ends at 80, so the sample 40 falls from the top edge to the middle, 80 - 40 /
    // 80 * 80 = 40.
    EXPECT_EQ(g.points.at(2), QPointF(200, 40));

    g = geometry({0, 0}, 0, QSizeF(200, 80));  // range 1: a flat line on the bottom edge
    EXPECT_EQ(g.points.at(1), QPointF(200, 80));
    // A line needs two points; one sample gives none.
    EXPECT_TRUE(geometry({5}, 0, QSizeF(200, 80)).points.isEmpty());

    QList<double> hundred;
    for (int i = 1; i <= 100; ++i) hundred.append(i);
    // The newest 60 of 1 to 100 are 41 to 100.
    EXPECT_EQ(keptSamples(hundred, 60).first(), 41);
    EXPECT_TRUE(keptSamples(hundred, 0).isEmpty());
    // Bad values turn into 0 and are not dropped, so the sample count stays right and neither NaN
    // nor infinity can reach the scale.
    EXPECT_EQ(keptSamples({1, std::nan(""), INFINITY}, 60), (QList<double>{1, 0, 0}));
}

TEST_F(SpeedHistoryChartTest, ReadoutsAndFooterFollowTheSamples) {
    show({});
    EXPECT_FALSE(shown("speedReadout"));
    EXPECT_FALSE(shown("speedFooter"));
    // The canvas keeps its full height without samples, although nothing is drawn on it, not even
    // the grid.
    EXPECT_EQ(chart.findChild<QWidget*>("speedChartCanvas")->height(), SpeedHistoryChartView::kChartHeight);
    EXPECT_FALSE(canvasPainted());

    show(samples({2'000'000}));
    EXPECT_TRUE(shown("speedReadout"));
    EXPECT_FALSE(shown("speedTrend"));
    EXPECT_FALSE(shown("speedFooter"));
    EXPECT_EQ(label("speedLatestValue")->text(), "2\u00A0MB/s");

    // Two zeros hide the readout but keep the footer, so the two do not hang on the same
    // condition.
    show(samples({0, 0}));
    EXPECT_FALSE(shown("speedReadout"));
    EXPECT_TRUE(shown("speedFooter"));
    EXPECT_EQ(label("speedSampleCount")->text(), "2 samples");

    SpeedHistoryChartView::Input input;
    input.samples = {1'000'000, 1'000'000, 3'000'000};
    input.baselineSpeed = 2'000'000;
    input.baselinePercent = 0;
    // The average is 5 / 3, about 1.7 MB/s. The percent is used as given and not worked out here:
    // that average lies under the 2 MB/s baseline, yet 0 still gives the upward symbol.
    show(input);
    EXPECT_TRUE(shown("speedTrend"));
    EXPECT_EQ(label("speedTrend")->text(), "↗");
    EXPECT_EQ(label("speedPeak")->text(), "Peak: 3\u00A0MB/s");
    EXPECT_EQ(label("speedAverage")->text(), "Avg: 1.7\u00A0MB/s");
    EXPECT_EQ(label("speedBaseline")->text(), "Baseline 2\u00A0MB/s");
    EXPECT_EQ(label("speedBaselineSymbol")->text(), "⬆");  // exactly 0 % counts as at or above
    EXPECT_EQ(label("speedLatestCaption")->text(), "Latest");
    EXPECT_TRUE(canvasPainted());

    input.baselinePercent = -3;
    show(input);
    EXPECT_EQ(label("speedBaselineSymbol")->text(), "⬇");
    // A baseline speed of 0 means there is none, whatever percent is still set.
    input.baselineSpeed = 0;
    show(input);
    EXPECT_FALSE(shown("speedBaseline"));
    EXPECT_TRUE(shown("speedAverage"));
}

// Both baseline fields are filled in, yet the unit alone must keep them off the chart. The average
// is (2 + 4) / 2 = 3.0.
TEST_F(SpeedHistoryChartTest, VerifyChartReadsFilesPerSecondWithoutAByteBaseline) {
    SpeedHistoryChartView::Input input;
    input.samples = {2.0, 4.0};
    input.unit = SpeedUnit::filesPerSecond;
    input.baselineSpeed = 80'000'000;
    input.baselinePercent = 12;
    show(input);
    EXPECT_EQ(label("speedLatestValue")->text(), "4.0 files/s");
    EXPECT_EQ(label("speedPeak")->text(), "Peak: 4.0 files/s");
    EXPECT_EQ(label("speedAverage")->text(), "Avg: 3.0 files/s");
    EXPECT_FALSE(shown("speedBaseline"));
    EXPECT_FALSE(shown("speedBaselineSymbol"));
}

TEST_F(SpeedHistoryChartTest, KeepsOnlyTheNewestMaxSamples) {
    SpeedHistoryChartView::Input input;
    for (int i = 1; i <= 100; ++i) input.samples.append(i * 1000.0);
    show(input);
    EXPECT_EQ(chart.keptSamples().size(), 60);
    EXPECT_EQ(label("speedSampleCount")->text(), "60 samples");
    // With the grid off, the painted pixels must come from the samples themselves.
    input.showGrid = false;
    show(input);
    EXPECT_TRUE(canvasPainted());
}

}  // namespace
