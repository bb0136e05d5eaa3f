#pragma once
// What the parts-repository targets share: templates made here, writing a
// file of the repository folder, and the template file's bytes as the
// repository writes them.
#include "fuzz_target.h"

#include "materials/parts_repository.h"
#include "model/hw_path.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cmath>
#include <memory>

// A closed free outline, w x h, named and with the GUID given as text.
inline std::unique_ptr<THW_Path> fuzzTemplate(const char* guid, const char* name, float w, float h)
{
    auto p = std::make_unique<THW_Path>(-1, 0xFF000000u, 1.0f, TStrokeDash::Solid, -1);
    p->setKind(THW_ShapeKind::Other);
    p->Data().MoveTo(TPointF(0.0f, 0.0f));
    p->Data().LineTo(TPointF(w, 0.0f));
    p->Data().LineTo(TPointF(w, h));
    p->Data().LineTo(TPointF(0.0f, h));
    p->Data().ClosePath();
    p->setName(QLatin1String(name));
    TGUID g;
    HW_FUZZ_CHECK(guidFromString(QLatin1String(guid), g));
    p->setGUID(g);
    return p;
}

// Writes (or, for a null array, removes) a file of the folder.
inline void putRepositoryFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(folder).filePath(name);
    if (bytes.isNull()) {
        QFile::remove(path);
        return;
    }
    QFile f(path);
    HW_FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    HW_FUZZ_CHECK(f.write(bytes) == bytes.size());
}

// Every point of a template read is a number the drawing can hold.
inline void checkTemplateFinite(const THW_Path& p)
{
    for (const TPathPoint& pt : p.Data().Points())
        HW_FUZZ_CHECK(std::isfinite(pt.Point.x) && std::isfinite(pt.Point.y));
    for (const TPointF& q : {p.StartPt(), p.EndPt()})
        HW_FUZZ_CHECK(std::isfinite(q.x) && std::isfinite(q.y));
}
