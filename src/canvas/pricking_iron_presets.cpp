/*
 * Fills an ordered, owning list of iron groups from a built-in table or from JSON, writes it back
 * as JSON and shows it as a tree. Creating defaults and loading both append without clearing, so a
 * caller that wants a fresh list empties it first. Lookups by blade letter and pitch walk the list
 * from the front, so its order decides which group wins. Callers and tree items get plain pointers
 * into the list, which hold only while the group stays alive. Irons that match nothing go to a
 * list of the caller's, never into this one.
 */
#include "canvas/pricking_iron_presets.h"

#include "model/bounded_file.h"
#include "model/hw_path.h"
#include "model/number_format.h"
#include "model/pitch_text.h"
#include "model/save_file.h"
#include "model/version.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTreeWidget>
#include <sys/stat.h>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Uses lstat, which looks at the path itself and does not follow a link: a link to a pipe gives
// false here, and saveToFile covers links with its own test. A path that cannot be examined also
// counts as no pipe.
bool isPipe(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// One row of the built-in table. `letter` is both the stored blade type and the key to the default
// hole size; `pitchText` begins with a space because it is appended straight to the kind word.
// Every row must give four blade counts, since a shorter list would be filled up with zeros and
// those added as counts.
struct TBuiltinIron {
    const char* letter;
    float pitch;
    const char* pitchText;
    int blades[4];
    float widthOverride; // 0: none
    bool secondSeries;
};

// Row order becomes list order, so it also settles letter-only lookups: with just these groups
// loaded, "D" finds the 3 mm iron. Inch sizes are stored in millimetres, 1/8 inch as 25.4 / 8 =
// 3.175.
const TBuiltinIron kBuiltin[] = {
    {"D", 3.0f, " 3mm", {1, 2, 5, 10}, 0.6f, false},
    {"D", 3.38f, " 3.38mm", {1, 2, 5, 10}, 0.6f, false},
    {"D", 3.85f, " 3.85mm", {1, 2, 5, 9}, 0.0f, false},
    {"D", 4.0f, " 4mm", {1, 2, 4, 6}, 0.0f, false},
    {"D", 4.5f, " 4.5mm", {1, 2, 4, 6}, 0.0f, true},
    {"D", 5.0f, " 5mm", {1, 2, 4, 6}, 0.0f, true},
    {"D", 3.175f, " 1/8 inch", {1, 2, 4, 6}, 0.0f, true},
    {"D", 3.96875f, " 5/32 inch", {1, 2, 4, 6}, 0.0f, true},
    {"F", 3.0f, " 3mm", {1, 2, 5, 10}, 0.0f, false},
    {"F", 3.38f, " 3.38mm", {1, 2, 5, 10}, 0.0f, false},
    {"F", 3.85f, " 3.85mm", {1, 2, 5, 9}, 0.0f, false},
    {"F", 4.0f, " 4mm", {1, 2, 5, 9}, 0.0f, false},
    {"F", 3.175f, " 1/8 inch", {1, 2, 5, 9}, 0.0f, true},
    {"F", 3.96875f, " 5/32 inch", {1, 2, 4, 6}, 0.0f, true},
    {"L", 3.0f, " 3mm", {1, 2, 5, 10}, 0.0f, false},
    {"L", 4.0f, " 4mm", {1, 2, 5, 9}, 0.0f, false},
    {"L", 5.0f, " 5mm", {1, 2, 5, 9}, 0.0f, false},
    {"R", 3.0f, " 3mm", {1, 2, 5, 10}, 0.0f, false},
    {"R", 4.0f, " 4mm", {1, 2, 4, 6}, 0.0f, false},
    {"R", 5.0f, " 5mm", {1, 2, 4, 6}, 0.0f, false},
};

// Any letter other than D, F or L gets the round word, so a new blade letter needs its own branch
// here.
QString kindWord(const QString& letter, bool japanese)
{
    if (letter == QLatin1String("D"))
        return japanese ? QStringLiteral("菱目") : QStringLiteral("Diamond");
    if (letter == QLatin1String("F"))
        return japanese ? QStringLiteral("ヨーロッパ目") : QStringLiteral("French");
    if (letter == QLatin1String("L"))
        return japanese ? QStringLiteral("平目") : QStringLiteral("Flat");
    return japanese ? QStringLiteral("丸目") : QStringLiteral("Round");
}

const QString kGroupsKey = QStringLiteral("pricking_iron_groups");

} // namespace

