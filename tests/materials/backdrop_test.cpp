// A backdrop on its own: size from the resolution, the project record and its
// round trip, untrusted records, the placement history, the hit rectangle and
// the picture painted at true scale.
#include "canvas/view_transform.h"
#include "materials/backdrop.h"
#include "materials/backdrop_list.h"
#include "model/json.h"
#include "model/picture_archive.h"
#include "model/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// RGB32 holds four bytes a pixel, which the test of the room for decoded pictures counts on. The
// default colour passes isRed: 200 is above 150, and 30 and 40 are below 80.
QImage solid(int w, int h, QRgb c = qRgb(200, 30, 40))
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// The size in millimetres comes from pixels and resolution, pixels / dpi * 25.4, so at the default
// 300 dpi a side of 300 pixels measures 25.4 mm. The caller owns the backdrop until it moves it
// into a list.
std::unique_ptr<TBackdrop> backdropOf(const QImage& img, float dpi = 300.0f)
{
    auto b = std::make_unique<TBackdrop>();
    b->setBitmap(img);
    b->setDPI(dpi);
    return b;
}

TJsonValue record(const char* text)
{
    return parseJson(QByteArray(text));
}

// Keeps the members in the order the object holds them, so comparing with a list checks the order
// of the keys as well as their presence.
QStringList keysOf(const TJsonValue& o)
{
    QStringList out;
    for (const TJsonMember& m : o.members())
        out << m.key;
    return out;
}

} // namespace

// ---- size ---------------------------------------------------------------------------------------

TEST(Backdrop, ResolutionFixesTheSizeInMillimetres)
{
    // Worked from the first row: 2480 / 300 * 25.4 = 209.973. Twice the dpi halves the size, and
    // twice the pixels at twice the dpi gives the same size again. The tolerance of 0.005 covers
    // the rounding of the expected values to two decimals.
    struct TCase {
        int w, h;
        float dpi;
        double mmW, mmH;
    } cases[] = {
        {2480, 3508, 300.0f, 209.97, 297.01},
        {2480, 3508, 600.0f, 104.99, 148.51},
        {600, 300, 300.0f, 50.8, 25.4},  // 2 in x 1 in
        {4960, 7016, 600.0f, 209.97, 297.01},
    };
    for (const TCase& c : cases) {
        auto b = backdropOf(solid(c.w, c.h), c.dpi);
        EXPECT_NEAR(b->width(), c.mmW, 0.005) << c.w << " at " << c.dpi;
        EXPECT_NEAR(b->height(), c.mmH, 0.005) << c.h << " at " << c.dpi;
        EXPECT_FLOAT_EQ(b->dpi(), c.dpi);
    }
}

// ---- record -------------------------------------------------------------------------------------

TEST(BackdropRecord, KeysInOrderAndNumbersAsTheFileWritesThem)
{
    auto b = backdropOf(solid(2480, 3508));
    b->setFullPath(QStringLiteral("C:\\scans\\wallet.png"));
    b->setLeftTop(TPointF(10.0f, -20.5f));
    b->setAngle(30.0f);
    // 0.3 has no exact single-precision form. The record shows the stored float widened to 15
    // significant digits, 0.300000011920929, while 10.0 and -20.5 are exact and stay short.
    b->setRotationCenter(TPointF(0.3f, 0.0f));
    const TJsonValue jo = b->ToJson();
    EXPECT_EQ(keysOf(jo), (QStringList{"fullpath", "topleft", "angle", "rotc", "dpi", "w", "h", "zipbmp"}));
    const QString text = writeJsonString(jo);
    // Only the start is compared, since the picture's encoded text follows it. Points are written
    // as bare numbers in arrays, but angle, dpi, w and h as numbers inside strings.
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        R"({"fullpath":"C:\\scans\\wallet.png","topleft":[10.0,-20.5],"angle":"30.0","rotc":[0.300000011920929,0.0],)"
        R"("dpi":"300.0","w":"209.973327636719","h":"297.010681152344","zipbmp":")")))
        << text.left(300).toStdString();
}

