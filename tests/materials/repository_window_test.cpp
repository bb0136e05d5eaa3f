// The parts repository in a real window: the built-in parts at the start, the
// files written at the end, importing a folder, registering the selection as a
// template and placing copies in the drawing.
#include "app/frm_hidewright.h"

#include "ui/prompts.h"
#include "ui/window_placement.h"
#include "canvas/canvas_test_support.h"
#include "materials/frm_repository.h"
#include "materials/parts_repository.h"
#include "materials/repository_window.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/path_data.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QScreen>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QImage>
#include <QPainterPath>
#include <QTransform>
#include <QTemporaryDir>
#include <QAbstractItemModel>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cmath>
#include <optional>

#include <gtest/gtest.h>

namespace {

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::unique_ptr<THW_Path> squareTemplate(const QString& name, float side = 10.0f)
{
    auto p = std::make_unique<THW_Path>(-1, 0xFF000000u, 1.0f, TStrokeDash::Solid, -1);
    p->setKind(THW_ShapeKind::Other);
    p->Data().MoveTo(TPointF(0.0f, 0.0f));
    p->Data().LineTo(TPointF(side, 0.0f));
    p->Data().LineTo(TPointF(side, side / 2));
    p->Data().LineTo(TPointF(0.0f, side / 2));
    p->Data().ClosePath();
    p->setName(name);
    return p;
}

class RepositoryWindow : public TWindowTest {
protected:
    void SetUp() override
    {
        TPrompts::setScripted(true);
        TWindowTest::SetUp();
        w->attachUndoHistory();
    }
    TPartsRepository& repo() { return partsRepository(*w); }
    QString repoFile(const QString& name) const { return QDir(w->repositoryPath()).filePath(name); }
    QAction* action(const char* name) { return w->action(QLatin1String(name)); }
    static QStringList namesOf(const std::vector<THW_Path*>& shapes)
    {
        QStringList r;
        for (const THW_Path* p : shapes)
            r << p->Name();
        return r;
    }
};

TEST_F(RepositoryWindow, TheBuiltInPartsAreLoadedIntoTheirFolders)
{
    EXPECT_EQ(repo().FPartRepository.size(), 36u);
    TRepositoryTreeItem& root = *repo().FRootRepositoryTreeItem;
    for (const QString& id : builtInRepositoryFolderIDs())
        EXPECT_NE(root.findTreeItemByID(id), nullptr) << id.toStdString();
    // Every template lies in exactly one folder.
    QSet<const THW_Path*> filed;
    root.collectShapes(filed);
    EXPECT_EQ(filed.size(), 36);
    // The order follows the order file.
    const QStringList index =
        QString::fromLatin1(readBytes(repoFile(QStringLiteral("repository_index.txt")))).split(QStringLiteral("\r\n"));
    EXPECT_EQ(guidToString(repo().FPartRepository[0]->GUID()), index[0]);
    EXPECT_TRUE(TPrompts::messages().isEmpty()) << TPrompts::messages().join('\n').toStdString();
}

// The folder is read when the repository is first asked for: the window that
// comes up has not read it, and the first opening of the repository window
// shows every built-in template in its folder.
TEST_F(RepositoryWindow, TheFirstOpeningShowsEveryBuiltInTemplate)
{
    EXPECT_FALSE(partsRepositoryRead(*w));
    w->findChild<QAbstractButton*>(QStringLiteral("btnOpenRepository"))->click();
    TfrmRepository* f = repositoryForm(*w);
    ASSERT_TRUE(f);
    EXPECT_TRUE(partsRepositoryRead(*w));
    QSet<const THW_Path*> shown;
    QSet<QString> folders;
    for (QTreeWidgetItemIterator it(f->tvRepository); *it; ++it) {
        if (const THW_Path* t = TfrmRepository::templateOf(*it))
            shown.insert(t);
        else if (TRepositoryTreeItem* folder = TfrmRepository::folderOf(*it))
            folders.insert(folder->FID);
    }
    EXPECT_EQ(shown.size(), 36);
    for (const QString& id : builtInRepositoryFolderIDs())
        EXPECT_TRUE(folders.contains(id)) << id.toStdString();
    EXPECT_TRUE(TPrompts::messages().isEmpty()) << TPrompts::messages().join('\n').toStdString();
}

// A template can be placed from a repository whose window was never shown.
TEST_F(RepositoryWindow, APartIsPlacedWithoutTheRepositoryWindowEverShown)
{
    ASSERT_EQ(repo().FPartRepository.size(), 36u);
    EXPECT_EQ(repositoryForm(*w), nullptr);
    THW_Path& part = *repo().FPartRepository[0];
    const int count = doc().Count();
    THW_Path* copy = insertRepositoryPart(*w, part, TPointF(10.f, 20.f), TPointF(1.f, 0.f));
    ASSERT_TRUE(copy);
    EXPECT_EQ(doc().Count(), count + 1);
    const TRectF box = copy->getBoundary(false);
    const TRectF partBox = part.getBoundary(false);
    EXPECT_NEAR(box.Right - box.Left, partBox.Right - partBox.Left, 1e-3);
    EXPECT_NEAR(box.Bottom - box.Top, partBox.Bottom - partBox.Top, 1e-3);
    EXPECT_NEAR((box.Left + box.Right) / 2, 10.f, 1e-3);
    EXPECT_NEAR((box.Top + box.Bottom) / 2, 20.f, 1e-3);
    // The stamping service reaches the repository as well.
    EXPECT_EQ(w->services().selectedRepositoryTemplate(), nullptr);
}

// The order and tree files of a session that never read the folder stay as
// the session found them.
TEST_F(RepositoryWindow, ASessionThatNeverOpensTheRepositoryLeavesItsFilesAsTheyWere)
{
    const QString index = repoFile(QStringLiteral("repository_index.txt"));
    const QString tree = repoFile(QStringLiteral("repository_tree.json"));
    const QByteArray indexBefore = readBytes(index);
    const QByteArray treeBefore = readBytes(tree);
    ASSERT_FALSE(indexBefore.isEmpty());
    w.reset();
    EXPECT_EQ(readBytes(index), indexBefore);
    EXPECT_EQ(readBytes(tree), treeBefore);
}

// A template file that cannot be read is reported once, when the repository is
// first asked for; the rest of the folder is there.
TEST_F(RepositoryWindow, AnUnreadableTemplateIsReportedOnceAtTheFirstOpening)
{
    const QString broken = repoFile(QStringLiteral("zz_broken.hwcr"));
    w.reset();
    {
        QFile bad(broken);
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("{\"repository\":[{\"kind\":");
    }
    TPrompts::clearScript();
    w = std::make_unique<TfrmHidewright>();
    ASSERT_TRUE(showWithPlainView(*w));
    EXPECT_TRUE(TPrompts::messages().isEmpty());
    w->findChild<QAbstractButton*>(QStringLiteral("btnOpenRepository"))->click();
    EXPECT_EQ(repo().FPartRepository.size(), 36u);
    w->findChild<QAbstractButton*>(QStringLiteral("btnOpenRepository"))->click();
    EXPECT_EQ(TPrompts::messages().size(), 1) << TPrompts::messages().join('\n').toStdString();
}

TEST_F(RepositoryWindow, TheExitWritesTheOrderAndTreeFiles)
{
    const QString first = guidToString(repo().FPartRepository[0]->GUID());
    repo().FRootRepositoryTreeItem->FTreeItems[0]->FName = QStringLiteral("Renamed");
    std::swap(repo().FPartRepository[0], repo().FPartRepository[1]);
    const QString index = repoFile(QStringLiteral("repository_index.txt"));
    const QString tree = repoFile(QStringLiteral("repository_tree.json"));
    w.reset();
    EXPECT_TRUE(QString::fromLatin1(readBytes(index)).split(QStringLiteral("\r\n"))[1] == first);
    EXPECT_TRUE(readBytes(tree).contains("\"name\":\"Renamed\""));
}

TEST_F(RepositoryWindow, WithEveryTemplateDeletedTheOrderFileStays)
{
    const QString index = repoFile(QStringLiteral("repository_index.txt"));
    const QString tree = repoFile(QStringLiteral("repository_tree.json"));
    const QByteArray before = readBytes(index);
    while (!repo().FPartRepository.empty())
        repo().deleteTemplate(repo().FPartRepository.back().get());
    w.reset();
    EXPECT_EQ(readBytes(index), before);
    const QByteArray written = readBytes(tree);
    EXPECT_TRUE(written.contains("\"shapes\":[]"));
    EXPECT_FALSE(written.contains("\"shapes\":[\"")) << written.constData();
}

TEST_F(RepositoryWindow, ImportReportsTheTemplatesAndFilesThemIntoTheRoot)
{
    QTemporaryDir src;
    ASSERT_TRUE(src.isValid());
    QStringList guids;
    for (const char* n : {"one", "two"}) {
        auto p = squareTemplate(QString::fromLatin1(n));
        guids << guidToString(p->GUID());
        ASSERT_TRUE(writeTestFile(QDir(src.path()).filePath(guids.back() + ".hwcr"),
                                  TPartsRepository::templateFileBytes(*p)));
    }
    ASSERT_TRUE(writeTestFile(QDir(src.path()).filePath(QStringLiteral("photo.jpg")), "JFIF"));
    const size_t before = repo().FPartRepository.size();
    const int undo = undoCount();

    EXPECT_TRUE(action("actImportRepository")->isEnabled());
    EXPECT_TRUE(action("actImportRepository")->shortcut().isEmpty());
    TPrompts::queueText(src.path());
    action("actImportRepository")->trigger();
    ASSERT_EQ(TPrompts::messages().size(), 1);
    EXPECT_EQ(TPrompts::messages()[0], QStringLiteral("2 templates were imported successfully."));
    ASSERT_EQ(repo().FPartRepository.size(), before + 2);
    const auto& rootShapes = repo().FRootRepositoryTreeItem->FShapes;
    ASSERT_GE(rootShapes.size(), 2u);
    // The new ones come last, in the order of their file names.
    QStringList last = namesOf({rootShapes.end() - 2, rootShapes.end()});
    EXPECT_EQ(last[0] == QLatin1String("one"), guids[0] < guids[1]);
    last.sort();
    EXPECT_EQ(last, QStringList({"one", "two"}));
    EXPECT_EQ(undoCount(), undo);

    // The same folder again: nothing to import.
    TPrompts::clearScript();
    TPrompts::queueText(src.path());
    action("actImportRepository")->trigger();
    EXPECT_EQ(TPrompts::messages(), QStringList({"There was nothing to import."}));
    EXPECT_EQ(repo().FPartRepository.size(), before + 2);

    // Cancelled: nothing happens.
    TPrompts::clearScript();
    action("actImportRepository")->trigger();
    EXPECT_TRUE(TPrompts::messages().isEmpty());
}

TEST_F(RepositoryWindow, RegisteringTheSelectionAddsATemplateAndLeavesTheDrawing)
{
    THW_Path* a = line({20.f, 30.f}, {40.f, 30.f});
    THW_Path* b = line({40.f, 30.f}, {40.f, 50.f});
    a->SetSelected(true);
    b->SetSelected(true);
    w->pushUndoSnapshot();
    const int undo = undoCount();
    const int shapes = doc().Count();
    const int lastId = w->hwState().FLastID;
    const size_t before = repo().FPartRepository.size();

    // The item sits in the menu of selected shapes.
    auto* pm = w->findChild<QMenu*>(QStringLiteral("pmForSelectedItems"));
    ASSERT_TRUE(pm);
    bool inMenu = false;
    for (QAction* sub : pm->actions())
        if (sub->menu() && sub->menu()->actions().contains(action("miToParts")))
            inMenu = sub->menu()->objectName() == QLatin1String("miRepository");
    EXPECT_TRUE(inMenu);

    EXPECT_TRUE(action("miToParts")->isEnabled());
    EXPECT_TRUE(action("miToParts")->shortcut().isEmpty());
    TPrompts::queueText(QStringLiteral("Corner"));
    action("miToParts")->trigger();
    ASSERT_EQ(TPrompts::messages(), QStringList({"\"Corner\" has been registered successfully."}));
    ASSERT_EQ(repo().FPartRepository.size(), before + 1);
    THW_Path* t = repo().FPartRepository.back().get();
    EXPECT_EQ(t->Name(), QStringLiteral("Corner"));
    EXPECT_EQ(repo().FRootRepositoryTreeItem->FShapes.back(), t);
    const TRectF box = t->getBoundary(false);
    EXPECT_FLOAT_EQ(box.Left, 0.0f);
    EXPECT_FLOAT_EQ(box.Top, 0.0f);
    EXPECT_FLOAT_EQ(box.Right, 20.0f);
    EXPECT_FLOAT_EQ(box.Bottom, 20.0f);
    const QByteArray file = readBytes(repo().templateFilePath(*t));
    EXPECT_TRUE(file.contains("\"nm\":\"Corner\""));
    EXPECT_TRUE(readBytes(repoFile(QStringLiteral("repository_index.txt"))).endsWith(
        (guidToString(t->GUID()) + QStringLiteral("\r\n")).toLatin1()));
    // The drawing and its history are as they were; the shapes are deselected.
    EXPECT_EQ(doc().Count(), shapes);
    EXPECT_EQ(undoCount(), undo);
    EXPECT_EQ(w->hwState().FLastID, lastId);
    EXPECT_FALSE(a->Selected());
}

TEST_F(RepositoryWindow, RegisteringWithoutNameOrSelectionAddsNothing)
{
    THW_Path* a = line({20.f, 30.f}, {40.f, 30.f});
    const size_t before = repo().FPartRepository.size();
    // Selected, but no name (empty, then cancelled).
    a->SetSelected(true);
    TPrompts::queueText(QString());
    action("miToParts")->trigger();
    action("miToParts")->trigger();
    // A name, but nothing selected.
    a->SetSelected(false);
    TPrompts::queueText(QStringLiteral("Nothing"));
    action("miToParts")->trigger();
    EXPECT_EQ(repo().FPartRepository.size(), before);
    EXPECT_TRUE(TPrompts::messages().isEmpty());
}

TEST_F(RepositoryWindow, AFailedRegistrationWriteIsReportedWithoutSuccess)
{
    THW_Path* a = line({20.f, 30.f}, {40.f, 30.f});
    a->SetSelected(true);
    const size_t before = repo().FPartRepository.size();
    repo().FRepositoryPath = QDir(w->repositoryPath()).filePath(QStringLiteral("gone/away"));
    TPrompts::queueText(QStringLiteral("Lost"));
    action("miToParts")->trigger();
    ASSERT_EQ(TPrompts::messages().size(), 1);
    EXPECT_TRUE(TPrompts::messages()[0].startsWith(QLatin1String("The template could not be saved")));
    EXPECT_EQ(repo().FPartRepository.size(), before);
    repo().FRepositoryPath = w->repositoryPath();
}

// Placing: the copy's box and turn for each position and direction, one undo
// step, a new ID and the active layer.
TEST_F(RepositoryWindow, InsertingACopyPlacesAndTurnsIt)
{
    THW_Path* t = repo().addTemplate(squareTemplate(QStringLiteral("t")));
    const struct {
        bool hasPosition;
        TPointF position, direction;
        TRectF box;
    } cases[] = {
        // Under pixel (50, 50): model (5, 5) with 10 pixels per millimetre.
        {false, {0.f, 0.f}, {1.f, 0.f}, TRectF(5.f, 5.f, 15.f, 10.f)},
        {true, {10.f, 20.f}, {1.f, 0.f}, TRectF(5.f, 17.5f, 15.f, 22.5f)},
        {true, {10.f, 20.f}, {0.f, 1.f}, TRectF(7.5f, 15.f, 12.5f, 25.f)},
        {true, {10.f, 20.f}, {0.f, -1.f}, TRectF(7.5f, 15.f, 12.5f, 25.f)},
        {true, {10.f, 20.f}, {-1.f, 0.f}, TRectF(5.f, 17.5f, 15.f, 22.5f)},
    };
    for (const auto& c : cases) {
        const int undo = undoCount();
        const int count = doc().Count();
        const int lastId = w->hwState().FLastID;
        std::optional<TPointF> pos;
        if (c.hasPosition)
            pos = c.position;
        THW_Path* copy = insertRepositoryPart(*w, *t, pos, c.direction);
        ASSERT_TRUE(copy);
        const TRectF r = copy->getBoundary(false);
        EXPECT_NEAR(r.Left, c.box.Left, 1e-4);
        EXPECT_NEAR(r.Top, c.box.Top, 1e-4);
        EXPECT_NEAR(r.Right, c.box.Right, 1e-4);
        EXPECT_NEAR(r.Bottom, c.box.Bottom, 1e-4);
        EXPECT_EQ(copy->ID(), lastId + 1);
        EXPECT_EQ(doc().Count(), count + 1);
        EXPECT_EQ(undoCount(), undo + 1);
        EXPECT_EQ(copy->LayerID(), w->hwState().FActiveLayer);
        EXPECT_TRUE(shapeIdsAreDistinct(doc()));
        // The first corner shows the turn: (-5, -2.5) from the centre.
        const TPointF p0 = copy->Data().Point(0).Point;
        const double turn = templateTurnDegrees(c.direction) * 3.14159265358979323846 / 180.0;
        const TPointF centre = c.hasPosition ? c.position : TPointF(10.f, 7.5f);
        EXPECT_NEAR(p0.x, centre.x + (-5 * std::cos(turn) + 2.5 * std::sin(turn)), 1e-4);
        EXPECT_NEAR(p0.y, centre.y + (-5 * std::sin(turn) - 2.5 * std::cos(turn)), 1e-4);
        // Ctrl+Z takes it back.
        action("actUndo")->trigger();
        EXPECT_EQ(doc().Count(), count);
    }
    // The template itself never moved.
    EXPECT_FLOAT_EQ(t->getBoundary(false).Left, 0.0f);
}

// ---- every built-in template drawn where it lies ------------------------------------------------

// Distance from a point to the segment a-b (pixels).
double segmentDistance(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0.0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x() - (a.x() + t * dx), p.y() - (a.y() + t * dy));
}

