// The repository window over a real main window: opening it, the button
// states, new folders, sorting, up and down, moving, renaming, deleting,
// placing templates and stamping them with the dot tool.
#include "app/frm_hidewright.h"

#include "ui/prompts.h"
#include "canvas/canvas_test_support.h"
#include "materials/frm_repository.h"
#include "materials/parts_repository.h"
#include "materials/repository_window.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

// Runs the repository window over a small tree that the fixture builds inside a real main window.
// The tests work its buttons and tree items, then compare the places that have to agree: the
// folders under FRootRepositoryTreeItem, the items shown in tvRepository, and the files on disk.
// Folders own their subfolders, while templates belong to FPartRepository and the folders just
// point to them. After adding or renaming in the model by hand, a test calls open() to have the
// view filled again. This helper returns an empty array for a file that cannot be opened, so a
// missing file fails the content checks.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A repository made by the test:
//   root: folders A (A1 inside, with a2; a1), B, New Folder1, New Folder3;
//         templates t1, t2, t3
class RepositoryForm : public TWindowTest {
protected:
    void SetUp() override
    {
        TPrompts::setScripted(true);
        TWindowTest::SetUp();
        // The placing tests count undo steps, so the history has to be attached before they run.
        w->attachUndoHistory();
        TPartsRepository& r = partsRepository(*w);
        // The loop ends because deleteTemplate takes the template out of FPartRepository; it
        // starts the tests from an empty list.
        while (!r.FPartRepository.empty())
            r.deleteTemplate(r.FPartRepository.back().get());
        // Made anew once the old templates are gone, as folders hold raw pointers to them. The
        // root gets the address of the shared template list, and addFolder hands it on through
        // FPartsList.
        r.FRootRepositoryTreeItem = std::make_unique<TRepositoryTreeItem>(&r.FPartRepository);
        TRepositoryTreeItem* root = r.FRootRepositoryTreeItem.get();
        A = addFolder(root, "A");
        A1 = addFolder(A, "A1");
        B = addFolder(root, "B");
        addFolder(root, "New Folder1");
        addFolder(root, "New Folder3");
        a1 = addTemplate(A, "a1");
        a2 = addTemplate(A1, "a2");
        t1 = addTemplate(root, "t1");
        t2 = addTemplate(root, "t2");
        t3 = addTemplate(root, "t3");
        // Opened after the tree is complete, so that the first fill of the view already shows all
        // of it.
        open();
        ASSERT_TRUE(form());
        // Counts the beeps, so that a refused move can be checked.
        form()->FBeep = [this] { ++beeps; };
    }

    TRepositoryTreeItem* addFolder(TRepositoryTreeItem* parent, const char* name)
    {
        auto f = std::make_unique<TRepositoryTreeItem>(parent->FPartsList);
        f->FName = QString::fromLatin1(name);
        f->FIsExpanded = true;
        // The vector holds unique_ptrs, so the returned address stays valid when the vector grows
        // or the folder is moved into another one.
        parent->FTreeItems.push_back(std::move(f));
        return parent->FTreeItems.back().get();
    }
    // The path runs from (0, 0) to (side, 0) to (side, side / 2), so its bounds are side wide and
    // half as high: 10 by 5 by default. The stamping test relies on these numbers.
    THW_Path* addTemplate(TRepositoryTreeItem* folder, const char* name, float side = 10.0f)
    {
        TPartsRepository& r = partsRepository(*w);
        auto p = std::make_unique<THW_Path>(-1, 0xFF000000u, 1.0f, TStrokeDash::Solid, -1);
        p->setKind(THW_ShapeKind::Other);
        p->Data().MoveTo(TPointF(0.0f, 0.0f));
        p->Data().LineTo(TPointF(side, 0.0f));
        p->Data().LineTo(TPointF(side, side / 2));
        p->setName(QString::fromLatin1(name));
        // Taken before the move below, which leaves p null. The owner goes into FPartRepository
        // and this raw pointer into the folder.
        THW_Path* raw = p.get();
        r.FPartRepository.push_back(std::move(p));
        folder->FShapes.push_back(raw);
        QString error;
        // Writes the template's file, which the rename and delete tests look for on disk.
        EXPECT_TRUE(r.saveRepositoryPart(*raw, error));
        return raw;
    }

