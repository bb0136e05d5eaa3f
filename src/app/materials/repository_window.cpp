// The main window's side of the parts repository.
#include "app/materials/repository_window.h"

#include "app/frm_hidewright.h"
#include "ui/prompts.h"
#include "ui/window_placement.h"
#include "canvas/command_table.h"
#include "canvas/editor.h"
#include "materials/backdrop_window.h"
#include "materials/frm_repository.h"
#include "model/line_palette.h"
#include "materials/parts_repository.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/path_composition.h"
#include "model/shape_list.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>

namespace {

// The window's repository and its repository window: a child of the main
// window, so that both live exactly as long as it does.
class TRepositoryHost : public QObject {
public:
    // The class has no Q_OBJECT macro, so findChild in hostOf cannot tell it from other QObjects
    // by type. The object name does that, and it must stay unique among the window's direct
    // children.
    explicit TRepositoryHost(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("repositoryHost")); }
    TPartsRepository FRepository;
    // Null until the repository window is first opened, so code that reaches for it has to test
    // it.
    TfrmRepository* FForm = nullptr;
};

// Null until installRepository has run for this window.
TRepositoryHost* hostOf(TfrmHidewright& w)
{
    return w.findChild<TRepositoryHost*>(QStringLiteral("repositoryHost"), Qt::FindDirectChildrenOnly);
}

// Needs the host to exist: installRepository must come before loading, saving or any command that
// gets here.
TPartsRepository& repo(TfrmHidewright& w)
{
    return hostOf(w)->FRepository;
}

void hideRepositoryWindow(TfrmHidewright& w);

} // namespace

// ---- start and end ----------------------------------------------------------------------------

void loadPartsRepository(TfrmHidewright& w)
{
    // The repository is given its paths and the drawing environment first, and only then reads its
    // files. The current color, thickness and dash come from the line palette, so initPalletList
    // must have run before this.
    TPartsRepository& r = repo(w);
    r.FRepositoryPath = w.repositoryPath();
    r.FSystemRepositoryFiles = w.FSystemRepositoryFiles;
    r.FEnv.color = w.currentColor();
    r.FEnv.thickness = w.currentThickness();
    r.FEnv.dash = w.currentDash();
    r.FEnv.palletIndexOf = [&w](const THW_Path* p) {
        const TDrawPallet* entry = w.getPalletOfPath(p);
        // -1 tells the repository that the path matches no palette entry.
        return entry && w.pallets() ? w.pallets()->indexOf(entry) : -1;
    };
    r.FEnv.irons = w.prickingIrons();
    r.FEnv.unknownIrons = &w.unknownIrons();
    r.FLoadProblems.clear();
    // Without its folder (reported at start) the repository stays empty.
    if (!w.repositoryFolderUsable())
        return;
    // An exception while the parts are read also skips the tree. It is turned into one more line
    // of the problem list, so start goes on and the user gets a single message.
    try {
        r.loadRepositoryParts();
        r.loadRepositoryTree();
    } catch (const std::exception& e) {
        r.FLoadProblems << QString::fromUtf8(e.what());
    }
    if (!r.FLoadProblems.isEmpty())
        TPrompts::messageDlg(QStringLiteral("The parts repository could not be read in full:\n") +
                                 r.FLoadProblems.join(QLatin1Char('\n')),
                             TMsgDlgType::Warning, mbOK, &w);
    // The problems have been shown by now; clearing them keeps them out of a later report.
    r.FLoadProblems.clear();
}

bool savePartsRepositoryIndex(TfrmHidewright& w, QString& error)
{
    return repo(w).saveRepositoryIndex(error);
}

// Returns true without writing while the repository is not loaded, so the caller sees no error and
// the file on disk is not overwritten with an empty tree.
bool savePartsRepositoryTree(TfrmHidewright& w, QString& error)
{
    // The folders keep the opened state the user left them in.
    if (TfrmRepository* f = hostOf(w)->FForm)
        f->storeExpandedStates();
    // Until the tree was read, the file is the only record of the folders.
    if (!repo(w).loaded())
        return true;
    return repo(w).saveRepositoryTree(error);
}

