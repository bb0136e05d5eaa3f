#pragma once
// The entry of a benchmark that builds the main window: the offscreen
// platform (unless another is asked for), private per-user folders, scripted
// prompts and no documents question at start, then every benchmark the
// command line selects. `beforeExit` lets go of what the benchmarks kept while
// the application still stands.
#include "support/private_folders.h"
#include "model/number_format.h"
#include "app/frm_hidewright.h"
#include "ui/prompts.h"

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>
#include <benchmark/benchmark.h>

#include <functional>

inline int runWindowBenchmarks(int argc, char** argv, const std::function<void()>& beforeExit = {})
{
    QTemporaryDir home;
    useOffscreenAndPrivateFolders(home);
    QApplication app(argc, argv);
    initProcessNumberFormat();
    TPrompts::setScripted(true);
    TfrmHidewright::startupDocumentsGateForTests = [](TfrmHidewright*, const QString&) { return true; };
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit)
        beforeExit();
    return 0;
}
