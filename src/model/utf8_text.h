#pragma once
// UTF-8 bytes taken apart from a larger text (a JSON text, an XML value or
// character data) decoded with every character kept. Qt's decoding of a piece
// drops a byte-order mark at its start, but inside a text a mark (U+FEFF) is
// a character like any other: each mark of a leading run is kept, however
// many there are.
#include <QString>

QString utf8TextKeepingMarks(const char* p, qsizetype n);
