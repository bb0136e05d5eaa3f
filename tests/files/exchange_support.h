#pragma once
// Checks of exported and imported files with real readers: xmllint against
// the SVG 1.1 DTD, rsvg-convert rendering at 10 pixels per millimetre, ezdxf's
// audit and entity counts, and dxflib's reader.
#include "model/hw_types.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef HW_HAVE_DXFLIB
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>
#endif

// A point given by two numbers of any type.
struct TP {
    TP(double ax, double ay) : x(ax), y(ay) {}
    TP(const TPointF& p) : x(p.x), y(p.y) {}
    operator TPointF() const { return TPointF(x, y); }
    double x, y;
};

inline const char* kSvg11Dtd = "/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-SVG11-20110816/svg11.dtd";

struct TToolRun {
    int exitCode = -1;
    QByteArray out, err;
};

inline TToolRun runTool(const QString& program, const QStringList& args)
{
    TToolRun r;
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return r;
    p.waitForFinished(60000);
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The complaints of xmllint about the SVG file against the SVG 1.1 DTD; the
// DTD knows no "xmlns:svg" declaration, which alone is let pass.
inline QStringList xmllintComplaints(const QString& path)
{
    const TToolRun r = runTool(QStringLiteral("xmllint"),
                               {QStringLiteral("--noout"), QStringLiteral("--dtdvalid"), QLatin1String(kSvg11Dtd), path});
    QStringList out;
    for (const QString& line : QString::fromUtf8(r.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.contains(QLatin1String("xmlns:svg")) || line.contains(QLatin1String("Document ")) ||
            line.trimmed() == QLatin1String("^") || !line.contains(QLatin1String(":")))
            continue;
        out << line;
    }
    if (r.exitCode < 0)
        out << QStringLiteral("xmllint did not run");
    return out;
}

// Renders the SVG at 254 dpi (10 pixels per millimetre of a file sized in mm).
inline QImage renderSvg(const QString& path, const QString& pngPath)
{
    const TToolRun r = runTool(QStringLiteral("rsvg-convert"),
                               {QStringLiteral("-d"), QStringLiteral("254"), QStringLiteral("-p"), QStringLiteral("254"),
                                QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-o"), pngPath, path});
    if (r.exitCode != 0)
        return QImage();
    return QImage(pngPath).convertToFormat(QImage::Format_RGB32);
}

// Dark enough to be a stroke.
inline bool inked(const QImage& img, int x, int y)
{
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
        return false;
    return qGray(img.pixel(x, y)) < 160;
}

struct TEzdxfReport {
    bool ran = false;
    int errors = -1;
    QString auditText;
    QMap<QString, int> counts; // entity type -> count
    QString version;
};

// Reads the DXF with ezdxf (Debian's python3), audits it and counts the
// entities of the model space.
inline TEzdxfReport ezdxfCheck(const QString& path)
{
    static const char* script = R"PY(
import sys, ezdxf
from collections import Counter
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print("VERSION", doc.dxfversion)
print("ERRORS", len(auditor.errors))
for e in auditor.errors:
    print("ERR", e)
for k, v in sorted(Counter(e.dxftype() for e in doc.modelspace()).items()):
    print("COUNT", k, v)
)PY";
    TEzdxfReport rep;
    const TToolRun r = runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QLatin1String(script), path});
    if (r.exitCode != 0) {
        rep.auditText = QString::fromUtf8(r.err);
        return rep;
    }
    rep.ran = true;
    for (const QString& line : QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char(' '));
        if (f[0] == QLatin1String("ERRORS"))
            rep.errors = f.value(1).toInt();
        else if (f[0] == QLatin1String("COUNT"))
            rep.counts[f.value(1)] = f.value(2).toInt();
        else if (f[0] == QLatin1String("VERSION"))
            rep.version = f.value(1);
        else if (f[0] == QLatin1String("ERR"))
            rep.auditText += line + QLatin1Char('\n');
    }
    return rep;
}

#ifdef HW_HAVE_DXFLIB
// Counts what dxflib reads back.
class TDxfCounter : public DL_CreationAdapter {
public:
    int lines = 0, circles = 0, arcs = 0, ellipses = 0, splines = 0, knots = 0, controlPoints = 0;
    QStringList layers;
    std::vector<DL_LineData> lineData;
    std::vector<DL_CircleData> circleData;
    std::vector<DL_EllipseData> ellipseData;
    std::vector<DL_ArcData> arcData;
    void addLayer(const DL_LayerData& d) override { layers << QString::fromStdString(d.name); }
    void addLine(const DL_LineData& d) override
    {
        ++lines;
        lineData.push_back(d);
    }
    void addCircle(const DL_CircleData& d) override
    {
        ++circles;
        circleData.push_back(d);
    }
    void addArc(const DL_ArcData& d) override
    {
        ++arcs;
        arcData.push_back(d);
    }
    void addEllipse(const DL_EllipseData& d) override
    {
        ++ellipses;
        ellipseData.push_back(d);
    }
    void addSpline(const DL_SplineData&) override { ++splines; }
    void addKnot(const DL_KnotData&) override { ++knots; }
    void addControlPoint(const DL_ControlPointData&) override { ++controlPoints; }
};

inline bool readWithDxflib(const QString& path, TDxfCounter& counter)
{
    DL_Dxf dxf;
    return dxf.in(path.toStdString(), &counter);
}
#endif
