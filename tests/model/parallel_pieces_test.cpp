#include "model/parallel_pieces.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QThread>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

namespace {

struct TPieceSeen {
    size_t piece;
    size_t begin;
    size_t end;
};

} // namespace

// Every index is worked on once, by pieces that follow each other without a
// gap, whatever the length; short lists stay on the calling thread.
TEST(ForEachPiece, CoversEveryIndexOnceInConsecutivePieces)
{
    for (size_t n : {size_t(0), size_t(1), size_t(99), size_t(199), size_t(200), size_t(201), size_t(100003)}) {
        std::mutex lock;
        std::vector<TPieceSeen> seen;
        std::vector<std::atomic<int>> visits(n);
        std::set<Qt::HANDLE> threads;
        forEachPiece(n, 100, [&](size_t piece, size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
                visits[i].fetch_add(1);
            std::lock_guard<std::mutex> g(lock);
            seen.push_back({piece, begin, end});
            threads.insert(QThread::currentThreadId());
        });
        ASSERT_EQ(seen.size(), piecesFor(n, 100)) << n;
        std::sort(seen.begin(), seen.end(), [](const TPieceSeen& a, const TPieceSeen& b) { return a.piece < b.piece; });
        size_t at = 0;
        for (size_t k = 0; k < seen.size(); ++k) {
            EXPECT_EQ(seen[k].piece, k) << n;
            EXPECT_EQ(seen[k].begin, at) << n;
            EXPECT_GT(seen[k].end, seen[k].begin) << n;
            at = seen[k].end;
        }
        EXPECT_EQ(at, n);
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ(visits[i].load(), 1) << "index " << i << " of " << n;
        if (n < 200) {
            EXPECT_LE(seen.size(), 1u) << n;
            if (!seen.empty()) {
                EXPECT_EQ(*threads.begin(), QThread::currentThreadId()) << n;
            }
        }
    }
}

// Pieces are taken in their order whichever core finished first, each with
// the text made for its own items.
TEST(PiecesInOrder, GivesEachPiecesTextInOrder)
{
    const size_t n = 10007;
    TPiecesInOrder pieces(n, 1000, [](size_t begin, size_t end) {
        QByteArray out;
        for (size_t i = begin; i < end; ++i)
            out += QByteArray::number(qulonglong(i)) + ' ';
        // The first pieces take longest, so that later ones are done first.
        if (begin < 3000)
            QThread::msleep(20);
        return out;
    });
    EXPECT_EQ(pieces.count(), 11u);
    QByteArray all;
    for (QByteArray piece; pieces.next(piece);)
        all += piece;
    QByteArray expected;
    for (size_t i = 0; i < n; ++i)
        expected += QByteArray::number(qulonglong(i)) + ' ';
    EXPECT_EQ(all, expected);
    QByteArray after("unchanged");
    EXPECT_FALSE(pieces.next(after));
}

// A writer that stops early (a full disk) leaves pieces untaken: they are
// waited for, and the taken ones are not waited for again (which would never
// end, as they hold no result any more).
TEST(PiecesInOrder, GoingAfterTakingOnlySomePiecesWaitsForTheRestAndEnds)
{
    std::atomic<int> made{0};
    {
        TPiecesInOrder pieces(64, 4, [&made](size_t begin, size_t) {
            QThread::msleep(begin % 8 == 0 ? 5 : 1);
            made.fetch_add(1);
            return QByteArray("x");
        });
        QByteArray piece;
        ASSERT_TRUE(pieces.next(piece));
        ASSERT_TRUE(pieces.next(piece));
        EXPECT_EQ(piece, QByteArray("x"));
    }
    // Every piece was made before the list went: none runs on after it.
    EXPECT_EQ(made.load(), 16);
}

TEST(PiecesInOrder, AnEmptyListHasNoPiece)
{
    TPiecesInOrder pieces(0, 10, [](size_t, size_t) { return QByteArray("never"); });
    QByteArray piece;
    EXPECT_EQ(pieces.count(), 0u);
    EXPECT_FALSE(pieces.next(piece));
}
