// Menus, captions and boxes of the real window as a user meets them in each
// language: the Help and Language menus, texts that must follow the language,
// the donation page, the font list and the about box.
#include "shell_fixture.h"

#include "ui/fit_texts.h"
#include "app/frm_about.h"
#include "app/frm_options.h"
#include "ui/multilang.h"
#include "materials/update_check.h"
#include "ui/translate_form.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

namespace {

// Each test gets a fresh main window plus a text table of its own. A test switches the window with
// setLanguage(), then compares what the controls show with phrase(), so the expected text is
// looked up independently of the window.
class MenusAndTranslation : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Written before the window is constructed, so that the window is built with these options
        // already in place.
        writeAcceptedOptions();
        w = std::make_unique<TfrmHidewright>();
    }
    void TearDown() override
    {
        // The window has to go before the base fixture is torn down. Left to the unique_ptr member
        // it would outlive TearDown(), because members die only with the fixture object.
        w.reset();
        ShellFixture::TearDown();
    }
    // Searches by type and object name at any depth and gives null if nothing matches. The callers
    // use the result unchecked, so the name must exist in the built window.
    QMenu* menu(const char* name) { return w->findChild<QMenu*>(QString::fromLatin1(name)); }
    // The menu's items by action name, "" for a separator.
    QStringList items(QMenu* m)
    {
        QStringList out;
        // The null QString of a separator compares equal to "", so the expected lists also pin
        // where the separators stand.
        for (QAction* a : m->actions())
            out << (a->isSeparator() ? QString() : a->objectName());
        return out;
    }
    // Gives the raw table text, with ampersands not yet doubled. Pass it through menuCaption()
    // before comparing it with a control that reads "&" as a shortcut mark.
    QString phrase(const QString& lang, const char* key) { return FTable.getTranslation(lang, QString::fromLatin1(key)); }
    template <class T> T* named(const char* name) { return w->findChild<T*>(QString::fromLatin1(name)); }

    TMultiLang FTable;
    std::unique_ptr<TfrmHidewright> w;
};