// The shape's outline on screen, flattened into segments (curves included).
std::vector<std::pair<QPointF, QPointF>> screenSegments(const THW_Path& s, const TViewTransform& view)
{
    QTransform toScreen;
    toScreen.translate(view.FOffset.x, view.FOffset.y);
    toScreen.scale(view.FScale.x, view.FScale.y);
    std::vector<std::pair<QPointF, QPointF>> r;
    for (const QPolygonF& poly : s.Data().toPainterPath().toSubpathPolygons(toScreen))
        for (int i = 1; i < poly.size(); ++i)
            r.push_back({poly[i - 1], poly[i]});
    return r;
}

// Placed from the repository as Add To Canvas places it, every built-in
// template is painted on its own outline at two zooms (every inked pixel
// within one pixel of the outline's stroke, every visible outline point
// inked within one pixel), a click on the drawn outline selects it, and the
// values the exports write a circle from (centre and diameter) match it.
TEST_F(RepositoryWindow, EveryBuiltInTemplatePaintsWhereItsOutlineLies)
{
    ASSERT_EQ(repo().FPartRepository.size(), 36u);
    w->sbSelect->click();
    const int ellipses = int(std::count_if(repo().FPartRepository.begin(), repo().FPartRepository.end(),
                                           [](const auto& p) { return isKind(p.get(), THW_ShapeKind::Ellipse); }));
    EXPECT_GT(ellipses, 10);  // the coins, caps and circles
    for (const float scale : {3.0f, 12.0f}) {
        for (const auto& part : repo().FPartRepository) {
            SCOPED_TRACE(part->Name().toStdString() + " at " + std::to_string(scale) + " px/mm");
            w->deselectAll();
            w->view().FScale = TPointF(scale, scale);
            w->view().FOffset = TPointF(-37.0f, 21.0f);
            const QImage before = w->pbox->grab().toImage();
            const int count = doc().Count();
            THW_Path* copy = insertRepositoryPart(*w, *part, std::nullopt, TPointF(1.0f, 0.0f));
            ASSERT_TRUE(copy);
            ASSERT_EQ(doc().Count(), count + 1);
            const QImage after = w->pbox->grab().toImage();
            ASSERT_EQ(before.size(), after.size());

            const auto segments = screenSegments(*copy, w->view());
            ASSERT_FALSE(segments.empty());
            auto distance = [&](const QPointF& p) {
                double d = 1e300;
                for (const auto& [a, b] : segments)
                    d = std::min(d, segmentDistance(p, a, b));
                return d;
            };
            // The stroke is at most 2 pixels wide at these zooms: half of it,
            // the pixel's own half and one pixel.
            const double reach = 1.0 + 0.5 * std::sqrt(2.0) + 1.0;
            std::vector<QPoint> inked;
            int stray = 0;
            QPoint firstStray;
            for (int y = 0; y < after.height(); ++y)
                for (int x = 0; x < after.width(); ++x) {
                    if (after.pixel(x, y) == before.pixel(x, y))
                        continue;
                    inked.push_back(QPoint(x, y));
                    if (distance(QPointF(x + 0.5, y + 0.5)) > reach && stray++ == 0)
                        firstStray = QPoint(x, y);
                }
            ASSERT_FALSE(inked.empty());
            EXPECT_EQ(stray, 0) << "first at " << firstStray.x() << "," << firstStray.y() << " of "
                                << inked.size();
            // Every outline point well inside the picture has ink within a pixel.
            const QImage& img = after;
            int bare = 0;
            for (const auto& [a, b] : segments) {
                if (a.x() < 3 || a.y() < 3 || a.x() > img.width() - 4 || a.y() > img.height() - 4)
                    continue;
                bool found = false;
                for (int dy = -2; dy <= 2 && !found; ++dy)
                    for (int dx = -2; dx <= 2 && !found; ++dx) {
                        const QPoint q(int(std::floor(a.x())) + dx, int(std::floor(a.y())) + dy);
                        found = img.pixel(q) != before.pixel(q) &&
                                std::hypot(q.x() + 0.5 - a.x(), q.y() + 0.5 - a.y()) <= 1.0 + 0.5 * std::sqrt(2.0);
                    }
                bare += found ? 0 : 1;
            }
            EXPECT_EQ(bare, 0);
            if (isKind(copy, THW_ShapeKind::Ellipse)) {
                // The exports write the circle from its centre and size.
                const TRectF box = copy->getBoundary(false);
                EXPECT_NEAR(copy->StoredCenter().x, (box.Left + box.Right) / 2, 0.01);
                EXPECT_NEAR(copy->StoredCenter().y, (box.Top + box.Bottom) / 2, 0.01);
                EXPECT_NEAR(copy->Width(), box.Right - box.Left, 0.01);
                EXPECT_NEAR(copy->Height(), box.Bottom - box.Top, 0.01);
            }

            // A click on the drawn outline (its topmost inked pixel) selects it.
            if (scale == 3.0f) {
                mouse().click(inked.front());
                EXPECT_TRUE(copy->Selected());
                w->deselectAll();
            }
            w->action(QStringLiteral("actUndo"))->trigger();
            ASSERT_EQ(doc().Count(), count);
        }
    }
}

} // namespace

