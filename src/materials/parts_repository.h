#pragma once
// The parts repository: the user's library of ready-made parts (templates),
// each one shape kept in a file of its own, arranged in a tree of named
// folders. Holds the templates, the folder tree, and reads and writes the
// repository folder: one "{GUID}.hwcr" file per template, the order file
// "repository_index.txt" and the tree file "repository_tree.json". No widgets:
// the repository window and the main window work on these classes.
#include "model/hw_types.h"
#include "model/json.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTreeWidgetItem;
class THW_Path;
class TPrickingIronGroup;
class TPrickingIronPresets;

// Every template, in the order of the order file; owns them.
using TPartList = std::vector<std::unique_ptr<THW_Path>>;

// One folder of the tree: sub-folders (owned) and templates (held by the
// template list, only referenced here).
class TRepositoryTreeItem {
public:
    // An empty, collapsed folder with a fresh GUID and no name.
    explicit TRepositoryTreeItem(TPartList* partsList);
    TRepositoryTreeItem(const TRepositoryTreeItem&) = delete;
    TRepositoryTreeItem& operator=(const TRepositoryTreeItem&) = delete;

    std::vector<std::unique_ptr<TRepositoryTreeItem>> FTreeItems;
    std::vector<THW_Path*> FShapes;
    QString FName;
    QString FID;
    TPartList* FPartsList = nullptr;
    // The item that shows this folder in the repository window (not owned).
    QTreeWidgetItem* FTreeViewItem = nullptr;
    bool FIsExpanded = false;

    // The folder whose sub-folders hold `folder`, searched depth-first from
    // here; null when none.
    TRepositoryTreeItem* findParentTreeItem(const TRepositoryTreeItem* folder);
    // The first template of the parts list whose GUID text is exactly `guid`.
    THW_Path* findShapeFromPartsList(const QString& guid) const;
    // The first folder below this one (this one not compared), pre-order.
    TRepositoryTreeItem* findTreeItemByID(const QString& id);
    TRepositoryTreeItem* findTreeItemByName(const QString& name);
    // The first folder below this one, pre-order, that the test accepts.
    TRepositoryTreeItem* findFolderWhere(const std::function<bool(const TRepositoryTreeItem&)>& match);
    // This folder when it holds the template, else the first folder below.
    TRepositoryTreeItem* findTreeItemByShape(const THW_Path* shape);
    // Every template this folder and the folders below hold.
    void collectShapes(QSet<const THW_Path*>& into) const;
    // The index of a sub-folder or template in its list; -1 when absent.
    int indexOfFolder(const TRepositoryTreeItem* folder) const;
    int indexOfShape(const THW_Path* shape) const;
    // Takes a sub-folder out of this folder (null when it is not here).
    std::unique_ptr<TRepositoryTreeItem> takeFolder(const TRepositoryTreeItem* folder);
    bool removeShape(const THW_Path* shape);

    // Reads one folder object. `filed` holds the templates some folder has
    // already taken: a template named by several folders stays in the first,
    // so that each template lies in exactly one folder. Throws TJsonError for
    // a folder object of the wrong form.
    void loadJson(const TJsonValue& o, const QHash<QString, THW_Path*>& byGuid, QSet<const THW_Path*>& filed);
    // "name", "id", "exp" (a JSON Boolean), "shapes", "subTreeItems".
    TJsonValue toJson() const;
};

// What a template read from its record takes from the window.
struct TRepositoryEnv {
    // The current line type: what a record without style members keeps.
    TAlphaColor color = 0xFF000000u;
    float thickness = 1.0f;
    TStrokeDash dash = TStrokeDash::Solid;
    // The palette entry of a template without one; -1 when none (unset: -1).
    std::function<int(const THW_Path*)> palletIndexOf;
    // The iron presets references are matched against (null: none).
    const TPrickingIronPresets* irons = nullptr;
    // Irons made for references no preset matches; kept by the owner as long
    // as any template, placed copy or snapshot may point at one. Null: the
    // repository keeps its own.
    std::vector<std::unique_ptr<TPrickingIronGroup>>* unknownIrons = nullptr;
};

// The outcome of importing a folder: the templates copied, and the first
// failure (empty when none). Files copied before a failure stay.
struct TRepositoryImport {
    bool hadFiles = false;
    int copied = 0;
    QString error;
};

// The names used for files of the repository folder.
inline constexpr const char* kRepositoryIndexFile = "repository_index.txt";
inline constexpr const char* kRepositoryTreeFile = "repository_tree.json";
inline constexpr const char* kRepositoryTreeBackup = "repository_tree.json.bak";
inline constexpr const char* kTemplateSuffix = ".hwcr";

