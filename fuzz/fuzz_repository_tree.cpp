// The order file ("repository_index.txt") and the folder tree file
// ("repository_tree.json") of the parts repository, as read at start. The
// input is the order file, a zero byte, then the tree file; without a zero
// byte it is the tree file alone and the folder has no order file.
#include "fuzz_target.h"

#include "repository_fixture.h"
#include "scratch_dir.h"

#include "materials/parts_repository.h"
#include "model/hw_path.h"

#include <QByteArray>
#include <QHash>
#include <QSet>

#include <vector>

namespace {

const char* const kGuids[] = {
    "{AB12CD34-EF56-4A78-9B0C-1D2E3F4A5B6C}",
    "{0FEDCBA9-8765-4321-ABCD-EF0123456789}",
    "{C0FFEE00-BEEF-4ACE-8BAD-F00DCAFE0001}",
};
constexpr size_t kTemplates = sizeof(kGuids) / sizeof(kGuids[0]);

void countFiled(const TRepositoryTreeItem& folder, QHash<const THW_Path*, int>& times)
{
    for (const THW_Path* p : folder.FShapes)
        ++times[p];
    for (const auto& sub : folder.FTreeItems)
        countFiled(*sub, times);
}

QSet<QString> guidsOf(const TPartsRepository& repo)
{
    QSet<QString> out;
    for (const auto& p : repo.FPartRepository)
        out.insert(guidToString(p->GUID()));
    return out;
}

} // namespace

HW_FUZZ_TARGET(repository_tree)
{
    static const bool made = [] {
        const char* names[] = {"Wallet front", "Wallet back", "Strap"};
        for (size_t i = 0; i < kTemplates; ++i)
            putRepositoryFile(fuzzScratchDir("repository_tree"), QLatin1String(kGuids[i]) + QStringLiteral(".hwcr"),
                              TPartsRepository::templateFileBytes(*fuzzTemplate(kGuids[i], names[i], 10.0f + i, 5.0f)));
        return true;
    }();
    (void)made;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = input.indexOf('\0');
    const QByteArray order = cut < 0 ? QByteArray() : input.left(cut);
    const QByteArray tree = cut < 0 ? input : input.mid(cut + 1);
    putRepositoryFile(fuzzScratchDir("repository_tree"), QStringLiteral("repository_index.txt"), order);
    putRepositoryFile(fuzzScratchDir("repository_tree"), QStringLiteral("repository_tree.json"), tree.isNull() ? QByteArray("") : tree);

    TPartsRepository repo;
    repo.FRepositoryPath = fuzzScratchDir("repository_tree");
    repo.loadRepositoryParts();
    repo.loadRepositoryTree();
    HW_FUZZ_CHECK(repo.loaded());

    // Whatever the order file says, every template file of the folder is read, once.
    QSet<QString> all;
    for (const char* g : kGuids)
        all.insert(QLatin1String(g));
    HW_FUZZ_CHECK(repo.FPartRepository.size() == kTemplates);
    HW_FUZZ_CHECK(guidsOf(repo) == all);

    // Whatever the tree file says, each template lies in exactly one folder.
    QHash<const THW_Path*, int> times;
    countFiled(*repo.FRootRepositoryTreeItem, times);
    HW_FUZZ_CHECK(size_t(times.size()) == kTemplates);
    for (const auto& p : repo.FPartRepository)
        HW_FUZZ_CHECK(times.value(p.get()) == 1);

    if (repo.treeFileUnreadable()) {
        // The folders could not be read: every template is in the top folder.
        HW_FUZZ_CHECK(repo.FRootRepositoryTreeItem->FTreeItems.empty());
        HW_FUZZ_CHECK(repo.FRootRepositoryTreeItem->FShapes.size() == kTemplates);
        HW_FUZZ_CHECK(!repo.FLoadProblems.isEmpty());
        return 0;
    }

    // The tree and order files written read back to the same files.
    const QByteArray treeBytes = repo.treeFileBytes();
    const QByteArray orderBytes = repo.indexFileBytes();
    putRepositoryFile(fuzzScratchDir("repository_tree"), QStringLiteral("repository_index.txt"), orderBytes);
    putRepositoryFile(fuzzScratchDir("repository_tree"), QStringLiteral("repository_tree.json"), treeBytes);
    TPartsRepository again;
    again.FRepositoryPath = fuzzScratchDir("repository_tree");
    again.loadRepositoryParts();
    again.loadRepositoryTree();
    HW_FUZZ_CHECK(!again.treeFileUnreadable());
    HW_FUZZ_CHECK(again.treeFileBytes() == treeBytes);
    HW_FUZZ_CHECK(again.indexFileBytes() == orderBytes);
    return 0;
}
