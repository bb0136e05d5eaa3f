// Entry of the tests of the shared interface services: an offscreen widget
// application without the main window, a private per-user folder, the C
// number format, and prompts that answer from a script instead of blocking.
#include "support/private_folders.h"
#include "model/number_format.h"
#include "ui/prompts.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    useOffscreenAndPrivateFolders(home);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    initProcessNumberFormat();
    TPrompts::setScripted(true);
    return RUN_ALL_TESTS();
}
