// The leather tab driven as a user drives it: shops, brands and leathers
// added, edited, moved and deleted through its buttons and menus, each change
// on disk when the command ends; catalog export and import; the catalog feed
// of the update check; and leathers given to outlines by a click in the list.
#include "app/frm_hidewright.h"
#include "app/drawing_area.h"

#include "ui/number_box.h"
#include "ui/prompts.h"
#include "ui/window_placement.h"
#include "app/shell_fixture.h"
#include "materials/update_check.h"
#include "canvas/canvas_test_support.h"
#include "materials/catalog_exchange.h"
#include "materials/frm_catalog_item.h"
#include "materials/frm_catalog_shop.h"
#include "materials/leather_catalog.h"
#include "materials/leather_panel_window.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/json.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>

namespace {

using TRecordAnswer = std::function<int(TfrmCatalogRecord&)>;
using TItemAnswer = std::function<void(TfrmCatalogItem&)>;

// Answers a shop or brand dialog with OK after typing the texts.
TRecordAnswer typeRecord(const QString& name, const QString& url = QString(), const QString& memo = QString())
{
    // Captures by value, because the answer waits in a queue and runs after the arguments of this
    // call are gone.
    return [=](TfrmCatalogRecord& d) {
        d.edName->setText(name);
        d.edURL->setText(url);
        d.memoMemo->setPlainText(memo);
        return int(QDialog::Accepted);
    };
}

// A picture of one flat colour, so that a single pixel is enough to tell which leather was
// painted.
QImage leatherPicture(int w, int h, QRgb colour)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(colour);
    return img;
}

// Answers the leather editor with OK after filling it.
TItemAnswer typeLeather(const QString& name, double price, const QString& unit, const QString& url,
                        const QString& memo, const QImage& picture = leatherPicture(300, 200, 0xFF8B4513))
{
    return [=](TfrmCatalogItem& d) {
        d.edName->setText(name);
        d.nbCatalogItemUnitPrice->setValue(price);
        d.edCatalogItemUnit->setText(unit);
        d.edURL->setText(url);
        d.memoMemo->setPlainText(memo);
        // A null picture leaves the editor with the one it has. Otherwise 254 dots per inch go
        // with the picture, which is 10 pixels per millimetre: the default of 300 x 200 pixels
        // stands for 30 x 20 mm.
        if (!picture.isNull())
            d.setImage(picture, 254.0f);
        // OK is pressed through the editor's own handler, so its checks run as they do for a user.
        // The handler can refuse and leave the editor open, which is why this answer returns no
        // result.
        d.Button1Click();
    };
}

// Runs a real window on a user folder of its own, with the modal dialogs replaced by queued
// answers. A test first queues the answer, then clicks the button that opens the dialog; the
// runner installed in SetUp takes the answer at the front and lets it fill the dialog. Messages
// and file questions go through the script of TPrompts instead. Answers must be queued in the
// order in which the dialogs open.
class LeatherPanelWindow : public ::testing::Test {
public:
    void SetUp() override
    {
        TPrompts::clearScript();
        ASSERT_TRUE(FHome.ready());
        TfrmCatalogRecord::setModalRunner([this](TfrmCatalogRecord& d) {
            // A dialog nobody prepared for fails the test and is cancelled, so the run goes on
            // instead of waiting for a user.
            if (FRecordAnswers.empty()) {
                ADD_FAILURE() << "unexpected " << d.objectName().toStdString();
                return int(QDialog::Rejected);
            }
            ++FRecordShown;
            TRecordAnswer a = FRecordAnswers.front();
            // The answer is taken out of the queue before it runs, so it may queue further answers
            // or open another dialog itself.
            FRecordAnswers.pop_front();
            return a(d);
        });
        TfrmCatalogItem::setModalRunner([this](TfrmCatalogItem& d) {
            if (FItemAnswers.empty()) {
                ADD_FAILURE() << "unexpected leather editor";
                // The editor's runner returns nothing, so the cancel has to be given through the
                // editor's own button handler.
                d.Button2Click();
                return;
            }
            TItemAnswer a = FItemAnswers.front();
            FItemAnswers.pop_front();
            a(d);
        });
        open();
    }
    void TearDown() override
    {
        // The window goes first, while the runners and the fixture they capture are still in
        // place.
        w.reset();
        TfrmCatalogRecord::setModalRunner(nullptr);
        TfrmCatalogItem::setModalRunner(nullptr);
        TPrompts::clearScript();
    }
    void open()
    {
        w = std::make_unique<TfrmHidewright>();
        ASSERT_TRUE(showWithPlainView(*w));
        // The dialogs are made at once so that tests can look them up by name; a further call must
        // not make a second set.
        w->createDialogs();
    }
    // Closes the window as at exit and opens a new one on the same folder.
    void restart()
    {
        // FormDestroy does the saving of a normal exit. It has to run before the window is
        // deleted, or the new window would not read what an exit leaves on disk.
        w->FormDestroy();
        w.reset();
        open();
    }

    QString catalogs() const { return w->catalogPath(); }
    // The name comes from the shop object, so a test that deletes the shop has to take the path
    // beforehand.
    QString shopFile(const THW_CatalogShop* s) const { return QDir(catalogs()).filePath(s->getFileName()); }
    TLeatherPanel& panel() { return *leatherPanelOf(*w); }
    QComboBox* shops() { return w->findChild<QComboBox*>(QStringLiteral("cmbLeatherShop")); }
    QComboBox* brands() { return w->findChild<QComboBox*>(QStringLiteral("cmbLeatherBrand")); }
    QListWidget* list() { return w->findChild<QListWidget*>(QStringLiteral("lbLeatherItems")); }
    QString text(const char* label) { return w->findChild<QLabel*>(QString::fromLatin1(label))->text(); }
    QString description()
    {
        return w->findChild<QPlainTextEdit*>(QStringLiteral("memoLeatherDescription"))->toPlainText();
    }
    // QAbstractButton::click does nothing on a disabled button, so a test that clicks one sees no
    // dialog and no message.
    void click(const char* button)
    {
        auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }
    QAction* menuItem(const char* name) { return w->findChild<QAction*>(QString::fromLatin1(name)); }
    void openListMenu()
    {
        // The panel sets the menu's entries when the menu is about to show. Sending the signal
        // alone brings them up to date without a pop-up that would wait for the mouse.
        auto* m = w->findChild<QMenu*>(QStringLiteral("pmLeatherItems"));
        emit m->aboutToShow();
    }
    QStringList listNames()
    {
        // Names are read from the panel's leathers by list row, with the placeholder at row 0, and
        // not from the text of the entries; the number of rows still comes from the list widget.
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << panel().leatherAt(i)->Name();
        return out;
    }
    // A shop "Shop" with brand "Brand" and the named leathers, made through the buttons.
    void makeShop(const QStringList& leathers, const QString& shopMemo = QString(),
                  const QString& brandMemo = QString())
    {
        // The dialog runs inside the click, so its answer has to be in the queue before it. Shop
        // and brand come first because a leather is refused without them.
        FRecordAnswers.push_back(typeRecord(QStringLiteral("Shop"), QStringLiteral("shop.example"), shopMemo));
        click("sbLeather_addShop");
        FRecordAnswers.push_back(typeRecord(QStringLiteral("Brand"), QString(), brandMemo));
        click("sbLeather_addBrand");
        for (const QString& n : leathers) {
            FItemAnswers.push_back(typeLeather(n, 0, QString(), QString(), QString()));
            click("sbLeather_addLeather");
        }
    }

    // Declared ahead of the window, so that the folder is there before the window is made and is
    // removed after it.
    TAcceptedUserFolder FHome{"LoadDemoProjectAtStartup=0\r\n"};
    std::unique_ptr<TfrmHidewright> w;
    std::deque<TRecordAnswer> FRecordAnswers;
    std::deque<TItemAnswer> FItemAnswers;
    // Counts the dialogs that were shown with an answer waiting; a test can tell from it that a
    // command opened none.
    int FRecordShown = 0;
};

