// A window in a process of its own, for the tests of several windows sharing
// one per-user folder. Prompts are scripted (every question takes its safest
// answer) and the terms count as accepted by the options file the test
// writes.
//
//   hw_window_process hold    draws a line, then lives until killed; prints
//                             "AUTOSAVE <file>" once its autosave file exists
//   hw_window_process report  prints what the start took over and ends:
//                             "SHAPES <n> CHANGED <0|1> UNTITLED <0|1> OWN <0|1>"
//   hw_window_process churn   autosaves a large document again and again
//                             until killed; prints "AUTOSAVE <file>" once
#include "app/frm_hidewright.h"
#include "app/prompts.h"
#include "model/hw_path.h"
#include "model/hw_state.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

namespace {

void drawLine(TfrmHidewright& w, float y)
{
    auto p = w.hwState().createPath(0);
    p->drawLinePath(TPointF(0.0f, y), TPointF(40.0f, y + 7.0f));
    w.hwState().addNewShape(std::move(p));
}

void say(const QString& line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    initProcessNumberFormat();
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    TPrompts::setScripted(true);
    TfrmHidewright::startupDocumentsGateForTests = [](TfrmHidewright*, const QString&) { return true; };
    TfrmHidewright w;
    w.attachUndoHistory();
    const QString own = w.getAutosaveFileName();

    if (mode == QLatin1String("report")) {
        const TShapeList& doc = w.hwState().PathList();
        say(QStringLiteral("SHAPES %1 CHANGED %2 UNTITLED %3 OWN %4")
                .arg(doc.Count())
                .arg(doc.IsChanged() ? 1 : 0)
                .arg(w.FFilename.isEmpty() ? 1 : 0)
                .arg(QFileInfo::exists(own) ? 1 : 0));
        return 0;
    }
    if (mode == QLatin1String("hold")) {
        drawLine(w, 0.0f);
        w.pushUndoSnapshot();
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (QFileInfo::exists(own)) {
                say(QStringLiteral("AUTOSAVE ") + own);
                watch.stop();
            }
        });
        watch.start(100);
        return app.exec();
    }
    if (mode == QLatin1String("churn")) {
        for (int i = 0; i < 3000; ++i)
            drawLine(w, static_cast<float>(i) * 0.5f);
        bool announced = false;
        QTimer again;
        int n = 0;
        QObject::connect(&again, &QTimer::timeout, [&] {
            drawLine(w, -static_cast<float>(++n));
            w.FFilename = own;
            QString error;
            w.saveProject(&error);
            w.FFilename.clear();
            if (!announced && QFileInfo::exists(own)) {
                say(QStringLiteral("AUTOSAVE ") + own);
                announced = true;
            }
        });
        again.start(0);
        return app.exec();
    }
    return 2;
}
