// The light curve read back as XML: its points where the records are (later
// to the right, brighter higher up), round tick labels that never overlap,
// the title and counts, for one record or thousands.
#include "cli/lightcurve.h"
#include "engine/konverze_FTK2ZEF.h"
#include "tests/support/converter.h"
#include "tests/support/testfiles.h"

#include <QString>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using ftktest::readFile;
using ftktest::TempDir;
using ftktest::writeFile;

// The font size the picture's texts are set in, and a generous width of a
// digit in it, for telling whether two labels overlap.
constexpr double kFontSize = 13;
constexpr double kDigitWidth = 0.6 * kFontSize;

struct Label {
    double x;
    double y;
    std::string text;
};

struct Point {
    double x;
    double y;
};

// What a test looks at in the picture, by the class of the group or text.
struct Picture {
    std::vector<Point> points;
    std::vector<Label> xTicks;
    std::vector<Label> yTicks;
    std::string title;
    std::string xTitle;
    std::string counts;
};

double attribute(const QXmlStreamReader& xml, const char* name) {
    return xml.attributes().value(name).toDouble();
}

Picture parsed(const std::string& svg) {
    Picture picture;
    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    std::string group;
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (xml.isEndElement() && xml.name() == QString("g"))
            group.clear();
        if (!xml.isStartElement())
            continue;
        const QString name = xml.name().toString();
        const std::string kind = xml.attributes().value("class").toString().toStdString();
        if (name == "g") {
            group = kind;
        } else if (name == "circle" && group == "points") {
            picture.points.push_back({attribute(xml, "cx"), attribute(xml, "cy")});
        } else if (name == "text") {
            const Label label{attribute(xml, "x"), attribute(xml, "y"),
                              xml.readElementText().toStdString()};
            if (group == "x-ticks" && kind.empty())
                picture.xTicks.push_back(label);
            else if (group == "y-ticks" && kind.empty())
                picture.yTicks.push_back(label);
            else if (kind == "title")
                picture.title = label.text;
            else if (kind == "x-title")
                picture.xTitle = label.text;
            else if (kind == "counts")
                picture.counts = label.text;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return picture;
}

double value(const Label& label) { return std::stod(label.text); }

// Ticks at a round step (1, 2 or 5 times a power of ten), in order.
void expectRoundTicks(const std::vector<Label>& ticks, const char* axis) {
    ASSERT_GE(ticks.size(), 2u) << axis;
    const double step = value(ticks[1]) - value(ticks[0]);
    ASSERT_GT(step, 0) << axis;
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    EXPECT_TRUE(std::abs(mantissa - 1) < 1e-6 || std::abs(mantissa - 2) < 1e-6 ||
                std::abs(mantissa - 5) < 1e-6)
        << axis << " step " << step;
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_NEAR(value(ticks[i]) - value(ticks[i - 1]), step, step * 1e-6) << axis;
        // The labels hold a handful of digits: a multiple of the step to
        // within their rounding.
        EXPECT_NEAR(std::remainder(value(ticks[i]), step), 0,
                    1e-9 * std::max(1.0, std::abs(value(ticks[i]))))
            << axis;
    }
}

// Neighbouring labels along the time axis, centred on their ticks, keep
// apart; those along the magnitude axis are a line apart at least.
void expectNoOverlap(const Picture& picture) {
    for (std::size_t i = 1; i < picture.xTicks.size(); ++i) {
        const Label& a = picture.xTicks[i - 1];
        const Label& b = picture.xTicks[i];
        EXPECT_GT(b.x - a.x, (a.text.size() + b.text.size()) / 2.0 * kDigitWidth)
            << a.text << " and " << b.text;
    }
    for (std::size_t i = 1; i < picture.yTicks.size(); ++i)
        EXPECT_GE(std::abs(picture.yTicks[i].y - picture.yTicks[i - 1].y), kFontSize);
}

// Later records to the right, brighter (a smaller magnitude) higher up,
// each at its own point.
void expectPointsFollow(const Picture& picture, const std::vector<ftk::RecordValues>& records) {
    ASSERT_EQ(picture.points.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        for (std::size_t j = 0; j < records.size(); ++j) {
            if (records[i].jd < records[j].jd) {
                EXPECT_LE(picture.points[i].x, picture.points[j].x);
            }
            if (records[i].magnitude < records[j].magnitude) {
                EXPECT_LE(picture.points[i].y, picture.points[j].y);
            }
        }
    }
}

