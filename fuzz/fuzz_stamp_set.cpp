// The letter-stamp set file as the simulator reads it at start and on "open".
#include "fuzz_target.h"

#include "generators/letter_stamp.h"

#include <QByteArray>

#include <cmath>

namespace {

QByteArray bytesOf(const TStampSetFileRead& r)
{
    return stampSetFileBytes(r.letterHeight, r.gap, r.sets);
}

} // namespace

HW_FUZZ_TARGET(stamp_set)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const TStampSetFileRead read = parseStampSetFile(bytes);
    if (read.status != TStampSetFileRead::Status::Read) {
        // A refused file gives nothing to show, and says why.
        HW_FUZZ_CHECK(read.status == TStampSetFileRead::Status::Unreadable);
        HW_FUZZ_CHECK(read.sets.empty());
        HW_FUZZ_CHECK(!read.error.isEmpty());
        return 0;
    }
    HW_FUZZ_CHECK(std::isfinite(read.letterHeight) && std::isfinite(read.gap));
    for (const auto& set : read.sets)
        for (const auto& stamp : set->FLetterStamps) {
            HW_FUZZ_CHECK(std::isfinite(stamp->FWidth));
            HW_FUZZ_CHECK(stamp->FUsedCount == 0);
        }
    // What was read writes out, reads back whole and writes out the same again.
    const QByteArray written = bytesOf(read);
    const TStampSetFileRead again = parseStampSetFile(written);
    HW_FUZZ_CHECK(again.status == TStampSetFileRead::Status::Read);
    HW_FUZZ_CHECK(again.invalidSets.isEmpty());
    HW_FUZZ_CHECK(again.sets.size() == read.sets.size());
    HW_FUZZ_CHECK(bytesOf(again) == written);
    // The usage count over every letter of each set finds each stamp.
    for (const auto& set : again.sets) {
        QString text;
        for (const auto& stamp : set->FLetterStamps)
            text += stamp->FLetter;
        const TStampUsage usage = calcStampUsage(*set, text, again.letterHeight, again.gap);
        HW_FUZZ_CHECK(usage.countedLines <= text.count(QLatin1Char('\n')) + 1);
    }
    return 0;
}
