// The user's pricking-iron file, read at start.
#include "fuzz_target.h"

#include "canvas/pricking_iron_presets.h"

#include <QByteArray>

HW_FUZZ_TARGET(iron_file)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The list already holds the second series of built-in irons.
    TPrickingIronPresets presets;
    presets.createDefaultPrickingIrons(true, QStringLiteral("en"));
    const QByteArray before = presets.toFileBytes();
    const int countBefore = presets.count();

    // What reading the file does with its bytes (the file itself is only
    // checked for its size and read whole).
    const TPrickingIronLoadResult r = presets.loadFromBytes(bytes);
    HW_FUZZ_CHECK(r.status != TPrickingIronLoadResult::Status::Missing);
    if (r.status == TPrickingIronLoadResult::Status::Unreadable) {
        // Nothing of an unread file joins the list.
        HW_FUZZ_CHECK(presets.toFileBytes() == before);
        HW_FUZZ_CHECK(!r.error.isEmpty());
        return 0;
    }
    HW_FUZZ_CHECK(presets.count() == countBefore + r.groupsLoaded);
    HW_FUZZ_CHECK((r.status == TPrickingIronLoadResult::Status::Partial) == (r.recordsSkipped > 0));
    for (const auto& g : presets.groups()) {
        HW_FUZZ_CHECK(g->PrickingIron()->Pitch() > 0.0f);
        HW_FUZZ_CHECK(int(g->AvailableBlades().size()) <= kMaxIronBlades + 1);
        for (int n : g->AvailableBlades())
            HW_FUZZ_CHECK(n >= 1 && n <= kMaxIronBlades);
    }

    // The list writes out, reads back whole and writes out the same again.
    const QByteArray written = presets.toFileBytes();
    TPrickingIronPresets again;
    const TPrickingIronLoadResult r2 = again.loadFromBytes(written);
    HW_FUZZ_CHECK(r2.status == TPrickingIronLoadResult::Status::Loaded);
    HW_FUZZ_CHECK(again.count() == presets.count());
    HW_FUZZ_CHECK(again.toFileBytes() == written);
    return 0;
}