TEST(BackdropRecord, EmbeddedPictureIsAZipOfOnePngInBase64LinesOf76)
{
    auto b = backdropOf(solid(64, 48));
    const QByteArray text = jsonToText(b->ToJson().get(QStringLiteral("zipbmp"))).toLatin1();
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_GT(lines.size(), 1);
    // The last line is left out of the loop because it may be shorter and needs no line break
    // after it.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].endsWith('\r')) << i;
        EXPECT_EQ(lines[i].size(), 77) << i;  // 76 characters and the CR
    }
    EXPECT_LE(lines.back().size(), 76);
    const QByteArray archive = fromBase64Lines(text);
    TZipReader zip(archive);
    ASSERT_EQ(zip.items().size(), 1u);
    EXPECT_EQ(zip.items()[0].rawName, QByteArray(kBackdropImageEntry));
    // These are the first four bytes of the PNG signature. The hex escape ends at 89 because P is
    // no hex digit.
    EXPECT_TRUE(zip.read(0).startsWith("\x89PNG"));
}

TEST(BackdropRecord, RoundTripLosesNothing)
{
    auto b = backdropOf(solid(120, 90, qRgb(1, 2, 3)), 150.0f);
    b->setFullPath(QStringLiteral("a.png"));
    // 12.25 is exact in single precision and 0.3 is not, so the byte comparison below also covers
    // a number whose text is a rounded one.
    b->setLeftTop(TPointF(12.25f, 0.3f));
    b->setAngle(-45.5f);
    b->setRotationCenter(TPointF(1.0f, 2.0f));
    const TJsonValue first = b->ToJson();

    // A record from a file: read as it stands, written back byte for byte.
    const QByteArray text = writeJson(first);
    std::unique_ptr<TBackdrop> read = backdropFromRecord(parseJson(text));
    EXPECT_EQ(read->fullPath(), QStringLiteral("a.png"));
    EXPECT_EQ(read->bitmap().size(), QSize(120, 90));
    EXPECT_EQ(read->bitmap().pixel(5, 5), qRgb(1, 2, 3));
    EXPECT_FLOAT_EQ(read->leftTop().x, 12.25f);
    EXPECT_FLOAT_EQ(read->angle(), -45.5f);
    EXPECT_FLOAT_EQ(read->rotationCenter().y, 2.0f);
    EXPECT_EQ(writeJson(read->ToJson()), text);
    // The text it was read with is written back: no new encoding.
    EXPECT_EQ(read->encodeCount(), 0);
    // Reading a record leaves the loaded placement as the one state in the history. It is the
    // floor that undo returns to, not a step that can be undone.
    EXPECT_EQ(read->undoCount(), 1);
}

TEST(BackdropRecord, NumberTextOfAFileIsKept)
{
    // This backdrop only supplies a valid picture text; the placement and size come from the
    // record below.
    auto b = backdropOf(solid(4, 4));
    const QString zip = jsonToText(b->ToJson().get(QStringLiteral("zipbmp")));
    // Numbers come both bare and as strings, rotc is absent and type is a key the backdrop does
    // not write. All of this must load.
    TJsonValue r = record(R"({"fullpath":"D:\/x\/p.png","topleft":["1.5","2"],"angle":0,"dpi":"300.0",)"
                          R"("w":"209.973327636719","h":297.011993408203,"type":"img"})");
    r.add(QStringLiteral("zipbmp"), TJsonValue(zip));
    TBackdrop c;
    c.loadJson(r);
    EXPECT_FLOAT_EQ(c.leftTop().y, 2.0f);
    // The stored size stands, even though the picture is 4 x 4 pixels.
    const QString out = writeJsonString(c.ToJson());
    // Worked out from 4 pixels at 300 dpi the size would be about 0.34 mm. The height was a bare
    // number in the record and is written as a string with the same digits.
    EXPECT_TRUE(out.contains(QStringLiteral(R"("w":"209.973327636719","h":"297.011993408203")"))) << out.toStdString();
    // A rotation centre absent from the record is written as zeros, and below, the unknown type
    // key is dropped.
    EXPECT_TRUE(out.contains(QStringLiteral(R"("rotc":[0.0,0.0])")));
    EXPECT_FALSE(out.contains(QStringLiteral("type")));
}