// The magnitude labels read downwards from the brightest.
void expectBrightAtTop(const Picture& picture) {
    ASSERT_GE(picture.yTicks.size(), 2u);
    for (std::size_t i = 1; i < picture.yTicks.size(); ++i) {
        const Label& a = picture.yTicks[i - 1];
        const Label& b = picture.yTicks[i];
        EXPECT_EQ(value(a) < value(b), a.y < b.y) << a.text << " and " << b.text;
    }
}

const ftkcli::LightCurveLabels kLabels{"CH Cyg", "V", "BD+50 2736", "JNO", 2};

// The fixture converted by the real program with its light curve beside
// the output: every record written is a point where it belongs.
TEST(LightCurve, DrawsTheRecordsOfARealConversion) {
    TempDir dir;
    const ftktest::RunResult run = ftktest::runConverter(
        dir, {"-q", "-s", "CH Cyg", "-c", "A", "-f", "V", "--observer", "AO", "-m", "4", "--plot",
              FTK2ZEF_FIXTURES "/chcyg.dat", "night.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::vector<ftk::RecordValues> records;
    ftk::ConversionRequest request;
    request.input = FTK2ZEF_FIXTURES "/chcyg.dat";
    request.output = dir.path("engine.txt");
    request.starName = "CH Cyg";
    request.observerAbbrev = "AO";
    request.comparison = "A";
    request.filter = "V";
    request.magColumn = 4;
    request.errorColumn = 5;
    request.recordWritten = [&](const ftk::RecordValues& r) { records.push_back(r); };
    const ftk::RunResult result = ftk::Convert(request);
    ASSERT_TRUE(result.done);
    EXPECT_EQ(result.counts.records, static_cast<std::int64_t>(records.size()));
    ASSERT_EQ(readFile(dir.path("engine.txt")), readFile(dir.path("night.txt")));

    const Picture picture = parsed(readFile(dir.path("night.svg")));
    expectPointsFollow(picture, records);
    expectBrightAtTop(picture);
    expectRoundTicks(picture.xTicks, "JD");
    expectRoundTicks(picture.yTicks, "magnitude");
    expectNoOverlap(picture);
    EXPECT_EQ(picture.xTitle, "JD \u2212 2400000");
    EXPECT_EQ(picture.title, "CH Cyg \u2014 filter V, comparison A, observer AO");
    EXPECT_EQ(picture.counts, std::to_string(records.size()) + " records, " +
                                  std::to_string(result.counts.omitted) + " omitted");
    // Labels without the offset's digits: the fixture's nights are 52345 on.
    EXPECT_GE(value(picture.xTicks.front()), 52345);
    EXPECT_LE(value(picture.xTicks.back()), 52349);
}

std::vector<ftk::RecordValues> randomRecords(std::size_t count, double firstJd, double days,
                                             unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jd(firstJd, firstJd + days), mag(8, 15), error(0, 0.1);
    std::vector<ftk::RecordValues> records;
    for (std::size_t i = 0; i < count; ++i)
        records.push_back({jd(random), mag(random), error(random)});
    std::sort(records.begin(), records.end(),
              [](const ftk::RecordValues& a, const ftk::RecordValues& b) { return a.jd < b.jd; });
    return records;
}

// One record, a few minutes, a night, a season, decades: always round
// ticks that never overlap, and the axis the right way up.
TEST(LightCurve, ReadsWellForAnyNumberOfRecordsAndAnySpan) {
    const struct {
        std::size_t records;
        double days;
    } cases[] = {{1, 0}, {2, 0.003}, {40, 0.4}, {5000, 120}, {20000, 12000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + " records over " + std::to_string(c.days) +
                     " days");
        const std::vector<ftk::RecordValues> records =
            randomRecords(c.records, 2459000.25, c.days, 7);
        const Picture picture = parsed(ftkcli::lightCurveSvg(records, kLabels));
        EXPECT_EQ(picture.points.size(), records.size());
        expectBrightAtTop(picture);
        expectRoundTicks(picture.xTicks, "JD");
        expectRoundTicks(picture.yTicks, "magnitude");
        expectNoOverlap(picture);
        EXPECT_EQ(picture.counts, std::to_string(c.records) +
                                      (c.records == 1 ? " record" : " records") + ", 2 omitted");
    }
}

// Beyond tens of thousands of records the picture draws each spot once and
// no bars, so that it stays small.
TEST(LightCurve, DrawsVeryManyRecordsOncePerSpot) {
    std::vector<ftk::RecordValues> records = randomRecords(200000, 2452345, 30, 11);
    // A curve, as a star's is: most records fall on spots of others.
    for (ftk::RecordValues& r : records)
        r.magnitude = 10 + std::sin(r.jd) + r.magnitude / 100;
    const std::string svg = ftkcli::lightCurveSvg(records, kLabels);
    const Picture picture = parsed(svg);
    const std::size_t bars = svg.find("class=\"bars\"");
    ASSERT_NE(bars, std::string::npos);
    EXPECT_EQ(svg.substr(bars, svg.find("</g>", bars) - bars).find("<line"), std::string::npos);
    EXPECT_LT(picture.points.size(), records.size() / 4);
    EXPECT_GT(picture.points.size(), 1000u);
    EXPECT_EQ(picture.counts, "200000 records, 2 omitted; too many for error bars");
    expectRoundTicks(picture.xTicks, "JD");
    expectNoOverlap(picture);
}

// Dates before JD 2400000 are shown whole; no records give an empty frame.
TEST(LightCurve, ShowsEarlyDatesWholeAndNoRecordsAsAnEmptyFrame) {
    const Picture early =
        parsed(ftkcli::lightCurveSvg({{10.5, 9.0, 0.1}, {12.5, 9.5, 0.1}}, kLabels));
    EXPECT_EQ(early.xTitle, "JD");
    EXPECT_GE(value(early.xTicks.front()), 10);
    EXPECT_LE(value(early.xTicks.back()), 13);

    const Picture none = parsed(ftkcli::lightCurveSvg({}, kLabels));
    EXPECT_TRUE(none.points.empty());
    EXPECT_EQ(none.counts, "0 records, 2 omitted");
}

// The 8-bit texts as the characters of the Windows code page, the markup's
// own characters escaped, control bytes replaced: the picture stays XML.
TEST(LightCurve, TitleKeepsEveryTextReadable) {
    const ftkcli::LightCurveLabels labels{"\xE9 Cyg<&>", "\x80", "\"A\"", "a\x01", 0};
    const Picture picture = parsed(ftkcli::lightCurveSvg({{2452345.5, 9.0, 0.1}}, labels));
    EXPECT_EQ(picture.title,
              "\u00E9 Cyg<&> \u2014 filter \u20AC, comparison \"A\", observer a\uFFFD");
}

// A few huge deviations do not squash the curve: the points keep the
// height of the picture, their bars are cut at its edge.
TEST(LightCurve, HugeDeviationsDoNotSquashTheCurve) {
    std::vector<ftk::RecordValues> records = randomRecords(50, 2452345, 1, 3);
    records[10].stdDev = 99.999;
    const Picture picture = parsed(ftkcli::lightCurveSvg(records, kLabels));
    const auto [low, high] =
        std::minmax_element(picture.points.begin(), picture.points.end(),
                            [](const Point& a, const Point& b) { return a.y < b.y; });
    EXPECT_GT(high->y - low->y, 300);
    EXPECT_LT(value(picture.yTicks.back()) - value(picture.yTicks.front()), 10);
}

// The picture renders: rsvg-convert (what scripts/deps.sh installs for the
// tests) makes a PNG of it.
TEST(LightCurve, RendersWithRsvg) {
    if (std::system("command -v rsvg-convert >/dev/null") != 0)
        GTEST_SKIP() << "rsvg-convert is not installed (scripts/test installs it)";
    TempDir dir;
    writeFile(dir.path("curve.svg"),
              ftkcli::lightCurveSvg(randomRecords(300, 2452345, 2, 5), kLabels));
    const std::string command =
        "rsvg-convert -o '" + dir.path("curve.png") + "' '" + dir.path("curve.svg") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile(dir.path("curve.png")).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

} // namespace
