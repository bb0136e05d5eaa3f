#pragma once
// A PNG file whose header declares a picture of any size, in a few bytes:
// for the checks that read a picture's size before decoding it.
#include <QByteArray>
#include <QtEndian>

// The CRC-32 a PNG chunk carries over its type and body.
inline quint32 pngChunkCrc(const QByteArray& data)
{
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : data) {
        c ^= static_cast<quint8>(ch);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// One chunk: length, type, body and CRC.
inline QByteArray pngChunk(const char* type, const QByteArray& body)
{
    char be[4];
    qToBigEndian(static_cast<quint32>(body.size()), be);
    const QByteArray typed = QByteArray(type) + body;
    QByteArray out(be, 4);
    out += typed;
    qToBigEndian(pngChunkCrc(typed), be);
    out.append(be, 4);
    return out;
}

// A PNG whose header declares w x h RGBA pixels of `bitsPerChannel` bits a
// channel, with no pixel data.
inline QByteArray pngHeaderDeclaring(quint32 w, quint32 h, char bitsPerChannel = 8)
{
    QByteArray ihdr;
    char be[4];
    qToBigEndian(w, be);
    ihdr.append(be, 4);
    qToBigEndian(h, be);
    ihdr.append(be, 4);
    ihdr.append(bitsPerChannel);
    ihdr.append("\x06\x00\x00\x00", 4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", QByteArray()) +
           pngChunk("IEND", QByteArray());
}
