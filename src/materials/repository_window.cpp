// The main window's side of the parts repository.
#include "materials/repository_window.h"

#include "ui/named_controls.h"
#include "ui/prompts.h"
#include "ui/window_placement.h"
#include "canvas/command_table.h"
#include "canvas/canvas_services.h"
#include "canvas/canvas_state.h"
#include "canvas/editor.h"
#include "canvas/panel_host.h"
#include "canvas/view_transform.h"
#include "materials/backdrop_window.h"
#include "materials/frm_repository.h"
#include "model/draw_pallet.h"
#include "model/line_palette.h"
#include "materials/parts_repository.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/path_composition.h"
#include "model/shape_list.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QLayout>
#include <QMargins>
#include <QRect>

#include <algorithm>

namespace {

// The window's repository and its repository window: a child of the main
// window, so that both live exactly as long as it does.
class TRepositoryHost : public QObject {
public:
    explicit TRepositoryHost(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("repositoryHost")); }
    TPartsRepository FRepository;
    TfrmRepository* FForm = nullptr;
    TRepositorySources FSources;
    // The folder is read when the repository is first asked for, not while
    // the window comes up; until then this holds what the start fixed.
    bool FReadPending = false;
    std::function<int(const THW_Path*)> FStartPalletIndexOf;
};

// The window that hosts the repository; every function here runs in one.
TPanelHost& panelHost(TEditor& w)
{
    return *panelHostOf(w);
}

QWidget* win(TEditor& w)
{
    return panelHost(w).hostWidget();
}

TRepositoryHost* hostOf(TEditor& w)
{
    return static_cast<TRepositoryHost*>(findNamedControl<QObject>(win(w), QStringLiteral("repositoryHost")));
}

void readPendingRepository(TEditor& w);

// The repository as read: the first use reads the folder.
TPartsRepository& repo(TEditor& w)
{
    readPendingRepository(w);
    return hostOf(w)->FRepository;
}

// The repository as it stands, read or not.
TPartsRepository& repoUnread(TEditor& w)
{
    return hostOf(w)->FRepository;
}

const TRepositorySources& sourcesOf(TEditor& w)
{
    return hostOf(w)->FSources;
}

void hideRepositoryWindow(TEditor& w);

} // namespace

// ---- start and end ----------------------------------------------------------------------------

void loadPartsRepository(TEditor& w)
{
    TRepositoryHost* host = hostOf(w);
    TPartsRepository& r = host->FRepository;
    TPanelHost& h = panelHost(w);
    r.FRepositoryPath = sourcesOf(w).repositoryPath();
    r.FSystemRepositoryFiles = sourcesOf(w).systemRepositoryFiles();
    const TLinePalette& palette = w.palette();
    r.FEnv.color = palette.currentColor();
    r.FEnv.thickness = palette.currentThickness();
    r.FEnv.dash = palette.currentDash();
    r.FEnv.palletIndexOf = [&w](const THW_Path* p) {
        const TLinePalette& pallets = w.palette();
        const TDrawPallet* entry = pallets.getPalletOfPath(p);
        return entry ? pallets.indexOf(entry) : -1;
    };
    // The templates read later take their palette entries by the colours the
    // entries had now (the background mode or an edited palette may change
    // them before the folder is read). Entries by kind or by index do not
    // depend on the colours.
    struct TLook {
        TAlphaColor color;
        TStrokeDash dash;
    };
    std::vector<TLook> looks;
    looks.reserve(size_t(palette.count()));
    for (int i = 0; i < palette.count(); ++i)
        looks.push_back({palette.at(i)->GetColor(), palette.at(i)->Dash()});
    host->FStartPalletIndexOf = [&w, looks = std::move(looks)](const THW_Path* p) {
        const TLinePalette& pallets = w.palette();
        if (p->kind() == THW_ShapeKind::StitchHole || (p->PalletIndex() >= 0 && p->PalletIndex() < pallets.count())) {
            const TDrawPallet* entry = pallets.getPalletOfPath(p);
            return entry ? pallets.indexOf(entry) : -1;
        }
        for (size_t i = 0; i < looks.size(); ++i)
            if (looks[i].color == p->Color() && looks[i].dash == p->Dash())
                return int(i);
        for (size_t i = 0; i < looks.size(); ++i)
            if (looks[i].color == p->Color())
                return int(i);
        return -1;
    };
    r.FEnv.irons = h.prickingIrons();
    r.FEnv.unknownIrons = &h.unknownIrons();
    r.FLoadProblems.clear();
    // Without its folder (reported at start) the repository stays empty.
    host->FReadPending = sourcesOf(w).folderUsable();
}

