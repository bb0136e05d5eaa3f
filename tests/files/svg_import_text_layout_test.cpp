// Texts of an SVG file come in laid out as SVG renderers draw them: the
// paragraph runs left to right unless the file says direction="rtl" (the
// order of words and where the anchor puts the run follow it), and
// letter-spacing widens the gaps between characters. Each case is drawn by
// rsvg-convert and by the import, and the ink of both is compared.
#include "files/svg_import.h"

#include "model/hw_path.h"
#include "model/hw_state.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 100;

// The columns of a picture that hold ink, and the ink's mean column.
struct TInk {
    int left = -1;
    int right = -1;
    double meanX = 0.0;
    bool any() const { return left >= 0; }
};

TInk inkOf(const QImage& picture)
{
    TInk ink;
    double sum = 0.0, weight = 0.0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const int a = qAlpha(picture.pixel(x, y));
            if (a < 128)
                continue;
            ink.left = ink.left < 0 ? x : std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            sum += x;
            weight += 1.0;
        }
    if (weight > 0.0)
        ink.meanX = sum / weight;
    return ink;
}

QByteArray svgOf(const QByteArray& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"600\" height=\"100\">" + body + "</svg>";
}

// The SVG as rsvg-convert draws it; a null picture when it cannot.
QImage renderedByRsvg(const QByteArray& svg, QString& why)
{
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (rsvg.isEmpty()) {
        why = QStringLiteral("rsvg-convert is installed by scripts/bootstrap");
        return QImage();
    }
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("text.svg")), out = dir.filePath(QStringLiteral("text.png"));
    QFile f(in);
    if (!f.open(QIODevice::WriteOnly) || f.write(svg) != svg.size()) {
        why = QStringLiteral("cannot write the SVG");
        return QImage();
    }
    f.close();
    QProcess proc;
    proc.start(rsvg, {QStringLiteral("-o"), out, in});
    if (!proc.waitForFinished(30000) || proc.exitCode() != 0) {
        why = QString::fromLocal8Bit(proc.readAllStandardError());
        return QImage();
    }
    return QImage(out).convertToFormat(QImage::Format_ARGB32);
}

// The shapes the import makes of the SVG, filled in the file's units.
QImage renderedByImport(const QByteArray& svg, int& shapes)
{
    THWState state;
    TSvgImportEnv env;
    env.state = &state;
    env.fontFamily = QStringLiteral("DejaVu Sans");
    QBuffer buffer;
    buffer.setData(svg);
    buffer.open(QIODevice::ReadOnly);
    TSvgReadResult r = readSvgShapes(buffer, false, env);
    QImage picture(kWidth, kHeight, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    shapes = r.ok() ? int(r.shapes.size()) : -1;
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const auto& s : r.shapes) {
        QPainterPath path = s->Data().toPainterPath();
        path.setFillRule(Qt::WindingFill);
        p.fillPath(path, Qt::black);
    }
    return picture;
}

struct TTextCase {
    const char* name;
    QByteArray body;
    // How far the mean of the ink may lie from the renderer's: letters of
    // different widths spaced apart are spread by their widths between the
    // first and the last, which stand where the renderer puts them.
    double meanTolerance = 2.0;
};

class SvgImportTextLayout : public ::testing::TestWithParam<TTextCase> {};

TEST_P(SvgImportTextLayout, TextsLieWhereSvgRenderersDrawThem)
{
    const TTextCase& c = GetParam();
    const QByteArray svg = svgOf(c.body);
    QString why;
    const QImage reference = renderedByRsvg(svg, why);
    ASSERT_FALSE(reference.isNull()) << why.toStdString();
    int shapes = 0;
    const QImage imported = renderedByImport(svg, shapes);
    ASSERT_EQ(shapes, 1);
    const TInk want = inkOf(reference), got = inkOf(imported);
    ASSERT_TRUE(want.any());
    ASSERT_TRUE(got.any());
    // Where the run begins and ends, and (for the order of its words) where
    // the weight of its ink lies: within the rounding of two text engines.
    EXPECT_NEAR(got.left, want.left, 2) << c.name;
    EXPECT_NEAR(got.right, want.right, 2) << c.name;
    EXPECT_NEAR(got.meanX, want.meanX, c.meanTolerance) << c.name;
}

// A short Hebrew word, Latin letters and digits, then a long Hebrew word:
// the long word's side tells the paragraph's direction.
const QByteArray kMixed = "\xD7\xA9 abc 123 "
                          "\xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D\xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D"
                          "\xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D";
const QByteArray kFont = " font-family=\"DejaVu Sans\" font-size=\"20\"";

INSTANTIATE_TEST_SUITE_P(
    Direction, SvgImportTextLayout,
    ::testing::Values(
        TTextCase{"hebrew first, no direction: left to right", "<text x=\"300\" y=\"50\"" + kFont + ">" + kMixed + "</text>"},
        TTextCase{"direction ltr", "<text x=\"300\" y=\"50\" direction=\"ltr\"" + kFont + ">" + kMixed + "</text>"},
        TTextCase{"direction rtl ends at its x", "<text x=\"300\" y=\"50\" direction=\"rtl\"" + kFont + ">" + kMixed + "</text>"},
        TTextCase{"direction rtl anchored at the end starts at its x",
                  "<text x=\"300\" y=\"50\" direction=\"rtl\" text-anchor=\"end\"" + kFont + ">" + kMixed + "</text>"},
        TTextCase{"direction rtl in the style, middle",
                  "<text x=\"300\" y=\"50\" style=\"direction:rtl;text-anchor:middle\"" + kFont + ">" + kMixed + "</text>"},
        TTextCase{"direction rtl from the group, Latin with a trailing sign",
                  "<g direction=\"rtl\"><text x=\"300\" y=\"50\"" + kFont + ">abc 123!</text></g>"}),
    [](const ::testing::TestParamInfo<TTextCase>& i) { return "Case" + std::to_string(i.index); });

INSTANTIATE_TEST_SUITE_P(
    LetterSpacing, SvgImportTextLayout,
    ::testing::Values(
        TTextCase{"spacing 10", "<text x=\"100\" y=\"50\" letter-spacing=\"10\"" + kFont + ">IIIIII</text>"},
        TTextCase{"spacing 10, anchored at the end",
                  "<text x=\"500\" y=\"50\" letter-spacing=\"10\" text-anchor=\"end\"" + kFont + ">IIIIII</text>"},
        TTextCase{"spacing in em in the style, middle",
                  "<text x=\"300\" y=\"50\" style=\"letter-spacing:0.25em\" text-anchor=\"middle\"" + kFont +
                      ">HHHHHH</text>"},
        TTextCase{"spacing inherited from the group",
                  "<g letter-spacing=\"6\"><text x=\"50\" y=\"50\"" + kFont + ">Stitch line</text></g>", 6.0},
        TTextCase{"negative spacing", "<text x=\"100\" y=\"50\" letter-spacing=\"-2\"" + kFont + ">MMMMMM</text>"},
        TTextCase{"normal spacing", "<text x=\"100\" y=\"50\" letter-spacing=\"normal\"" + kFont + ">Stitch</text>"}),
    [](const ::testing::TestParamInfo<TTextCase>& i) { return "Case" + std::to_string(i.index); });

} // namespace