TEST(BackdropRecord, SavingTwiceEncodesThePictureOnce)
{
    auto b = backdropOf(solid(200, 100));
    const QString a = writeJsonString(b->ToJson());
    const QString c = writeJsonString(b->ToJson());
    EXPECT_EQ(a, c);
    // The second ToJson reuses the text kept from the first. setBitmap has to discard that text,
    // or the old picture would be saved under the new one.
    EXPECT_EQ(b->encodeCount(), 1);
    // A new picture is a new text.
    b->setBitmap(solid(10, 10));
    EXPECT_NE(writeJsonString(b->ToJson()), a);
    EXPECT_EQ(b->encodeCount(), 2);
}

TEST(BackdropRecord, MissingOrBrokenMembersAreRefused)
{
    // The base has neither rotc nor zipbmp and still passes, so both are optional.
    const char* base = R"({"fullpath":"a.png","topleft":[1,2],"angle":"0","dpi":"300","w":"10","h":"10"})";
    EXPECT_NO_THROW(checkBackdropRecord(record(base)));
    for (const char* key : {"topleft", "angle", "dpi", "w", "h", "fullpath"}) {
        TJsonValue r = record(base);
        r.remove(QLatin1String(key));
        EXPECT_THROW(checkBackdropRecord(r), TJsonError) << key;
        // A missing fullpath is asserted only for the record check; for the other keys loadJson
        // itself must throw too.
        if (QLatin1String(key) != QLatin1String("fullpath")) {
            TBackdrop b;
            EXPECT_THROW(b.loadJson(r), TJsonError) << key;
        }
    }
    // Wrong shapes and types: a point with one coordinate, a point of words, a word for an angle,
    // a number for a point. 1e300 is a valid double but lies beyond the range of a float.
    struct TBad {
        const char* key;
        const char* json;
    } bad[] = {{"topleft", R"([1])"}, {"topleft", R"(["a","b"])"}, {"angle", R"("north")"}, {"rotc", R"(7)"},
               {"angle", R"(1e300)"}};
    for (const TBad& c : bad) {
        TJsonValue r = record(base);
        // The key may already be in the record, so the test relies on add making the new value the
        // one that counts.
        r.add(QLatin1String(c.key), parseJson(QByteArray(c.json)));
        EXPECT_THROW(checkBackdropRecord(r), TJsonError) << c.key << " " << c.json;
    }
}

TEST(BackdropRecord, ResolutionOrSizeThatIsNoPositiveNumberGives300DpiAndThePicturesSize)
{
    auto pic = backdropOf(solid(600, 300));
    const QString zip = jsonToText(pic->ToJson().get(QStringLiteral("zipbmp")));
    struct TCase {
        const char* key;
        const char* json;
    } cases[] = {{"dpi", R"("0")"}, {"dpi", R"(-72)"}, {"dpi", R"("abc")"}, {"dpi", R"("1e400")"},
                 {"w", R"("0.0")"}, {"h", R"("-5")"},   {"h", R"(null)"}};
    // One unusable value discards dpi, w and h together. With w at 0.0, the good dpi of 150 and h
    // of 77 are dropped as well, and 600 x 300 pixels at 300 dpi give 50.8 x 25.4 mm. A null
    // counts as unusable, not as missing, so nothing is thrown.
    for (const TCase& c : cases) {
        TJsonValue r = record(R"({"fullpath":"a.png","topleft":[1,2],"angle":"0","dpi":"150","w":"99","h":"77"})");
        r.add(QLatin1String(c.key), parseJson(QByteArray(c.json)));
        r.add(QStringLiteral("zipbmp"), TJsonValue(zip));
        TBackdrop b;
        ASSERT_NO_THROW(b.loadJson(r)) << c.key << c.json;
        EXPECT_FLOAT_EQ(b.dpi(), 300.0f) << c.key << c.json;
        EXPECT_NEAR(b.width(), 50.8, 1e-4) << c.key << c.json;
        EXPECT_NEAR(b.height(), 25.4, 1e-4) << c.key << c.json;
        // The fallback touches only resolution and size; the placement is still the record's.
        EXPECT_FLOAT_EQ(b.leftTop().y, 2.0f);
    }
}