bool partsRepositoryRead(TEditor& w)
{
    return !hostOf(w)->FReadPending;
}

namespace {

void readPendingRepository(TEditor& w)
{
    TRepositoryHost* host = hostOf(w);
    if (!host->FReadPending)
        return;
    host->FReadPending = false;
    TPartsRepository& r = host->FRepository;
    std::function<int(const THW_Path*)> live = std::move(r.FEnv.palletIndexOf);
    r.FEnv.palletIndexOf = std::move(host->FStartPalletIndexOf);
    host->FStartPalletIndexOf = nullptr;
    try {
        r.loadRepositoryParts();
        r.loadRepositoryTree();
    } catch (const std::exception& e) {
        r.FLoadProblems << QString::fromUtf8(e.what());
    }
    // Templates added later (import) match the palette as it is then.
    r.FEnv.palletIndexOf = std::move(live);
    if (!r.FLoadProblems.isEmpty())
        TPrompts::messageDlg(QStringLiteral("The parts repository could not be read in full:\n") +
                                 r.FLoadProblems.join(QLatin1Char('\n')),
                             TMsgDlgType::Warning, mbOK, win(w));
    r.FLoadProblems.clear();
}

} // namespace

bool savePartsRepositoryIndex(TEditor& w, QString& error)
{
    // A folder never read this session is on disk as the session found it.
    if (!partsRepositoryRead(w))
        return true;
    return repo(w).saveRepositoryIndex(error);
}

bool savePartsRepositoryTree(TEditor& w, QString& error)
{
    // The folders keep the opened state the user left them in.
    if (TfrmRepository* f = hostOf(w)->FForm)
        f->storeExpandedStates();
    // Until the tree was read, the file is the only record of the folders.
    if (!repoUnread(w).loaded())
        return true;
    return repo(w).saveRepositoryTree(error);
}

bool saveRepositoryPart(TEditor& w, const THW_Path& part)
{
    QString error;
    if (!sourcesOf(w).folderUsable())
        error = QStringLiteral("The folder \"%1\" cannot be used this session.")
                    .arg(QDir::toNativeSeparators(sourcesOf(w).repositoryPath()));
    else if (repo(w).saveRepositoryPart(part, error))
        return true;
    TPrompts::messageDlg(QStringLiteral("The template could not be saved:\n") + error, TMsgDlgType::Error, mbOK, win(w));
    return false;
}

// ---- placing ------------------------------------------------------------------------------------

THW_Path* insertRepositoryPart(TEditor& w, const THW_Path& part, std::optional<TPointF> position,
                               const TPointF& direction)
{
    THWState& st = w.state();
    const int id = st.getNewID();
    std::unique_ptr<THW_Path> copy =
        position ? templateCopyTurned(part, id, *position, direction)
                 : templateCopyAt(part, id, screenToRealPtSnapped(w.canvas().View, TPointF(50.0f, 50.0f), false, false, nullptr));
    THW_Path* raw = copy.get();
    st.PathList().add(std::move(copy), st.FActiveLayer);
    st.addPathIntersections(st.PathList().shapes(), st.Intersections(), raw);
    w.repaintDrawingArea();
    w.pushUndoSnapshot();
    return raw;
}

// ---- commands -----------------------------------------------------------------------------------

// Both repository commands need the window's services and start by putting the
// repository window away; null when the editor has no window.
static TPanelHost* repositoryCommandHost(TEditor& editor)
{
    TPanelHost* host = panelHostOf(editor);
    if (host)
        hideRepositoryWindow(editor);
    return host;
}

