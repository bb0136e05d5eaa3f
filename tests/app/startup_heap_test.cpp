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
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#if defined(__linux__) && defined(__GLIBC__)
#include <unistd.h>

namespace {

[[noreturn]] void failStart(const std::string& why)
{
    std::fprintf(stderr, "%s\n", why.c_str());
    std::_Exit(1);
}

// Runs in a fresh copy of the test program, as the program's own start runs:
// windows built earlier in the same process would leave freed blocks on the
// heap that the start would reuse before the room.
class StartupHeapDeathTest : public ShellFixture {};

TEST_F(StartupHeapDeathTest, TheMainWindowIsBuiltShownAndPaintedInsideTheRoom)
{
    writeAcceptedOptions();
    if (!hugePagesOnRequest())
        GTEST_SKIP() << "this kernel gives no large pages on request";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::size_t room = readyHeapForStartup();
            if (room < (std::size_t(8) << 20))
                failStart("the start-up room holds only " + std::to_string(room) + " bytes");
            auto* const top = static_cast<char*>(sbrk(0));

            auto w = std::make_unique<TfrmHidewright>();
            if (w->startupAborted())
                failStart("the start was aborted");
            w->show();
            if (!QTest::qWaitForWindowExposed(w.get()))
                failStart("the window was never shown");
            QCoreApplication::processEvents();

            // The whole start fitted in the room: the heap did not grow for it.
            if (static_cast<char*>(sbrk(0)) != top)
                failStart("the heap grew by " + std::to_string(static_cast<char*>(sbrk(0)) - top) +
                          " bytes during the start");
            // The window's first picture lies in the room the kernel may back
            // with large pages, not in a mapping of its own.
            QBackingStore* bs = w->backingStore();
            const auto* picture = bs ? dynamic_cast<const QImage*>(bs->paintDevice()) : nullptr;
            if (!picture || picture->sizeInBytes() < qsizetype(w->width()) * w->height() * 4)
                failStart("the window has no picture of its size");
            if (hugePageEligibility(picture->constBits()) != 1)
                failStart("the window's picture lies outside the room");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
#endif
