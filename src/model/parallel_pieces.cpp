#include "model/parallel_pieces.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

size_t piecesFor(size_t n, size_t smallest)
{
    const size_t cores = size_t(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
    smallest = std::max<size_t>(smallest, 1);
    if (n == 0)
        return 0;
    if (cores == 1 || n < 2 * smallest)
        return 1;
    // A few pieces a core, so that a core slowed by other work does not hold
    // up the rest; none shorter than `smallest`.
    return std::min(n / smallest, cores * 4);
}

void forEachPiece(size_t n, size_t smallest, const std::function<void(size_t, size_t, size_t)>& work)
{
    const size_t count = piecesFor(n, smallest);
    if (count == 0)
        return;
    if (count == 1) {
        work(0, 0, n);
        return;
    }
    std::vector<size_t> pieces(count);
    for (size_t i = 0; i < count; ++i)
        pieces[i] = i;
    // This thread takes pieces too while it waits.
    QtConcurrent::blockingMap(pieces, [&](size_t piece) {
        const size_t begin = n * piece / count;
        const size_t end = n * (piece + 1) / count;
        work(piece, begin, end);
    });
}

TPiecesInOrder::TPiecesInOrder(size_t n, size_t perPiece, std::function<QByteArray(size_t, size_t)> make)
    : FMake(std::move(make))
{
    perPiece = std::max<size_t>(perPiece, 1);
    FPieces.reserve((n + perPiece - 1) / perPiece);
    for (size_t begin = 0; begin < n; begin += perPiece) {
        const size_t end = std::min(n, begin + perPiece);
        FPieces.push_back(QtConcurrent::run([this, begin, end] { return FMake(begin, end); }));
    }
}

TPiecesInOrder::~TPiecesInOrder()
{
    // The pieces taken hold no result any more. A piece that failed (memory
    // ran out) is of no interest once the rest is not taken.
    for (size_t i = FNext; i < FPieces.size(); ++i) {
        try {
            FPieces[i].waitForFinished();
        } catch (...) {
        }
    }
}

bool TPiecesInOrder::next(QByteArray& text)
{
    if (FNext >= FPieces.size())
        return false;
    QFuture<QByteArray>& f = FPieces[FNext++];
    text = f.takeResult();
    return true;
}