    // Also works on a window that is already open: the click fills the tree again from the model.
    void open() { w->findChild<QAbstractButton*>(QStringLiteral("btnOpenRepository"))->click(); }
    TfrmRepository* form() { return repositoryForm(*w); }
    QTreeWidget* tree() { return form()->tvRepository; }
    QPushButton* button(const char* name) { return form()->findChild<QPushButton*>(QLatin1String(name)); }
    QTreeWidgetItem* item(const QString& text)
    {
        // Visits parents before their children, closed folders included, and the first match wins.
        // With a folder B and a template B, the folder is found, as it stands higher.
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if ((*it)->text(0) == text)
                return *it;
        ADD_FAILURE() << "no item " << text.toStdString();
        return nullptr;
    }
    void select(const QStringList& names)
    {
        tree()->clearSelection();
        for (const QString& n : names)
            item(n)->setSelected(true);
        // NoUpdate moves the current item without touching the selection; in extended selection
        // mode the plain call would drop the other selected items.
        if (!names.isEmpty())
            tree()->setCurrentItem(item(names.last()), 0, QItemSelectionModel::NoUpdate);
    }
    void clickItem(const QString& name)
    {
        QTreeWidgetItem* it = item(name);
        // Scrolled into view first, because the click goes to the viewport at the item's position
        // and would miss one lying outside it.
        tree()->scrollToItem(it);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(it).center());
    }
    // A double click as the platform delivers it: press, release, double click.
    void doubleClickItem(const QString& name)
    {
        const QPoint p = tree()->visualItemRect(item(name)).center();
        QTest::mousePress(tree()->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(tree()->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, p);
    }
    // The texts of an item's children (null: the top level).
    QStringList children(QTreeWidgetItem* parent)
    {
        QStringList r;
        const int n = parent ? parent->childCount() : tree()->topLevelItemCount();
        for (int i = 0; i < n; ++i)
            r << (parent ? parent->child(i) : tree()->topLevelItem(i))->text(0);
        return r;
    }
    static QStringList namesOf(const std::vector<THW_Path*>& shapes)
    {
        QStringList r;
        for (const THW_Path* p : shapes)
            r << p->Name();
        return r;
    }
    static QStringList namesOf(const std::vector<std::unique_ptr<TRepositoryTreeItem>>& folders)
    {
        QStringList r;
        for (const auto& f : folders)
            r << f->FName;
        return r;
    }
    TRepositoryTreeItem& root() { return *partsRepository(*w).FRootRepositoryTreeItem; }
    QString fileOf(const THW_Path* p) { return partsRepository(*w).templateFilePath(*p); }

    // Not owned: the folders belong to the tree under the root and the templates to
    // FPartRepository, so a pointer must not be used once its item is deleted.
    TRepositoryTreeItem *A = nullptr, *A1 = nullptr, *B = nullptr;
    THW_Path *a1 = nullptr, *a2 = nullptr, *t1 = nullptr, *t2 = nullptr, *t3 = nullptr;
    int beeps = 0;
};

