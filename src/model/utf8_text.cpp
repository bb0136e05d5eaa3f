/*
 * Counts the leading three-byte marks, puts as many U+FEFF characters first and appends the rest,
 * decoded by Qt.
 */
#include "model/utf8_text.h"

#include <cstring>

QString utf8TextKeepingMarks(const char* p, qsizetype n)
{
    qsizetype marks = 0;
    while (n - marks * 3 >= 3 && std::memcmp(p + marks * 3, "\xEF\xBB\xBF", 3) == 0)
        ++marks;
    if (marks == 0)
        return QString::fromUtf8(p, n);
    QString out(marks, QChar(0xFEFF));
    out.append(QString::fromUtf8(p + marks * 3, n - marks * 3));
    return out;
}
