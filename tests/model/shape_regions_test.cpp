#include "model/hw_path.h"
#include "model/memory_release.h"
#include "model/pricking_iron.h"
#include "model/shape_index.h"
#include "model/shape_list.h"
#include "model/shape_regions.h"
#include "model/populated_memory.h"

#include "sanitizer_build.h"
#include "support/process_status.h"

#include <gtest/gtest.h>

#include <unistd.h>

#if defined(HW_TEST_UNDER_ASAN)
#include <sanitizer/asan_interface.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The fewest shapes whose copies take a region of their own.
size_t fewestInARegion()
{
    return (kShapeRegionFromBytes + sizeof(THW_Path) - 1) / sizeof(THW_Path);
}

// Shapes of several kinds with values a copy keeps and values it resets:
// lines, stitching holes on an iron, names and links kept apart, groups,
// selection, arrow lengths and clicked segments.
struct TOriginals {
    TPrickingIronGroup irons;
    std::vector<std::unique_ptr<THW_Path>> shapes;
    std::vector<const THW_Path*> sources;
};

std::unique_ptr<TOriginals> newOriginals(size_t count)
{
    auto out = std::make_unique<TOriginals>();
    for (size_t i = 0; i < count; ++i) {
        const float x = float(i % 1000);
        const float y = float(i / 1000);
        auto p = std::make_unique<THW_Path>(int(i % 5), 0xFF000000u | uint32_t(i), 0.25f + float(i % 3),
                                            TStrokeDash::Dash, int(i) + 1);
        if (i % 3 == 0)
            p->createStichPath(TPointF(x, y), i % 2 == 0, out->irons.PrickingIron(), float(i % 90), 0.0f);
        else
            p->drawLinePath(TPointF(x, y), TPointF(x + 0.5f, y + 7.0f));
        if (i % 4 == 1)
            p->setName(QStringLiteral("piece %1").arg(i));
        if (i % 7 == 2)
            p->setNextStitchID(int(i) + 2);
        p->setGroupID(int(i % 11));
        p->setLayerID(int(i % 2));
        p->setArrowLen(3.5f);
        p->setClickedPathIndex(4);
        p->setSelected(i % 2 == 1);
        out->sources.push_back(p.get());
        out->shapes.push_back(std::move(p));
    }
    return out;
}

// Whether the copies stand one after the other in one stretch of memory.
bool sideBySide(const std::vector<std::unique_ptr<THW_Path>>& copies)
{
    const auto first = reinterpret_cast<uintptr_t>(copies.empty() ? nullptr : copies[0].get());
    for (size_t i = 1; i < copies.size(); ++i)
        if (reinterpret_cast<uintptr_t>(copies[i].get()) != first + i * sizeof(THW_Path))
            return false;
    return true;
}

// Each copy equals what createCopy makes of its original, field by field,
// the values a copy resets included, and keeps the selection and the iron.
void expectCopiesOf(const std::vector<std::unique_ptr<THW_Path>>& copies, const std::vector<const THW_Path*>& sources)
{
    ASSERT_EQ(copies.size(), sources.size());
    for (size_t i = 0; i < copies.size(); ++i) {
        ASSERT_NE(copies[i], nullptr) << "copy " << i;
        ASSERT_NE(copies[i].get(), sources[i]) << "copy " << i;
        ASSERT_TRUE(copies[i]->sameFieldsAs(*sources[i]->createCopy(), true)) << "copy " << i;
        ASSERT_EQ(copies[i]->Selected(), sources[i]->Selected()) << "copy " << i;
        ASSERT_EQ(copies[i]->PrickingIron(), sources[i]->PrickingIron()) << "copy " << i;
        ASSERT_FALSE(copies[i]->changeMark() == sources[i]->changeMark()) << "copy " << i;
    }
}

}  // namespace

// A batch of copies, on either side of the size that takes a region, equals
// its originals field by field; each copy is noted as a new shape, as a copy
// made alone is; a large batch stands in one region, which goes when the
// copies go.
TEST(ShapeBatchCopies, CopiesEqualTheirOriginalsFieldByFieldOnEitherSideOfTheRegionSize)
{
    const size_t fewest = fewestInARegion();
    const std::unique_ptr<TOriginals> originals = newOriginals(3 * fewest);
    for (const size_t n : {size_t(0), size_t(1), fewest - 1, fewest, 3 * fewest}) {
        SCOPED_TRACE(n);
        const std::vector<const THW_Path*> sources(originals->sources.begin(), originals->sources.begin() + long(n));
        const size_t regionsBefore = liveShapeRegionCount();
        const uint64_t logBefore = shapeChangeLogHead();
        std::vector<std::unique_ptr<THW_Path>> copies = createCopies(sources);
        EXPECT_EQ(shapeChangeLogHead() - logBefore, n);
        expectCopiesOf(copies, sources);
        const bool region = n >= fewest;
        EXPECT_EQ(liveShapeRegionCount(), regionsBefore + (region ? 1 : 0));
        if (region) {
            EXPECT_TRUE(sideBySide(copies));
        }
        // A copy of a copy in a region is an ordinary copy too.
        if (!copies.empty()) {
            EXPECT_TRUE(copies.back()->createCopy()->sameFieldsAs(*sources.back()->createCopy(), true));
        }
        copies.clear();
        EXPECT_EQ(liveShapeRegionCount(), regionsBefore);
    }
}