TEST_F(RepositoryForm, OpensAsAToolWindowShowingFoldersBeforeTemplates)
{
    EXPECT_TRUE(form()->isVisible());
    EXPECT_TRUE(form()->windowFlags() & Qt::Tool);
    EXPECT_EQ(form()->parentWidget(), w.get());
    EXPECT_FALSE(form()->isModal());
    EXPECT_EQ(form()->windowTitle(), QStringLiteral("Template Repository"));
    EXPECT_EQ(tree()->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(tree()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(children(nullptr), QStringList({"A", "B", "New Folder1", "New Folder3", "t1", "t2", "t3"}));
    EXPECT_EQ(children(item("A")), QStringList({"A1", "a1"}));
    // A view item has to lead back to the very object in the model, since the buttons act on that
    // object.
    EXPECT_EQ(TfrmRepository::templateOf(item("t2")), t2);
    EXPECT_EQ(TfrmRepository::folderOf(item("A")), A);
    // Close only hides; the key Y opens it again.
    button("btnClose")->click();
    EXPECT_FALSE(form()->isVisible());
    QTest::keyClick(w->pbox, Qt::Key_Y);
    EXPECT_TRUE(form()->isVisible());
}

TEST_F(RepositoryForm, BuiltInFoldersTakeTheirTranslatedNames)
{
    // An ID from the built-in list makes B a built-in folder. The next opening then overwrites
    // FName in the model too, not just the text shown.
    B->FID = builtInRepositoryFolderIDs()[0];
    B->FName = QStringLiteral("old name");
    open();
    EXPECT_EQ(B->FName, QStringLiteral("Coins and Bills"));
    EXPECT_EQ(children(nullptr)[1], QStringLiteral("Coins and Bills"));
}

TEST_F(RepositoryForm, ButtonStatesFollowTheSelection)
{
    // The order fixes the digits below: digit i belongs to names[i], so "1111011" for t3 means
    // that sbRT_Down alone is off.
    const char* names[] = {"btnSortTemplate", "sbRename", "sbAddToCanvas", "sbRT_Up",
                           "sbRT_Down",       "sbDelete", "sbRT_Move"};
    // Up and down follow the neighbouring rows under the same parent, whatever their type: t1 is
    // offered up because New Folder3 stands above it, and A1 down because a1 stands below. Placing
    // needs a single template, and two items leave just delete and move.
    const struct {
        QStringList selection;
        const char* enabled; // one letter per button above
    } cases[] = {
        {{}, "0000000"},
        {{"A"}, "1100111"},       // first folder: not up
        {{"t3"}, "1111011"},      // last template: not down
        {{"t1"}, "1111111"},      // first template below the folders: up is offered
        {{"a2"}, "1110011"},      // only child
        {{"A1"}, "1100111"},      // first child of A
        {{"A", "t2"}, "0000011"}, // two items
    };
    for (const auto& c : cases) {
        select(c.selection);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(button(names[i])->isEnabled(), c.enabled[i] == '1')
                << names[i] << " with " << c.selection.join(',').toStdString();
    }
    EXPECT_TRUE(button("sbRT_NewFolder")->isEnabled());
    EXPECT_TRUE(button("btnClose")->isEnabled());
}

TEST_F(RepositoryForm, NewFoldersTakeTheFirstFreeNumberAndSitBeforeTheTemplates)
{
    // With nothing selected the folder goes into the root. Numbers 1 and 3 are taken, so it
    // becomes 2, but it is appended behind New Folder3 and not sorted in.
    select({});
    button("sbRT_NewFolder")->click();
    EXPECT_EQ(namesOf(root().FTreeItems), QStringList({"A", "B", "New Folder1", "New Folder3", "New Folder2"}));
    EXPECT_EQ(children(nullptr),
              QStringList({"A", "B", "New Folder1", "New Folder3", "New Folder2", "t1", "t2", "t3"}));
    // A template selected: into its folder, before the folder's templates.
    select({"a1"});
    // Numbers are unique over the whole tree, not per folder: A holds no New Folder yet, but 1 to
    // 3 are used in the root, so this one is 4.
    button("sbRT_NewFolder")->click();
    EXPECT_EQ(namesOf(A->FTreeItems), QStringList({"A1", "New Folder4"}));
    EXPECT_EQ(children(item("A")), QStringList({"A1", "New Folder4", "a1"}));
    // A folder selected: into it, and it opens.
    B->FIsExpanded = false;
    // Closed in the view as well as in the model, so that the opening checked below can come from
    // the button alone.
    item("B")->setExpanded(false);
    select({"B"});
    button("sbRT_NewFolder")->click();
    ASSERT_EQ(B->FTreeItems.size(), 1u);
    EXPECT_EQ(B->FTreeItems[0]->FName, QStringLiteral("New Folder5"));
    EXPECT_TRUE(item("B")->isExpanded());
    EXPECT_EQ(B->FTreeItems[0]->FTreeViewItem, item("New Folder5"));
}

TEST_F(RepositoryForm, SortOrdersTheContainingFolderOrdinally)
{
    // Ordinal order goes by character code: B is 66, _ is 95, a is 97 and b is 98. A sort by
    // language rules would bring B next to b.
    t1->setName(QStringLiteral("b"));
    t2->setName(QStringLiteral("_"));
    t3->setName(QStringLiteral("B"));
    THW_Path* t4 = addTemplate(&root(), "a");
    // "0" would sort before a1, so finding a1 still first shows that the sort did not reach into
    // A.
    addTemplate(A, "0");
    open();
    // A folder selected: the templates of the folder holding it.
    select({"A"});
    button("btnSortTemplate")->click();
    EXPECT_EQ(namesOf(root().FShapes), QStringList({"B", "_", "a", "b"}));
    EXPECT_EQ(children(nullptr), QStringList({"A", "B", "New Folder1", "New Folder3", "B", "_", "a", "b"}));
    EXPECT_EQ(namesOf(A->FShapes), QStringList({"a1", "0"}));
    // Marks the order file as out of date; the up and down test shows it being written at the next
    // opening.
    EXPECT_TRUE(form()->FIndexChanged);
    EXPECT_TRUE(item("A")->isSelected());
    (void)t4;
}

TEST_F(RepositoryForm, UpAndDownSwapWithinTheFolder)
{
    // The first template below the folders: nothing moves, but the order is marked.
    select({"t1"});
    // The button is enabled because of the folder row above, but a template changes places with
    // templates only, and t1 is already the first of them.
    button("sbRT_Up")->click();
    EXPECT_EQ(namesOf(root().FShapes), QStringList({"t1", "t2", "t3"}));
    EXPECT_TRUE(form()->FIndexChanged);
    select({"t2"});
    button("sbRT_Up")->click();
    EXPECT_EQ(namesOf(root().FShapes), QStringList({"t2", "t1", "t3"}));
    // Skips the four folder rows, which stand before the templates.
    EXPECT_EQ(children(nullptr).mid(4), QStringList({"t2", "t1", "t3"}));
    EXPECT_TRUE(item("t2")->isSelected());
    select({"A"});
    button("sbRT_Down")->click();
    EXPECT_EQ(namesOf(root().FTreeItems), QStringList({"B", "A", "New Folder1", "New Folder3"}));
    EXPECT_EQ(children(nullptr).mid(0, 2), QStringList({"B", "A"}));
    // The moved folder keeps its content and its opened state.
    EXPECT_EQ(children(item("A")), QStringList({"A1", "a1"}));
    EXPECT_TRUE(item("A")->isExpanded());
    // The order file is written at the next opening.
    const QString index = QDir(w->repositoryPath()).filePath(QStringLiteral("repository_index.txt"));
    // Removed first, so that the file read below must come from the opening that follows.
    QFile::remove(index);
    open();
    EXPECT_TRUE(readBytes(index).startsWith(guidToString(a1->GUID()).toLatin1()));
}

TEST_F(RepositoryForm, MoveRefusesLoopsWithABeepAndEscCancels)
{
    select({"A"});
    // The items to move are fixed by this click: selecting t2 afterwards does not replace A, which
    // is why the click on A1 is still refused as a loop.
    button("sbRT_Move")->click();
    EXPECT_TRUE(form()->moveMode());
    EXPECT_TRUE(form()->pnlMoveCaption->isVisible());
    // In move mode a selection change leaves the buttons alone.
    const bool upBefore = button("sbRT_Up")->isEnabled();
    // Outside move mode t2 would turn sbRT_Up on, while A as the first folder has it off, so an
    // unchanged state proves something.
    select({"t2"});
    EXPECT_EQ(button("sbRT_Up")->isEnabled(), upBefore);
    // Into itself or below itself: a beep, and the mode stays.
    clickItem("A1");
    EXPECT_EQ(beeps, 1);
    // A template stands for the folder holding it, here A1, which lies inside A.
    clickItem("a2");
    EXPECT_EQ(beeps, 2);
    EXPECT_TRUE(form()->moveMode());
    EXPECT_EQ(namesOf(root().FTreeItems), QStringList({"A", "B", "New Folder1", "New Folder3"}));
    QTest::keyClick(form(), Qt::Key_Escape);
    EXPECT_FALSE(form()->moveMode());
    EXPECT_FALSE(form()->pnlMoveCaption->isVisible());
    // If the mode had survived Escape, this click would have put A into B.
    clickItem("B");
    EXPECT_TRUE(B->FTreeItems.empty());
}

TEST_F(RepositoryForm, MovePutsFoldersAndTemplatesIntoTheDestination)
{
    // A template as the destination: the folder holding it (here B).
    THW_Path* b1 = addTemplate(B, "b1");
    open();
    select({"A", "t2"});
    button("sbRT_Move")->click();
    clickItem("b1");
    EXPECT_FALSE(form()->moveMode());
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(namesOf(root().FTreeItems), QStringList({"B", "New Folder1", "New Folder3"}));
    EXPECT_EQ(namesOf(B->FTreeItems), QStringList({"A"}));
    // A moved template is appended, so t2 comes after b1.
    EXPECT_EQ(namesOf(B->FShapes), QStringList({"b1", "t2"}));
    EXPECT_EQ(namesOf(root().FShapes), QStringList({"t1", "t3"}));
    EXPECT_EQ(children(item("B")), QStringList({"A", "b1", "t2"}));
    // The folder takes its subfolder and its templates along.
    EXPECT_EQ(children(item("A")), QStringList({"A1", "a1"}));
    EXPECT_TRUE(item("B")->isExpanded());
    EXPECT_TRUE(B->FIsExpanded);
    // Moves reach the tree file at the end, not the order file.
    EXPECT_FALSE(form()->FIndexChanged);
    (void)b1;
}

TEST_F(RepositoryForm, RenameRewritesTheTemplateFile)
{
    select({"t2"});
    // Queued before the click, because the prompt takes its answer while the click is still
    // running.
    TPrompts::queueText(QStringLiteral("Wallet \u00e9"));
    button("sbRename")->click();
    EXPECT_EQ(t2->Name(), QStringLiteral("Wallet \u00e9"));
    EXPECT_EQ(item("Wallet \u00e9"), form()->findTreeViewItemFromShape(t2));
    // The file keeps the name in plain ASCII: U+00E9 is written as an escape with uppercase hex
    // digits.
    EXPECT_TRUE(readBytes(fileOf(t2)).contains("\"nm\":\"Wallet \\u00E9\""));
    // A folder only changes its name.
    select({"A1"});
    TPrompts::queueText(QStringLiteral("Inner"));
    button("sbRename")->click();
    EXPECT_EQ(A1->FName, QStringLiteral("Inner"));
    // A rename that cannot be written is reported and not kept.
    TPrompts::clearScript();
    // No such folder exists, so saving t3 fails; the old name has to come back and one message has
    // to appear.
    partsRepository(*w).FRepositoryPath = QDir(w->repositoryPath()).filePath(QStringLiteral("gone"));
    select({"t3"});
    TPrompts::queueText(QStringLiteral("Lost"));
    button("sbRename")->click();
    EXPECT_EQ(t3->Name(), QStringLiteral("t3"));
    EXPECT_EQ(TPrompts::messages().size(), 1);
    // Put back before the window is destroyed, since the exit writes the tree file into the
    // repository folder.
    partsRepository(*w).FRepositoryPath = w->repositoryPath();
}

TEST_F(RepositoryForm, DeletingAFolderRemovesEveryTemplateFileBelowIt)
{
    // The paths are asked for now, because fileOf needs the templates themselves and they are gone
    // after the deletion.
    const QString fa1 = fileOf(a1), fa2 = fileOf(a2), ft2 = fileOf(t2);
    ASSERT_TRUE(QFile::exists(fa1) && QFile::exists(fa2));
    // No: nothing goes.
    select({"A", "A1", "a2", "t2"});
    TPrompts::queueButton(mrNo);
    button("sbDelete")->click();
    EXPECT_EQ(root().FTreeItems.size(), 4u);
    // Yes: a folder with items of it selected too; each goes once.
    select({"A", "A1", "a2", "t2"});
    TPrompts::queueButton(mrYes);
    button("sbDelete")->click();
    EXPECT_EQ(namesOf(root().FTreeItems), QStringList({"B", "New Folder1", "New Folder3"}));
    EXPECT_EQ(namesOf(root().FShapes), QStringList({"t1", "t3"}));
    // a1 was not selected; its file goes because its folder A does.
    EXPECT_FALSE(QFile::exists(fa1));
    EXPECT_FALSE(QFile::exists(fa2));
    EXPECT_FALSE(QFile::exists(ft2));
    // Five templates less a1, a2 and t2.
    EXPECT_EQ(partsRepository(*w).FPartRepository.size(), 2u);
    EXPECT_EQ(children(nullptr), QStringList({"B", "New Folder1", "New Folder3", "t1", "t3"}));
    EXPECT_TRUE(form()->FIndexChanged);
    // No item is selected after the deletion, which turns the button off as in the first row of
    // the button state table.
    EXPECT_FALSE(button("sbDelete")->isEnabled());
}

TEST_F(RepositoryForm, PlacingFromTheWindowAddsOneCopy)
{
    // Taken as a base, so that the checks count only what the placing adds: one shape and one undo
    // step.
    const int undo = undoCount();
    const int count = doc().Count();
    select({"t2"});
    EXPECT_EQ(form()->getSelectedTemplate(), t2);
    button("sbAddToCanvas")->click();
    ASSERT_EQ(doc().Count(), count + 1);
    EXPECT_EQ(undoCount(), undo + 1);
    // The template starts at (0, 0), so a corner at (5, 5) shows that the copy was shifted when
    // placed.
    const TRectF r = doc().Last()->getBoundary(false);
    EXPECT_FLOAT_EQ(r.Left, 5.0f);
    EXPECT_FLOAT_EQ(r.Top, 5.0f);
    // A double click on a template places it too; on a folder it opens or closes it.
    doubleClickItem(QStringLiteral("t3"));
    // One more shape, not two: the single press and release before the double click must not place
    // a copy of their own.
    EXPECT_EQ(doc().Count(), count + 2);
    ASSERT_TRUE(item("A")->isExpanded());
    doubleClickItem(QStringLiteral("A"));
    EXPECT_FALSE(item("A")->isExpanded());
    EXPECT_FALSE(A->FIsExpanded);
    EXPECT_EQ(doc().Count(), count + 2);
    select({"A"});
    // A selected folder gives null, so callers have to check the result before placing.
    EXPECT_EQ(form()->getSelectedTemplate(), nullptr);
}

TEST_F(RepositoryForm, TheDotToolStampsTheSelectedTemplate)
{
    select({"t1"});
    w->sbDot->click();
    const int undo = undoCount();
    const int count = doc().Count();
    mouse().click(QPoint(300, 200));
    ASSERT_EQ(doc().Count(), count + 1);
    EXPECT_EQ(undoCount(), undo + 1);
    THW_Path* copy = doc().Last();
    EXPECT_FALSE(isKind(copy, THW_ShapeKind::Dot));
    const TRectF r = copy->getBoundary(false);
    // The click at pixel (300, 200) is (30, 20) in drawing units, ten pixels to the unit here. The
    // centre of the bounds lands there, not the first point of the path.
    EXPECT_NEAR((r.Left + r.Right) / 2, 30.0, 1e-4);
    EXPECT_NEAR((r.Top + r.Bottom) / 2, 20.0, 1e-4);
    EXPECT_EQ(w->canvasServices.selectedRepositoryTemplate(), t1);
    // The distance marks place it centred on the mark, turned to the path.
    w->canvasServices.insertRepositoryPart(t1, TPointF(50.0f, 50.0f), TPointF(0.0f, 1.0f));
    ASSERT_EQ(doc().Count(), count + 2);
    const TRectF m = doc().Last()->getBoundary(false);
    EXPECT_NEAR(m.Left, 47.5, 1e-4);
    EXPECT_NEAR(m.Right, 52.5, 1e-4);
    EXPECT_NEAR(m.Top, 45.0, 1e-4);
    EXPECT_NEAR(m.Bottom, 55.0, 1e-4);
    // Hidden, the window offers nothing: the dot tool draws a dot.
    form()->hide();
    // t1 was never deselected, so the null comes from the window being hidden.
    EXPECT_EQ(w->canvasServices.selectedRepositoryTemplate(), nullptr);
    mouse().click(QPoint(100, 100));
    EXPECT_TRUE(isKind(doc().Last(), THW_ShapeKind::Dot));
}

TEST_F(RepositoryForm, TheExitKeepsTheFoldersOpenedStates)
{
    item("A")->setExpanded(false);
    item("B")->setExpanded(true);
    B->FIsExpanded = false; // the view holds the state the user left
    // Copied while the window lives, because its end destroys the folders that A and B point to.
    const QByteArray idA = A->FID.toLatin1(), idB = B->FID.toLatin1();
    // The path too has to be built before the reset, as it is asked from w.
    const QString tree = QDir(w->repositoryPath()).filePath(QStringLiteral("repository_tree.json"));
    // Destroying the window stands for the exit; the tree file has to be complete once this
    // returns.
    w.reset();
    const QByteArray b = readBytes(tree);
    EXPECT_TRUE(b.contains("\"name\":\"A\",\"id\":\"" + idA + "\",\"exp\":false")) << b.constData();
    // The flag in the model was set to false by hand, so true in the file must have been read from
    // the view.
    EXPECT_TRUE(b.contains("\"name\":\"B\",\"id\":\"" + idB + "\",\"exp\":true")) << b.constData();
}

} // namespace
