// A template file ("{GUID}.hwcr") of the parts repository folder, as the
// repository reads each one at start and after an import.
#include "fuzz_target.h"

#include "repository_fixture.h"
#include "scratch_dir.h"

#include "materials/parts_repository.h"
#include "model/hw_path.h"

#include <QByteArray>

HW_FUZZ_TARGET(repository_template)
{
    static const QByteArray knownBytes = TPartsRepository::templateFileBytes(
        *fuzzTemplate("{A1B2C3D4-0000-4000-8000-00000000000A}", "Card slot", 90.0f, 60.0f));
    putRepositoryFile(fuzzScratchDir("repository_template"), QStringLiteral("known.hwcr"), knownBytes);
    putRepositoryFile(fuzzScratchDir("repository_template"), QStringLiteral("input.hwcr"),
                      QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

    TPartsRepository repo;
    repo.FRepositoryPath = fuzzScratchDir("repository_template");
    HW_FUZZ_CHECK(repo.loadRepositoryPart(QStringLiteral("known")));
    const bool loaded = repo.loadRepositoryPart(QStringLiteral("input"));
    // The template already there is never touched by another file.
    HW_FUZZ_CHECK(TPartsRepository::templateFileBytes(*repo.FPartRepository[0]) == knownBytes);
    if (!loaded) {
        HW_FUZZ_CHECK(repo.FPartRepository.size() == 1);
        return 0;
    }
    HW_FUZZ_CHECK(repo.FPartRepository.size() == 2);
    const THW_Path& part = *repo.FPartRepository[1];
    HW_FUZZ_CHECK(part.GUID() != repo.FPartRepository[0]->GUID());
    checkTemplateFinite(part);

    // The template writes its file, reads back and writes the same file again.
    const QByteArray written = TPartsRepository::templateFileBytes(part);
    putRepositoryFile(fuzzScratchDir("repository_template"), QStringLiteral("again.hwcr"), written);
    TPartsRepository other;
    other.FRepositoryPath = fuzzScratchDir("repository_template");
    HW_FUZZ_CHECK(other.loadRepositoryPart(QStringLiteral("again")));
    HW_FUZZ_CHECK(TPartsRepository::templateFileBytes(*other.FPartRepository[0]) == written);
    return 0;
}