// A file that cannot be opened gives empty bytes, the same as an empty file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(LeatherPanelWindow, ShopsBrandsAndLeathersThroughTheButtons)
{
    // Each step drives the panel and says what it must show afterwards.
    struct Step {
        // The steps build on one another: the refusal for a missing brand needs the shop made one
        // step earlier, and the last list still holds the leather added before it. A new step in
        // the middle changes what the later ones must expect.
        const char* what;
        std::function<void(LeatherPanelWindow&)> act;
        QStringList messages;  // shown by this step
        QStringList shopNames;
        QStringList brandNames;
        QStringList leathers;  // list entries, the placeholder first
    };
    const QString dash = QStringLiteral("-");
    const std::vector<Step> steps = {
        {"a leather without a shop", [](LeatherPanelWindow& t) { t.click("sbLeather_addLeather"); },
         {QStringLiteral("Please make a shop first.")}, {}, {}, {dash}},
        {"a blank shop name", [](LeatherPanelWindow& t) {
             // Blanks alone count as no name, so a new shop is called "No name". Renaming follows
             // another rule, shown further down, where an empty name is kept.
             t.FRecordAnswers.push_back(typeRecord(QStringLiteral("   ")));
             t.click("sbLeather_addShop");
         },
         {}, {QStringLiteral("No name")}, {}, {dash}},
        {"a leather without a brand", [](LeatherPanelWindow& t) { t.click("sbLeather_addLeather"); },
         {QStringLiteral("Please make a brand first.")}, {QStringLiteral("No name")}, {}, {dash}},
        {"a blank brand name", [](LeatherPanelWindow& t) {
             t.FRecordAnswers.push_back(typeRecord(QString()));
             t.click("sbLeather_addBrand");
         },
         {}, {QStringLiteral("No name")}, {QStringLiteral("No name")}, {dash}},
        {"a shop renamed to empty stays empty", [](LeatherPanelWindow& t) {
             // The dialog must open with the present name in it before the name is cleared;
             // accepting the empty field then keeps it empty.
             t.FRecordAnswers.push_back([](TfrmCatalogRecord& d) {
                 EXPECT_EQ(d.edName->text(), QStringLiteral("No name"));
                 d.edName->clear();
                 return int(QDialog::Accepted);
             });
             t.click("sbLeather_editShop");
         },
         {}, {QString()}, {QStringLiteral("No name")}, {dash}},
        {"a leather with a price", [](LeatherPanelWindow& t) {
             // The name is typed with blanks around it and is expected in the list without them.
             t.FItemAnswers.push_back(typeLeather(QStringLiteral(" Buttero "), 1500, QStringLiteral("dm2"),
                                                  QStringLiteral("https://l.example"), QStringLiteral("soft")));
             t.click("sbLeather_addLeather");
         },
         {}, {QString()}, {QStringLiteral("No name")}, {dash, QStringLiteral("Buttero")}},
        {"a leather without a picture is refused by the editor", [](LeatherPanelWindow& t) {
             // A refused OK leaves FPressedButton at 0 and the editor open, so the answer has to
             // end it with Cancel. The list after this step is the same as before.
             t.FItemAnswers.push_back([](TfrmCatalogItem& d) {
                 d.edName->setText(QStringLiteral("no picture"));
                 d.Button1Click();  // refused: stays open
                 EXPECT_EQ(d.FPressedButton, 0);
                 d.Button2Click();
             });
             t.click("sbLeather_addLeather");
         },
         {QStringLiteral("Leather image is not loaded yet.")}, {QString()}, {QStringLiteral("No name")},
         {dash, QStringLiteral("Buttero")}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Emptied before the step, so the messages compared below are those of this step alone.
        TPrompts::clearScript();
        s.act(*this);
        EXPECT_EQ(TPrompts::messages(), s.messages);
        QStringList shopNames, brandNames;
        for (int i = 0; i < shops()->count(); ++i)
            shopNames << shops()->itemText(i);
        for (int i = 0; i < brands()->count(); ++i)
            brandNames << brands()->itemText(i);
        EXPECT_EQ(shopNames, s.shopNames);
        EXPECT_EQ(brandNames, s.brandNames);
        EXPECT_EQ(listNames(), s.leathers);
    }
    // Empty queues show that the prepared dialogs were all opened.
    EXPECT_TRUE(FRecordAnswers.empty());
    EXPECT_TRUE(FItemAnswers.empty());
    // The shop, renamed to empty, keeps its empty name in the catalog too.
    ASSERT_EQ(w->catalogDict()->count(), 1);
    EXPECT_EQ(w->catalogDict()->shop(0)->Name(), QString());
}

// The message of a leather added before any shop, in a language whose
// message is short: the box is as wide as its title bar needs for the whole
// title, in every language.
TEST_F(LeatherPanelWindow, TheNoShopMessageIsNeverNarrowerThanItsTitle)
{
    for (const char* lang : {"zh-cn", "ja", "en"}) {
        SCOPED_TRACE(lang);
        w->setLanguage(QString::fromLatin1(lang));
        // Filled inside the dialog runner, because the box is only there to be measured while the
        // runner has it.
        struct TShown {
            QString text, title;
            int width = 0;
        } shown;
        // With the script on, no box would be built. It is switched off for this one click, and
        // the dialog runner shows the real box, measures it and answers OK.
        TPrompts::setScripted(false);
        TPrompts::setDialogRunner([&shown](QDialog& d) {
            d.show();
            // The box gets its final size while its show events are handled, so they are worked
            // off before the width is read.
            QCoreApplication::processEvents();
            if (auto* m = qobject_cast<QMessageBox*>(&d))
                shown.text = m->text();
            shown.title = shownWindowTitle(&d);
            shown.width = d.width();
            d.hide();
            return int(QMessageBox::Ok);
        });
        click("sbLeather_addLeather");
        // The runner captures a local of this loop pass and must not outlive it; the script then
        // goes back on for later prompts.
        TPrompts::setDialogRunner(nullptr);
        TPrompts::setScripted(true);
        EXPECT_EQ(shown.text, w->translate(QStringLiteral("MakeShopFirst")));
        // An empty title would need hardly any width and let the next check pass without proving a
        // thing.
        ASSERT_FALSE(shown.title.isEmpty());
        EXPECT_GE(shown.width, captionWidthNeeded(shown.title))
            << "the box is " << shown.width << " pixels wide for the title \"" << shown.title.toStdString() << "\"";
    }
}

TEST_F(LeatherPanelWindow, LeatherEntriesShowThumbnailsAndTheDetails)
{
    // The shop is made without leathers, since the two below need prices, links and memos that
    // makeShop leaves empty.
    makeShop({}, QStringLiteral("shop memo"), QStringLiteral("brand memo"));
    FItemAnswers.push_back(typeLeather(QStringLiteral("Priced"), 1500, QStringLiteral("dm2"),
                                       QStringLiteral("https://l.example/p"), QString(),
                                       leatherPicture(1500, 1000, 0xFF336699)));
    click("sbLeather_addLeather");
    // With a price of 0 the price label falls back to the link, and with a memo of its own this
    // leather does not use the brand's.
    FItemAnswers.push_back(typeLeather(QStringLiteral("Linked"), 0, QStringLiteral("dm2"),
                                       QStringLiteral("l.example/linked"), QStringLiteral("own memo")));
    click("sbLeather_addLeather");
    ASSERT_EQ(list()->count(), 3);
    // Entry heights, and a thumbnail of the picture rather than the picture.
    EXPECT_EQ(list()->item(0)->sizeHint().height(), 70);
    EXPECT_EQ(list()->item(1)->sizeHint().height(), 96);
    auto* image = list()->itemWidget(list()->item(1))->findChild<QLabel*>(QStringLiteral("imgLeather"));
    ASSERT_NE(image, nullptr);
    // The thumbnail is made when the entry is first painted: the leather
    // tool shows the panel.
    click("sbLeatherSimulator");
    QApplication::processEvents();
    image->repaint();
    EXPECT_EQ(image->pixmap().size(), QSize(60, 60));  // of the 400 x 400 cut
    // The item keeps the cut picture at its full size.
    EXPECT_EQ(panel().leatherAt(1)->bitmap().size(), QSize(400, 400));
    // Cutting changes the number of pixels but not their size, so the resolution typed into the
    // editor must survive it.
    EXPECT_FLOAT_EQ(panel().leatherAt(1)->ImageDPI(), 254.0f);

    struct Case {
        int row;
        const char* price;
        const char* description;
        bool priceUnderlined;
    };
    // Row 1 has a price and a link: the price is shown, underlined because a click on it opens the
    // link. It has no memo, so the brand's appears. Row 2 has no price, so the link itself is the
    // text.
    for (const Case& c : std::vector<Case>{{1, "1500 dm2", "brand memo", true},
                                           {2, "l.example/linked", "own memo", true}}) {
        SCOPED_TRACE(c.row);
        list()->setCurrentRow(c.row);
        EXPECT_EQ(text("lblLeatherPrice"), QString::fromUtf8(c.price));
        EXPECT_EQ(description(), QString::fromUtf8(c.description));
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblLeatherPrice"))->font().underline(), c.priceUnderlined);
    }
    EXPECT_EQ(text("lblShopURL"), QStringLiteral("shop.example"));
    EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("lblShopURL"))->font().underline());
    EXPECT_FALSE(w->findChild<QLabel*>(QStringLiteral("lblBrandURL"))->font().underline());

    // The links open with a scheme put in front where it was missing.
    QStringList opened;
    // Addresses are collected instead of opened; returning true reports success to the caller.
    setUrlOpener([&](const QUrl& u) {
        opened << u.toString();
        return true;
    });
    // Row 2 is still the current one after the loop, so the price label stands for the link
    // "l.example/linked".
    QTest::mouseClick(w->findChild<QLabel*>(QStringLiteral("lblLeatherPrice")), Qt::LeftButton);
    QTest::mouseClick(w->findChild<QLabel*>(QStringLiteral("lblShopURL")), Qt::LeftButton);
    QTest::mouseClick(w->findChild<QLabel*>(QStringLiteral("lblBrandURL")), Qt::LeftButton);  // empty: nothing
    // The opener refers to the local list and is taken back before the test ends.
    setUrlOpener(nullptr);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("https://l.example/linked"), QStringLiteral("https://shop.example")}));

    // Without a leather memo nor a brand memo, the shop's.
    FRecordAnswers.push_back(typeRecord(QStringLiteral("Brand"), QString(), QString()));
    click("sbLeather_editBrand");
    // This leather has no memo and the brand's has just been emptied, which leaves the shop's as
    // the last one to fall back on.
    list()->setCurrentRow(1);
    EXPECT_EQ(description(), QStringLiteral("shop memo"));
}

