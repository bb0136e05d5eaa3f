#include "ui/multilang.h"

#include "test_support.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

using Status = TTranslationImportResult::Status;

// A small table: English complete, French and Japanese partial.
TMultiLang smallTable()
{
    TMultiLang ml(false);
    ml.addTranslation("en", "miFile", "&File");
    ml.addTranslation("en", "SaveProject?", "Do you want to save the changes to the current project?");
    ml.addTranslation("en", "numOfStitchingHoles", "Number of stitching holes: ");
    ml.addTranslation("fr", "miFile", "&Fichier");
    ml.addTranslation("ja", "miFile", "ファイル");
    ml.addTranslation("ja", "ja-only", "日本語だけ");
    return ml;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

} // namespace

TEST(MultiLang, LookupFallsBackToEnglishOnlyForKnownLanguages)
{
    const TMultiLang ml = smallTable();
    struct Case {
        const char* lang;
        const char* key;
        QString expected;
    };
    const Case cases[] = {
        {"fr", "miFile", "&Fichier"},                                               // own phrase
        {"fr", "SaveProject?", "Do you want to save the changes to the current project?"}, // English fallback
        {"ja", "numOfStitchingHoles", "Number of stitching holes: "},               // trailing blank kept
        {"en", "ja-only", ""},                                                      // English lacks it: empty
        {"fr", "ja-only", ""},                                                      // neither has it
        {"de", "miFile", ""},         // unknown language: no fallback even though English has the key
        {"EN", "miFile", ""},         // codes are case-sensitive
        {"fr", "MIFILE", ""},         // keys are case-sensitive
        {"fr", " miFile", ""},        // keys are not trimmed
        {"", "miFile", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ml.getTranslation(c.lang, c.key), c.expected) << c.lang << " / " << c.key;
}

TEST(MultiLang, IsSupportedMatchesExactCodes)
{
    const TMultiLang ml = smallTable();
    EXPECT_TRUE(ml.isSupported("en"));
    EXPECT_TRUE(ml.isSupported("fr"));
    EXPECT_FALSE(ml.isSupported("EN"));
    EXPECT_FALSE(ml.isSupported("fr-FR"));
    EXPECT_FALSE(ml.isSupported(""));
}

TEST(MultiLang, AddingARepeatedKeyThrowsAndKeepsTheFirstPhrase)
{
    TMultiLang ml = smallTable();
    EXPECT_THROW(ml.addTranslation("fr", "miFile", "autre"), std::invalid_argument);
    EXPECT_EQ(ml.getTranslation("fr", "miFile"), "&Fichier");
    // The same key in another language is no repetition.
    EXPECT_NO_THROW(ml.addTranslation("de", "miFile", "&Datei"));
    EXPECT_EQ(ml.getTranslation("de", "miFile"), "&Datei");
}

TEST(MultiLang, ClearLanguagesEmptiesTheTable)
{
    TMultiLang ml = smallTable();
    ml.clearLanguages();
    EXPECT_FALSE(ml.isSupported("en"));
    EXPECT_EQ(ml.getTranslation("en", "miFile"), "");
    EXPECT_EQ(ml.phraseCount(), 0);
}

TEST(MultiLangImport, ReadsTheFileByItsRules)
{
    TMultiLang ml = smallTable();
    const TTranslationImportResult r = ml.importTSV(fixturePath("translation_rules.tsv"));
    ASSERT_EQ(r.status, Status::Imported) << r.error.toStdString();

    // The file replaces the table; it does not merge.
    EXPECT_EQ(ml.languageCodes(), (QStringList{"de", "en", "ja"}));
    EXPECT_FALSE(ml.isSupported("fr"));
    EXPECT_EQ(ml.getTranslation("ja", "ja-only"), "");

    // The codes row stores each language's own code.
    EXPECT_EQ(ml.getTranslation("ja", "two-letter-codes"), "ja");
    EXPECT_EQ(ml.getTranslation("de", "two-letter-codes"), "de");
    EXPECT_EQ(ml.getTranslation("de", "LanguageName"), "Deutsch");

    // A row before the codes row stores nothing.
    QString phrase;
    EXPECT_FALSE(ml.findPhrase("en", "miTools", phrase));
    // ...and does not make the same key a repetition when it comes again later.
    EXPECT_EQ(ml.getTranslation("de", "miEdit"), "Bearbeiten");

    // An empty cell stores nothing: Japanese falls back to the English phrase.
    EXPECT_FALSE(ml.findPhrase("ja", "miFile", phrase));
    EXPECT_EQ(ml.getTranslation("ja", "miFile"), "&File");

    // Rows with fewer than four cells and comment rows are skipped.
    EXPECT_EQ(ml.getTranslation("en", "actUndo"), "");
    EXPECT_EQ(ml.getTranslation("en", "actRedo"), "");

    // Blanks are kept, a cell beyond the codes is dropped, line ends (CR LF) are not
    // part of the last cell.
    EXPECT_EQ(ml.getTranslation("ja", "numOfStitchingHoles"), "菱目の数: ");
    EXPECT_EQ(ml.getTranslation("de", "numOfStitchingHoles"), "Number of stitching holes: ");
    EXPECT_EQ(ml.getTranslation("de", "lblLength"), "Länge mm");
    EXPECT_EQ(ml.getTranslation("de", "OnlyGerman"), " Nur Deutsch ");
    EXPECT_EQ(ml.getTranslation("en", "OnlyGerman"), "");

    // Japanese: two-letter-codes, LanguageName, miEdit, numOfStitchingHoles, lblLength;
    // English also miFile; German has OnlyGerman but not numOfStitchingHoles.
    EXPECT_EQ(ml.table().at("ja").size(), 5);
    EXPECT_EQ(ml.table().at("en").size(), 6);
    EXPECT_EQ(ml.table().at("de").size(), 5);
    EXPECT_EQ(r.phraseCount, 16);
}

TEST(MultiLangImport, RepeatedKeyLeavesTheTableAsItWasAndReportsTheLine)
{
    TMultiLang ml = smallTable();
    const TLangTable before = ml.table();
    const TTranslationImportResult r = ml.importTSV(fixturePath("translation_repeated_key.tsv"));
    EXPECT_EQ(r.status, Status::Failed);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.errorLine, 6);
    EXPECT_TRUE(r.error.contains("miFile")) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains("\"en\"")) << r.error.toStdString();
    // Nothing of the file got in: not the rows before the repetition either.
    EXPECT_EQ(ml.table(), before);
    EXPECT_EQ(ml.getTranslation("fr", "miEdit"), "");
    EXPECT_EQ(ml.getTranslation("fr", "miFile"), "&Fichier");
}

