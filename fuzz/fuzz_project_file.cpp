// The project file, read when the user opens a project.
#include "builtin_irons.h"
#include "fuzz_target.h"

#include "files/project_file.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/pricking_iron.h"
#include "model/hole_chains.h"
#include "canvas/pricking_iron_presets.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace {

// The open project: a line and a stitching hole whose iron no preset matches.
const QByteArray& openProjectBytes()
{
    static const QByteArray bytes(
        "{\"layers\":[{\"id\":0,\"chk\":\"-1\",\"nam\":\"Open\"}],\"shapes\":["
        "{\"id\":\"1\",\"type\":\"LINE\",\"sp\":[0,0],\"ep\":[20,20],\"ct\":[0,0],\"w\":\"0\",\"h\":\"0\","
        "\"color\":\"#FF000000\",\"dash\":\"Solid\",\"path\":\"M0,0 L20,20\",\"rt\":\"0.0\",\"st\":\"\",\"inv\":\"0\","
        "\"bz1\":[0,0],\"bz2\":[0,0],\"thk\":\"1.0\",\"la\":\"0.0\",\"lb\":\"0.0\",\"iv\":\"0\",\"ih\":\"0\","
        "\"sta\":\"0.0\",\"swa\":\"0.0\",\"gid\":\"0\",\"layer\":\"0\"},"
        "{\"id\":\"2\",\"type\":\"S_HOLE\",\"sp\":[0,0],\"ep\":[0,0],\"ct\":[5,5],\"w\":\"0\",\"h\":\"0\","
        "\"color\":\"#FF000000\",\"dash\":\"Solid\",\"path\":\"M4,4 L6,6 Z\",\"rt\":\"0.0\",\"st\":\"D\",\"inv\":\"0\","
        "\"bz1\":[0,0],\"bz2\":[0,0],\"thk\":\"1.0\",\"la\":\"0.0\",\"lb\":\"0.0\",\"iv\":\"0\",\"ih\":\"0\","
        "\"sta\":\"0.0\",\"swa\":\"0.0\",\"pr\":{\"bt\":\"Q\",\"p\":\"3.3\"},\"gid\":\"0\",\"layer\":\"0\"}],"
        "\"printareas\":[{\"offset\":[0,0],\"target\":true,\"scalepos\":0}]}");
    return bytes;
}

TProjectReadEnv readEnv(std::vector<std::unique_ptr<TPrickingIronGroup>>& unknown)
{
    TProjectReadEnv env;
    env.translate = [](const QString& key, const QString&) { return key; };
    env.irons = &builtinIrons();
    env.unknownIrons = &unknown;
    env.repairStitchLinks = [](TShapeList& doc) { repairStitchLinks(doc); };
    return env;
}

} // namespace

HW_FUZZ_TARGET(project_file)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<std::unique_ptr<TPrickingIronGroup>> unknown;
    const TProjectReadEnv env = readEnv(unknown);

    THWState open;
    {
        TProjectReadResult base = readProjectBytes(openProjectBytes(), env);
        HW_FUZZ_CHECK(base.ok);
        adoptProjectContent(open, base.content);
    }
    const QByteArray openBefore = projectFileBytes(open.PathList(), {});
    const size_t ironsBefore = unknown.size();
    const int lastIdBefore = open.FLastID;

    TProjectReadResult read = readProjectBytes(bytes, env);
    if (!read.ok) {
        // A refused project costs the open one nothing: its shapes, its irons
        // and its ID counter are as they were, and the user is told why.
        HW_FUZZ_CHECK(projectFileBytes(open.PathList(), {}) == openBefore);
        HW_FUZZ_CHECK(unknown.size() == ironsBefore);
        HW_FUZZ_CHECK(open.FLastID == lastIdBefore);
        HW_FUZZ_CHECK(!read.detail.isEmpty());
        HW_FUZZ_CHECK(!read.content.doc);
        return 0;
    }
    HW_FUZZ_CHECK(read.content.doc != nullptr);
    const std::vector<TJsonValue> backdrops = read.content.backdrops;
    // The window swaps the new document in.
    adoptProjectContent(open, read.content);
    for (const THW_Path* p : open.PathList().shapes()) {
        HW_FUZZ_CHECK(p->ID() >= 0 && p->ID() <= open.FLastID);
        HW_FUZZ_CHECK(p->GroupID() <= open.FLastID);
    }

    // The project writes out, reads back and writes out the same again.
    const QByteArray written = projectFileBytes(open.PathList(), backdrops);
    TProjectReadResult again = readProjectBytes(written, env);
    if (!again.ok)
        std::fprintf(stderr, "%s\n", qPrintable(again.detail));
    HW_FUZZ_CHECK(again.ok);
    THWState second;
    adoptProjectContent(second, again.content);
    HW_FUZZ_CHECK(projectFileBytes(second.PathList(), again.content.backdrops) == written);
    return 0;
}
