#pragma once
// A leather-like surface for the catalog benchmarks: a smooth grain with
// noise, so that PNG compresses it about as badly as a photograph.
#include <QImage>
#include <QRandomGenerator>

inline QImage benchLeatherPicture(int width, int height, int seed)
{
    QImage img(width, height, QImage::Format_RGB32);
    QRandomGenerator rng(static_cast<quint32>(seed));
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int grain = ((x * 13 + y * 7 + seed) % 40) + static_cast<int>(rng.bounded(24));
            line[x] = qRgb(90 + grain, 55 + grain / 2, 30 + grain / 3);
        }
    }
    return img;
}