TEST(MultiLangImport, MissingFileChangesNothing)
{
    TMultiLang ml = smallTable();
    const TLangTable before = ml.table();
    const TTranslationImportResult r = ml.importTSV(fixturePath("no_such_translation.tsv"));
    EXPECT_EQ(r.status, Status::FileMissing);
    EXPECT_EQ(ml.table(), before);
}

TEST(MultiLangImport, FileWithoutPhrasesBringsTheBuiltinTableBack)
{
    const TMultiLang builtin;
    TMultiLang ml = smallTable();
    const TTranslationImportResult r = ml.importTSV(fixturePath("translation_nothing.tsv"));
    EXPECT_EQ(r.status, Status::BuiltinRestored);
    EXPECT_EQ(r.phraseCount, 0);
    EXPECT_EQ(ml.table(), builtin.table());

    QTemporaryDir dir;
    EXPECT_EQ(ml.importTSV(writeFile(dir, "empty.tsv", QByteArray())).status, Status::BuiltinRestored);
    EXPECT_EQ(ml.table(), builtin.table());
}

TEST(MultiLangImport, ColumnWithoutCodeIsSkipped)
{
    QTemporaryDir dir;
    const QString file = writeFile(dir, "gap.tsv",
                                   "x\ttwo-letter-codes\tja\t\ten\n"
                                   "x\tmiFile\tファイル\tlost\tFile\n");
    TMultiLang ml(false);
    ASSERT_EQ(ml.importTSV(file).status, Status::Imported);
    EXPECT_EQ(ml.languageCodes(), (QStringList{"en", "ja"}));
    EXPECT_EQ(ml.getTranslation("en", "miFile"), "File");
    EXPECT_EQ(ml.getTranslation("ja", "miFile"), "ファイル");
}