TEST(BackdropRecord, UndecodablePictureKeepsPlacementAndTextWrittenBack)
{
    const char* texts[] = {
        "!!! not base64 !!!",
        "QUJD",                                   // Base64 of "ABC": no archive
        "UEsDBAoAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",  // a damaged archive
    };
    for (const char* t : texts) {
        TJsonValue r = record(R"({"fullpath":"a.png","topleft":[4,5],"angle":"10","dpi":"200","w":"30","h":"40"})");
        r.add(QStringLiteral("zipbmp"), TJsonValue(QString::fromLatin1(t)));
        std::unique_ptr<TBackdrop> b = backdropFromRecord(r);
        EXPECT_TRUE(b->bitmap().isNull()) << t;
        EXPECT_FLOAT_EQ(b->leftTop().x, 4.0f);
        // With no picture to measure, the width must come from the record, as its dpi, w and h are
        // all usable.
        EXPECT_FLOAT_EQ(b->width(), 30.0f);
        EXPECT_EQ(jsonToText(b->ToJson().get(QStringLiteral("zipbmp"))), QString::fromLatin1(t));
    }
    // An archive of two entries is no picture either.
    const QByteArray two = toBase64Lines(zipEntries({{QStringLiteral("a.png"), QByteArray("x")},
                                                     {QStringLiteral("b.png"), QByteArray("y")}}));
    TJsonValue r = record(R"({"fullpath":"a.png","topleft":[0,0],"angle":"0","dpi":"300","w":"1","h":"1"})");
    r.add(QStringLiteral("zipbmp"), TJsonValue(QString::fromLatin1(two)));
    std::unique_ptr<TBackdrop> b = backdropFromRecord(r);
    EXPECT_TRUE(b->bitmap().isNull());
    EXPECT_EQ(jsonToText(b->ToJson().get(QStringLiteral("zipbmp"))).toLatin1(), two);
}

TEST(BackdropRecord, NameIsTheFilePartOfAnyPath)
{
    // Both separators count on each platform, and the last of either kind ends the folder part:
    // D:/mixed\d.png gives d.png. An extension is not needed, and an empty path gives an empty
    // name.
    struct TCase {
        const char* path;
        const char* name;
    } cases[] = {{"C:\\scans\\a.png", "a.png"}, {"/home/u/b.jpg", "b.jpg"}, {"c.png", "c.png"},
                 {"D:/mixed\\d.png", "d.png"},  {"plan.3", "plan.3"},        {"", ""}};
    for (const TCase& c : cases)
        EXPECT_EQ(backdropFileName(QString::fromUtf8(c.path)), QString::fromUtf8(c.name)) << c.path;
}

TEST(BackdropRecord, MissingImageIsLookedForInTheProjectsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The project file is never created; only the folder in its path matters for the search.
    const QString project = dir.filePath(QStringLiteral("bag.hwc"));
    const QString beside = dir.filePath(QStringLiteral("a.png"));
    ASSERT_TRUE(solid(4, 4).save(beside));
    EXPECT_EQ(findBackdropImageFile(project, QStringLiteral("C:\\scans\\a.png")), beside);
    EXPECT_EQ(findBackdropImageFile(project, QStringLiteral("/nowhere/a.png")), beside);
    EXPECT_EQ(findBackdropImageFile(project, beside), beside);
    // Without a project path there is no folder to search, so the result is empty. The next line
    // has a folder but no file of that name in it.
    EXPECT_TRUE(findBackdropImageFile(QString(), QStringLiteral("C:\\scans\\a.png")).isEmpty());
    EXPECT_TRUE(findBackdropImageFile(project, QStringLiteral("C:\\scans\\b.png")).isEmpty());
}

