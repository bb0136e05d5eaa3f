// Entry of the model tests: a GUI application without widgets (fonts for text
// outlines), a private per-user folder, and the C number format.
#include "support/private_folders.h"
#include "model/number_format.h"
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    useOffscreenAndPrivateFolders(home);
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    initProcessNumberFormat();
    return RUN_ALL_TESTS();
}