TEST(MultiLangImport, FileLackingTheShownLanguageAndEnglishKeepsBoth)
{
    QTemporaryDir dir;
    const QString file = writeFile(dir, "fr_only.tsv",
                                   "x\ttwo-letter-codes\tfr\tit\n"
                                   "x\tLanguageName\tFrançais\tItaliano\n"
                                   "x\tmiFile\t&Fichier\t&File\n");
    TMultiLang ml = smallTable();
    const TTranslationImportResult r = ml.importTSV(file, "ja");
    ASSERT_EQ(r.status, Status::Imported);
    EXPECT_EQ(r.keptLangID, "ja");
    EXPECT_EQ(ml.languageCodes(), (QStringList{"en", "fr", "it", "ja"}));
    // The save question keeps its text in the shown language (by the kept English).
    EXPECT_EQ(ml.getTranslation("ja", "SaveProject?"), "Do you want to save the changes to the current project?");
    EXPECT_EQ(ml.getTranslation("ja", "miFile"), "ファイル");
    // The file's own languages come from the file.
    EXPECT_EQ(ml.getTranslation("fr", "miFile"), "&Fichier");
}

TEST(MultiLangImport, FileWithEnglishButNotTheShownLanguageKeepsNothing)
{
    QTemporaryDir dir;
    const QString file = writeFile(dir, "en_fr.tsv",
                                   "x\ttwo-letter-codes\ten\tfr\n"
                                   "x\tmiFile\tFile\tFichier\n");
    TMultiLang ml = smallTable();
    const TTranslationImportResult r = ml.importTSV(file, "ja");
    ASSERT_EQ(r.status, Status::Imported);
    EXPECT_TRUE(r.keptLangID.isEmpty());
    // The caller switches the interface to English.
    EXPECT_FALSE(ml.isSupported("ja"));
    EXPECT_EQ(ml.languageCodes(), (QStringList{"en", "fr"}));
}

TEST(MultiLangImport, FileWithoutEnglishLeavesMissingKeysEmpty)
{
    QTemporaryDir dir;
    const QString file = writeFile(dir, "ja_only.tsv",
                                   "x\ttwo-letter-codes\tja\tde\n"
                                   "x\tmiFile\tファイル\t\n");
    TMultiLang ml = smallTable();
    ASSERT_EQ(ml.importTSV(file, "ja").status, Status::Imported);
    EXPECT_EQ(ml.getTranslation("ja", "miFile"), "ファイル");
    EXPECT_EQ(ml.getTranslation("ja", "SaveProject?"), "");
}

TEST(MultiLangImport, ByteOrderMarkIsNotPartOfTheFirstCell)
{
    QTemporaryDir dir;
    // Without the mark being dropped the first row would start with it and its key
    // would still be read; here the first row is a comment that only counts as one
    // when the mark is gone.
    const QString file = writeFile(dir, "bom.tsv",
                                   "\xEF\xBB\xBF//\ttwo-letter-codes\tja\ten\n"
                                   "x\ttwo-letter-codes\ten\tja\n");
    TMultiLang ml(false);
    ASSERT_EQ(ml.importTSV(file).status, Status::Imported);
    EXPECT_EQ(ml.getTranslation("en", "two-letter-codes"), "en");
    EXPECT_EQ(ml.getTranslation("ja", "two-letter-codes"), "ja");
}

