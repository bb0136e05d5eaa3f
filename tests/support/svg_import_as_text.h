#pragma once
// One SVG import written out as text, so that two imports can be compared
// whole: the refusal, what was left out, every shape's record
// (its random GUID left out) and the last ID given. The caller sets up the
// document state and the import's settings; `env.state` is set here.
#include "files/svg_import.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/json.h"

#include <QBuffer>
#include <QByteArray>

// The bytes imported into `state` as the import command reads them.
inline TSvgReadResult svgImportOf(const QByteArray& svg, bool split, THWState& state, TSvgImportEnv env = {})
{
    QBuffer buf;
    buf.setData(svg);
    buf.open(QIODevice::ReadOnly);
    env.state = &state;
    return readSvgShapes(buf, split, env);
}

inline QByteArray svgImportAsText(const QByteArray& svg, bool split, THWState& state, TSvgImportEnv env = {})
{
    const TSvgReadResult r = svgImportOf(svg, split, state, env);
    QByteArray out = "error " + r.errorKey.toUtf8() + " / " + r.errorText.toUtf8() + "\n";
    for (const TSvgSkipped& s : r.skipped)
        out += "skipped " + s.key.toUtf8() + " / " + s.text.toUtf8() + " / " + QByteArray::number(s.count) + " / " +
               s.example.toUtf8() + " / " + s.detail.toUtf8() + "\n";
    for (const auto& s : r.shapes) {
        auto c = s->createCopy();
        c->setGUID(TGUID());
        out += writeJson(c->toJson()) + "\n";
    }
    out += "last id " + QByteArray::number(state.FLastID) + "\n";
    return out;
}