void actImportRepositoryExecute(TEditor& editor)
{
    TPanelHost* host = repositoryCommandHost(editor);
    if (!host)
        return;
    TEditor* w = &editor;
    QWidget* window = host->hostWidget();
    if (!sourcesOf(editor).folderUsable()) {
        TPrompts::messageDlg(QStringLiteral("The folder \"%1\" cannot be used this session.")
                                 .arg(QDir::toNativeSeparators(sourcesOf(editor).repositoryPath())),
                             TMsgDlgType::Error, mbOK, window);
        return;
    }
    const QString folder = TPrompts::folderName(window, translatedText(*w, "SelectFolder", "Select Folder"),
                                                host->fileDialogFolder(QStringLiteral("Repository")));
    if (folder.isEmpty())
        return;
    host->rememberFileDialogFolder(QStringLiteral("Repository"), folder);
    TRepositoryImport r;
    try {
        r = repo(*w).importRepositoryFolder(folder);
    } catch (const std::exception& e) {
        r.error = QString::fromUtf8(e.what());
    }
    if (!r.error.isEmpty()) {
        TPrompts::messageDlg(r.error, TMsgDlgType::Error, mbOK, window);
        return;
    }
    if (!r.hadFiles)
        return;
    TPrompts::showMessage(repositoryImportMessage(r.copied, [w](const char* key, const char* english) {
                              return translatedText(*w, key, english);
                          }),
                          window);
}

void miToPartsExecute(TEditor& editor)
{
    TPanelHost* host = repositoryCommandHost(editor);
    if (!host)
        return;
    TEditor* w = &editor;
    QWidget* window = host->hostWidget();
    QString name;
    if (!TPrompts::inputQuery(translatedText(*w, "regSelPartsToRepo", "Register selected shapes as a repository template"),
                              translatedText(*w, "regSelPartsToRepoBody", "Register name:"), name, window) ||
        name.trimmed().isEmpty())
        return;
    // 3.
    const std::vector<THW_Path*> shapes = sourcesOf(editor).selectedPaths(false, false);
    if (shapes.empty())
        return;
    w->deselectAll();
    // 4. The template takes no ID of the drawing: the document stays as it was.
    THWState& st = w->state();
    const int lastId = st.FLastID;
    std::unique_ptr<THW_Path> part = joinShapesIntoPath(st, w->getSelectedPalletIndex(), shapes, true);
    st.FLastID = lastId;
    if (!part)
        return;
    part->updateId(-1);
    part->setName(name);
    part->SetSelected(true);
    // 5. A template whose file cannot be written is not kept.
    THW_Path* added = repo(*w).addTemplate(std::move(part));
    if (!saveRepositoryPart(*w, *added)) {
        repo(*w).deleteTemplate(added);
        w->repaintDrawingArea();
        return;
    }
    QString error;
    if (!repo(*w).saveRepositoryIndex(error))
        TPrompts::messageDlg(QStringLiteral("The order of the templates could not be saved:\n") + error,
                             TMsgDlgType::Error, mbOK, window);
    // 6.
    TPrompts::showMessage(QStringLiteral("\"") + name + QStringLiteral("\"") +
                              translatedText(*w, "templatereg", " has been registered successfully."),
                          window);
    // 7.
    w->repaintDrawingArea();
}

void registerRepositoryCommands()
{
    registerCommand(QStringLiteral("actImportRepository"), actImportRepositoryExecute);
    registerCommand(QStringLiteral("miToParts"), miToPartsExecute);
}

// ---- the repository window ------------------------------------------------------------------