// The list keeps ownership. Groups are held by pointer, so the result survives appends and moves
// but not removal of the group.
TPrickingIronGroup* TPrickingIronPresets::at(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return FGroups[static_cast<size_t>(index)].get();
}

TPrickingIronGroup* TPrickingIronPresets::append(std::unique_ptr<TPrickingIronGroup> group)
{
    // The address is read before the move, which leaves `group` empty. Null is not stored, so the
    // loops over the list can use each entry without a test.
    TPrickingIronGroup* g = group.get();
    if (g)
        FGroups.push_back(std::move(group));
    return g;
}

std::unique_ptr<TPrickingIronGroup> TPrickingIronPresets::take(TPrickingIronGroup* group)
{
    auto it = std::find_if(FGroups.begin(), FGroups.end(), [group](const auto& g) { return g.get() == group; });
    if (it == FGroups.end())
        return nullptr;
    // Ownership is moved out first; erasing the entry while it still held the group would destroy
    // it.
    std::unique_ptr<TPrickingIronGroup> out = std::move(*it);
    FGroups.erase(it);
    return out;
}

int TPrickingIronPresets::indexOf(const TPrickingIronGroup* group) const
{
    for (int i = 0; i < count(); ++i)
        if (FGroups[static_cast<size_t>(i)].get() == group)
            return i;
    return -1;
}

TPrickingIronGroup* TPrickingIronPresets::groupOfIron(const TPrickingIron* iron) const
{
    for (const auto& g : FGroups)
        if (g->PrickingIron() == iron)
            return g.get();
    return nullptr;
}

void TPrickingIronPresets::createDefaultPrickingIrons(bool upgradeOnly, const QString& langID)
{
    const bool japanese = langID == QLatin1String("ja");
    for (const TBuiltinIron& row : kBuiltin) {
        // An upgrade adds just the second-series rows and does not check for groups already
        // present, so a repeated call adds them again.
        if (upgradeOnly && !row.secondSeries)
            continue;
        auto group = std::make_unique<TPrickingIronGroup>(true);
        TPrickingIron* iron = group->PrickingIron();
        const QString letter = QString::fromLatin1(row.letter);
        iron->setName(kindWord(letter, japanese) + QString::fromUtf8(row.pitchText));
        iron->setBladeType(letter);
        iron->setPitch(row.pitch);
        float w = 0, h = 0, a = 0;
        getDefaultHoleSize(letter, w, h, a);
        // An override replaces the width alone; height and angle still come from the letter. The 3
        // mm "D" iron gets 0.6, the 4 mm one the default width.
        iron->setWidth(row.widthOverride > 0.0f ? row.widthOverride : w);
        iron->setHeight(h);
        iron->setAngle(a);
        for (int n : row.blades)
            group->addPrickingIron(n);
        FGroups.push_back(std::move(group));
    }
}

TPrickingIronLoadResult TPrickingIronPresets::loadFromBytes(const QByteArray& bytes)
{
    TPrickingIronLoadResult r;
    TJsonValue root;
    try {
        root = parseJson(bytes);
    } catch (const TJsonError& e) {
        r.status = TPrickingIronLoadResult::Status::Unreadable;
        r.error = QString::fromStdString(e.what());
        return r;
    }
    // Only an object can be searched by key, so any other root ends as Unreadable with no group
    // added.
    const TJsonValue* arr = root.isObject() ? root.find(kGroupsKey) : nullptr;
    if (!arr || !arr->isArray()) {
        r.status = TPrickingIronLoadResult::Status::Unreadable;
        r.error = QStringLiteral("no \"pricking_iron_groups\" array");
        return r;
    }
    for (const TJsonValue& record : arr->items()) {
        // Each record is read into a group of its own that joins the list only after all checks,
        // so a failure halfway leaves nothing behind.
        auto group = std::make_unique<TPrickingIronGroup>(false);
        try {
            group->loadJson(record);
            // An iron that never advances (no pitch) or has no blade cannot
            // prick: such a hand-edited record is malformed like any other.
            const float pitch = group->PrickingIron()->Pitch();
            // Written as a negated comparison so that NaN, for which every comparison is false, is
            // refused too; infinity needs the second test.
            if (!(pitch > 0.0f) || !std::isfinite(pitch))
                throw TJsonError(QStringLiteral("a pitch of %1 mm; a pitch must be above 0").arg(pitch).toStdString());
            for (int n : group->AvailableBlades())
                if (n < 1)
                    throw TJsonError(QStringLiteral("a blade count of %1; an iron has at least 1 blade")
                                         .arg(n)
                                         .toStdString());
        } catch (const TJsonError& e) {
            ++r.recordsSkipped;
            // Only the first message is kept while the count goes on: with records 2 and 4 of 5
            // malformed, three groups load, two are skipped and the error is that of record 2.
            if (r.error.isEmpty())
                r.error = QString::fromStdString(e.what());
            continue;
        }
        FGroups.push_back(std::move(group));
        ++r.groupsLoaded;
    }
    // An empty array counts as Loaded with zero groups, since nothing was skipped.
    r.status = r.recordsSkipped > 0 ? TPrickingIronLoadResult::Status::Partial
                                    : TPrickingIronLoadResult::Status::Loaded;
    return r;
}