// The copies of a region are deleted one by one in any order: every copy
// left keeps its values, the region stays while any is left and is kept for
// the next large batch once the last went, until memory is given back.
TEST(ShapeBatchCopies, ARegionGoesBackWhenItsLastCopyIsDeletedInAnyOrder)
{
    giveFreedMemoryBack();
    ASSERT_EQ(keptPopulatedBytes(), 0u);
    const size_t n = 2 * fewestInARegion() + 5;
    const std::unique_ptr<TOriginals> originals = newOriginals(n);
    const size_t regionsBefore = liveShapeRegionCount();
    std::vector<std::unique_ptr<THW_Path>> copies = createCopies(originals->sources);
    ASSERT_TRUE(sideBySide(copies));
    const THW_Path* regionStart = copies[0].get();

    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(20261215));
    const size_t lastIndex = order.back();
    order.pop_back();
    for (size_t k = 0; k < order.size(); ++k) {
        copies[order[k]].reset();
        if (k == order.size() / 2) {
            // Half gone: the others are whole.
            for (size_t i = 0; i < n; ++i) {
                if (copies[i]) {
                    ASSERT_TRUE(copies[i]->sameFieldsAs(*originals->sources[i], false)) << "copy " << i;
                }
            }
        }
    }
    EXPECT_EQ(liveShapeRegionCount(), regionsBefore + 1);
    EXPECT_EQ(keptPopulatedBytes(), 0u);
    EXPECT_TRUE(copies[lastIndex]->sameFieldsAs(*originals->sources[lastIndex], false));

    copies[lastIndex].reset();
    EXPECT_EQ(liveShapeRegionCount(), regionsBefore);
    EXPECT_GE(keptPopulatedBytes(), n * sizeof(THW_Path));

    // The next batch of that size takes the kept region.
    copies = createCopies(originals->sources);
    EXPECT_EQ(copies[0].get(), regionStart);
    EXPECT_EQ(keptPopulatedBytes(), 0u);
    expectCopiesOf(copies, originals->sources);
    copies.clear();
    giveFreedMemoryBack();
    EXPECT_EQ(keptPopulatedBytes(), 0u);
}