// ---- history ------------------------------------------------------------------------------------

TEST(BackdropHistory, UndoAndRedoOfPlacements)
{
    auto b = backdropOf(solid(300, 300));
    b->addCurrentStateToUndo();
    // Never moved: nothing to undo.
    TBackdropUndoValues v = b->performUndo();
    // A dpi of -1 says that there was no step to take. The angle cannot tell this by itself, since
    // -1 degree is a valid angle.
    EXPECT_FLOAT_EQ(v.Dpi, -1.0f);
    EXPECT_FLOAT_EQ(v.Angle, -1.0f);
    EXPECT_TRUE(b->leftTop().exactlyEquals(TPointF(0.0f, 0.0f)));
    EXPECT_FLOAT_EQ(b->performRedo().Dpi, -1.0f);

    b->setLeftTop(TPointF(5.0f, 6.0f));
    b->setAngle(15.0f);
    b->setDPI(600.0f);
    // The three changes above are recorded by one call, so a single undo takes back position,
    // angle and resolution together.
    b->addCurrentStateToUndo();
    v = b->performUndo();
    EXPECT_FLOAT_EQ(v.Dpi, 300.0f);
    EXPECT_TRUE(b->leftTop().exactlyEquals(TPointF(0.0f, 0.0f)));
    EXPECT_FLOAT_EQ(b->angle(), 0.0f);
    EXPECT_NEAR(b->width(), 25.4, 1e-4);  // the size follows the restored resolution
    // The first state is never undone.
    EXPECT_FLOAT_EQ(b->performUndo().Dpi, -1.0f);

    v = b->performRedo();
    EXPECT_FLOAT_EQ(v.Dpi, 600.0f);
    EXPECT_TRUE(b->leftTop().exactlyEquals(TPointF(5.0f, 6.0f)));
    EXPECT_NEAR(b->width(), 12.7, 1e-4);
    // The count includes the first state, so 2 means that one step can be undone.
    EXPECT_EQ(b->undoCount(), 2);
    EXPECT_EQ(b->redoCount(), 0);

    // A new placement drops what could be redone.
    b->performUndo();
    ASSERT_EQ(b->redoCount(), 1);
    b->setLeftTop(TPointF(1.0f, 1.0f));
    b->addCurrentStateToUndo();
    EXPECT_EQ(b->redoCount(), 0);
    EXPECT_FLOAT_EQ(b->performRedo().Dpi, -1.0f);
}

// ---- list ---------------------------------------------------------------------------------------

TEST(BackdropList, HitTestUsesTheUnrotatedRectangleInListOrder)
{
    // The list takes over each backdrop and add returns a plain pointer to it, which the hits are
    // compared with.
    TBackdropList list;
    TBackdrop* a = list.add(backdropOf(solid(300, 600)));  // 25.4 x 50.8 mm
    a->setAngle(45.0f);
    TBackdrop* b = list.add(backdropOf(solid(300, 300)));
    b->setLeftTop(TPointF(20.0f, 0.0f));
    // A corner of the unrotated rectangle, where the turned picture is not drawn.
    EXPECT_EQ(list.findBackdropAt(TPointF(25.0f, 1.0f)), a);
    EXPECT_EQ(list.findBackdropAt(TPointF(25.4f, 50.8f)), a);  // edges count
    EXPECT_EQ(list.findBackdropAt(TPointF(30.0f, 1.0f)), b);
    EXPECT_EQ(list.findBackdropAt(TPointF(30.0f, 30.0f)), nullptr);
    EXPECT_EQ(list.findBackdropAt(TPointF(-0.01f, 1.0f)), nullptr);
}

