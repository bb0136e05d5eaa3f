#pragma once
// Compares a text shape's outline with Qt's own setting of the same run
// (QPainterPath::addText of the whole text: bidirectional order, joined and
// shaped letters), in the font the text outlines use.
#include "model/hw_path.h"
#include "model/path_data.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <algorithm>
#include <cmath>

struct TTextRunDifference {
    double widthRatio = 0.0;   // the shape's box width over the reference's
    double heightRatio = 0.0;  // the same for the heights
    double inkDifference = 1.0;  // pixels inked by one and not the other, over the reference's inked pixels
};

// `path` filled black into a white picture of `size`, its box's top-left at
// the picture's, `pixelsPerUnit` pixels a unit; no antialiasing.
inline QImage textRunPicture(QPainterPath path, double pixelsPerUnit, const QSize& size)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    path.setFillRule(Qt::WindingFill);
    const QRectF box = path.boundingRect();
    QPainter p(&img);
    p.scale(pixelsPerUnit, pixelsPerUnit);
    p.translate(-box.left(), -box.top());
    p.fillPath(path, Qt::black);
    return img;
}

// The shape's outline against `text` set by addText in `family` at `fontSize`
// millimetres, unturned.
inline TTextRunDifference textRunDifference(const THW_Path& shape, const QString& text, const QString& family,
                                            double fontSize)
{
    QFont font;
    font.setFamily(family);
    font.setPixelSize(1000);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::ForceOutline));
    font.setKerning(false);
    QPainterPath reference;
    reference.addText(QPointF(0, 0), font, text);
    QTransform mm;
    mm.scale(fontSize / 1000.0, fontSize / 1000.0);
    reference = mm.map(reference);
    const QPainterPath outline = shape.Data().toPainterPath();
    TTextRunDifference d;
    const QRectF a = outline.boundingRect(), b = reference.boundingRect();
    if (b.width() <= 0 || b.height() <= 0)
        return d;
    d.widthRatio = a.width() / b.width();
    d.heightRatio = a.height() / b.height();
    // About 1200 pixels across the reference.
    const double ppu = 1200.0 / b.width();
    const QSize size(int(std::ceil(std::max(a.width(), b.width()) * ppu)) + 4,
                     int(std::ceil(std::max(a.height(), b.height()) * ppu)) + 4);
    const QImage pa = textRunPicture(outline, ppu, size), pb = textRunPicture(reference, ppu, size);
    long long inked = 0, differ = 0;
    for (int y = 0; y < size.height(); ++y) {
        const QRgb* la = reinterpret_cast<const QRgb*>(pa.constScanLine(y));
        const QRgb* lb = reinterpret_cast<const QRgb*>(pb.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const bool ia = qRed(la[x]) < 128, ib = qRed(lb[x]) < 128;
            inked += ib ? 1 : 0;
            differ += ia != ib ? 1 : 0;
        }
    }
    d.inkDifference = inked > 0 ? double(differ) / double(inked) : 1.0;
    return d;
}
