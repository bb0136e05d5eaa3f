// The copy buffer file that every window of the user pastes from.
#include "builtin_irons.h"
#include "fuzz_target.h"

#include "editing/copy_buffer.h"
#include "model/hw_path.h"
#include "model/pricking_iron.h"
#include "canvas/pricking_iron_presets.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace {

QByteArray bufferBytes(const std::vector<std::unique_ptr<THW_Path>>& shapes)
{
    std::vector<const THW_Path*> list;
    for (const auto& p : shapes)
        list.push_back(p.get());
    return copyBufferFileBytes(list);
}

} // namespace

HW_FUZZ_TARGET(copy_buffer)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The window's list of irons made for unknown references already holds
    // one that shapes of the open project point at.
    std::vector<std::unique_ptr<TPrickingIronGroup>> unknown;
    TPrickingIron* held = builtinIrons().resolveIronReference(QStringLiteral("Q"), 3.3f, true, unknown);
    TCopyBufferReadEnv env;
    env.Presets = &builtinIrons();
    env.UnknownIrons = &unknown;

    // What Paste held before: the reader empties it first.
    std::vector<std::unique_ptr<THW_Path>> shapes;
    shapes.push_back(std::make_unique<THW_Path>(-1, 0xFF000000u, 1.0f, TStrokeDash::Solid, 1));
    // What Paste does with the file's bytes once it has read them.
    const TCopyBufferReadResult r = readCopyBufferBytes(bytes, env, shapes);
    HW_FUZZ_CHECK(r != TCopyBufferReadResult::NoFile);
    HW_FUZZ_CHECK(!unknown.empty() && unknown.front()->PrickingIron() == held);
    if (r == TCopyBufferReadResult::Unreadable) {
        // All or nothing: no shape, and no iron made for the refused file.
        HW_FUZZ_CHECK(shapes.empty());
        HW_FUZZ_CHECK(unknown.size() == 1);
        return 0;
    }
    for (const auto& p : shapes)
        HW_FUZZ_CHECK(p != nullptr);

    // The shapes read write out, read back and write out the same again.
    const QByteArray written = bufferBytes(shapes);
    std::vector<std::unique_ptr<THW_Path>> again;
    HW_FUZZ_CHECK(readCopyBufferBytes(written, env, again) == TCopyBufferReadResult::Read);
    HW_FUZZ_CHECK(again.size() == shapes.size());
    HW_FUZZ_CHECK(bufferBytes(again) == written);
    return 0;
}
