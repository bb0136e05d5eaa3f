#pragma once
// What the paint asks of a leather of the catalog for the fill of an outline.
#include <QImage>
#include <QRect>
#include <QSize>
#include <QtGlobal>

struct TLeatherPicture {
    // The picture at the size asked for (no larger than it is shown), null
    // when only its facts were asked for.
    QImage Picture;
    // The pixels of the whole picture that Picture shows, when only a part
    // was asked for (empty: the whole picture).
    QRect Part;
    // The picture's own size in pixels and its resolution (dots per inch, 0
    // or less when unknown): together they give its true size.
    QSize FullSize;
    double Dpi = 0.0;
    // Changes whenever the leather is given another picture.
    quint64 Serial = 0;
};