// The repository window and the register dialog open over the middle of the
// main window (not at the screen's corner over its menus), and the register
// dialog is wide enough for its whole caption.
TEST_F(RepositoryWindow, TheRepositoryWindowAndTheRegisterDialogOpenCentredOnTheMainWindow)
{
    // The main window away from the screen's corner, as small as it goes
    // on the (small) offscreen screen. A window centred on it is kept inside
    // the screen: that is where it must be, and never at the screen's corner.
    const QRect area = w->screen()->availableGeometry();
    w->resize(area.size() - QSize(40, 40));
    w->move(area.topLeft() + QPoint(20, 20));
    QCoreApplication::processEvents();
    const QPoint mainCentre = w->frameGeometry().center();
    auto centredPlace = [&](const QSize& size) {
        QPoint p = mainCentre - QPoint(size.width() / 2, size.height() / 2);
        p.setX(std::max(area.left(), std::min(p.x(), area.right() + 1 - size.width())));
        p.setY(std::max(area.top(), std::min(p.y(), area.bottom() + 1 - size.height())));
        return p;
    };

    btnOpenRepositoryClick(*w);
    QCoreApplication::processEvents();
    TfrmRepository* f = repositoryForm(*w);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->isVisible());
    const QRect repo = f->frameGeometry();
    const QPoint want = centredPlace(repo.size());
    ASSERT_NE(want, area.topLeft()) << "the test cannot tell a centred window from one at the corner";
    // (The size placed is the window's own; its frame adds a border.)
    EXPECT_LE((repo.topLeft() - want).manhattanLength(), 4)
        << "repository window at " << repo.x() << "," << repo.y() << " " << repo.width() << "x" << repo.height()
        << ", centred it would be at " << want.x() << "," << want.y();

    // The register dialog, shown for real and closed once seen.
    TPrompts::setScripted(false);
    QString title;
    QRect dialog;
    int seen = 0, shown = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (d && d->isVisible() && ++shown > 1) {
            title = d->windowTitle();
            dialog = d->frameGeometry();
            d->reject();
            poll.stop();
        } else if (++seen > 500) {
            poll.stop();
        }
    });
    poll.start();
    action("miToParts")->trigger();
    poll.stop();
    TPrompts::setScripted(true);
    ASSERT_FALSE(title.isEmpty()) << "the register dialog did not show";
    EXPECT_EQ(title, QStringLiteral("Register selected shapes as a repository template"));
    EXPECT_GE(dialog.width(), captionWidthNeeded(title)) << "the caption is cut";
    const QPoint wantDialog = centredPlace(dialog.size());
    ASSERT_NE(wantDialog, area.topLeft());
    EXPECT_LE((dialog.topLeft() - wantDialog).manhattanLength(), 4)
        << "register dialog at " << dialog.x() << "," << dialog.y() << " " << dialog.width() << "x"
        << dialog.height() << ", centred it would be at " << wantDialog.x() << "," << wantDialog.y();
}

