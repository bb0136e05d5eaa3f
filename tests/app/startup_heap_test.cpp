// The start of the program takes the main window's objects and its first
// picture from one room on the heap that is backed by large pages, so that a
// start on a busy machine does not pay a page fault for every 4 KiB of them.
#include "huge_pages.h"
#include "model/heap_room.h"
#include "shell_fixture.h"

#include <QBackingStore>
#include <QImage>
#include <QPaintDevice>
#include <QTest>

#include <cstddef>
#include <memory>

#if defined(__linux__) && defined(__GLIBC__)
#include <unistd.h>

namespace {

class StartupHeap : public ShellFixture {};

TEST_F(StartupHeap, TheMainWindowIsBuiltShownAndPaintedInsideTheRoom)
{
    writeAcceptedOptions();
    if (!hugePagesOnRequest())
        GTEST_SKIP() << "this kernel gives no large pages on request";
    const std::size_t room = readyHeapForStartup();
    EXPECT_GE(room, std::size_t(8) << 20);
    auto* const top = static_cast<char*>(sbrk(0));

    auto w = std::make_unique<TfrmHidewright>();
    ASSERT_FALSE(w->startupAborted());
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QCoreApplication::processEvents();

    // The whole start fitted in the room: the heap did not grow for it.
    EXPECT_EQ(static_cast<char*>(sbrk(0)), top);
    // The window's first picture lies in the room the kernel may back with
    // large pages, not in a mapping of its own.
    QBackingStore* bs = w->backingStore();
    ASSERT_NE(bs, nullptr);
    const auto* picture = dynamic_cast<const QImage*>(bs->paintDevice());
    ASSERT_NE(picture, nullptr);
    ASSERT_GE(picture->sizeInBytes(), qsizetype(w->width()) * w->height() * 4);
    EXPECT_EQ(hugePageEligibility(picture->constBits()), 1);
}

} // namespace
#endif