// The six built-in folders of the system tree: their IDs are translator keys
// too, and their names follow the interface language.
const QStringList& builtInRepositoryFolderIDs();

// True when the text can only name a file directly inside a folder: not empty,
// not "." or "..", no separator, drive colon or control character.
bool isPlainFileName(const QString& name);

class TPartsRepository {
public:
    TPartsRepository();
    ~TPartsRepository();
    TPartsRepository(const TPartsRepository&) = delete;
    TPartsRepository& operator=(const TPartsRepository&) = delete;

    TPartList FPartRepository;
    std::unique_ptr<TRepositoryTreeItem> FRootRepositoryTreeItem;
    QString FRepositoryPath;
    // The paths unpacking the built-in parts gave; a template whose GUID text
    // occurs in one of them is a system template.
    QStringList FSystemRepositoryFiles;
    TRepositoryEnv FEnv;

    // ---- loading ---------------------------------------------------------------------
    // The templates of the order file, then every other template file of the
    // folder; a GUID is loaded once; system templates lose their close-path
    // commands.
    void loadRepositoryParts();
    // The names of the "*.hwcr" files of the folder without the suffix, by name.
    QStringList listRepositoryFiles() const;
    // Loads name + ".hwcr"; true when a template was appended. A file that
    // does not read as a template is skipped and left as it is.
    bool loadRepositoryPart(const QString& name);
    // A template from its shape record; throws TJsonError for a bad record.
    std::unique_ptr<THW_Path> repositoryPartFromJson(const TJsonValue& record);
    void stripSystemPartsClosePath();
    // Fills the root folder from the tree file, then files every other
    // template into the root. A tree file that cannot be read leaves every
    // template in the root; its bytes are kept for the backup written before
    // the tree file is next replaced.
    void loadRepositoryTree();
    void addUnfiledPartsToRoot();

    // Problems met while loading, in English, for one report (cleared by the reader).
    QStringList FLoadProblems;
    // True while the tree file read at the start could not be used.
    bool treeFileUnreadable() const { return FTreeBackupPending; }
    // True once the tree was loaded: before that, the files on disk are the
    // only record of the user's folders and nothing may replace them.
    bool loaded() const { return FLoaded; }

    // ---- saving --------------------------------------------------------------------------
    // Each writes its whole file atomically; false with the reason when it failed.
    bool saveRepositoryPart(const THW_Path& part, QString& error) const;
    // Nothing is written while there is no template (the old file stays).
    bool saveRepositoryIndex(QString& error) const;
    // First keeps an unusable tree file's bytes as "repository_tree.json.bak".
    bool saveRepositoryTree(QString& error);
    static QByteArray templateFileBytes(const THW_Path& part);
    QByteArray indexFileBytes() const;
    QByteArray treeFileBytes() const;

    // ---- editing -------------------------------------------------------------------------
    QString templateFilePath(const THW_Path& part) const;
    // Appends a template to the list and the root folder.
    THW_Path* addTemplate(std::unique_ptr<THW_Path> part);
    // Deletes the template's file (when there is one), takes it out of its
    // folder and the list and frees it.
    void deleteTemplate(THW_Path* part);
    bool holds(const THW_Path* part) const;

    // ---- import ------------------------------------------------------------------------------
    // Copies the folder's order file when this folder has none, and every
    // template file ("*.hwcr" holding a "repository" record) of a name this
    // folder does not have yet; then loads the new templates into the root.
    TRepositoryImport importRepositoryFolder(const QString& folder);

private:
    QString filePath(const QString& name) const;
    QSet<QString> FLoadedGuids;
    QByteArray FUnreadableTreeBytes;
    bool FTreeBackupPending = false;
    bool FLoaded = false;
    std::vector<std::unique_ptr<TPrickingIronGroup>> FOwnUnknownIrons;
};

// The message of an import of `copied` templates, from the translator's keys
// ("Nothing2Import"; "OneTemplateWas" + "ImportSuccess"; n + "MultipleTemplateWere"
// + "ImportSuccess"). `tr` gives a key's text, the English one when untranslated.
QString repositoryImportMessage(int copied, const std::function<QString(const char* key, const char* english)>& tr);

// A copy of a template with the ID `id`, its box's top-left corner on `topLeft`.
std::unique_ptr<THW_Path> templateCopyAt(const THW_Path& part, int id, const TPointF& topLeft);
// A copy of a template with the ID `id`, its box centred on `position` and its
// +x axis turned onto `direction`.
std::unique_ptr<THW_Path> templateCopyTurned(const THW_Path& part, int id, const TPointF& position,
                                             const TPointF& direction);
// The turn in degrees that brings +x onto the direction (90 for the zero vector).
double templateTurnDegrees(const TPointF& direction);