namespace {

QModelIndex repoModelIndexOf(QTreeWidget* tv, QTreeWidgetItem* item)
{
    if (QTreeWidgetItem* parent = item->parent())
        return tv->model()->index(parent->indexOfChild(item), 0, repoModelIndexOf(tv, parent));
    return tv->model()->index(tv->indexOfTopLevelItem(item), 0);
}

} // namespace

// In a language with long folder names the window widens until every name it
// shows is whole, as far as the screen has room; it stays on the screen.
TEST_F(RepositoryWindow, FolderNamesShowWholeWhileTheScreenHasRoom)
{
    for (const char* lang : {"am", "ru", "de", "ja"}) {
        SCOPED_TRACE(lang);
        w->setLanguage(QString::fromLatin1(lang));
        btnOpenRepositoryClick(*w);
        QCoreApplication::processEvents();
        TfrmRepository* f = repositoryForm(*w);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->isVisible());
        QTreeWidget* tv = f->tvRepository;
        const QRect area = f->screen()->availableGeometry();
        EXPECT_TRUE(area.contains(f->frameGeometry()));
        const bool roomLeft = f->frameGeometry().width() < area.width();
        int names = 0;
        for (QTreeWidgetItemIterator it(tv); *it; ++it) {
            QTreeWidgetItem* item = *it;
            if (item->parent() && !item->parent()->isExpanded())
                continue;
            const QModelIndex index = repoModelIndexOf(tv, item);
            const QRect cell = tv->visualItemRect(item);
            const int wanted = tv->sizeHintForIndex(index).width();
            ++names;
            EXPECT_GE(cell.width(), wanted) << "cut short: " << item->text(0).toStdString();
            if (roomLeft) {
                EXPECT_LE(cell.left() + wanted, tv->viewport()->width())
                    << "out of view while the screen has room: " << item->text(0).toStdString();
            }
        }
        EXPECT_GT(names, 0);
        f->hide();
    }
}
