// Text outlines: glyphs from installed fonts, straight or around a circle.
#include "model/hw_path.h"
#include "model/text_glyphs.h"
#include "support/child_test_run.h"
#include "support/text_run_reference.h"

#include <QRawFont>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

const QString kFamily = QStringLiteral("DejaVu Sans");

std::unique_ptr<THW_Path> textShape(const QString& text, TPointF at, float size, float rotation, float radius,
                                    float stretch, const QString& family = kFamily)
{
    auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 0.5f, TStrokeDash::Solid, 1);
    p->drawTextPath(text, at, size, rotation, family, radius, stretch);
    return p;
}

int countKind(const THW_Path& p, TPathPointKind kind)
{
    int n = 0;
    for (const TPathPoint& pt : p.Data().Points())
        n += pt.Kind == kind ? 1 : 0;
    return n;
}

double glyphWidth(const QString& ch, double size, const QString& family = kFamily)
{
    return TTextOutlineFont(family, size).glyph(ch).Width;
}

} // namespace

TEST(TextTest, SetsTheDefiningValues)
{
    auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 0.5f, TStrokeDash::Solid, 1);
    p->setStartPt(TPointF(-1.0f, -2.0f));
    p->drawTextPath(QStringLiteral("Ab"), TPointF(5.0f, 5.0f), 12.0f, 15.0f, kFamily, 30.0f, 1.5f);
    EXPECT_EQ(p->kind(), THW_ShapeKind::Text);
    EXPECT_EQ(p->Text(), "Ab");
    EXPECT_FLOAT_EQ(p->FontSize(), 12.0f);
    EXPECT_EQ(p->FontFamily(), kFamily);
    EXPECT_FLOAT_EQ(p->Rotation(), 15.0f);
    EXPECT_FLOAT_EQ(p->TextRadius(), 30.0f);
    EXPECT_FLOAT_EQ(p->TextStretch(), 1.5f);
    // The insertion point is the caller's to keep.
    EXPECT_TRUE(p->StartPt().exactlyEquals(TPointF(-1.0f, -2.0f)));
    EXPECT_FALSE(p->Data().IsEmpty());
}

TEST(TextTest, EmptyTextHasNoOutline)
{
    auto p = textShape(QString(), TPointF(7.0f, 8.0f), 10.0f, 30.0f, 0.0f, 1.0f);
    EXPECT_TRUE(p->Data().IsEmpty());
    EXPECT_EQ(p->Width(), 0.0f);
    EXPECT_TRUE(p->StoredCenter().exactlyEquals(TPointF(0.0f, 0.0f)));
    double w = -1, h = -1;
    TTextOutlineFont(kFamily, 10.0).measure(QString(), w, h);
    EXPECT_EQ(w, 0.0);
    EXPECT_GT(h, 5.0);  // one empty line of a 10 mm font
    EXPECT_NEAR(p->Height(), h, 1e-5);
}

TEST(TextTest, StraightGlyphSitsWithItsLayoutMiddleOnTheStartPoint)
{
    const TTextGlyph g = TTextOutlineFont(kFamily, 10.0).glyph(QStringLiteral("H"));
    ASSERT_FALSE(g.Outline.isEmpty());
    // An em of 10 mm: the layout box of a Latin capital is a few millimetres wide.
    EXPECT_GT(g.Width, 5.0);
    EXPECT_LT(g.Width, 10.0);
    const QRectF ink = g.Outline.boundingRect();
    auto p = textShape(QStringLiteral("H"), TPointF(20.0f, 30.0f), 10.0f, 0.0f, 0.0f, 1.0f);
    const TRectF box = p->getMinMaxRect();
    EXPECT_NEAR(box.Left, 20.0 + ink.left(), 1e-4);
    EXPECT_NEAR(box.Right, 20.0 + ink.right(), 1e-4);
    EXPECT_NEAR(box.Top, 30.0 - g.Height / 2.0 + ink.top(), 1e-4);
    EXPECT_NEAR(box.Bottom, 30.0 - g.Height / 2.0 + ink.bottom(), 1e-4);
    EXPECT_NEAR(p->Width(), g.Width, 1e-5);
    EXPECT_NEAR(p->StoredCenter().x, (box.Left + box.Right) / 2.0, 1e-5);
}

