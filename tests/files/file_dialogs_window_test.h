#pragma once
// A window whose file dialogs, questions and SVG export options are scripted
// (every export option dialog is left with OK), with a folder of its own for
// the files the window writes.
#include "canvas/canvas_test_support.h"
#include "files/frm_svg_export_options.h"
#include "ui/prompts.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class TFileDialogsWindowTest : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        TPrompts::setScripted(true);
        ASSERT_TRUE(dir.isValid());
        w->createDialogs();
        TfrmSVGExportOptions::modalRunner() = [](TfrmSVGExportOptions&) { return 1; };
    }
    void TearDown() override
    {
        TfrmSVGExportOptions::modalRunner() = nullptr;
        TWindowTest::TearDown();
    }

    // The whole file at `path`; empty when there is none.
    static QByteArray bytesOfFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};