TEST_F(LeatherPanelWindow, MoveMenuRulesAndTheOrderSurvivesARestart)
{
    makeShop({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    struct Rule {
        int row;
        bool up, down, edit;
    };
    for (const Rule& r : std::vector<Rule>{{0, false, false, false}, {1, false, true, true},
                                           {2, true, true, true}, {3, true, false, true}}) {
        SCOPED_TRACE(r.row);
        list()->setCurrentRow(r.row);
        openListMenu();
        EXPECT_EQ(menuItem("miLeather_MoveUp")->isEnabled(), r.up);
        EXPECT_EQ(menuItem("miLeather_MoveDown")->isEnabled(), r.down);
        EXPECT_EQ(menuItem("miLeather_Edit")->isEnabled(), r.edit);
        EXPECT_EQ(menuItem("miLeather_Delete")->isEnabled(), r.edit);
    }
    // The menu is opened anew for each command, since its entries depend on the current row and
    // the row changes with the move.
    auto viaMenu = [this](const char* item) {
        openListMenu();
        menuItem(item)->trigger();
    };
    // C goes from row 3 to 2 and then to 1, giving C, A, B. The current row has to travel with the
    // leather, or the second command would move another one.
    list()->setCurrentRow(3);
    viaMenu("miLeather_MoveUp");
    viaMenu("miLeather_MoveUp");
    EXPECT_EQ(list()->currentRow(), 1);
    // At position 1 it stops: the placeholder stays first.
    viaMenu("miLeather_MoveUp");
    // Even when the menu's entry is reached without the menu.
    panel().moveLeather(true);
    EXPECT_EQ(listNames(), (QStringList{QStringLiteral("-"), QStringLiteral("C"), QStringLiteral("A"),
                                        QStringLiteral("B")}));
    // A is now at row 2; moved down it changes places with B, which gives C, B, A.
    list()->setCurrentRow(2);
    viaMenu("miLeather_MoveDown");
    const QStringList moved{QStringLiteral("-"), QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")};
    EXPECT_EQ(listNames(), moved);
    // The file on disk already has the new order, before any exit.
    const QByteArray onDisk = readAll(shopFile(w->catalogDict()->shop(0)));
    EXPECT_LT(onDisk.indexOf("\"Name\":\"C\""), onDisk.indexOf("\"Name\":\"B\""));
    EXPECT_LT(onDisk.indexOf("\"Name\":\"B\""), onDisk.indexOf("\"Name\":\"A\""));
    restart();
    // The new window knows the order from the catalog files alone.
    EXPECT_EQ(listNames(), moved);
}

TEST_F(LeatherPanelWindow, EditAndDeleteLeatherFromTheMenu)
{
    makeShop({QStringLiteral("A"), QStringLiteral("B")});
    // The placeholder is never edited nor deleted.
    list()->setCurrentRow(0);
    // No answer is queued, so an editor opened for the placeholder would fail the test, and a
    // question before deleting would show among the messages.
    click("sbLeather_editLeather");
    click("sbLeather_deleteLeather");
    EXPECT_TRUE(TPrompts::messages().isEmpty());
    list()->setCurrentRow(1);
    FItemAnswers.push_back([](TfrmCatalogItem& d) {
        EXPECT_EQ(d.edName->text(), QStringLiteral("A"));
        // The picture of the earlier cut comes back as a whole: its 300 x 200 pixels are the
        // starting selection, which the answer then makes smaller.
        EXPECT_EQ(d.selectionRect(), QRectF(0, 0, 300, 200));
        d.edName->setText(QStringLiteral("A2"));
        d.setSelectionRect(QRectF(10, 10, 150, 150));
        d.Button1Click();
    });
    openListMenu();
    menuItem("miLeather_Edit")->trigger();
    EXPECT_EQ(panel().leatherAt(1)->Name(), QStringLiteral("A2"));
    // The picture is cut anew; the selection never reaches beyond the picture.
    EXPECT_EQ(panel().leatherAt(1)->bitmap().size(), QSize(150, 150));
    // The entry has a widget of its own with the name in it, so changing the leather is not
    // enough; the row must be renewed as well.
    auto* label = list()->itemWidget(list()->item(1))->findChild<QLabel*>(QStringLiteral("lblLeatherName"));
    EXPECT_EQ(label->text(), QStringLiteral("A2"));
    EXPECT_TRUE(readAll(shopFile(w->catalogDict()->shop(0))).contains("\"A2\""));

    // Kept from before the deletion, as the leather itself is gone by the time it is looked up.
    const TGUID gone = panel().leatherAt(2)->GUID();
    list()->setCurrentRow(2);
    // The first question is answered with No and must leave all three entries in place; the second
    // is answered with Yes.
    TPrompts::queueButton(mrNo);
    openListMenu();
    menuItem("miLeather_Delete")->trigger();
    EXPECT_EQ(list()->count(), 3);
    TPrompts::queueButton(mrYes);
    menuItem("miLeather_Delete")->trigger();
    EXPECT_EQ(listNames(), (QStringList{QStringLiteral("-"), QStringLiteral("A2")}));
    EXPECT_EQ(w->catalogDict()->findCatalogItem(gone), nullptr);
    ASSERT_EQ(TPrompts::messages().size(), 2);
    // The question names the leather on a second line, so the user sees what is about to go. It is
    // B, the current row, and not the A2 edited before.
    EXPECT_EQ(TPrompts::messages()[1], w->translate(QStringLiteral("deleteLeather")) + QStringLiteral("\nB"));
    EXPECT_FALSE(readAll(shopFile(w->catalogDict()->shop(0))).contains("\"B\""));
}

TEST_F(LeatherPanelWindow, DeletingShopsAndBrands)
{
    makeShop({QStringLiteral("A")});
    FRecordAnswers.push_back(typeRecord(QStringLiteral("Second")));
    click("sbLeather_addShop");
    ASSERT_EQ(shops()->count(), 2);
    // A new shop becomes the chosen one, so the deletion below hits it without any selecting.
    EXPECT_EQ(shops()->currentIndex(), 1);
    // Both paths are taken while the shops still live, since the file name is asked from the shop.
    const QString secondFile = shopFile(w->catalogDict()->shop(1));
    const QString firstFile = shopFile(w->catalogDict()->shop(0));
    EXPECT_TRUE(QFile::exists(secondFile));  // written when the command ended

    // The last shop goes: the one before it is chosen, its file goes at once.
    TPrompts::queueButton(mrYes);
    click("sbLeather_deleteShop");
    EXPECT_FALSE(QFile::exists(secondFile));
    ASSERT_EQ(shops()->count(), 1);
    EXPECT_EQ(shops()->currentText(), QStringLiteral("Shop"));
    // The brand list has to follow the change of shop: the deleted shop had no brand, the one now
    // chosen has one.
    EXPECT_EQ(brands()->currentText(), QStringLiteral("Brand"));
    EXPECT_FALSE(readAll(QDir(catalogs()).filePath(QStringLiteral("shop_index.txt"))).contains("Second"));

    // A brand goes with its leathers.
    const TGUID a = panel().leatherAt(1)->GUID();
    TPrompts::queueButton(mrYes);
    click("sbLeather_deleteBrand");
    EXPECT_EQ(brands()->count(), 0);
    EXPECT_EQ(listNames(), QStringList{QStringLiteral("-")});
    EXPECT_EQ(w->catalogDict()->findCatalogItem(a), nullptr);

    // Deleting the very last shop leaves both combos empty and the placeholder.
    TPrompts::queueButton(mrYes);
    click("sbLeather_deleteShop");
    EXPECT_EQ(shops()->count(), 0);
    EXPECT_EQ(brands()->count(), 0);
    EXPECT_EQ(listNames(), QStringList{QStringLiteral("-")});
    EXPECT_FALSE(QFile::exists(firstFile));
    // A new window on the same folder must not bring back the deleted shops from files or from the
    // index.
    restart();
    EXPECT_EQ(shops()->count(), 0);
}

TEST_F(LeatherPanelWindow, ExportWritesTheShopAndItsPicturesReadBack)
{
    click("sbLeatherSimulator");  // the export is enabled by the leather tool
    EXPECT_TRUE(w->action(QStringLiteral("actExportCatalog"))->isEnabled());
    EXPECT_TRUE(w->tabRight->isVisible());
    EXPECT_EQ(w->tabRight->currentWidget()->objectName(), QStringLiteral("tabTop_Leather"));
    // With no shop there is nothing to save, so the command ends with the message and no file
    // question is expected.
    w->action(QStringLiteral("actExportCatalog"))->trigger();
    EXPECT_EQ(TPrompts::messages(), QStringList{QStringLiteral("Nothing to export.")});

    makeShop({QStringLiteral("A")});
    // The slash in the new name must be gone from the proposed file name, which is checked further
    // down as Tan_ner.
    FRecordAnswers.push_back(typeRecord(QStringLiteral("Tan/ner")));
    click("sbLeather_editShop");
    THW_CatalogShop* shop = w->catalogDict()->shop(0);
    QTemporaryDir out;
    const QString file = QDir(out.path()).filePath(QStringLiteral("out.ctlg"));
    TPrompts::clearScript();
    // The queued text is the answer to the coming file question, here the path to save to.
    TPrompts::queueText(file);
    w->action(QStringLiteral("actExportCatalog"))->trigger();
    // One record in the log means that the file question was the only prompt: a successful export
    // says nothing more.
    ASSERT_EQ(TPrompts::log().size(), 1u);
    EXPECT_EQ(TPrompts::log()[0].kind, TPromptRecord::Kind::SaveFile);
    EXPECT_EQ(TPrompts::log()[0].caption, QStringLiteral("Hidewright CAD Catalog Export"));
    EXPECT_EQ(catalogExportFileName(*shop),
              QStringLiteral("hidewright_cad_catalog_") + guidToString(shop->GUID()) + QStringLiteral("_Tan_ner.ctlg"));
    const QByteArray bytes = readAll(file);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF{\"meta\":{\"file_type\":\"HidewrightCAD_Catalog_Data\",\"version\":\"3.0.2\"},"
                                 "\"shop\":{"));
    EXPECT_TRUE(bytes.endsWith("}\r\n"));

    // The embedded picture is a ZIP archive with one PNG.
    const TJsonValue root = parseJson(catalogFileText(bytes));
    // The way down is the shop, its first brand, the brand's first leather and that leather's
    // zipbmp text. The reference points into root, which therefore has to stay alive while it is
    // used.
    const TJsonValue& item = *root.find(QStringLiteral("shop"))->find(QStringLiteral("Items"))->items()[0]
                                  .find(QStringLiteral("Items"))
                                  ->items()[0]
                                  .find(QStringLiteral("zipbmp"));
    const QByteArray zip = QByteArray::fromBase64(item.text().toLatin1());
    const QString zipPath = QDir(out.path()).filePath(QStringLiteral("p.zip"));
    {
        // The inner block closes the file, so its bytes are on disk before the tools below open
        // it.
        QFile z(zipPath);
        ASSERT_TRUE(z.open(QIODevice::WriteOnly));
        z.write(zip);
    }
    QProcess zipinfo;
    // The archive is read by separate programs and not by the code that wrote it, so a mistake
    // shared by writer and reader cannot hide. zipinfo, unzip and identify have to be installed
    // for this test.
    zipinfo.start(QStringLiteral("zipinfo"), {zipPath});
    ASSERT_TRUE(zipinfo.waitForFinished(30000));
    EXPECT_EQ(zipinfo.exitCode(), 0);
    EXPECT_TRUE(zipinfo.readAllStandardOutput().contains("image.bmp"));
    QProcess unzip;
    // With -o unzip overwrites without asking and so never waits for an answer; -d names the
    // folder to unpack into.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-o"), zipPath, QStringLiteral("-d"), out.path()});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    QProcess identify;
    identify.start(QStringLiteral("identify"), {QDir(out.path()).filePath(QStringLiteral("image.bmp"))});
    ASSERT_TRUE(identify.waitForFinished(30000));
    EXPECT_EQ(identify.exitCode(), 0);
    // The entry is called image.bmp but holds a PNG. identify goes by the content, and the size is
    // that of the whole 300 x 200 picture.
    EXPECT_TRUE(identify.readAllStandardOutput().contains("PNG 300x200"));

    // Exporting names no shop modified and writes no shop file.
    // Re-importing the export gives the same shop (a user's own: replaced).
    const QByteArray before = writeJson(shop->ToJson());
    TPrompts::clearScript();
    TPrompts::queueText(file);
    w->action(QStringLiteral("actImportCatalog"))->trigger();
    ASSERT_EQ(w->catalogDict()->count(), 1);
    EXPECT_EQ(writeJson(w->catalogDict()->shop(0)->ToJson()), before);
    // The panel has to show the replacing shop's leathers, although the list was filled from the
    // object that is gone.
    EXPECT_EQ(listNames(), (QStringList{QStringLiteral("-"), QStringLiteral("A")}));

    // A write that fails is told.
    TPrompts::clearScript();
    // The folders in this path do not exist, so the file cannot be created.
    TPrompts::queueText(QDir(out.path()).filePath(QStringLiteral("no/such/folder/x.ctlg")));
    w->action(QStringLiteral("actExportCatalog"))->trigger();
    ASSERT_EQ(TPrompts::messages().size(), 1);
    // The message names the file, which tells the user which export failed.
    EXPECT_TRUE(TPrompts::messages()[0].contains(QStringLiteral("x.ctlg")));
}

TEST_F(LeatherPanelWindow, ImportFollowsTheVersionRule)
{
    makeShop({QStringLiteral("A")});
    FRecordAnswers.push_back(typeRecord(QStringLiteral("Second")));
    click("sbLeather_addShop");
    QTemporaryDir out;
    // Writes an export file for a shop without brands and runs the import command on it. Calls
    // with the same GUID stand for later editions of one shop. The name also serves as the file
    // name, so it must not hold a slash.
    auto importShop = [&](const QString& name, const TGUID& guid, int version) {
        THW_CatalogShop s;
        s.setName(name);
        s.setGUID(guid);
        s.setVersion(version);
        const QString file = QDir(out.path()).filePath(name + QStringLiteral(".ctlg"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(catalogExportBytes(s, QStringLiteral("3.0.2")));
        // Closed before the command runs, so that the import finds the whole content.
        f.close();
        TPrompts::clearScript();
        TPrompts::queueText(file);
        w->action(QStringLiteral("actImportCatalog"))->trigger();
    };
    const TGUID published = QUuid::createUuid();
    // Version 3 under a new GUID is simply added behind the two shops made by hand, at position 2.
    importShop(QStringLiteral("Published"), published, 3);
    ASSERT_EQ(shops()->count(), 3);
    EXPECT_EQ(shops()->itemText(2), QStringLiteral("Published"));
    EXPECT_EQ(shops()->currentIndex(), 0);  // the first shop is chosen
    EXPECT_TRUE(QFile::exists(shopFile(w->catalogDict()->shop(2))));

    importShop(QStringLiteral("Published again"), published, 3);
    // The message uses the name from the file, "Published again", while the shop in the list keeps
    // the name it was installed with.
    EXPECT_EQ(TPrompts::messages(),
              QStringList{QStringLiteral("The latest catalog for Published again is already installed.")});
    EXPECT_EQ(shops()->itemText(2), QStringLiteral("Published"));

    importShop(QStringLiteral("Published v4"), published, 4);
    EXPECT_TRUE(TPrompts::messages().isEmpty());
    ASSERT_EQ(shops()->count(), 3);
    EXPECT_EQ(shops()->itemText(2), QStringLiteral("Published v4"));

    // The user's own first shop (version 0) is replaced and moves to the end.
    const TGUID own = w->catalogDict()->shop(0)->GUID();
    importShop(QStringLiteral("Own replaced"), own, 0);
    // Before the import the order is Shop, Second, Published v4. The first goes and its successor
    // is put at the end, so Second moves to position 0 and the new shop lands at position 2.
    EXPECT_EQ(shops()->itemText(2), QStringLiteral("Own replaced"));
    EXPECT_EQ(shops()->itemText(0), QStringLiteral("Second"));
    EXPECT_EQ(shops()->currentIndex(), 0);

    // Texts that are no catalog change nothing and say nothing.
    for (const QByteArray& junk : {QByteArray("[1,2]"), QByteArray("plain text"), QByteArray("{\"x\":1}")}) {
        const QString file = QDir(out.path()).filePath(QStringLiteral("junk.ctlg"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(junk);
        f.close();
        TPrompts::clearScript();
        TPrompts::queueText(file);
        w->action(QStringLiteral("actImportCatalog"))->trigger();
        // Unlike a catalog that is already installed, a text without a shop gives no message at
        // all.
        EXPECT_TRUE(TPrompts::messages().isEmpty());
        EXPECT_EQ(shops()->count(), 3);
    }

    // A file above the download limit is refused with a message.
    const QString huge = QDir(out.path()).filePath(QStringLiteral("huge.ctlg"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte above the limit is the smallest size that must be refused.
        ASSERT_TRUE(f.resize(kMaxCatalogImportBytes + 1));  // sparse: no disk used
    }
    TPrompts::clearScript();
    TPrompts::queueText(huge);
    w->action(QStringLiteral("actImportCatalog"))->trigger();
    ASSERT_EQ(TPrompts::messages().size(), 1);
    EXPECT_TRUE(TPrompts::messages()[0].contains(QStringLiteral("huge.ctlg")));
    EXPECT_EQ(shops()->count(), 3);
}

TEST_F(LeatherPanelWindow, FeedTextArrivingDuringADialogWaitsForTheCommand)
{
    makeShop({QStringLiteral("A")});
    THW_CatalogShop* own = w->catalogDict()->shop(0);
    THW_CatalogShop incoming;
    incoming.setName(QStringLiteral("From the feed"));
    incoming.setGUID(own->GUID());
    // The user's own shop has version 0, so version 2 under the same GUID would replace it at once
    // if no dialog were open.
    incoming.setVersion(2);
    const QString text = catalogFileText(catalogExportBytes(incoming, QStringLiteral("3.0.2")));
    bool accepted = false;
    // While the shop dialog is open on the very shop the feed replaces.
    FRecordAnswers.push_back([&](TfrmCatalogRecord& d) {
        // True means that the text was taken on, not that it is installed: the next check still
        // finds the old shop.
        accepted = w->updateCheck()->importCatalogShopJson(text);
        // The edit command goes on with this shop after the dialog closes, so replacing it now
        // would leave the command with a pointer to a deleted object.
        EXPECT_EQ(w->catalogDict()->shop(0), own);  // not replaced under the dialog
        d.edName->setText(QStringLiteral("Edited"));
        return int(QDialog::Accepted);
    });
    click("sbLeather_editShop");
    EXPECT_TRUE(accepted);
    // Still held right after the command: the import is carried out later, from the event loop,
    // which is what the wait below lets run.
    EXPECT_EQ(panel().heldImports(), 1);
    ASSERT_TRUE(waitUntil([&] { return panel().heldImports() == 0; }, 5000));
    ASSERT_EQ(w->catalogDict()->count(), 1);
    // The edit is finished first and then replaced as a whole, so the feed's name is left and
    // "Edited" is gone.
    EXPECT_EQ(w->catalogDict()->shop(0)->Name(), QStringLiteral("From the feed"));
    EXPECT_EQ(shops()->itemText(0), QStringLiteral("From the feed"));
}

TEST_F(LeatherPanelWindow, ClickingALeatherGivesItToTheSelectedOutlines)
{
    makeShop({QStringLiteral("A"), QStringLiteral("B")});
    TShapeList& doc = w->hwState().PathList();
    // Four lines end to end make a closed box of 40 x 20 mm; a gap between two of them would leave
    // nothing to turn into an outline.
    for (const auto& [a, b] : std::vector<std::pair<TPointF, TPointF>>{
             {TPointF(0.0f, 0.0f), TPointF(40.0f, 0.0f)}, {TPointF(40.0f, 0.0f), TPointF(40.0f, 20.0f)},
             {TPointF(40.0f, 20.0f), TPointF(0.0f, 20.0f)}, {TPointF(0.0f, 20.0f), TPointF(0.0f, 0.0f)}})
        addLine(doc, a, b, 0, w->hwState().getNewID())->setSelected(true);
    w->pushUndoSnapshot();
    // The steps are counted from here, so the snapshots before this line do not matter to the
    // checks below.
    const int steps = w->hwState().UndoHistory().UndoCount();
    click("sbLeatherSimulator");
    emit list()->itemClicked(list()->item(1));
    // Collected anew on each call, because the commands and the undo steps below change what the
    // drawing holds.
    auto outlines = [&] {
        std::vector<THW_Path*> r;
        for (THW_Path* p : doc.shapes())
            if (p->kind() == THW_ShapeKind::Other)
                r.push_back(p);
        return r;
    };
    ASSERT_EQ(outlines().size(), 1u);
    EXPECT_EQ(outlines()[0]->CatalogGUID(), panel().leatherAt(1)->GUID());
    // Making the outline and giving it the leather is one step, so a single undo takes back both.
    EXPECT_EQ(w->hwState().UndoHistory().UndoCount(), steps + 1);
    // The drawing area finds the leather's picture for the fill.
    TLeatherPicture picture;
    ASSERT_TRUE(w->services().leatherPicture(outlines()[0]->CatalogGUID(), QSize(300, 200), picture));
    EXPECT_EQ(picture.Picture.size(), QSize(300, 200));
    EXPECT_EQ(picture.FullSize, QSize(300, 200));
    EXPECT_DOUBLE_EQ(picture.Dpi, 254.0);
    // The rotate command from the selection's pop-up menu: one step.
    auto* pm = w->findChild<QMenu*>(QStringLiteral("pmForSelectedItems"));
    // The rotate command sits in a submenu, so the search goes by the name of each entry's menu
    // and not by the entries themselves.
    bool inMenu = false;
    for (QAction* a : pm->actions())
        inMenu |= a->menu() && a->menu()->objectName() == QLatin1String("miLeatherSimulator");
    EXPECT_TRUE(inMenu);
    w->action(QStringLiteral("actLeatherSim_RotateImage"))->trigger();
    EXPECT_EQ(outlines()[0]->CatalogRotation(), 90.0f);
    EXPECT_EQ(w->hwState().UndoHistory().UndoCount(), steps + 2);
    // A leather deleted from the catalog leaves its outlines without picture;
    // they keep its GUID.
    const TGUID shown = outlines()[0]->CatalogGUID();
    list()->setCurrentRow(1);
    TPrompts::queueButton(mrYes);
    click("sbLeather_deleteLeather");
    // The catalog no longer knows this GUID, so the lookup reports failure and the outline has no
    // picture to show.
    EXPECT_FALSE(w->services().leatherPicture(shown, QSize(), picture));
    EXPECT_EQ(outlines()[0]->CatalogGUID(), shown);
    // Deleting a leather changes the catalog and not the drawing, so it adds no undo step.
    EXPECT_EQ(w->hwState().UndoHistory().UndoCount(), steps + 2);
    // The placeholder takes the leather away.
    emit list()->itemClicked(list()->item(0));
    EXPECT_TRUE(outlines()[0]->CatalogGUID().isNull());
    EXPECT_EQ(w->hwState().UndoHistory().UndoCount(), steps + 3);
    // Three undos take back the removal of the leather, the rotation, and the outline together
    // with its first leather. What is left are the plain lines, so no outline is found.
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(outlines().empty());
}

// "Simulate with leather picture" on a closed chain of lines, then a click on a
// leather: the painted outline shows the leather's picture at its true size.
// The picture is 30 x 20 mm (300 x 200 pixels at 254 dpi), red on its left
// half and blue on its right, so at 10 pixels per millimetre one picture
// pixel is one screen pixel and the tiles repeat every 300 pixels.
TEST_F(LeatherPanelWindow, SimulateWithLeatherPictureFillsTheOutlineWithThePictureAtItsTrueSize)
{
    QImage halves(300, 200, QImage::Format_ARGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            halves.setPixel(x, y, x < 150 ? 0xFFD00000u : 0xFF0000D0u);
    FRecordAnswers.push_back(typeRecord(QStringLiteral("Shop")));
    click("sbLeather_addShop");
    FRecordAnswers.push_back(typeRecord(QStringLiteral("Brand")));
    click("sbLeather_addBrand");
    FItemAnswers.push_back(typeLeather(QStringLiteral("Halves"), 0, QString(), QString(), QString(), halves));
    click("sbLeather_addLeather");
    ASSERT_EQ(list()->count(), 2);

    TShapeList& doc = w->hwState().PathList();
    for (THW_Path* side : addClosedLines(doc, w->hwState(), {TPointF(5.0f, 5.0f), TPointF(45.0f, 5.0f),
                                                               TPointF(45.0f, 25.0f), TPointF(5.0f, 25.0f)}))
        side->setSelected(true);
    w->pushUndoSnapshot();
    // The selection was set directly on the shapes; this call brings the actions in line with it,
    // and the enabled check below relies on that.
    w->refreshSelectionInfo();
    QAction* simulate = w->action(QStringLiteral("actSimulateWithLeatherPicture"));
    ASSERT_TRUE(simulate);
    ASSERT_TRUE(simulate->isEnabled());
    simulate->trigger();
    emit list()->itemClicked(list()->item(1));
    THW_Path* outline = nullptr;
    for (THW_Path* p : doc.shapes())
        if (p->kind() == THW_ShapeKind::Other)
            outline = p;
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->CatalogGUID(), panel().leatherAt(1)->GUID());
    // Deselected so that selection marks do not cover the pixels read below.
    w->deselectAll();

    const QImage img = w->pbox->grab().toImage();
    // A difference of up to 8 per colour channel is allowed for what scaling and smoothing do to a
    // painted colour; red and blue lie far further apart.
    auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
               std::abs(qBlue(a) - qBlue(b)) <= 8;
    };
    // The box's left edge is at pixel 50: picture columns 75 and 225, then
    // column 75 of the next tile; rows 50 and 150 of the picture.
    for (const int y : {100, 200}) {
        // The box starts at pixel 50, so 125, 275 and 425 are 75, 225 and 375 pixels into it. The
        // first falls in the red half, the second in the blue, and the third is 75 again after one
        // tile of 300. A picture drawn at the wrong size would move the colours.
        EXPECT_TRUE(near(img.pixel(125, y), 0xFFD00000u)) << std::hex << img.pixel(125, y);
        EXPECT_TRUE(near(img.pixel(275, y), 0xFF0000D0u)) << std::hex << img.pixel(275, y);
        EXPECT_TRUE(near(img.pixel(425, y), 0xFFD00000u)) << std::hex << img.pixel(425, y);
    }
    // Outside the outline the picture is not drawn.
    EXPECT_FALSE(near(img.pixel(475, 150), 0xFFD00000u));
    EXPECT_FALSE(near(img.pixel(125, 275), 0xFFD00000u));

    // After a restart the leather comes from the catalog files: the same fill.
    const TGUID leather = panel().leatherAt(1)->GUID();
    restart();
    // The restarted window has no drawing from before, so an outline is made by hand and given
    // only the GUID. The picture must then be found through the catalog read from disk.
    THW_Path* again = addOtherRect(w->hwState().PathList(), 5.0f, 5.0f, 45.0f, 25.0f);
    again->setCatalogGUID(leather);
    ASSERT_TRUE(again->fillPath());
    const QImage img2 = w->pbox->grab().toImage();
    EXPECT_TRUE(near(img2.pixel(125, 100), 0xFFD00000u)) << std::hex << img2.pixel(125, 100);
    EXPECT_TRUE(near(img2.pixel(275, 100), 0xFF0000D0u)) << std::hex << img2.pixel(275, 100);
}

// A leather highlighted in the list before anything is selected is the one
// "Simulate with leather picture" shows: the new outline is filled with its
// picture at once, not flat. The placeholder row chooses no leather.
TEST_F(LeatherPanelWindow, SimulateWithLeatherPictureUsesTheLeatherTheListShowsAsChosen)
{
    FRecordAnswers.push_back(typeRecord(QStringLiteral("Shop")));
    click("sbLeather_addShop");
    FRecordAnswers.push_back(typeRecord(QStringLiteral("Brand")));
    click("sbLeather_addBrand");
    FItemAnswers.push_back(typeLeather(QStringLiteral("Red"), 0, QString(), QString(), QString(),
                                       leatherPicture(300, 200, 0xFFD00000u)));
    click("sbLeather_addLeather");
    FItemAnswers.push_back(typeLeather(QStringLiteral("Blue"), 0, QString(), QString(), QString(),
                                       leatherPicture(300, 200, 0xFF0000D0u)));
    click("sbLeather_addLeather");
    ASSERT_EQ(list()->count(), 3);
    auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
               std::abs(qBlue(a) - qBlue(b)) <= 8;
    };

    // The placeholder comes last on purpose: a leather remembered from the two passes before would
    // show up there. Its colour is not used.
    const struct {
        int row;
        QRgb colour;
    } cases[] = {{1, 0xFFD00000u}, {2, 0xFF0000D0u}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        TShapeList& doc = w->hwState().PathList();
        // Emptied so that the outline found later is the one made in this pass.
        doc.clearAll();
        // The user clicks the leather in the list with nothing selected: it
        // is highlighted and nothing else happens.
        // The leather tool's button opens the panel; the Select tool draws on.
        click("sbLeatherSimulator");
        ASSERT_TRUE(list()->isVisible());
        // visualItemRect is given in the coordinates of the viewport, so the click goes to the
        // viewport and not to the list itself.
        const QRect cell = list()->visualItemRect(list()->item(c.row));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_EQ(list()->currentRow(), c.row);
        ASSERT_TRUE(list()->item(c.row)->isSelected());
        // The click on a leather must draw nothing while no shape is selected; it only marks the
        // row.
        ASSERT_EQ(doc.Count(), 0);
        click("sbSelect");

        const std::vector<THW_Path*> sides = addClosedLines(
            doc, w->hwState(), {TPointF(5.0f, 5.0f), TPointF(45.0f, 5.0f), TPointF(45.0f, 25.0f), TPointF(5.0f, 25.0f)});
        // One side selected, as a click on it does.
        sides[0]->setSelected(true);
        w->pushUndoSnapshot();
        w->refreshSelectionInfo();
        const int before = w->hwState().UndoHistory().UndoCount();
        QAction* simulate = w->action(QStringLiteral("actSimulateWithLeatherPicture"));
        ASSERT_TRUE(simulate && simulate->isEnabled());
        simulate->trigger();

        THW_Path* outline = nullptr;
        for (THW_Path* p : doc.shapes())
            if (p->kind() == THW_ShapeKind::Other)
                outline = p;
        ASSERT_TRUE(outline);
        // Outline and leather arrive together, so one undo step is expected and not two.
        EXPECT_EQ(w->hwState().UndoHistory().UndoCount(), before + 1);
        // Row 0 stands for no leather, and the new outline must then carry a null GUID.
        const TGUID chosen = c.row > 0 ? panel().leatherAt(c.row)->GUID() : TGUID();
        EXPECT_EQ(outline->CatalogGUID(), chosen);
        w->deselectAll();
        // The pixel (125, 150) lies inside the box, which covers 50 to 450 across and 50 to 250
        // down, and is away from its edges.
        const QImage img = w->pbox->grab().toImage();
        if (c.row > 0)
            EXPECT_TRUE(near(img.pixel(125, 150), c.colour)) << std::hex << img.pixel(125, 150);
        else
            for (QRgb picture : {0xFFD00000u, 0xFF0000D0u})
                EXPECT_FALSE(near(img.pixel(125, 150), picture)) << std::hex << img.pixel(125, 150);
    }
}

// With the leather simulator on, a leather edited to a new picture shows it at
// once in the outlines that carry it, and a deleted leather leaves them with
// their solid fill: the drawing area keeps no picture of the old leather.
TEST_F(LeatherPanelWindow, AnEditedOrDeletedLeatherRepaintsTheOutlinesThatShowIt)
{
    FRecordAnswers.push_back(typeRecord(QStringLiteral("Shop")));
    click("sbLeather_addShop");
    FRecordAnswers.push_back(typeRecord(QStringLiteral("Brand")));
    click("sbLeather_addBrand");
    FItemAnswers.push_back(typeLeather(QStringLiteral("Hide"), 0, QString(), QString(), QString(),
                                       leatherPicture(300, 200, 0xFFD00000u)));
    click("sbLeather_addLeather");
    ASSERT_EQ(list()->count(), 2);

    THW_Path* outline = addOtherRect(w->hwState().PathList(), 5.0f, 5.0f, 45.0f, 25.0f);
    ASSERT_TRUE(outline->fillPath());
    // A click in the list gives the leather to selected outlines only.
    outline->setSelected(true);
    w->refreshSelectionInfo();
    click("sbLeatherSimulator");
    emit list()->itemClicked(list()->item(1));
    ASSERT_EQ(outline->CatalogGUID(), panel().leatherAt(1)->GUID());
    // The outline is left unselected; the leather simulator stays the tool.
    w->deselectAll();
    // The tool has to stay on, since this test is about what is painted while the leather
    // simulator is active.
    ASSERT_TRUE(w->findChild<QAbstractButton*>(QStringLiteral("sbLeatherSimulator"))->isChecked());

    auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
               std::abs(qBlue(a) - qBlue(b)) <= 8;
    };
    // Inside the outline, away from its stroke, as the drawing area paints
    // itself on the screen.
    auto inside = [&] {
        QImage img(w->pbox->width(), w->pbox->height(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared before anything is painted on it.
        img.fill(0u);
        QPainter p(&img);
        // The drawing area paints straight into the image. Each call of inside() paints afresh, so
        // a picture that was kept from an earlier state would be seen.
        w->drawingArea().paintDrawingAreaTo(p, img.width(), img.height());
        return img.pixel(125, 150);
    };
    EXPECT_TRUE(near(inside(), 0xFFD00000u)) << std::hex << inside();
    // Moving the mouse with the tool on may change what is painted, so the colour is checked again
    // after it.
    QTest::mouseMove(w->pbox, QPoint(600, 400));  // the tool hovers
    EXPECT_TRUE(near(inside(), 0xFFD00000u)) << std::hex << inside();

    // The leather's picture is replaced in the leather editor.
    list()->setCurrentRow(1);
    FItemAnswers.push_back(typeLeather(QStringLiteral("Hide"), 0, QString(), QString(), QString(),
                                       leatherPicture(300, 200, 0xFF0000D0u)));
    // The outline knows the leather only by its GUID, which an edit keeps. The new picture must
    // therefore show without another click on the leather.
    click("sbLeather_editLeather");
    EXPECT_TRUE(near(inside(), 0xFF0000D0u)) << std::hex << inside();
    QTest::mouseMove(w->pbox, QPoint(610, 410));
    EXPECT_TRUE(near(inside(), 0xFF0000D0u)) << std::hex << inside();

    // The leather is deleted: the outline keeps its GUID and shows no picture.
    TPrompts::queueButton(mrYes);
    click("sbLeather_deleteLeather");
    ASSERT_EQ(list()->count(), 1);
    EXPECT_FALSE(outline->CatalogGUID().isNull());
    // Both colours are ruled out, the picture shown last and the one before the edit.
    EXPECT_FALSE(near(inside(), 0xFF0000D0u)) << std::hex << inside();
    EXPECT_FALSE(near(inside(), 0xFFD00000u)) << std::hex << inside();
}

// ---- the catalog feed of the update check -------------------------------------------------

class LeatherFeed : public ShellFixture {};

TEST_F(LeatherFeed, AFeedLineInstallsTheShopAndTheExitWritesIt)
{
    // The options have to be on disk before the window is made, since it reads them at its start.
    writeAcceptedOptions();
    THW_CatalogShop shop;
    shop.setName(QStringLiteral("Published"));
    shop.setVersion(2);
    auto* g = shop.add(std::make_unique<THW_CatalogGroup>());
    auto item = std::make_unique<THW_Catalog>();
    item->setName(QStringLiteral("Feed leather"));
    g->add(std::move(item));
    TCannedHttpServer server;
    server.set(QStringLiteral("/x.ctlg"), 200, catalogExportBytes(shop, QStringLiteral("3.0.2")));
    // The feed is plain text with one entry to a line. The catalog line gives the shop's GUID, its
    // version and the address of the export file, here on the same local server; the version 2
    // agrees with the one inside the file.
    server.set(QStringLiteral("/versions"), 200,
               "latest=30002\ncatalog," + guidToString(shop.GUID()).toLatin1() + ",2," +
                   server.url(QStringLiteral("/x.ctlg")).toLatin1() + "\n");
    // The path is put together by hand instead of being asked from the shop, so the test also
    // fixes the folder and the file name.
    const QString file =
        QDir(appFile(QStringLiteral("catalogs"))).filePath(QStringLiteral("catalog_shop_") + guidToString(shop.GUID()) +
                                                           QStringLiteral(".json"));
    {
        TfrmHidewright w;
        ASSERT_TRUE(w.updateCheck()->start(server.url(QStringLiteral("/versions"))));
        // The check runs in the event loop; the wait keeps that going and gives up after 20
        // seconds.
        ASSERT_TRUE(waitUntil([&] { return !w.updateCheck()->isRunning(); }, 20000));
        EXPECT_EQ(w.updateCheck()->lastResult().catalogsImported, 1);
        auto* combo = w.findChild<QComboBox*>(QStringLiteral("cmbLeatherShop"));
        ASSERT_EQ(combo->count(), 1);
        EXPECT_EQ(combo->itemText(0), QStringLiteral("Published"));
        // Removing succeeds only if the import had already written the file, so this line also
        // checks that.
        ASSERT_TRUE(QFile::remove(file));  // only the exit writes it now
        w.FormDestroy();
        EXPECT_TRUE(w.exitSaveErrors().isEmpty()) << w.exitSaveErrors().join('\n').toStdString();
    }
    // Read after the window is gone, so the content can only come from the save at exit.
    EXPECT_TRUE(readFileBytes(file).contains("Feed leather"));
}

TEST_F(LeatherPanelWindow, ShopAndBrandDialogsAreMadeOnceWithTheirLayout)
{
    struct Case {
        const char* name;
        const char* caption;
        const char* label;
    };
    // Both dialogs are the same class and differ in object name, caption and label, so the lookup
    // has to go by name.
    for (const Case& c : std::vector<Case>{{"frmCatalogShop", "New Catalog", "lblLeatherShop"},
                                           {"frmCatalogGroup", "Catalog Group", "lblLeatherBrand"}}) {
        SCOPED_TRACE(c.name);
        auto* d = w->findChild<TfrmCatalogRecord*>(QString::fromLatin1(c.name));
        ASSERT_NE(d, nullptr);
        // A repeated call must keep the dialogs there are: the count of 1 below would become 2 if
        // another set were made.
        w->createDialogs();
        EXPECT_EQ(w->findChildren<TfrmCatalogRecord*>(QString::fromLatin1(c.name)).size(), 1);
        EXPECT_EQ(d->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(d->lblName->objectName(), QString::fromLatin1(c.label));
        EXPECT_EQ(d->Button1->text(), QStringLiteral("OK"));
        EXPECT_EQ(d->Button2->text(), QStringLiteral("Cancel"));
    }
    // Cancel leaves the catalog as it was.
    FRecordAnswers.push_back([](TfrmCatalogRecord& dlg) {
        dlg.edName->setText(QStringLiteral("cancelled"));
        return int(QDialog::Rejected);
    });
    // The answer types a name and then rejects, so the typed text must not reach the catalog.
    click("sbLeather_addShop");
    EXPECT_EQ(shops()->count(), 0);
    EXPECT_EQ(FRecordShown, 1);
    // Without a shop the brand dialog is not even shown.
    click("sbLeather_addBrand");
    // Still 1, the cancelled shop dialog. A brand needs a shop, so the command ends before its
    // dialog.
    EXPECT_EQ(FRecordShown, 1);
}

// In another language the two refusals, the shop and brand dialogs' captions
// and the hint of the leather's unit read in that language.
TEST_F(LeatherPanelWindow, RefusalsCaptionsAndUnitHintFollowTheLanguage)
{
    // The texts are UTF-8 and are compared whole, so a reworded translation needs a change here
    // too.
    struct Case {
        const char* lang;
        const char* noShop;
        const char* noBrand;
        const char* shopCaption;
        const char* brandCaption;
        const char* unitHint;
    } cases[] = {
        {"de", "Bitte legen Sie zuerst einen Händler an.", "Bitte legen Sie zuerst eine Marke an.", "Neuer Katalog",
         "Kataloggruppe", "Einheit"},
        {"ja", "先にショップを作成してください。", "先にブランドを作成してください。", "新しいカタログ",
         "カタロググループ", "単位"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        w->setLanguage(QString::fromLatin1(c.lang));
        TPrompts::clearScript();
        // The second pass finds the shop made in the first, so the message for a missing shop can
        // only be checked while the list is empty.
        if (shops()->count() == 0) {
            click("sbLeather_addLeather");
            EXPECT_EQ(TPrompts::messages(), QStringList{QString::fromUtf8(c.noShop)});
        }
        QStringList captions;
        // One answer serves the shop and the brand dialog; it notes the caption at the moment the
        // dialog is open, which shows that the change of language has reached it.
        auto answer = [&captions](TfrmCatalogRecord& d) {
            captions << d.windowTitle();
            d.edName->setText(QStringLiteral("x"));
            return int(QDialog::Accepted);
        };
        FRecordAnswers.push_back(answer);
        click("sbLeather_addShop");
        // The new shop is the chosen one and has no brand yet.
        EXPECT_EQ(brands()->count(), 0);
        // The new shop has no brand, so adding a leather is refused again, now for the other
        // reason.
        TPrompts::clearScript();
        click("sbLeather_addLeather");
        EXPECT_EQ(TPrompts::messages(), QStringList{QString::fromUtf8(c.noBrand)});
        FRecordAnswers.push_back(answer);
        click("sbLeather_addBrand");
        EXPECT_EQ(brands()->count(), 1);
        EXPECT_EQ(captions, (QStringList{QString::fromUtf8(c.shopCaption), QString::fromUtf8(c.brandCaption)}));
        QString hint;
        // The hint is read while the editor is open, and Cancel then ends it without a leather, so
        // no picture has to be given.
        FItemAnswers.push_back([&hint](TfrmCatalogItem& d) {
            hint = d.edCatalogItemUnit->placeholderText();
            d.Button2Click();
        });
        click("sbLeather_addLeather");
        EXPECT_EQ(hint, QString::fromUtf8(c.unitHint));
    }
}