TPrickingIronLoadResult TPrickingIronPresets::loadFromFile(const QString& path)
{
    TPrickingIronLoadResult r;
    const TBoundedRead in = readRegularFile(path, kMaxPrickingIronFileBytes);
    // A missing file keeps the default Missing status, which asks for no notice and no backup.
    if (in.status == TBoundedRead::Status::Missing)
        return r;
    if (in.ok()) {
        r = loadFromBytes(in.bytes);
    } else {
        r.status = TPrickingIronLoadResult::Status::Unreadable;
        r.error = in.error;
    }
    if (r.needsNotice()) {
        // Keep what could not be read before the save at exit replaces the
        // file. Only a regular file is copied: a pipe or a device has nothing
        // to keep and copying it would never end.
        const QString bak = path + QStringLiteral(".bak");
        bool kept = false;
        if (in.ok()) {
            // Writes the bytes already in memory, so the backup holds exactly what the parser saw
            // even if the file has changed since.
            kept = saveFileAtomically(bak, in.bytes, nullptr);
        } else if (isRegularFile(path)) {
            // QFile::copy refuses to overwrite, so an older backup has to go first.
            QFile::remove(bak);
            kept = QFile::copy(path, bak);
        }
        if (kept)
            r.backupPath = bak;
    }
    return r;
}

QByteArray TPrickingIronPresets::toFileBytes() const
{
    TJsonValue root = TJsonValue::object();
    TJsonValue meta = TJsonValue::object();
    meta.add(QStringLiteral("file_type"), TJsonValue("HidewrightCAD_PrickingIronGroups"));
    meta.add(QStringLiteral("version"), TJsonValue(HW_VERSION));
    root.add(QStringLiteral("meta"), std::move(meta));
    TJsonValue arr = TJsonValue::array();
    for (const auto& g : FGroups)
        arr.append(g->toJsonObject());
    root.add(kGroupsKey, std::move(arr));
    QByteArray bytes = writeJson(root, true);
    bytes += "\r\n";
    return bytes;
}

bool TPrickingIronPresets::saveToFile(const QString& path, QString* error) const
{
    // A pipe, or a link to a device or a pipe, holds no irons: the file takes
    // its place (writing through it would fail or never end).
    const QFileInfo info(path);
    // Removing a link deletes the link and not its target. A device named directly by the path is
    // neither link nor pipe and is not removed.
    if (info.exists() && !info.isDir() && !isRegularFile(path) && (info.isSymLink() || isPipe(path)))
        QFile::remove(path);
    return saveFileAtomically(path, toFileBytes(), error);
}

TPrickingIronGroup* TPrickingIronPresets::findPrickingIronGroup(const QString& bladeType, float pitch,
                                                                bool bladeOnly) const
{
    for (const auto& g : FGroups) {
        const TPrickingIron* iron = g->PrickingIron();
        if (iron->BladeType() != bladeType)
            continue;
        // Pitches are compared without tolerance, so 3.38 does not find an iron of 3.4.
        if (bladeOnly || iron->Pitch() == pitch)
            return g.get();
    }
    return nullptr;
}