// Copies of two regions and shapes of the heap, deleted by several threads
// at once: every region goes back exactly once, with its last copy.
TEST(ShapeBatchCopies, CopiesDeletedOnSeveralThreadsAtOnceGiveEachRegionBackOnce)
{
    giveFreedMemoryBack();
    const size_t n = fewestInARegion() + 100;
    const std::unique_ptr<TOriginals> originals = newOriginals(n);
    const size_t regionsBefore = liveShapeRegionCount();
    std::vector<std::unique_ptr<THW_Path>> first = createCopies(originals->sources);
    std::vector<std::unique_ptr<THW_Path>> second = createCopies(originals->sources);
    std::vector<std::unique_ptr<THW_Path>> heap;
    for (size_t i = 0; i < n; i += 3)
        heap.push_back(originals->sources[i]->createCopy());
    ASSERT_EQ(liveShapeRegionCount(), regionsBefore + 2);

    constexpr size_t kThreads = 4;
    std::vector<std::thread> threads;
    for (size_t t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread takes every fourth shape of each list, from the
            // back for the second region, so the lists end at different times.
            for (size_t i = t; i < n; i += kThreads) {
                first[i].reset();
                second[n - 1 - i].reset();
                if (i < heap.size())
                    heap[i].reset();
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(liveShapeRegionCount(), regionsBefore);
    // Both kept once (a region given back twice would count twice).
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    EXPECT_EQ(keptPopulatedBytes(), 2 * ((n * sizeof(THW_Path) + page - 1) / page * page));
    giveFreedMemoryBack();
}

// A document holds copies of a region beside shapes of the heap; copies move
// to another document and into a shared holder (as the copy buffer keeps
// them): the region lives while any of its copies does, wherever it went.
TEST(ShapeBatchCopies, ARegionsCopiesLiveBesideHeapShapesAndMoveBetweenDocuments)
{
    const size_t n = fewestInARegion() + 10;
    const std::unique_ptr<TOriginals> originals = newOriginals(n);
    const size_t regionsBefore = liveShapeRegionCount();
    std::vector<std::unique_ptr<THW_Path>> copies = createCopies(originals->sources);
    // One copy is kept as the copy buffer keeps its shapes.
    std::shared_ptr<const THW_Path> held = std::move(copies[n / 2]);
    {
        TShapeList docB;
        {
            TShapeList docA;
            for (size_t i = 0; i < n; ++i) {
                if (copies[i])
                    docA.append(std::move(copies[i]));
                if (i % 100 == 0)
                    docA.append(originals->sources[i]->createCopy());
            }
            // Every other shape moves to the second document.
            for (int i = docA.Count() - 1; i >= 0; i -= 2)
                docB.insert(0, docA.takeAt(i));
            for (const THW_Path* p : docA.shapes())
                ASSERT_TRUE(p->sameFieldsAs(*originals->sources[size_t(p->ID() - 1)], false)) << "shape " << p->ID();
        }
        EXPECT_EQ(liveShapeRegionCount(), regionsBefore + 1);
        for (const THW_Path* p : docB.shapes())
            ASSERT_TRUE(p->sameFieldsAs(*originals->sources[size_t(p->ID() - 1)], false)) << "shape " << p->ID();
    }
    EXPECT_EQ(liveShapeRegionCount(), regionsBefore + 1);
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->sameFieldsAs(*originals->sources[size_t(held->ID() - 1)], false));
    held.reset();
    EXPECT_EQ(liveShapeRegionCount(), regionsBefore);
}

// After the copies of a large batch went and the program gave back what it
// keeps for reuse, the memory the process holds is what it was before.
TEST(ShapeBatchCopies, TheMemoryOfCopiesThatWentIsGivenBack)
{
    const std::unique_ptr<TOriginals> originals = newOriginals(100000);
    const long long roomKiB = static_cast<long long>(originals->sources.size() * sizeof(THW_Path) / 1024);
    giveFreedMemoryBack();
    const long long base = processStatusKiB("VmRSS:");
    ASSERT_GT(base, 0);
    {
        const std::vector<std::unique_ptr<THW_Path>> copies = createCopies(originals->sources);
        ASSERT_EQ(copies.size(), originals->sources.size());
        RecordProperty("held_kib", std::to_string(processStatusKiB("VmRSS:") - base));
    }
    giveFreedMemoryBack();
    EXPECT_EQ(keptPopulatedBytes(), 0u);
    const long long after = processStatusKiB("VmRSS:");
    RecordProperty("left_after_giving_back_kib", std::to_string(after - base));
#ifndef HW_TEST_UNDER_ASAN
    EXPECT_LT(after - base, roomKiB / 4);
#else
    (void)roomKiB;
#endif
}

// Under AddressSanitizer the slot of a deleted copy of a region, and a
// region kept for reuse, cannot be read without a report; the copies beside
// a deleted one can.
TEST(ShapeBatchCopies, AFreedSlotIsPoisonedUnderTheSanitizer)
{
#if !defined(HW_TEST_UNDER_ASAN)
    GTEST_SKIP() << "only the sanitizer build marks memory that may not be read";
#else
    giveFreedMemoryBack();
    const std::unique_ptr<TOriginals> originals = newOriginals(fewestInARegion());
    std::vector<std::unique_ptr<THW_Path>> copies = createCopies(originals->sources);
    ASSERT_TRUE(sideBySide(copies));
    const auto* gone = reinterpret_cast<const unsigned char*>(copies[5].get());
    copies[5].reset();
    EXPECT_TRUE(__asan_address_is_poisoned(gone));
    EXPECT_TRUE(__asan_address_is_poisoned(gone + sizeof(THW_Path) - 1));
    EXPECT_EQ(__asan_region_is_poisoned(const_cast<unsigned char*>(gone), sizeof(THW_Path)), gone);
    for (const size_t beside : {size_t(4), size_t(6)}) {
        void* p = copies[beside].get();
        EXPECT_EQ(__asan_region_is_poisoned(p, sizeof(THW_Path)), nullptr) << "copy " << beside;
    }
    const auto* start = reinterpret_cast<const unsigned char*>(copies[0].get());
    copies.clear();
    // Kept for the next batch, and marked until one takes it.
    EXPECT_TRUE(__asan_address_is_poisoned(start));
    copies = createCopies(originals->sources);
    ASSERT_EQ(reinterpret_cast<const unsigned char*>(copies[0].get()), start);
    EXPECT_EQ(__asan_region_is_poisoned(copies[5].get(), sizeof(THW_Path)), nullptr);
    copies.clear();
    giveFreedMemoryBack();
#endif
}