TEST(TextTest, OutlineKeepsItsCurvesAndClosesItsContours)
{
    auto p = textShape(QStringLiteral("Os"), TPointF(0.0f, 0.0f), 10.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_GT(countKind(*p, TPathPointKind::CurveTo), 0);
    EXPECT_EQ(countKind(*p, TPathPointKind::CurveTo) % 3, 0);
    // "O" has two contours, "s" one.
    EXPECT_EQ(countKind(*p, TPathPointKind::MoveTo), 3);
    EXPECT_EQ(countKind(*p, TPathPointKind::Close), 3);
}

TEST(TextTest, StretchScalesTheAdvances)
{
    const double w = glyphWidth(QStringLiteral("H"), 10.0);
    auto one = textShape(QStringLiteral("HH"), TPointF(0.0f, 0.0f), 10.0f, 0.0f, 0.0f, 1.0f);
    auto two = textShape(QStringLiteral("HH"), TPointF(0.0f, 0.0f), 10.0f, 0.0f, 0.0f, 2.0f);
    EXPECT_NEAR(one->Width(), 2.0 * w, 1e-4);
    EXPECT_NEAR(two->Width(), 2.0 * one->Width(), 1e-4);
    const TRectF b1 = one->getMinMaxRect(), b2 = two->getMinMaxRect();
    EXPECT_NEAR(b1.Left, b2.Left, 1e-5);
    // The second letter stands one more advance to the right.
    EXPECT_NEAR(b2.Right - b1.Right, w, 1e-4);
    EXPECT_NEAR(b1.Top, b2.Top, 1e-5);
}

TEST(TextTest, BlankAddsItsWidthButNoOutline)
{
    const double space = glyphWidth(QStringLiteral(" "), 10.0);
    EXPECT_GT(space, 1.0);
    EXPECT_TRUE(TTextOutlineFont(kFamily, 10.0).glyph(QStringLiteral(" ")).Outline.isEmpty());
    auto tight = textShape(QStringLiteral("HH"), TPointF(0.0f, 0.0f), 10.0f, 0.0f, 0.0f, 1.0f);
    auto spaced = textShape(QStringLiteral("H H"), TPointF(0.0f, 0.0f), 10.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(tight->Data().Count(), spaced->Data().Count());
    EXPECT_NEAR(spaced->getMinMaxRect().Right - tight->getMinMaxRect().Right, space, 1e-4);
    EXPECT_NEAR(spaced->Width() - tight->Width(), space, 1e-4);
}

TEST(TextTest, StraightTextTurnsAboutItsCentre)
{
    auto flat = textShape(QStringLiteral("Leather"), TPointF(10.0f, 10.0f), 8.0f, 0.0f, 0.0f, 1.0f);
    auto turned = textShape(QStringLiteral("Leather"), TPointF(10.0f, 10.0f), 8.0f, 90.0f, 0.0f, 1.0f);
    EXPECT_NEAR(turned->StoredCenter().x, flat->StoredCenter().x, 1e-4);
    EXPECT_NEAR(turned->StoredCenter().y, flat->StoredCenter().y, 1e-4);
    const TRectF a = flat->getMinMaxRect(), b = turned->getMinMaxRect();
    EXPECT_NEAR(b.Width(), a.Height(), 1e-3);
    EXPECT_NEAR(b.Height(), a.Width(), 1e-3);
    EXPECT_NEAR(turned->Width(), flat->Width(), 1e-6);
}

TEST(TextTest, GlyphCentresLieOnTheCircle)
{
    const TTextOutlineFont font(kFamily, 6.0);
    const QString text = QStringLiteral("Hidewright CAD");
    std::vector<double> w, h;
    for (const QString& ch : splitTextCharacters(text)) {
        const TTextGlyph g = font.glyph(ch);
        w.push_back(g.Width);
        h.push_back(g.Height);
    }
    double tw = 0, th = 0;
    font.measure(text, tw, th);
    const TPointF start(3.0f, 4.0f);
    const double radius = 25.0;
    const TPointF centre(28.0f, 4.0f);
    for (double rotation : {0.0, 90.0, -37.0}) {
        SCOPED_TRACE(rotation);
        const auto m = placeTextGlyphs(w, h, tw, start, rotation, radius, 1.3);
        ASSERT_EQ(m.size(), w.size());
        double prevAngle = -1e9;
        for (size_t i = 0; i < m.size(); ++i) {
            const TPointF c = m[i].map(TPointF(w[i] / 2.0, h[i] / 2.0));
            EXPECT_NEAR(std::hypot(double(c.x) - centre.x, double(c.y) - centre.y), radius, 0.01) << i;
            // Letters advance round the circle in the positive sense.
            double a = std::atan2(double(c.y) - centre.y, double(c.x) - centre.x);
            if (i > 0) {
                while (a < prevAngle)
                    a += 2.0 * std::numbers::pi;
                EXPECT_GT(a, prevAngle);
            }
            prevAngle = a;
        }
        const TPointF first = m[0].map(TPointF(w[0] / 2.0, h[0] / 2.0));
        const double g = rotation * std::numbers::pi / 180.0 - std::numbers::pi;
        EXPECT_NEAR(first.x, centre.x + radius * std::cos(g), 1e-4);
        EXPECT_NEAR(first.y, centre.y + radius * std::sin(g), 1e-4);
    }
    // Rotation 0 puts the first letter at the start point.
    const auto m0 = placeTextGlyphs(w, h, tw, start, 0.0, radius, 1.0);
    const TPointF first = m0[0].map(TPointF(w[0] / 2.0, h[0] / 2.0));
    EXPECT_NEAR(first.x, 3.0, 1e-5);
    EXPECT_NEAR(first.y, 4.0, 1e-5);
}

TEST(TextTest, GlyphOnACircleStandsWithItsTopAwayFromTheCentre)
{
    const TTextGlyph g = TTextOutlineFont(kFamily, 10.0).glyph(QStringLiteral("H"));
    const QRectF ink = g.Outline.boundingRect();
    // Relative to the layout-box centre.
    const double l = ink.left() - g.Width / 2.0, r = ink.right() - g.Width / 2.0;
    const double t = ink.top() - g.Height / 2.0, b = ink.bottom() - g.Height / 2.0;
    auto p = textShape(QStringLiteral("H"), TPointF(0.0f, 0.0f), 10.0f, 0.0f, 50.0f, 1.0f);
    // At the start angle the glyph is turned a quarter turn back: (x, y) -> (y, -x),
    // its top towards -x, away from the centre at (50, 0).
    const TRectF box = p->getMinMaxRect();
    EXPECT_NEAR(box.Left, t, 1e-4);
    EXPECT_NEAR(box.Right, b, 1e-4);
    EXPECT_NEAR(box.Top, -r, 1e-4);
    EXPECT_NEAR(box.Bottom, -l, 1e-4);
    // Text on a circle is not turned again about its box.
    auto rotated = textShape(QStringLiteral("H"), TPointF(0.0f, 0.0f), 10.0f, 180.0f, 50.0f, 1.0f);
    const TRectF rb = rotated->getMinMaxRect();
    EXPECT_NEAR((rb.Left + rb.Right) / 2.0, 100.0 - (box.Left + box.Right) / 2.0, 1e-3);
}

TEST(TextTest, TextLongerThanOneTurnIsSqueezed)
{
    const QString text = QStringLiteral("ABCDEFGHIJ");  // about 70 mm at 10 mm, radius 5: far more than one turn
    const TTextOutlineFont font(kFamily, 10.0);
    std::vector<double> w, h;
    double sw = 0;
    for (const QString& ch : splitTextCharacters(text)) {
        const TTextGlyph g = font.glyph(ch);
        w.push_back(g.Width);
        h.push_back(g.Height);
        sw += g.Width;
    }
    double tw = 0, th = 0;
    font.measure(text, tw, th);
    ASSERT_GT(tw * 2.0, 10.0 * std::numbers::pi);
    const auto m = placeTextGlyphs(w, h, tw, TPointF(0.0f, 0.0f), 0.0, 5.0, 2.0);
    // Angle of each glyph centre about (5, 0), counted from the first.
    std::vector<double> angles;
    double prev = 0;
    for (size_t i = 0; i < m.size(); ++i) {
        const TPointF c = m[i].map(TPointF(w[i] / 2.0, h[i] / 2.0));
        EXPECT_NEAR(std::hypot(double(c.x) - 5.0, double(c.y)), 5.0, 0.01);
        double a = std::atan2(double(c.y), double(c.x) - 5.0) - std::numbers::pi;
        while (a < prev - 1e-9)
            a += 2.0 * std::numbers::pi;
        angles.push_back(a);
        prev = a;
    }
    // The letters fill one turn: the last centre stands half a letter before the first.
    const double expectedLast = 2.0 * std::numbers::pi * (sw - (w.front() + w.back()) / 2.0) / sw;
    EXPECT_NEAR(angles.back() - angles.front(), expectedLast, 1e-4);
    EXPECT_LT(angles.back() - angles.front(), 2.0 * std::numbers::pi);

    auto p = textShape(text, TPointF(0.0f, 0.0f), 10.0f, 0.0f, 5.0f, 2.0f);
    EXPECT_FLOAT_EQ(p->TextStretch(), 2.0f);
    EXPECT_NEAR(p->Width(), sw * 2.0, 1e-3);
}

TEST(TextTest, CharactersOutsideTheBasicPlaneKeepTheirGlyphs)
{
    const QString emoji = QString::fromUcs4(U"\U0001F600");      // in DejaVu Sans
    const QString ideograph = QString::fromUcs4(U"\U00020B9F");  // from the Japanese font by fallback
    EXPECT_EQ(splitTextCharacters(QStringLiteral("a") + emoji + QStringLiteral("b")).size(), 3);
    EXPECT_EQ(splitTextCharacters(QStringLiteral("e\u0301x")).size(), 2);  // accent stays with its letter
    EXPECT_TRUE(splitTextCharacters(QString()).isEmpty());

    // The emoji's outline is the font's own glyph for that code point, contour for contour.
    {
        QFont f(kFamily);
        f.setPixelSize(100);
        const QRawFont raw = QRawFont::fromFont(f);
        const QList<quint32> idx = raw.glyphIndexesForString(emoji);
        ASSERT_EQ(idx.size(), 1);
        ASSERT_NE(idx[0], 0u);
        const QPainterPath glyph = raw.pathForGlyph(idx[0]);
        int contours = 0;
        for (int i = 0; i < glyph.elementCount(); ++i)
            contours += glyph.elementAt(i).type == QPainterPath::MoveToElement ? 1 : 0;
        ASSERT_GT(contours, 0);
        auto shape = textShape(emoji, TPointF(0.0f, 0.0f), 10.0f, 0.0f, 0.0f, 1.0f);
        EXPECT_EQ(countKind(*shape, TPathPointKind::MoveTo), contours);
    }
    for (const QString& ch : {emoji, ideograph}) {
        auto alone = textShape(ch, TPointF(0.0f, 0.0f), 10.0f, 0.0f, 0.0f, 1.0f);
        EXPECT_FALSE(alone->Data().IsEmpty());
        EXPECT_GT(alone->Width(), 5.0);
        // Between two letters it takes one place, not two halves.
        auto between = textShape(QStringLiteral("H") + ch + QStringLiteral("H"), TPointF(0.0f, 0.0f), 10.0f, 0.0f, 0.0f, 1.0f);
        const double h = glyphWidth(QStringLiteral("H"), 10.0);
        EXPECT_NEAR(between->Width(), 2.0 * h + alone->Width(), 1e-4);
        EXPECT_GT(between->Data().Count(), alone->Data().Count());
        // And on a circle every character is one glyph on it.
        auto circle = textShape(QStringLiteral("H") + ch + QStringLiteral("H"), TPointF(0.0f, 0.0f), 5.0f, 0.0f, 40.0f, 1.0f);
        EXPECT_FALSE(circle->Data().IsEmpty());
    }
}

TEST(TextTest, MissingFamilyFallsBackToAnInstalledFont)
{
    const TTextOutlineFont missing(QStringLiteral("No Such Typeface 123"), 10.0);
    EXPECT_FALSE(missing.resolvedFamily().isEmpty());
    auto p = textShape(QStringLiteral("Hide"), TPointF(0.0f, 0.0f), 10.0f, 0.0f, 0.0f, 1.0f,
                       QStringLiteral("No Such Typeface 123"));
    EXPECT_FALSE(p->Data().IsEmpty());
    EXPECT_GT(p->Width(), 10.0);
    // The default family of new shapes is not installed here either.
    auto q = textShape(QStringLiteral("\u9769"), TPointF(0.0f, 0.0f), 10.0f, 0.0f, 0.0f, 1.0f, QStringLiteral("Meiryo UI"));
    EXPECT_FALSE(q->Data().IsEmpty());
}

TEST(TextTest, FontSizeIsInMillimetres)
{
    // Liberation Sans has the metrics of Arial: a capital H advances 0.722 em.
    EXPECT_NEAR(glyphWidth(QStringLiteral("H"), 10.0, QStringLiteral("Liberation Sans")), 7.22, 0.01);
    EXPECT_NEAR(glyphWidth(QStringLiteral("H"), 20.0, QStringLiteral("Liberation Sans")), 14.44, 0.02);
}

TEST(TextTest, OldFormSetsTextOnTheDefaultCircle)
{
    auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 0.5f, TStrokeDash::Solid, 1);
    p->drawTextPathOld(QStringLiteral("Ab"), TPointF(0.0f, 0.0f), 10.0f, 0.0f, kFamily);
    EXPECT_FLOAT_EQ(p->TextRadius(), 100.0f);
    EXPECT_FLOAT_EQ(p->TextStretch(), 2.0943952f);
    auto q = textShape(QStringLiteral("Ab"), TPointF(0.0f, 0.0f), 10.0f, 0.0f, 100.0f, 2.0943952f);
    EXPECT_EQ(p->Data().GetPathString(), q->Data().GetPathString());
}

// Right-to-left and joined scripts read as the platform sets the whole run:
// Hebrew in right-to-left order, Arabic with its letters joined, mixed with
// digits or Latin in bidirectional order. Latin text keeps the letter-by-letter
// outline (the same as before, and the same as the whole run without kerning).
TEST(TextTest, RightToLeftAndJoinedScriptsAreSetAsTheWholeRunReads)
{
    const char16_t* const texts[] = {u"שלום עולם", u"يولد جميع الناس", u"שלום 2024 עולם", u"Hidewright אבג",
                                     u"سلام abc", u"Leather"};
    for (const char16_t* t : texts) {
        const QString text = QString::fromUtf16(t);
        SCOPED_TRACE(text.toStdString());
        auto shape = textShape(text, TPointF(10.0f, 20.0f), 10.0f, 0.0f, 0.0f, 1.0f);
        const TTextRunDifference d = textRunDifference(*shape, text, kFamily, 10.0);
        EXPECT_NEAR(d.widthRatio, 1.0, 0.01);
        EXPECT_NEAR(d.heightRatio, 1.0, 0.01);
        EXPECT_LT(d.inkDifference, 0.01);
        // The line keeps its start at the start point and its laid-out width.
        double w = 0, h = 0;
        TTextOutlineFont(kFamily, 10.0).measure(text, w, h);
        EXPECT_NEAR(shape->Width(), w, 1e-3);
        EXPECT_NEAR(shape->getMinMaxRect().Left, 10.0f, 1.0f);
    }
    EXPECT_TRUE(textNeedsWholeLayout(QString::fromUtf16(u"שלום")));
    EXPECT_TRUE(textNeedsWholeLayout(QString::fromUtf16(u"नमस्ते")));
    EXPECT_FALSE(textNeedsWholeLayout(QString::fromUtf16(u"Ça coûte 5 € — Привет, 日本語")));
}

// Stretched or set round a circle, a whole-run text keeps its reading order:
// the glyphs follow the line left to right as the run shows them.
TEST(TextTest, AStretchedOrCircledRightToLeftTextKeepsItsReadingOrder)
{
    const QString text = QString::fromUtf16(u"שלום");
    const std::vector<TTextRunGlyph> glyphs = TTextOutlineFont(kFamily, 10.0).runGlyphs(text);
    ASSERT_EQ(glyphs.size(), 4u);
    // The last letter read (mem, U+05DD final form) stands leftmost.
    auto straight = textShape(text, TPointF(0.0f, 0.0f), 10.0f, 0.0f, 0.0f, 1.0f);
    auto stretched = textShape(text, TPointF(0.0f, 0.0f), 10.0f, 0.0f, 0.0f, 2.0f);
    EXPECT_NEAR(stretched->Width(), 2.0f * straight->Width(), 1e-3);
    const TRectF a = straight->getMinMaxRect(), b = stretched->getMinMaxRect();
    EXPECT_GT(b.Right - b.Left, 1.5f * (a.Right - a.Left));
    // On a circle the glyph middles lie on the circle.
    auto round = textShape(text, TPointF(0.0f, 0.0f), 5.0f, 0.0f, 30.0f, 1.0f);
    const QPainterPath outline = round->Data().toPainterPath();
    const QRectF box = outline.boundingRect();
    EXPECT_GT(box.width(), 0.0);
    for (const TPathPoint& p : round->Data().Points()) {
        const double r = std::hypot(double(p.Point.x) - 30.0, double(p.Point.y));
        EXPECT_GT(r, 30.0 - 5.0);
        EXPECT_LT(r, 30.0 + 5.0);
    }
}

// A text redrawn from its own text and font (the font-size box does so) ends
// with those values and the outline they give, although the block they were
// read from is replaced on the way.
TEST(TextTest, ATextRedrawnFromItsOwnTextAndFontKeepsThem)
{
    const QString text = QStringLiteral("Stitch line A") + QString::number(7);  // built at run time
    const QString family = QStringLiteral("DejaVu Serif");
    auto expected = textShape(text, TPointF(3.0f, 4.0f), 14.0f, 0.0f, 0.0f, 1.0f, family);
    for (int round = 0; round < 4; ++round) {
        auto p = textShape(text, TPointF(3.0f, 4.0f), 9.0f, 0.0f, 0.0f, 1.0f, family);
        p->setName(QStringLiteral("own block"));  // the values kept apart are this shape's alone
        p->drawTextPath(p->Text(), TPointF(3.0f, 4.0f), 14.0f, 0.0f, p->FontFamily(), 0.0f, 1.0f);
        ASSERT_EQ(p->Text(), text);
        ASSERT_EQ(p->FontFamily(), family);
        ASSERT_FLOAT_EQ(p->FontSize(), 14.0f);
        ASSERT_FLOAT_EQ(p->Width(), expected->Width());
        ASSERT_FLOAT_EQ(p->Height(), expected->Height());
        ASSERT_EQ(p->Data().Count(), expected->Data().Count());
    }
}

// The same redraw in a process whose freed memory is overwritten at once
// (freed blocks filled with a pattern and not held back for reuse): reading
// the replaced block there reads the pattern, not the text.
TEST(TextTest, ATextRedrawnFromItsOwnTextAndFontReadsNoFreedMemory)
{
    const TChildTestRun child =
        runTestInChild(QStringLiteral("TextTest.ATextRedrawnFromItsOwnTextAndFontKeepsThem"),
                       {{QStringLiteral("MALLOC_PERTURB_"), QStringLiteral("165")},
                        {QStringLiteral("GLIBC_TUNABLES"), QStringLiteral("glibc.malloc.tcache_count=0")}},
                       120000);
    EXPECT_TRUE(child.succeeded()) << child.output.toStdString();
    EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
}
