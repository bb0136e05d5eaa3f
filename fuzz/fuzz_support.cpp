// The application every target runs in (offscreen, a private per-user folder,
// prompts answered from a script), and the replay program of the test suite.
#include "fuzz_target.h"

#include "app/frm_hidewright.h"
#include "model/number_format.h"
#include "support/private_folders.h"
#include "ui/prompts.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <map>
#include <string>

namespace {

std::map<std::string, THwFuzzFn>& targets()
{
    static std::map<std::string, THwFuzzFn> t;
    return t;
}

void startApplication(int* argc, char** argv)
{
    static QTemporaryDir home;
    useOffscreenAndPrivateFolders(home);
    static QApplication* app = new QApplication(*argc, argv);
    (void)app;
    initProcessNumberFormat();
    TPrompts::setScripted(true);
}

} // namespace

bool hwRegisterFuzzTarget(const char* name, THwFuzzFn fn)
{
    targets()[name] = fn;
    return true;
}

#if defined(HW_FUZZ_LIBFUZZER)

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    startApplication(argc, *argv);
    return 0;
}

#else

// hw_fuzz_replay [TARGET [FILE...]]: runs each target over the files given, or
// over its seed corpus (fuzz/corpus/TARGET) and its kept regression inputs
// (tests/fixtures/fuzz/TARGET). A target without any seed fails.
int main(int argc, char** argv)
{
    int appArgc = 1;
    startApplication(&appArgc, argv);
    const QString seeds = QStringLiteral(HW_FUZZ_CORPUS_DIR);
    const QString kept = QStringLiteral(HW_FUZZ_FIXTURES_DIR);
    int failures = 0;
    for (const auto& [name, fn] : targets()) {
        if (argc > 1 && name != argv[1])
            continue;
        QStringList files;
        if (argc > 2) {
            for (int i = 2; i < argc; ++i)
                files << QString::fromLocal8Bit(argv[i]);
        } else {
            for (const QString& root : {seeds, kept}) {
                QDirIterator it(root + QLatin1Char('/') + QString::fromStdString(name), QDir::Files,
                                QDirIterator::Subdirectories);
                while (it.hasNext())
                    files << it.next();
            }
        }
        if (files.isEmpty()) {
            std::fprintf(stderr, "%s: no inputs\n", name.c_str());
            ++failures;
            continue;
        }
        files.sort();
        for (const QString& f : files) {
            QFile file(f);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "%s: cannot read %s\n", name.c_str(), qPrintable(f));
                ++failures;
                continue;
            }
            const QByteArray bytes = file.readAll();
            fn(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
        }
        std::printf("%s: %lld inputs\n", name.c_str(), static_cast<long long>(files.size()));
    }
    return failures == 0 ? 0 : 1;
}

#endif