TEST(MenuCaption, LiteralAmpersandsAreDoubledShortcutMarksStay)
{
    // An ampersand right before a letter is a shortcut mark and stays single; one before a space
    // or at the end is literal and is doubled. "Fish & Chips &" has both literal cases and becomes
    // "Fish && Chips &&".
    const std::pair<const char*, const char*> cases[] = {
        {"Hot Keys & Shortcut Keys", "Hot Keys && Shortcut Keys"},
        {"&About Hidewright CAD...", "&About Hidewright CAD..."},
        {"&Help", "&Help"},
        {"Fish & Chips &", "Fish && Chips &&"},
        {"No ampersand", "No ampersand"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(menuCaption(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST_F(MenusAndTranslation, HelpMenuInItsOrderWithTheAmpersandShown)
{
    // List equality covers length and order, so an added, missing or moved item or separator fails
    // here.
    EXPECT_EQ(items(menu("miHelp")),
              QStringList({"actVisitWebsite", "actVisitTwitter", "actVisitYouTube", "actOpenDemoProject", "",
                           "actHowToUseMandala", "", "actViewHotKeyList", "actVisitFAQ", "actViewReleaseNotes", "",
                           "actShowLicenseAgreement", "actShowReleaseNote", "", "actShowDonation", "actShowAbout"}));
    for (const char* lang : {"en", "de", "ja"}) {
        w->setLanguage(QString::fromLatin1(lang));
        QAction* hotKeys = w->action(QStringLiteral("actViewHotKeyList"));
        // The menu shows one "&" where the phrase has one; none becomes a shortcut mark.
        EXPECT_EQ(hotKeys->text(), menuCaption(phrase(QString::fromLatin1(lang), "actViewHotKeyList"))) << lang;
        // For "Hot Keys & Shortcut Keys" both counts are 1. Had the caption kept the single "&",
        // the left side would be 0.
        EXPECT_EQ(hotKeys->text().count(QStringLiteral("&&")), phrase(QString::fromLatin1(lang), "actViewHotKeyList").count(QLatin1Char('&')))
            << lang;
    }
}

TEST_F(MenusAndTranslation, LanguageMenuKeepsItsCaptionAndFixedItemsAndTheTranslatorItemOpensItsPage)
{
    for (const char* lang : {"en", "ru", "ja"}) {
        w->setLanguage(QString::fromLatin1(lang));
        QMenu* m = menu("miLanguage");
        EXPECT_EQ(m->title(), QStringLiteral("言語(Language)"));
        // Looked up again after each switch, so the check holds whether or not the menu is rebuilt
        // for the new language.
        QAction* translator = nullptr;
        for (QAction* a : m->actions())
            if (a->objectName() == QLatin1String("miBecomeATranslator"))
                translator = a;
        ASSERT_NE(translator, nullptr);
        EXPECT_EQ(translator->text(),
                  QStringLiteral("Would like to contribute to translate Hidewright CAD to your own language?"));
        EXPECT_EQ(w->action(QStringLiteral("actImportTranslationFile"))->text(),
                  QStringLiteral("Import Translation TSV File..."));
    }
    QAction* translator = nullptr;
    for (QAction* a : menu("miLanguage")->actions())
        if (a->objectName() == QLatin1String("miBecomeATranslator"))
            translator = a;
    translator->trigger();
    // Comparing the whole list also fails if the address is opened twice or another one is opened
    // as well.
    EXPECT_EQ(FOpened, QStringList{TWebLinks::translatorPageUrl()});
    // value(0) gives an empty string for an empty list, so this line can still run after the check
    // above has failed.
    EXPECT_TRUE(TWebLinks::isWebAddress(FOpened.value(0)));
}

TEST_F(MenusAndTranslation, SideTextsTabsAndSubmenusFollowEveryLanguage)
{
    for (const QString& lang : FTable.languageCodes()) {
        // The checks in this loop do not print the language themselves; the trace adds it to their
        // failure messages.
        SCOPED_TRACE(lang.toStdString());
        w->setLanguage(lang);
        EXPECT_EQ(named<QAbstractButton>("Expander1Header")->text(), phrase(lang, "Expander1"));
        // This button shows the phrase of an action, and a button reads a single "&" as a shortcut
        // mark, hence menuCaption().
        EXPECT_EQ(named<QAbstractButton>("Label32")->text(), menuCaption(phrase(lang, "actOpenOptions")));
        EXPECT_EQ(named<QAbstractButton>("btnOpenPrickingToolbox")->text(),
                  menuCaption(phrase(lang, "actChangeStitchingHoleShape")));
        // The array order is the tab order: entry i must be the key of the tab at index i.
        const char* tabs[] = {"TabPrickingIrons", "tabTop_Mandara", "tabTop_Leather"};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(w->tabRight->tabText(i), phrase(lang, tabs[i]));
        EXPECT_EQ(menu("miAlignment")->title(), phrase(lang, "actAlignment"));
        EXPECT_EQ(menu("miOrder")->title(), phrase(lang, "actOrder"));
        EXPECT_EQ(named<QLabel>("lblDMS_FontSize")->text(), phrase(lang, "lblDMS_FontSize"));
        EXPECT_EQ(named<QLabel>("lblDim_Gap")->text(), phrase(lang, "lblDim_Gap"));
    }
    // Japanese reads Japanese, not the English fallback.
    w->setLanguage(QStringLiteral("ja"));
    // Literals are needed here: if the Japanese entry were missing, phrase() would fall back just
    // as the window does and the loop above would still pass.
    EXPECT_EQ(menu("miAlignment")->title(), QStringLiteral("整列"));
    EXPECT_EQ(menu("miOrder")->title(), QStringLiteral("重ね順"));
}

TEST_F(MenusAndTranslation, SettingsDialogCaptionFollowsTheLanguage)
{
    TPrompts::setScripted(true);
    for (const char* lang : {"de", "ja", "en"}) {
        w->setLanguage(QString::fromLatin1(lang));
        QString title;
        // Armed before the trigger, because the dialog holds trigger() in its own event loop until
        // it is closed. The timer fires inside that loop, reads the caption and clicks Button2 so
        // that trigger() can return. The lambda writes to title by reference, so it has to run
        // before this pass of the loop ends.
        QTimer::singleShot(0, w.get(), [&] {
            title = w->optionsDialog()->windowTitle();
            QTest::mouseClick(w->optionsDialog()->Button2, Qt::LeftButton);
        });
        w->action(QStringLiteral("actOpenOptions"))->trigger();
        EXPECT_EQ(title, phrase(QString::fromLatin1(lang), "frmOptions")) << lang;
    }
}

TEST_F(MenusAndTranslation, DonationPageIsTranslatedByItsKeys)
{
    w->setLanguage(QStringLiteral("de"));
    QHash<QString, QString> seen;
    // The runner takes the place of the modal loop: it collects the label texts while the page
    // exists and returns at once, so the trigger below does not wait for a user.
    TfrmDocuments::setModalRunner([&](TfrmDocuments& d) {
        for (const char* key : {"lblDC_Donation", "lblDONATION_HowTo", "lblGift", "lblDonateOnline",
                                "lblDescriptionDonateOnline"})
            if (auto* l = d.findChild<QLabel*>(QString::fromLatin1(key)))
                seen.insert(QString::fromLatin1(key), l->text());
        return int(QDialog::Accepted);
    });
    w->action(QStringLiteral("actShowDonation"))->trigger();
    for (const char* key : {"lblDC_Donation", "lblDONATION_HowTo", "lblGift", "lblDonateOnline",
                            "lblDescriptionDonateOnline"}) {
        // A label the page lacks was silently skipped by the runner; it is reported here by its
        // key.
        ASSERT_TRUE(seen.contains(QString::fromLatin1(key))) << key;
        // A key the table lacks in German falls back to English.
        const QString want = phrase(QStringLiteral("de"), key);
        EXPECT_EQ(seen.value(QString::fromLatin1(key)), want) << key;
    }
}

TEST_F(MenusAndTranslation, FontListHoldsFamilyNamesOnly)
{
    auto* fonts = named<QComboBox>("cmbFontNames");
    // An empty list would let the loop below pass without checking anything.
    ASSERT_GT(fonts->count(), 0);
    QSet<QString> names;
    for (int i = 0; i < fonts->count(); ++i) {
        const QString f = fonts->itemText(i);
        // Qt writes a family offered by several foundries as "Courier [X]". The suffix must be
        // gone, and the set then catches the same family left twice once "[X]" and "[Y]" are cut
        // off.
        EXPECT_FALSE(f.endsWith(QLatin1Char(']'))) << f.toStdString();
        EXPECT_FALSE(names.contains(f)) << f.toStdString() << " listed twice";
        names.insert(f);
    }
}

TEST_F(MenusAndTranslation, AboutBoxShowsItsTextsWholeAndApart)
{
    w->show();
    w->action(QStringLiteral("actShowAbout"))->trigger();
    TfrmAbout* about = w->aboutBox();
    ASSERT_TRUE(about->isVisible());
    // Pending layout and show events are handled first, so that the geometry read below is final.
    QCoreApplication::processEvents();
    EXPECT_EQ(about->size(), QSize(439, 459));
    EXPECT_EQ(about->lblVersion->text(), QStringLiteral("ver3.0.2"));
    EXPECT_FALSE(about->lblVersion->geometry().intersects(about->Label1->geometry()));
    for (QLabel* l : about->findChildren<QLabel*>()) {
        if (l->text().isEmpty())
            continue;
        EXPECT_LE(textWidthNeeded(l), l->width()) << l->objectName().toStdString();
        // geometry() is in the coordinates of the label's parent, so comparing it with the box's
        // rect() relies on the labels lying directly in the box.
        EXPECT_TRUE(about->rect().contains(l->geometry())) << l->objectName().toStdString();
    }
    EXPECT_TRUE(about->rect().contains(about->Button1->geometry()));
    about->hide();
}

TEST_F(MenusAndTranslation, TranslationsReadRightWhereTheyWereWrong)
{
    // French: the tracing tool and the layer are different words.
    w->setLanguage(QStringLiteral("fr"));
    // The two texts are compared with each other, not with the table, which would agree with the
    // window even if both entries held the same word.
    EXPECT_NE(w->sbBackdrop->text(), named<QLabel>("lblLayerCaption")->text());
    EXPECT_NE(w->action(QStringLiteral("actAddBackdrop"))->text(), w->action(QStringLiteral("actLayer_AddNewLayer"))->text());

    // Romanian: "a newer version of Hidewright CAD" with its article.
    w->setLanguage(QStringLiteral("ro"));
    // The number packs the version as major * 10000 + minor * 100 + patch: 30100 is 3, 1, 0 and
    // must read "v3.1.0". Only the start of the message is fixed.
    EXPECT_TRUE(w->updateCheck()->newVersionMessage(30100).startsWith(QStringLiteral("O versiune nouă a Hidewright CAD v3.1.0")))
        << w->updateCheck()->newVersionMessage(30100).toStdString();

    // Japanese: the iron's name comes first, then the question.
    const QString ja = QStringLiteral("菱目 4mm") + phrase(QStringLiteral("ja"), "OK2DeletePrickingIron");
    // The phrase is appended straight to the name, so its table text has to begin with the space.
    EXPECT_EQ(ja, QStringLiteral("菱目 4mm を削除してもよろしいですか？"));

    // Russian and Polish: the templates message holds for every count, unabbreviated.
    for (int n : {2, 5, 22}) {
        // The count is only put in front; the phrases are fetched without it, so one wording must
        // suit 2, 5 and 22, which take different plural forms.
        const QString ru = QString::number(n) + phrase(QStringLiteral("ru"), "MultipleTemplateWere") +
                           phrase(QStringLiteral("ru"), "ImportSuccess");
        EXPECT_FALSE(ru.contains(QStringLiteral("шабл."))) << ru.toStdString();
        const QString pl = QString::number(n) + phrase(QStringLiteral("pl"), "MultipleTemplateWere") +
                           phrase(QStringLiteral("pl"), "ImportSuccess");
        // This form would suit 2 and 22 but not 5.
        EXPECT_FALSE(pl.contains(QStringLiteral(" szablony zostały "))) << pl.toStdString();
    }

    // Turkish: "from the clicked point N mm away put a mark", the verb last.
    w->setLanguage(QStringLiteral("tr"));
    EXPECT_EQ(named<QLabel>("lblMarkingPos1")->text(), QStringLiteral("Tıklanan noktadan"));
    // The sentence is split over two labels, so the verb is looked for at the end of the second.
    EXPECT_TRUE(named<QLabel>("lblMarkingPos2")->text().endsWith(QStringLiteral("işaret koy")));

    // Chinese messages use full-width punctuation throughout.
    const QRegularExpression halfWidth(QStringLiteral("[\\x{3000}-\\x{9fff}][,?:]|[,?:][\\x{3000}-\\x{9fff}]"));
    // Counts the texts really examined, so that the test cannot pass by finding none.
    int messages = 0;
    const TIndividualLang& chinese = FTable.table().at(QStringLiteral("zh-cn"));
    for (auto it = chinese.constBegin(); it != chinese.constEnd(); ++it) {
        const QString& key = it.key();
        const QString& zh = it.value();
        // Only texts with a full stop count as messages; short captions are left out.
        if (!zh.contains(QStringLiteral("。")))
            continue;
        ++messages;
        // A half-width mark fails only where it touches a character from U+3000 to U+9FFF: "文件:"
        // matches, while the comma in "CAD, v3" does not.
        EXPECT_FALSE(halfWidth.match(zh).hasMatch()) << key.toStdString() << ": " << zh.toStdString();
    }
    EXPECT_GT(messages, 20);
}

} // namespace