TEST(BackdropList, RightEdgeOfAllBackdrops)
{
    TBackdropList list;
    EXPECT_FLOAT_EQ(list.getBackdropsMaxRight(), 0.0f);
    TBackdrop* a = list.add(backdropOf(solid(300, 300)));
    a->setLeftTop(TPointF(-100.0f, 0.0f));
    // The right edge is at -100 + 25.4 = -74.6 mm, but the result does not go below 0, the value
    // of an empty list.
    EXPECT_FLOAT_EQ(list.getBackdropsMaxRight(), 0.0f);  // all left of 0
    TBackdrop* b = list.add(backdropOf(solid(600, 300)));
    b->setLeftTop(TPointF(10.0f, 5.0f));
    // 600 pixels at 300 dpi are 50.8 mm, and 10 + 50.8 = 60.8.
    EXPECT_NEAR(list.getBackdropsMaxRight(), 60.8, 1e-4);
    EXPECT_EQ(list.records().size(), 2u);
    EXPECT_TRUE(list.remove(a));
    EXPECT_FALSE(list.remove(a));
    EXPECT_EQ(list.count(), 1);
}

// ---- paint --------------------------------------------------------------------------------------

namespace {

QImage canvasImage(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    return img;
}

// The limits leave room for slight colour changes from scaling, yet the black ground and pixels
// mixed half and half with it fail.
bool isRed(QRgb c)
{
    return qRed(c) > 150 && qGreen(c) < 80 && qBlue(c) < 80;
}

} // namespace

TEST(BackdropPaint, OneInchOfPictureIs254MillimetresOnTheCanvas)
{
    // 300 pixels at 300 dpi: one inch. At 4 px/mm it covers 101.6 px.
    TBackdropList list;
    TBackdrop* b = list.add(backdropOf(solid(300, 150)));
    b->setLeftTop(TPointF(10.0f, 5.0f));
    TViewTransform view;
    view.FScale = TPointF(4.0f, 4.0f);
    // The offset is in pixels and is added after scaling: 10 mm * 4 + 8 = 48 px, and 5 mm * 4 + 4
    // = 24 px.
    view.FOffset = TPointF(8.0f, 4.0f);
    QImage img = canvasImage(200, 100);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&img);
        list.paint(p, view, 1.0f, false, 0, 0);
    }
    // Left edge at 10 mm -> 48 px; right edge at 35.4 mm -> 149.6 px.
    EXPECT_FALSE(isRed(img.pixel(46, 50)));
    // The probes keep at least one pixel away from each computed edge, so smoothing along the edge
    // cannot decide the result.
    EXPECT_TRUE(isRed(img.pixel(49, 50)));
    EXPECT_TRUE(isRed(img.pixel(148, 50)));
    EXPECT_FALSE(isRed(img.pixel(151, 50)));
    // Top at 5 mm -> 24 px; bottom at 5 + 12.7 mm -> 74.8 px.
    EXPECT_FALSE(isRed(img.pixel(100, 22)));
    EXPECT_TRUE(isRed(img.pixel(100, 25)));
    EXPECT_TRUE(isRed(img.pixel(100, 73)));
    EXPECT_FALSE(isRed(img.pixel(100, 77)));
}

TEST(BackdropPaint, TurnsAboutTopLeftPlusRotationCentre)
{
    // 20 x 10 mm at 1 px/mm... use 4 px/mm: 80 x 40 px, turned by 90 degrees.
    auto make = [](const TPointF& rotc) {
        auto b = backdropOf(solid(240, 120), 304.8f);  // 240 px at 304.8 dpi = 20 mm
        b->setLeftTop(TPointF(30.0f, 30.0f));
        b->setAngle(90.0f);
        b->setRotationCenter(rotc);
        return b;
    };
    const TPointF scale(4.0f, 4.0f);
    {
        // About the top-left corner (120, 120 px): the picture hangs below
        // it and to its left: x 80..120, y 120..200.
        auto b = make(TPointF(0.0f, 0.0f));
        QImage img = canvasImage(300, 300);
        QPainter p(&img);
        // The point passed is the unturned top-left corner in pixels: 30 mm * 4 px/mm = 120. The
        // turning point is this corner plus the rotation centre times the scale.
        b->paint(p, TPointF(120.0f, 120.0f), scale, 1.0f);
        p.end();
        EXPECT_TRUE(isRed(img.pixel(100, 160)));
        EXPECT_FALSE(isRed(img.pixel(140, 130)));  // where the unturned picture would be
        EXPECT_FALSE(isRed(img.pixel(100, 115)));
    }
    {
        // About its centre (10, 5 mm from the corner = 160, 140 px): the
        // turned picture spans x 140..180, y 100..180.
        auto b = make(TPointF(10.0f, 5.0f));
        QImage img = canvasImage(300, 300);
        QPainter p(&img);
        b->paint(p, TPointF(120.0f, 120.0f), scale, 1.0f);
        p.end();
        // The unturned picture covers x 120 to 200 and y 120 to 160. The first two probes lie
        // above and below it and the last two inside it, so each of the four would fail without
        // the turn.
        EXPECT_TRUE(isRed(img.pixel(160, 105)));
        EXPECT_TRUE(isRed(img.pixel(160, 175)));
        EXPECT_FALSE(isRed(img.pixel(130, 140)));
        EXPECT_FALSE(isRed(img.pixel(190, 140)));
    }
}

