// The parts repository at size: the bench document's 2,000 outlines as
// template files in 50 folders. Aims: loading the folder (templates, order
// file, tree) under 0.5 s; opening the repository window (building its tree
// view) under 0.2 s. The baseline reads the same files and parses them with
// QJsonDocument (same bytes, no template built).
#include "bench_offscreen_main.h"
#include "bench_document.h"

#include "materials/frm_repository.h"
#include "materials/parts_repository.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

// Writes the repository to a temporary folder once. The objects used for it end with the
// constructor, so the benchmarks work from the files alone; the folder is deleted together with
// this object.
struct TRepositoryBench {
    QTemporaryDir dir;
    TRepositoryBench()
    {
        auto bd = buildBenchDocument(500, 0);
        TPartsRepository repo;
        repo.FRepositoryPath = dir.path();
        // Raw pointers for finding a folder by number; the tree owns the items. A parent has a
        // lower number than its sub-folders and is therefore already here: folder 7 goes under
        // folder 7 - 2 = 5, which itself hangs from the root.
        std::vector<TRepositoryTreeItem*> folders;
        for (int f = 0; f < 50; ++f) {
            // Ten top-level folders, each with four sub-folders.
            TRepositoryTreeItem* parent =
                f % 5 == 0 ? repo.FRootRepositoryTreeItem.get() : folders[static_cast<size_t>(f - f % 5)];
            auto folder = std::make_unique<TRepositoryTreeItem>(&repo.FPartRepository);
            folder->FName = QStringLiteral("Folder %1").arg(f);
            folder->FIsExpanded = f % 2 == 0;
            folders.push_back(folder.get());
            parent->FTreeItems.push_back(std::move(folder));
        }
        QString error;
        int i = 0;
        for (THW_Path* outline : bd->outlines) {
            // A copy, because the bench document owns the outline and is freed at the end of the
            // constructor.
            std::unique_ptr<THW_Path> t = outline->createCopy();
            t->setGUID(newGuid());
            t->setName(QStringLiteral("Part %1").arg(i));
            THW_Path* raw = t.get();
            repo.FPartRepository.push_back(std::move(t));
            // The parts are dealt out in turn, 2,000 / 50 = 40 to each folder. The folder only
            // refers to the part, which the repository owns.
            folders[static_cast<size_t>(i % 50)]->FShapes.push_back(raw);
            if (!repo.saveRepositoryPart(*raw, error))
                throw std::runtime_error(error.toStdString());
            ++i;
        }
        // Saved after the loop, when all parts and folders are in place. If the index fails, the
        // tree is not tried, so the error text is that of the failed call.
        if (!repo.saveRepositoryIndex(error) || !repo.saveRepositoryTree(error))
            throw std::runtime_error(error.toStdString());
    }
};

TRepositoryBench& fixture()
{
    static TRepositoryBench b;
    return b;
}

void BM_RepositoryLoad(benchmark::State& st)
{
    TRepositoryBench& b = fixture();
    for (auto _ : st) {
        // A new repository for each run, so nothing loaded earlier is reused; freeing it at the
        // end of the run is included in the time.
        TPartsRepository repo;
        repo.FRepositoryPath = b.dir.path();
        // Parts come before the tree, since the folders of the tree refer to loaded parts.
        repo.loadRepositoryParts();
        repo.loadRepositoryTree();
        // A load that lost parts would look fast, so a wrong count or a reported problem marks the
        // result as an error.
        if (repo.FPartRepository.size() != 2000u || !repo.FLoadProblems.isEmpty())
            st.SkipWithError("the repository did not load whole");
        benchmark::DoNotOptimize(repo.FRootRepositoryTreeItem.get());
    }
}
BENCHMARK(BM_RepositoryLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the same files read and parsed by QJsonDocument.
void BM_RepositoryParseBaseline(benchmark::State& st)
{
    TRepositoryBench& b = fixture();
    const QDir dir(b.dir.path());
    for (auto _ : st) {
        int objects = 0;
        // The folder is listed anew in each run, so the listing is part of the baseline as well as
        // the reading and parsing.
        for (const QString& f : dir.entryList(QDir::Files)) {
            QFile file(dir.filePath(f));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            QByteArray bytes = file.readAll();
            if (bytes.startsWith("\xEF\xBB\xBF"))
                bytes.remove(0, 3);
            objects += QJsonDocument::fromJson(bytes).isObject() ? 1 : 0;
        }
        benchmark::DoNotOptimize(objects);
    }
}
BENCHMARK(BM_RepositoryParseBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// The repository is loaded and the form constructed once, before the loop. The time therefore
// covers filling the tree view and updating the form, not creating the window or reading files.
void BM_RepositoryWindowOpen(benchmark::State& st)
{
    TRepositoryBench& b = fixture();
    TPartsRepository repo;
    repo.FRepositoryPath = b.dir.path();
    repo.loadRepositoryParts();
    repo.loadRepositoryTree();
    // Declared after the repository it points to, so that it is destroyed first.
    TfrmRepository form(nullptr);
    form.FRepository = &repo;
    for (auto _ : st) {
        form.clearMoveStatus();
        form.setRepositoryTree(nullptr, repo.FRootRepositoryTreeItem.get());
        form.translateFolder();
        form.updateButtonStatus();
        // Ten is the number of top-level folders. As the same form is filled again in each run,
        // the check also shows that no items of the previous run remain, which would make it 20.
        if (form.tvRepository->topLevelItemCount() != 10)
            st.SkipWithError("the tree was not built");
    }
}
BENCHMARK(BM_RepositoryWindowOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The window benchmark creates widgets, which need a QApplication to exist before the first of
    // them.
    return runBenchmarksOffscreen<QApplication>(argc, argv);
}
