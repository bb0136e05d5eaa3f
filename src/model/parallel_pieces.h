#pragma once
// Work over a long list cut into pieces that the machine's cores take at
// once. The calls for the pieces may run on other threads at the same time,
// so they only read what they share and write what is theirs alone (their
// own slots of an output made beforehand).
#include <QByteArray>
#include <QFuture>

#include <cstddef>
#include <functional>
#include <vector>

// Runs `work(piece, begin, end)` for consecutive pieces that together cover
// [0, n) in order, and returns when all are done. Lists shorter than twice
// `smallest` (or a machine of one core) run as one piece on this thread.
// piecesFor gives how many pieces forEachPiece cuts such a list into.
size_t piecesFor(size_t n, size_t smallest);
void forEachPiece(size_t n, size_t smallest, const std::function<void(size_t piece, size_t begin, size_t end)>& work);

// The texts of consecutive pieces of [0, n), `perPiece` items each, made on
// the machine's cores and taken in order as they are done: the first can be
// written out while later ones are still being made. `make` runs on other
// threads; it must stay valid, and what it reads unchanged, until this goes.
class TPiecesInOrder {
public:
    TPiecesInOrder(size_t n, size_t perPiece, std::function<QByteArray(size_t begin, size_t end)> make);
    // Waits for the pieces still being made.
    ~TPiecesInOrder();
    TPiecesInOrder(const TPiecesInOrder&) = delete;
    TPiecesInOrder& operator=(const TPiecesInOrder&) = delete;

    size_t count() const { return FPieces.size(); }
    // The next piece's text, waiting for it (or making it on this thread
    // when no core has started it); false after the last.
    bool next(QByteArray& text);

private:
    std::function<QByteArray(size_t, size_t)> FMake;
    std::vector<QFuture<QByteArray>> FPieces;
    size_t FNext = 0;
};
