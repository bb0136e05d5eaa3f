#pragma once
// The plain parse of the same bytes by QJsonDocument, the baseline a reader
// is held against in the same run: the fastest of a few parses, in ms.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>

// One parse by QJsonDocument::fromJson, in ms: the round of the baseline that
// follows a round of the work (interleaved_ratio.h).
inline double fromJsonOnceMs(const QByteArray& json)
{
    QElapsedTimer t;
    t.start();
    QJsonParseError err;
    const QJsonDocument d = QJsonDocument::fromJson(json, &err);
    benchmark::DoNotOptimize(d.isObject());
    return double(t.nsecsElapsed()) / 1e6;
}

inline double fromJsonMs(const QByteArray& json)
{
    double best = 1e300;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        QJsonParseError err;
        const QJsonDocument d = QJsonDocument::fromJson(json, &err);
        benchmark::DoNotOptimize(d.isObject());
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

// A project file's bytes after the byte-order mark it starts with.
inline double projectFromJsonMs(const QByteArray& fileBytes)
{
    return fromJsonMs(fileBytes.mid(3));
}