// Shows the failure itself, so a caller that gets false has only its own changes to take back, as
// miToPartsExecute does.
bool saveRepositoryPart(TfrmHidewright& w, const THW_Path& part)
{
    QString error;
    // An unusable folder and a failed write both fall through to the same message; only a
    // successful write returns early.
    if (!w.repositoryFolderUsable())
        error = QStringLiteral("The folder \"%1\" cannot be used this session.")
                    .arg(QDir::toNativeSeparators(w.repositoryPath()));
    else if (repo(w).saveRepositoryPart(part, error))
        return true;
    TPrompts::messageDlg(QStringLiteral("The template could not be saved:\n") + error, TMsgDlgType::Error, mbOK, &w);
    return false;
}

// ---- placing ------------------------------------------------------------------------------------

THW_Path* insertRepositoryPart(TfrmHidewright& w, const THW_Path& part, std::optional<TPointF> position,
                               const TPointF& direction)
{
    // The copy gets a fresh ID from the drawing. With a position it is placed there and turned to
    // the direction; without one it goes to screen point (50, 50) converted to drawing
    // coordinates, and the direction is not used.
    THWState& st = w.hwState();
    const int id = st.getNewID();
    std::unique_ptr<THW_Path> copy =
        position ? templateCopyTurned(part, id, *position, direction)
                 : templateCopyAt(part, id, w.screenToRealPt(TPointF(50.0f, 50.0f), false));
    // The plain pointer is taken before the move, after which the shape list owns the copy. The
    // caller gets this pointer back and must not delete it.
    THW_Path* raw = copy.get();
    st.PathList().add(std::move(copy), st.FActiveLayer);
    // Intersections are added once the list holds the new shape, and the undo snapshot comes after
    // both, so it is taken of the complete result.
    st.addPathIntersections(st.PathList().shapes(), st.Intersections(), raw);
    w.repaintDrawingArea();
    w.pushUndoSnapshot();
    return raw;
}

// ---- commands -----------------------------------------------------------------------------------

void actImportRepositoryExecute(TEditor& editor)
{
    auto* w = dynamic_cast<TfrmHidewright*>(&editor);
    if (!w)
        return;
    // Hidden ahead of every check below, so the repository window stays closed even when the user
    // cancels the folder dialog.
    hideRepositoryWindow(*w);
    if (!w->repositoryFolderUsable()) {
        TPrompts::messageDlg(QStringLiteral("The folder \"%1\" cannot be used this session.")
                                 .arg(QDir::toNativeSeparators(w->repositoryPath())),
                             TMsgDlgType::Error, mbOK, w);
        return;
    }
    const QString folder =
        TPrompts::folderName(w, QStringLiteral("Select Folder"), w->fileDialogFolder(QStringLiteral("Repository")));
    if (folder.isEmpty())
        return;
    // Remembered before the import starts, so the next dialog gets this folder even if the import
    // fails.
    w->rememberFileDialogFolder(QStringLiteral("Repository"), folder);
    TRepositoryImport r;
    try {
        r = repo(*w).importRepositoryFolder(folder);
    } catch (const std::exception& e) {
        // Exceptions and errors returned by the import end up in the same field and are reported
        // in one place. A folder without files ends the command silently further down.
        r.error = QString::fromUtf8(e.what());
    }
    if (!r.error.isEmpty()) {
        TPrompts::messageDlg(r.error, TMsgDlgType::Error, mbOK, w);
        return;
    }
    if (!r.hadFiles)
        return;
    TPrompts::showMessage(repositoryImportMessage(r.copied, [w](const char* key, const char* english) {
                              return translatedText(*w, key, english);
                          }),
                          w);
}