TEST(BackdropPaint, OpacityAndTheScaledCopyIsMadeOncePerScale)
{
    auto b = backdropOf(solid(1200, 1200, qRgb(255, 0, 0)));  // 101.6 mm
    QImage img = canvasImage(100, 100);
    {
        QPainter p(&img);
        b->paint(p, TPointF(0.0f, 0.0f), TPointF(0.5f, 0.5f), 0.5f);
        // Same scale as the call before, so the reduced copy must be reused; the count below stays
        // at 1.
        b->paint(p, TPointF(0.0f, 0.0f), TPointF(0.5f, 0.5f), 0.5f);
    }
    EXPECT_EQ(b->scaledCopyCount(), 1);
    // Half of the red over black, twice: 0.75 of full red.
    EXPECT_NEAR(qRed(img.pixel(20, 20)), 191, 3);
    {
        QPainter p(&img);
        b->paint(p, TPointF(0.0f, 0.0f), TPointF(0.25f, 0.25f), 1.0f);
    }
    EXPECT_EQ(b->scaledCopyCount(), 2);
    // Zoomed in beyond the picture's own pixels: drawn from the picture itself.
    {
        QPainter p(&img);
        // The picture has 1200 / 101.6, about 11.8, pixels per millimetre. At 40 px/mm it is
        // enlarged, so no reduced copy is made and the count stays at 2.
        b->paint(p, TPointF(0.0f, 0.0f), TPointF(40.0f, 40.0f), 1.0f);
    }
    EXPECT_EQ(b->scaledCopyCount(), 2);
    EXPECT_EQ(img.pixel(90, 90), qRgb(255, 0, 0));
}

// The backdrops of a project share one room for their decoded pictures: a
// picture that would pass what is left stays undecoded, its text kept and
// written back, and the reason is told.
TEST(BackdropRecord, APictureBeyondTheRoomLeftStaysUndecodedAndIsKept)
{
    const QByteArray text = writeJson(backdropOf(solid(120, 90, qRgb(1, 2, 3)), 150.0f)->ToJson());
    // A decoded pixel takes four bytes, so this picture needs 120 * 90 * 4 = 43200 bytes.
    const qint64 bytes = 120 * 90 * 4;
    struct Case {
        qint64 room;
        bool decoded;
    };
    // The limit is inclusive: 43199 bytes are too few and 43200 are enough. A room of -1 means no
    // limit, whereas 0 means that nothing is left.
    for (const Case& c : {Case{bytes - 1, false}, Case{bytes, true}, Case{-1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.room);
        QString error;
        std::unique_ptr<TBackdrop> read = backdropFromRecord(parseJson(text), c.room, &error);
        EXPECT_EQ(!read->bitmap().isNull(), c.decoded);
        EXPECT_EQ(error.contains(QLatin1String("left for pictures")), !c.decoded) << error.toStdString();
        // Decoded or not, the record is written back byte for byte, so saving a project does not
        // lose a picture that found no room.
        EXPECT_EQ(writeJson(read->ToJson()), text);
    }
}