// Tries the exact match, then the letter alone if allowed, then the unknown irons made earlier,
// and only then creates one. With the built-in list, "D" at 3.2 gives the 3 mm iron with the
// fallback and "Unknown 3.2mm" without it. The result belongs to this list or to `unknownIrons`,
// so whichever holds it must outlive its users.
TPrickingIron* TPrickingIronPresets::resolveIronReference(
    const QString& bladeType, float pitch, bool bladeOnlyFallback,
    std::vector<std::unique_ptr<TPrickingIronGroup>>& unknownIrons) const
{
    if (TPrickingIronGroup* g = findPrickingIronGroup(bladeType, pitch, false))
        return g->PrickingIron();
    if (bladeOnlyFallback)
        if (TPrickingIronGroup* g = findPrickingIronGroup(bladeType, pitch, true))
            return g->PrickingIron();
    for (const auto& g : unknownIrons)
        if (g->PrickingIron()->BladeType() == bladeType && g->PrickingIron()->Pitch() == pitch)
            return g->PrickingIron();
    auto group = std::make_unique<TPrickingIronGroup>(false);
    TPrickingIron* iron = group->PrickingIron();
    iron->setBladeType(bladeType);
    iron->setPitch(pitch);
    // The shortest text that reads back as the same single value: 3.2, not 3.20000004768372.
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, pitch);
    // to_chars writes no terminating zero, so the length is taken from the end pointer it returns.
    iron->setName(QStringLiteral("Unknown ") + QString::fromLatin1(buf, int(res.ptr - buf)) + QStringLiteral("mm"));
    unknownIrons.push_back(std::move(group));
    return iron;
}

TPrickingIron* TPrickingIronPresets::resolveIronReference(
    const TJsonValue& pr, bool bladeOnlyFallback, std::vector<std::unique_ptr<TPrickingIronGroup>>& unknownIrons) const
{
    if (!pr.isObject())
        throw TJsonError("a pricking-iron reference must be a JSON object");
    const QString bt = jsonToText(pr.get(QStringLiteral("bt")));
    const TJsonValue& pv = pr.get(QStringLiteral("p"));
    return resolveIronReference(bt, readPitch(pv), bladeOnlyFallback, unknownIrons);
}

// Items store bare group pointers, so the tree must be rebuilt once a group it shows has been
// destroyed.
void fillPrickingIronTree(QTreeWidget* tree, const TPrickingIronPresets& presets)
{
    tree->clear();
    for (const auto& g : presets.groups()) {
        const QString name = g->PrickingIron()->Name();
        void* group = g.get();
        auto* top = new QTreeWidgetItem(tree, QStringList(name));
        // Qt::UserRole: the group on a top-level item, the blade count on a child.
        top->setData(0, Qt::UserRole, QVariant::fromValue(group));
        // Stored under the same role on both levels, so treeItemGroup needs no test of which level
        // it was given.
        top->setData(0, kIronGroupRole, QVariant::fromValue(group));
        for (int n : g->AvailableBlades()) {
            auto* child = new QTreeWidgetItem(top, QStringList(name + QStringLiteral("(") + QString::number(n) +
                                                               QStringLiteral(")")));
            child->setData(0, Qt::UserRole, n);
            child->setData(0, kIronGroupRole, QVariant::fromValue(group));
        }
    }
}

TPrickingIronGroup* treeItemGroup(const QTreeWidgetItem* item)
{
    if (!item)
        return nullptr;
    // An item without this role yields an empty variant and therefore null.
    return static_cast<TPrickingIronGroup*>(item->data(0, kIronGroupRole).value<void*>());
}

int treeItemTag(const QTreeWidgetItem* item)
{
    // On a top-level item Qt::UserRole holds a pointer and not a count, so the parent test must
    // come before the value is read.
    if (!item || !item->parent())
        return 0;
    return item->data(0, Qt::UserRole).toInt();
}

void TPrickingIronPresets::move(int from, int to)
{
    const int n = count();
    if (from < 0 || to < 0 || from >= n || to >= n || from == to)
        return;
    std::unique_ptr<TPrickingIronGroup> g = std::move(FGroups[size_t(from)]);
    FGroups.erase(FGroups.begin() + from);
    // `to` is the final index, counted after the removal: moving 0 to 2 in A B C D leaves B C D,
    // then gives B C A D.
    FGroups.insert(FGroups.begin() + to, std::move(g));
}
