// Translation files the user imports from the Language menu.
#include "fuzz_target.h"

#include "ui/multilang.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <set>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A translation file holding exactly the table: a row naming the languages,
// then one row per key with each language's phrase in its column.
QByteArray tableAsFile(const TLangTable& table)
{
    QStringList codes;
    std::set<QString> keys;
    for (const auto& [code, phrases] : table) {
        codes << code;
        for (auto it = phrases.constBegin(); it != phrases.constEnd(); ++it)
            if (it.key() != TMultiLang::CodesKey)
                keys.insert(it.key());
    }
    QString text = QStringLiteral("\t%1\t%2\t\n").arg(TMultiLang::CodesKey, codes.join(QLatin1Char('\t')));
    for (const QString& key : keys) {
        text += QLatin1Char('\t') + key;
        for (const auto& [code, phrases] : table)
            text += QLatin1Char('\t') + phrases.value(key);
        text += QStringLiteral("\t\n");
    }
    return text.toUtf8();
}

// The table without the row of language codes, which the file above writes anew.
TLangTable withoutCodes(TLangTable table)
{
    for (auto& [code, phrases] : table)
        phrases.remove(TMultiLang::CodesKey);
    return table;
}

} // namespace

HW_FUZZ_TARGET(translation_import)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("import.tsv"));
    HW_FUZZ_CHECK(writeFile(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))));

    // A small table stands for the one the program shows now.
    TMultiLang lang(false);
    lang.addTranslation(QStringLiteral("en"), QStringLiteral("miFile"), QStringLiteral("File"));
    lang.addTranslation(QStringLiteral("xx"), QStringLiteral("miFile"), QStringLiteral("Xile"));
    const TLangTable before = lang.table();

    const TTranslationImportResult r = lang.importTSV(path, QStringLiteral("xx"));
    HW_FUZZ_CHECK(r.status != TTranslationImportResult::Status::FileMissing);
    if (r.status == TTranslationImportResult::Status::Failed) {
        // A refused file leaves the table as it was and says why.
        HW_FUZZ_CHECK(lang.table() == before);
        HW_FUZZ_CHECK(!r.error.isEmpty());
        return 0;
    }
    if (r.status == TTranslationImportResult::Status::BuiltinRestored) {
        HW_FUZZ_CHECK(r.phraseCount == 0);
        return 0;
    }
    // The shown language and English stay, from the file or the old table.
    HW_FUZZ_CHECK(lang.isSupported(QStringLiteral("xx")) || lang.isSupported(QStringLiteral("en")));
    HW_FUZZ_CHECK(int(lang.table().size()) <= kMaxLanguages + 2);
    if (r.keptLangID.isEmpty())
        HW_FUZZ_CHECK(lang.phraseCount() == r.phraseCount);

    // The table read writes out as a file that reads back to the same table,
    // and that writes out the same again (a file holds at most so many
    // languages; the two kept ones may go past that).
    if (int(lang.table().size()) > kMaxLanguages)
        return 0;
    const QByteArray written = tableAsFile(lang.table());
    HW_FUZZ_CHECK(writeFile(path, written));
    TMultiLang again(false);
    const TTranslationImportResult r2 = again.importTSV(path);
    HW_FUZZ_CHECK(r2.status == TTranslationImportResult::Status::Imported);
    HW_FUZZ_CHECK(withoutCodes(again.table()) == withoutCodes(lang.table()));
    HW_FUZZ_CHECK(tableAsFile(again.table()) == written);
    return 0;
}
