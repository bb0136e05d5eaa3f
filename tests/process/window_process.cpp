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
//   hw_window_process copy    draws two lines, copies them and ends:
//                             "COPIED <ids>"
//   hw_window_process paste   moves its id counter on by 100, adds a layer,
//                             makes it active, pastes and ends:
//                             "PASTED <n> LAST <id before> ACTIVE <layer>
//                             LAYERS <layer of each> IDS <id of each>"
//   hw_window_process edge <file>
//                             opens <file>, selects everything, scales it
//                             down by 5 % and then up by 5 % twice, prints
//                             "MESSAGE <text>" for each message shown and
//                             "AUTOSAVE <file>" once its autosave file
//                             exists, and lives until killed
//   hw_window_process open <file>
//                             starts as the program does with <file> on its
//                             command line, prints "MESSAGE <text>" for each
//                             message shown, then "SHOWN SHAPES <n>" once the
//                             window is shown, and lives until killed
#include "model/number_format.h"
#include "app/frm_hidewright.h"
#include "ui/prompts.h"
#include "canvas/command_table.h"
#include "model/hw_path.h"
#include "model/hw_state.h"

#include <QApplication>
#include <QListWidget>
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
    if (mode == QLatin1String("open") && argc > 2) {
        TfrmHidewright opened(nullptr, QStringList{QString::fromLocal8Bit(argv[2])});
        opened.show();
        for (QString m : TPrompts::messages()) {
            m.replace(QLatin1Char('\n'), QLatin1Char(' '));
            m.replace(QLatin1Char('\r'), QLatin1Char(' '));
            say(QStringLiteral("MESSAGE ") + m);
        }
        say(QStringLiteral("SHOWN SHAPES %1").arg(opened.hwState().PathList().Count()));
        return app.exec();
    }
    TfrmHidewright w;
    w.attachUndoHistory();
    const QString own = w.project().getAutosaveFileName();

    if (mode == QLatin1String("report")) {
        const TShapeList& doc = w.hwState().PathList();
        say(QStringLiteral("SHAPES %1 CHANGED %2 UNTITLED %3 OWN %4")
                .arg(doc.Count())
                .arg(doc.IsChanged() ? 1 : 0)
                .arg(w.FFilename.isEmpty() ? 1 : 0)
                .arg(QFileInfo::exists(own) ? 1 : 0));
        return 0;
    }
    if (mode == QLatin1String("copy")) {
        drawLine(w, 0.0f);
        drawLine(w, 20.0f);
        QStringList ids;
        for (THW_Path* p : w.hwState().PathList().shapes()) {
            p->setSelected(true);
            ids << QString::number(p->ID());
        }
        runCommand(QStringLiteral("actCopyToClipboard"), w);
        say(QStringLiteral("COPIED ") + ids.join(QLatin1Char(',')));
        return 0;
    }
    if (mode == QLatin1String("paste")) {
        for (int i = 0; i < 100; ++i)
            w.hwState().getNewID();
        const int last = w.hwState().FLastID;
        runCommand(QStringLiteral("actLayer_AddNewLayer"), w);
        w.lbLayers->setCurrentRow(w.lbLayers->count() - 1);
        runCommand(QStringLiteral("actPasteFromClipboard"), w);
        QStringList layers, ids;
        for (const THW_Path* p : w.hwState().PathList().shapes()) {
            layers << QString::number(p->LayerID());
            ids << QString::number(p->ID());
        }
        say(QStringLiteral("PASTED %1 LAST %2 ACTIVE %3 LAYERS %4 IDS %5")
                .arg(w.hwState().PathList().Count())
                .arg(last)
                .arg(w.hwState().FActiveLayer)
                .arg(layers.join(QLatin1Char(',')), ids.join(QLatin1Char(','))));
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
    if (mode == QLatin1String("edge") && argc > 2) {
        w.project().loadProject(QString::fromLocal8Bit(argv[2]));
        for (const char* command : {"actSelectAll", "actScaleDown5", "actScaleUp5", "actScaleUp5"})
            runCommand(QLatin1String(command), w);
        for (QString m : TPrompts::messages()) {
            m.replace(QLatin1Char('\n'), QLatin1Char(' '));
            m.replace(QLatin1Char('\r'), QLatin1Char(' '));
            say(QStringLiteral("MESSAGE ") + m);
        }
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
            w.project().saveProject(&error);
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