void miToPartsExecute(TEditor& editor)
{
    auto* w = dynamic_cast<TfrmHidewright*>(&editor);
    if (!w)
        return;
    // 1.
    hideRepositoryWindow(*w);
    // 2.
    QString name;
    // A name made only of spaces counts as no name and ends the command; any other name is kept as
    // typed, outer spaces included.
    if (!TPrompts::inputQuery(translatedText(*w, "regSelPartsToRepo", "Register selected shapes as a repository template"),
                              translatedText(*w, "regSelPartsToRepoBody", "Register name:"), name, w) ||
        name.trimmed().isEmpty())
        return;
    // 3.
    const std::vector<THW_Path*> shapes = w->getSelectedPaths(false, false);
    if (shapes.empty())
        return;
    // The shapes were collected first, because the selection is what getSelectedPaths reads.
    w->deselectAll();
    // 4. The template takes no ID of the drawing: the document stays as it was.
    THWState& st = w->hwState();
    // Joining may draw new IDs from the drawing's counter. If it stands at 41 and the join moves
    // it to 42, it is put back to 41, even when the join returns nothing.
    const int lastId = st.FLastID;
    std::unique_ptr<THW_Path> part = joinShapesIntoPath(st, w->getSelectedPalletIndex(), shapes, true);
    st.FLastID = lastId;
    if (!part)
        return;
    // With the counter put back, the drawing can give out the same number again, so the template
    // must not keep it.
    part->updateId(-1);
    part->setName(name);
    part->SetSelected(true);
    // 5. A template whose file cannot be written is not kept.
    THW_Path* added = repo(*w).addTemplate(std::move(part));
    // The repository owns the template from here on, and deleteTemplate ends the life of the
    // pointer, so nothing may use it after that call.
    if (!saveRepositoryPart(*w, *added)) {
        repo(*w).deleteTemplate(added);
        w->repaintDrawingArea();
        return;
    }
    QString error;
    // The part's own file is already written, so a failure here is reported but does not undo the
    // registration.
    if (!repo(*w).saveRepositoryIndex(error))
        TPrompts::messageDlg(QStringLiteral("The order of the templates could not be saved:\n") + error,
                             TMsgDlgType::Error, mbOK, w);
    // 6.
    TPrompts::showMessage(QStringLiteral("\"") + name + QStringLiteral("\"") +
                              translatedText(*w, "templatereg", " has been registered successfully."),
                          w);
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

void hideRepositoryWindow(TfrmHidewright& w)
{
    if (TfrmRepository* f = hostOf(w)->FForm)
        f->hide();
}

// The template the stamping tools place: the one selected in the window
// while the window is shown.
const THW_Path* visibleSelectedTemplate(TfrmHidewright& w)
{
    TfrmRepository* f = hostOf(w)->FForm;
    if (!f || !f->isVisible())
        return nullptr;
    return f->getSelectedTemplate();
}

// Makes the window on first use and returns the same one afterwards. The translate callback is set
// once here; the other links are renewed at each opening.
TfrmRepository* repositoryWindow(TfrmHidewright& w)
{
    TRepositoryHost* h = hostOf(w);
    if (!h->FForm) {
        h->FForm = new TfrmRepository(&w);
        h->FForm->FTranslate = [&w](const QString& key) { return w.translate(key); };
    }
    return h->FForm;
}

} // namespace

TfrmRepository* repositoryForm(TfrmHidewright& w)
{
    return hostOf(w)->FForm;
}

void btnOpenRepositoryClick(TfrmHidewright& w)
{
    TfrmRepository* f = repositoryWindow(w);
    // 1.
    w.translateForm(f);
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
    // 4. The first time over the middle of the main window; later where the
    // user left it.
    if (!f->property("hwPlaced").toBool()) {
        centreOnWindow(f, &w);
        f->setProperty("hwPlaced", true);
    }
    f->show();
    // Brings the window to the front when it was already open behind another one.
    f->raise();
    // 5.
    if (f->FIndexChanged) {
        QString error;
        if (!repo(w).saveRepositoryIndex(error))
            TPrompts::messageDlg(QStringLiteral("The order of the templates could not be saved:\n") + error,
                                 TMsgDlgType::Error, mbOK, &w);
    }
}

TPartsRepository& partsRepository(TfrmHidewright& w)
{
    return repo(w);
}

// Makes the host that the other functions rely on, then connects the open button and the canvas
// services to it.
void installRepository(TfrmHidewright& w)
{
    // The result of new is not stored: the main window owns the host as its parent, and hostOf
    // finds it again by name.
    if (!hostOf(w))
        new TRepositoryHost(&w);
    if (auto* b = w.findChild<QAbstractButton*>(QStringLiteral("btnOpenRepository")))
        QObject::connect(b, &QAbstractButton::clicked, &w, [&w] { btnOpenRepositoryClick(w); });
    TCanvasServices& s = w.canvasServices;
    s.stampRepositoryPart = [&w](const TPointF& point, THW_Path*& stamped) {
        const THW_Path* part = visibleSelectedTemplate(w);
        // Without a visible, selected template the service returns false and leaves stamped
        // untouched.
        if (!part)
            return false;
        // A stamp has no direction of its own, so it is given (1, 0), along the x axis.
        stamped = insertRepositoryPart(w, *part, point, TPointF(1.0f, 0.0f));
        return true;
    };
    s.selectedRepositoryTemplate = [&w] { return visibleSelectedTemplate(w); };
    s.insertRepositoryPart = [&w](const THW_Path* part, const TPointF& point, const TPointF& direction) {
        if (part)
            insertRepositoryPart(w, *part, point, direction);
    };
}