#ifdef Q_OS_UNIX
TEST(MultiLangImport, PipesDevicesAndHugeFilesAreRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.tsv");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath("zero.tsv");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    // Over the limit without writing it: a sparse file.
    const QString huge = writeFile(dir, "huge.tsv", "x\ttwo-letter-codes\ten\n");
    ASSERT_TRUE(QFile::resize(huge, kMaxTranslationFileBytes + 1));
    struct Case {
        QString path;
        const char* says;
    } cases[] = {
        {fifo, "not a regular file"},
        {zero, "not a regular file"},
        {huge, "larger than 64 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        TMultiLang ml = smallTable();
        const TLangTable before = ml.table();
        const TTranslationImportResult r = ml.importTSV(c.path, "fr");
        EXPECT_EQ(r.status, Status::Failed);
        EXPECT_TRUE(r.error.contains(QLatin1String(c.says))) << r.error.toStdString();
        EXPECT_EQ(ml.table(), before);
    }
}
#endif

TEST(MultiLangImport, FileThatIsNotUtf8TextIsRefused)
{
    QTemporaryDir dir;
    const QByteArray files[] = {
        QByteArray("x\ttwo-letter-codes\ten\nx\tmiFile\tF\0ile\n", 38), // NUL bytes
        QByteArray("x\ttwo-letter-codes\ten\nx\tmiFile\tFi\xe9le\n"),    // Latin-1, not UTF-8
        QByteArray("\xFF\xFEx\0\t\0", 6),                                // UTF-16
    };
    int i = 0;
    for (const QByteArray& bytes : files) {
        SCOPED_TRACE(i);
        TMultiLang ml = smallTable();
        const TLangTable before = ml.table();
        const TTranslationImportResult r = ml.importTSV(writeFile(dir, QStringLiteral("bad%1.tsv").arg(i++), bytes));
        EXPECT_EQ(r.status, Status::Failed);
        EXPECT_EQ(r.error, QStringLiteral("The file is not UTF-8 text."));
        EXPECT_EQ(ml.table(), before);
    }
}

TEST(MultiLangImport, FileWithoutPhrasesSaysWhy)
{
    QTemporaryDir dir;
    TMultiLang ml = smallTable();
    const TTranslationImportResult r = ml.importTSV(writeFile(dir, "prose.tsv", "Dear translator,\nhello.\n"));
    EXPECT_EQ(r.status, Status::BuiltinRestored);
    EXPECT_TRUE(r.error.contains("two-letter-codes")) << r.error.toStdString();
}

TEST(MultiLangImport, LanguagesAreCappedAndAFileBeyondTheCapIsRefused)
{
    QTemporaryDir dir;
    auto fileWith = [&](int languages) {
        QByteArray codes = "x\ttwo-letter-codes", phrases = "x\tmiFile";
        for (int i = 0; i < languages; ++i) {
            codes += "\tl" + QByteArray::number(i);
            phrases += "\tFile " + QByteArray::number(i);
        }
        return writeFile(dir, QStringLiteral("langs%1.tsv").arg(languages), codes + "\n" + phrases + "\n");
    };
    TMultiLang ml = smallTable();
    const TLangTable before = ml.table();
    const TTranslationImportResult over = ml.importTSV(fileWith(kMaxLanguages + 1));
    EXPECT_EQ(over.status, Status::Failed);
    EXPECT_EQ(over.errorLine, 1);
    EXPECT_TRUE(over.error.contains(QStringLiteral("more than %1 languages").arg(kMaxLanguages)))
        << over.error.toStdString();
    EXPECT_EQ(ml.table(), before);

    const TTranslationImportResult atCap = ml.importTSV(fileWith(kMaxLanguages));
    EXPECT_EQ(atCap.status, Status::Imported) << atCap.error.toStdString();
    EXPECT_EQ(ml.languageCodes().size(), kMaxLanguages);
}

// The built-in table is read language by language when first used: whatever
// order the languages are asked in, each holds what one read of the whole
// table gives, and a language's name is there before its phrases are read.
TEST(MultiLang, BuiltinTableReadByLanguageMatchesAWholeRead)
{
    QFile f(TMultiLang::BuiltinTablePath);
    TMultiLang names; // registers the resource
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    TLangTable whole;
    int count = 0, line = 0;
    QString error;
    ASSERT_TRUE(TMultiLang::parseTSV(text, whole, count, error, line)) << error.toStdString();
    ASSERT_GE(whole.size(), 2u);

    // Names and codes of every language first, as the Language menu asks.
    for (const auto& [code, lang] : whole) {
        QString name, ownCode;
        EXPECT_TRUE(names.findPhrase(code, TMultiLang::LanguageNameKey, name)) << code.toStdString();
        EXPECT_EQ(name, lang.value(TMultiLang::LanguageNameKey));
        EXPECT_TRUE(names.findPhrase(code, TMultiLang::CodesKey, ownCode));
        EXPECT_EQ(ownCode, code);
    }
    EXPECT_EQ(names.languageCodes().size(), qsizetype(whole.size()));
    // Then every phrase, languages in reverse order, one lookup at a time.
    for (auto it = whole.rbegin(); it != whole.rend(); ++it)
        for (auto p = it->second.constBegin(); p != it->second.constEnd(); ++p) {
            QString phrase;
            ASSERT_TRUE(names.findPhrase(it->first, p.key(), phrase)) << it->first.toStdString() << " " << p.key().toStdString();
            ASSERT_EQ(phrase, p.value());
        }
    EXPECT_EQ(names.phraseCount(), count);
    // A fresh table gives the same through the whole-table view.
    const TMultiLang all;
    EXPECT_TRUE(all.table() == whole);
}

TEST(MultiLang, BuiltinPhrasesNotYetReadStillRefuseARepeatAndFallBackToEnglish)
{
    TMultiLang ml;
    const QString en = ml.getTranslation(QStringLiteral("en"), QStringLiteral("miFile"));
    ASSERT_FALSE(en.isEmpty());
    // German is not read yet: its own phrase for the key still counts.
    EXPECT_THROW(ml.addTranslation(QStringLiteral("de"), QStringLiteral("miFile"), QStringLiteral("x")),
                 std::invalid_argument);
    ml.addTranslation(QStringLiteral("fr"), QStringLiteral("a key of the test"), QStringLiteral("une clé"));
    EXPECT_EQ(ml.getTranslation(QStringLiteral("fr"), QStringLiteral("a key of the test")), QStringLiteral("une clé"));
    EXPECT_EQ(ml.getTranslation(QStringLiteral("fr"), QStringLiteral("miFile")),
              TMultiLang().getTranslation(QStringLiteral("fr"), QStringLiteral("miFile")));
    // A language missing a phrase takes English's, read on the spot.
    TMultiLang fresh;
    EXPECT_EQ(fresh.getTranslation(QStringLiteral("am"), QStringLiteral("a key nobody has")), QString());
    EXPECT_FALSE(fresh.getTranslation(QStringLiteral("tr"), QStringLiteral("miFile")).isEmpty());
}

// A table added language by language holds what one read of the whole file
// gives: all of it when no pair repeats, and every phrase before the line
// where a whole read stops otherwise (a repeated pair, a code named twice,
// more languages than the menu takes).
TEST(MultiLang, TableReadByLanguageHoldsWhatAWholeReadGives)
{
    QByteArray manyCodes = "c\ttwo-letter-codes";
    for (int i = 0; i <= kMaxLanguages; ++i)
        manyCodes += "\tl" + QByteArray::number(i);
    const struct {
        const char* what;
        QByteArray text;
    } cases[] = {
        {"clean, with a mark, mixed line ends, comments, short rows and an unnamed column",
         "\xEF\xBB\xBF// note\r\n"
         "early\tbeforeCodes\tx\ty\n"
         "c\ttwo-letter-codes\ten\t\tde\r\n"
         "m\tLanguageName\tEnglish\tNobody\tDeutsch\n"
         "\tmiFile\t&File\tignored\t&Datei\textra cell\n"
         "\tshort\tonly three\n"
         "// \tmiEdit\tcommented\tx\ty\n"
         "\tmiEdit\tEdit\t\t\r"
         "\tdeOnly\t\t\tNur deutsch\n"
         "\tspaced\t a b \t\t c \n"},
        {"a key on two rows for other languages",
         "c\ttwo-letter-codes\ten\tde\n"
         "m\tLanguageName\tEnglish\tDeutsch\n"
         "\tmiFile\tFile\t\n"
         "\tmiFile\t\tDatei\n"},
        {"a repeated pair",
         "c\ttwo-letter-codes\ten\tde\tfr\n"
         "m\tLanguageName\tEnglish\tDeutsch\tFrançais\n"
         "\tmiFile\tFile\tDatei\t\n"
         "\tmiEdit\tEdit\t\tÉdition\n"
         "\tmiFile\tFile again\t\t\n"
         "\tmiView\tView\tAnsicht\tAffichage\n"},
        {"a code named twice",
         "m\tLanguageName\tEnglish\tDeutsch\tEnglish again\n"
         "c\ttwo-letter-codes\ten\tde\ten\n"
         "\tmiFile\tFile\tDatei\tFile\n"},
        {"more languages than the menu takes", manyCodes + "\n\tmiFile\tFile\tx\n"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // What a whole read keeps: every line before the one it stops at.
        QString text = QString::fromUtf8(c.text);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        TLangTable expected;
        int count = 0, line = 0;
        QString error;
        if (!TMultiLang::parseTSV(text, expected, count, error, line)) {
            QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
            lines = lines.mid(0, line - 1);
            expected.clear();
            ASSERT_TRUE(TMultiLang::parseTSV(lines.join(QLatin1Char('\n')), expected, count, error, line));
        }
        const QString path = writeFile(dir, QStringLiteral("table.tsv"), c.text);
        TMultiLang ml(false);
        ml.loadTableByLanguage(path);
        EXPECT_EQ(ml.languageCodes().size(), qsizetype(expected.size()));
        // Names first, as the Language menu asks, then the whole table.
        for (const auto& [code, lang] : expected) {
            QString name;
            EXPECT_EQ(ml.findPhrase(code, TMultiLang::LanguageNameKey, name), lang.contains(TMultiLang::LanguageNameKey))
                << code.toStdString();
            EXPECT_EQ(name, lang.value(TMultiLang::LanguageNameKey));
        }
        EXPECT_TRUE(ml.table() == expected);
        EXPECT_EQ(ml.phraseCount(), count);
    }
}