namespace {

void hideRepositoryWindow(TEditor& w)
{
    if (TfrmRepository* f = hostOf(w)->FForm)
        f->hide();
}

// The template the stamping tools place: the one selected in the window
// while the window is shown.
const THW_Path* visibleSelectedTemplate(TEditor& w)
{
    TfrmRepository* f = hostOf(w)->FForm;
    if (!f || !f->isVisible())
        return nullptr;
    return f->getSelectedTemplate();
}

TfrmRepository* repositoryWindow(TEditor& w)
{
    TRepositoryHost* h = hostOf(w);
    if (!h->FForm) {
        h->FForm = new TfrmRepository(win(w));
        h->FForm->FTranslate = [&w](const QString& key) { return w.translate(key); };
    }
    return h->FForm;
}

// Widens the window by what its tree lacks for the names it shows, within
// the room the screen has for it; true when it widened.
bool widenForNames(TfrmRepository* f)
{
    if (QLayout* l = f->layout())
        l->activate();
    const int lack = f->widthLackedForNames();
    if (lack <= 0)
        return false;
    const QWidget* over = f->parentWidget() ? f->parentWidget()->window() : f;
    const int room = clientRoomIn(f, availableAreaOf(over)).width();
    const int width = std::min({f->width() + lack, room, f->maximumWidth()});
    if (width <= f->width())
        return false;
    f->resize(width, f->height());
    if (QLayout* l = f->layout())
        l->activate();
    f->fitNameColumn();
    return true;
}

} // namespace

TfrmRepository* repositoryForm(TEditor& w)
{
    return hostOf(w)->FForm;
}

void btnOpenRepositoryClick(TEditor& w)
{
    TfrmRepository* f = repositoryWindow(w);
    // 1.
    panelHost(w).translateForm(f);
    f->clearMoveStatus();
    // 2.
    f->FRepository = &repo(w);
    f->FAddPartProc = [&w](const THW_Path& part, std::optional<TPointF> position, const TPointF& direction) {
        return insertRepositoryPart(w, part, position, direction);
    };
    f->FsavePartProc = [&w](const THW_Path& part) { return saveRepositoryPart(w, part); };
    // 3.
    f->setRepositoryTree(nullptr, repo(w).FRootRepositoryTreeItem.get());
    f->translateFolder();
    f->updateButtonStatus();
    // The names show whole: the window widens for the widest, as far as the
    // screen has room (beyond it the names scroll sideways).
    const bool widened = widenForNames(f);
    // 4. The first time over the middle of the main window; later where the
    // user left it, kept on the screen when it widened.
    if (!f->property("hwPlaced").toBool()) {
        fitIntoAvailableArea(f);
        centreOnWindow(f, win(w));
        f->setProperty("hwPlaced", true);
    } else if (widened) {
        f->setGeometry(clientWithFrameInArea(f->geometry(), frameMarginsOf(f), availableAreaOf(win(w))));
    }
    f->show();
    f->raise();
    // 5.
    if (f->FIndexChanged) {
        QString error;
        if (!repo(w).saveRepositoryIndex(error))
            TPrompts::messageDlg(QStringLiteral("The order of the templates could not be saved:\n") + error,
                                 TMsgDlgType::Error, mbOK, win(w));
    }
}

TPartsRepository& partsRepository(TEditor& w)
{
    return repo(w);
}

void installRepository(TEditor& w, TRepositorySources sources)
{
    if (!hostOf(w))
        new TRepositoryHost(win(w));
    hostOf(w)->FSources = std::move(sources);
    if (auto* b = findNamedControl<QAbstractButton>(win(w), QStringLiteral("btnOpenRepository")))
        QObject::connect(b, &QAbstractButton::clicked, win(w), [&w] { btnOpenRepositoryClick(w); });
    TCanvasServices& s = w.services();
    s.stampRepositoryPart = [&w](const TPointF& point, THW_Path*& stamped) {
        const THW_Path* part = visibleSelectedTemplate(w);
        if (!part)
            return false;
        stamped = insertRepositoryPart(w, *part, point, TPointF(1.0f, 0.0f));
        return true;
    };
    s.selectedRepositoryTemplate = [&w] { return visibleSelectedTemplate(w); };
    s.insertRepositoryPart = [&w](const THW_Path* part, const TPointF& point, const TPointF& direction) {
        if (part)
            insertRepositoryPart(w, *part, point, direction);
    };
}
