/*
 * Keeps a collection of letter stamp sets, lets the user edit them in a grid and calculates what a
 * text needs when stamped with the chosen set. Two stacked pages share the work: the simulator
 * page picks a set and calculates, the editor page fills the grid from a set and writes it back.
 * FFontSets owns the sets, while the combo box entries carry plain pointers into it, so both have
 * to change together. Changes to the collection are written to the default file at once.
 * setContext has to come before loading or saving, because it supplies the folder of that file.
 */
#include "generators/frm_letter_stamp_simulator.h"

#include "ui/named_controls.h"
#include "ui/number_box.h"
#include "ui/prompts.h"
#include "ui/window_placement.h"
#include "model/bounded_file.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSet>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The row count that clearGrid restores. A set with more stamps enlarges the grid for as long as
// it is shown.
constexpr int kGridRows = 200;
// Limits only the lines displayed in memoUsage, not the calculation.
constexpr qsizetype kMaxShownReportLines = 20000;
const char* kStampFileFilter = "Letter stamp file for Hidewright CAD|*.hwls";

// Changes the family on a copy of the widget's own font, so size and style stay as they were.
void setFontFamily(QWidget* w, const QString& family)
{
    QFont f = w->font();
    f.setFamily(family);
    w->setFont(f);
}

}  // namespace

// Shared by all instances; execModal calls it in place of the modal loop while it is set.
std::function<int(TfrmLetterStampSimulator&)> TfrmLetterStampSimulator::execHook;

TfrmLetterStampSimulator::TfrmLetterStampSimulator(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLetterStampSimulator"));
    setWindowTitle(QStringLiteral("Letter Stamp Simulator"));
    setModal(true);

    auto* root = new QVBoxLayout(this);
    // The first page added becomes the current one, so the dialog opens on the simulator page.
    pcLetterStamp = new QStackedWidget(this);
    pcLetterStamp->setObjectName(QStringLiteral("pcLetterStamp"));
    root->addWidget(pcLetterStamp);

    // ---- the simulator page
    tabLS_Main = new QWidget(pcLetterStamp);
    tabLS_Main->setObjectName(QStringLiteral("tabLS_Main"));
    {
        auto* v = new QVBoxLayout(tabLS_Main);
        auto* setRow = new QHBoxLayout();
        lblLS_FontSet = makeNamedLabel(tabLS_Main, "lblLS_FontSet", "Font Set Name: ");
        cmbLS_FontSet = new QComboBox(tabLS_Main);
        cmbLS_FontSet->setObjectName(QStringLiteral("cmbLS_FontSet"));
        setRow->addWidget(lblLS_FontSet);
        setRow->addWidget(cmbLS_FontSet, 1);
        v->addLayout(setRow);
        auto* setButtons = new QHBoxLayout();
        btnLS_AddFont = makeNamedButton(tabLS_Main, "btnLS_AddFont", "Add");
        btnLS_EditFont = makeNamedButton(tabLS_Main, "btnLS_EditFont", "Edit");
        btnLS_DeleteFont = makeNamedButton(tabLS_Main, "btnLS_DeleteFont", "Delete");
        btnLS_Rename = makeNamedButton(tabLS_Main, "btnLS_Rename", "Rename");
        btnLS_Export = makeNamedButton(tabLS_Main, "btnLS_Export", "Export");
        btnLS_Import = makeNamedButton(tabLS_Main, "btnLS_Import", "Import");
        for (QPushButton* b : {btnLS_AddFont, btnLS_EditFont, btnLS_DeleteFont, btnLS_Rename, btnLS_Export,
                               btnLS_Import})
            setButtons->addWidget(b);
        v->addLayout(setButtons);
        lblLS_StampText = makeNamedLabel(tabLS_Main, "lblLS_StampText", "Stamp Text: ");
        v->addWidget(lblLS_StampText);
        memoText = new QPlainTextEdit(tabLS_Main);
        memoText->setObjectName(QStringLiteral("memoText"));
        // Every line of the memo is one stamped line: shown unwrapped, so that
        // a long line never looks like two (and a huge one stays quick).
        memoText->setLineWrapMode(QPlainTextEdit::NoWrap);
        v->addWidget(memoText, 1);
        auto* sizes = new QGridLayout();
        lblLS_StampHeight = makeNamedLabel(tabLS_Main, "lblLS_StampHeight", "Stamp Height (mm): ");
        nbLS_LetterHeight = makeNamedNumberBox(tabLS_Main, "nbLS_LetterHeight", 1, 0.0, 1000.0, 0.5);
        nbLS_LetterHeight->setValue(7.0);
        lblLS_GapBetweenLines = makeNamedLabel(tabLS_Main, "lblLS_GapBetweenLines", "Gap Between Lines: ");
        nbLS_LineGap = makeNamedNumberBox(tabLS_Main, "nbLS_LineGap", 1, 0.0, 1000.0, 0.5);
        nbLS_LineGap->setValue(0.0);
        sizes->addWidget(lblLS_StampHeight, 0, 0);
        sizes->addWidget(nbLS_LetterHeight, 0, 1);
        sizes->addWidget(lblLS_GapBetweenLines, 1, 0);
        sizes->addWidget(nbLS_LineGap, 1, 1);
        v->addLayout(sizes);
        auto* calcRow = new QHBoxLayout();
        btnLS_Calc = makeNamedButton(tabLS_Main, "btnLS_Calc", "Calculate");
        btnLS_MakePlaceholder = makeNamedButton(tabLS_Main, "btnLS_MakePlaceholder", "Create Frame");
        calcRow->addWidget(btnLS_Calc);
        calcRow->addWidget(btnLS_MakePlaceholder);
        v->addLayout(calcRow);
        memoUsage = new QPlainTextEdit(tabLS_Main);
        memoUsage->setObjectName(QStringLiteral("memoUsage"));
        memoUsage->setReadOnly(true);
        v->addWidget(memoUsage, 1);
    }
    pcLetterStamp->addWidget(tabLS_Main);

    // ---- the set editor page
    tabLS_EditFont = new QWidget(pcLetterStamp);
    tabLS_EditFont->setObjectName(QStringLiteral("tabLS_EditFont"));
    {
        auto* v = new QVBoxLayout(tabLS_EditFont);
        auto* faceRow = new QHBoxLayout();
        lblLS_FontFace = makeNamedLabel(tabLS_EditFont, "lblLS_FontFace", "Font Name:");
        edFontName = new QLineEdit(tabLS_EditFont);
        edFontName->setObjectName(QStringLiteral("edFontName"));
        faceRow->addWidget(lblLS_FontFace);
        faceRow->addWidget(edFontName, 1);
        v->addLayout(faceRow);
        // The columns are letter, quantity and width, in the order gridRows reads them. The table
        // starts without items; clearGrid creates them.
        sgrid = new QTableWidget(kGridRows, 3, tabLS_EditFont);
        sgrid->setObjectName(QStringLiteral("sgrid"));
        sgrid->verticalHeader()->setDefaultSectionSize(22);
        v->addWidget(sgrid, 1);
        auto* buttons = new QHBoxLayout();
        btnLS_Save = makeNamedButton(tabLS_EditFont, "btnLS_Save", "Save");
        btnLS_SaveAs = makeNamedButton(tabLS_EditFont, "btnLS_SaveAs", "Save As...");
        btnLS_Close = makeNamedButton(tabLS_EditFont, "btnLS_Close", "Close");
        buttons->addStretch();
        buttons->addWidget(btnLS_Save);
        buttons->addWidget(btnLS_SaveAs);
        buttons->addWidget(btnLS_Close);
        v->addLayout(buttons);
    }
    pcLetterStamp->addWidget(tabLS_EditFont);

    // No set is loaded yet, so what needs one starts disabled. Add, Import and Export stay
    // available.
    setSetButtonsEnabled(false);
    // Stays disabled until a calculation has found a block to frame.
    btnLS_MakePlaceholder->setEnabled(false);
    clearGrid();

    connect(btnLS_AddFont, &QPushButton::clicked, this, &TfrmLetterStampSimulator::btnLS_AddFontClick);
    connect(btnLS_EditFont, &QPushButton::clicked, this, &TfrmLetterStampSimulator::btnLS_EditFontClick);
    connect(btnLS_Rename, &QPushButton::clicked, this, &TfrmLetterStampSimulator::btnLS_RenameClick);
    connect(btnLS_DeleteFont, &QPushButton::clicked, this, &TfrmLetterStampSimulator::btnLS_DeleteFontClick);
    connect(btnLS_Export, &QPushButton::clicked, this, &TfrmLetterStampSimulator::btnLS_ExportClick);
    connect(btnLS_Import, &QPushButton::clicked, this, &TfrmLetterStampSimulator::btnLS_ImportClick);
    connect(btnLS_Calc, &QPushButton::clicked, this, &TfrmLetterStampSimulator::calcStampUsage);
    connect(btnLS_MakePlaceholder, &QPushButton::clicked, this,
            &TfrmLetterStampSimulator::btnLS_MakePlaceholderClick);
    connect(btnLS_Save, &QPushButton::clicked, this, &TfrmLetterStampSimulator::btnLS_SaveClick);
    connect(btnLS_SaveAs, &QPushButton::clicked, this, &TfrmLetterStampSimulator::btnLS_SaveAsClick);
    connect(btnLS_Close, &QPushButton::clicked, this, &TfrmLetterStampSimulator::btnLS_CloseClick);
    // Fires for changes made by code as well, including the first entry put into an empty combo
    // box, so the handler must cope with a list that is still being built.
    connect(cmbLS_FontSet, &QComboBox::currentIndexChanged, this, &TfrmLetterStampSimulator::cmbLS_FontSetChange);
    // textEdited reports typing only. Code that calls setText on this box has to set the grid's
    // font itself, as fillGridFromSet does.
    connect(edFontName, &QLineEdit::textEdited, this, &TfrmLetterStampSimulator::edFontNameTyping);
    // itemChanged is also emitted when code fills cells, which is why the filling methods raise
    // FFillingGrid.
    connect(sgrid, &QTableWidget::itemChanged, this, &TfrmLetterStampSimulator::sgridEditingDone);
    resize(560, 640);
    fitIntoAvailableArea(this);
    // Its frame, title bar included, inside the screen in every language: it
    // has no row of buttons, and the title bar's is its only close button.
    placeWhenShown(this, true);
}

TfrmLetterStampSimulator::~TfrmLetterStampSimulator() = default;

// Call it before the sets are loaded or saved: getFilename builds its path from the folder stored
// here.
void TfrmLetterStampSimulator::setContext(const QString& appDataPath, std::function<QString(const QString&)> translate)
{
    FAppDataPath = appDataPath;
    FTranslate = std::move(translate);
}

QString TfrmLetterStampSimulator::message(const char* key) const
{
    const QString k = QString::fromLatin1(key);
    // Without a translator the key itself is shown, so a prompt is never blank for want of one.
    return FTranslate ? FTranslate(k) : k;
}

QString TfrmLetterStampSimulator::getFilename() const
{
    return QDir(FAppDataPath).filePath(QString::fromLatin1(kStampSetFileName));
}

int TfrmLetterStampSimulator::execModal()
{
    return execHook ? execHook(*this) : exec();
}

void TfrmLetterStampSimulator::showMainPage()
{
    pcLetterStamp->setCurrentWidget(tabLS_Main);
}

void TfrmLetterStampSimulator::showEditorPage()
{
    pcLetterStamp->setCurrentWidget(tabLS_EditFont);
}

void TfrmLetterStampSimulator::setSetButtonsEnabled(bool on)
{
    // These four act on the chosen set and would have nothing to work on while the list is empty.
    for (QPushButton* b : {btnLS_EditFont, btnLS_DeleteFont, btnLS_Rename, btnLS_Calc})
        b->setEnabled(on);
}

// Turns the combo box entry back into a set. The stored address is compared with the sets
// FFontSets still owns before it is returned, so an entry whose set is gone gives null instead of
// a dangling pointer. Callers have to handle null, which also means that nothing is chosen.
TLS_FontSet* TfrmLetterStampSimulator::chosenSet() const
{
    const int i = cmbLS_FontSet->currentIndex();
    if (i < 0)
        return nullptr;
    auto* set = reinterpret_cast<TLS_FontSet*>(cmbLS_FontSet->itemData(i).value<quintptr>());
    for (const auto& s : FFontSets)
        if (s.get() == set)
            return set;
    return nullptr;
}

void TfrmLetterStampSimulator::addSetItem(TLS_FontSet* set)
{
    // Stores the address as an integer beside the name. Sets with equal names therefore stay
    // distinct, and a rename needs no new entry. Put the set into FFontSets first: adding to an
    // empty combo box selects the entry at once, and chosenSet would not find it yet.
    cmbLS_FontSet->addItem(set->FName, QVariant::fromValue(reinterpret_cast<quintptr>(set)));
}

// ---- the file --------------------------------------------------------------------------------

void TfrmLetterStampSimulator::clearFontSets()
{
    // The entries go before the sets they point to, and the editing pointer is dropped too, so
    // nothing refers to a set once clearAll has run.
    cmbLS_FontSet->clear();
    FEditingFontSet = nullptr;
    FFontSets.clearAll();
    setSetButtonsEnabled(false);
}

// Moves the new sets out of the read result into FFontSets and returns how many were added. The
// caller's record is used up: its list is empty afterwards, and sets skipped as already known are
// destroyed with it.
int TfrmLetterStampSimulator::loadAllFontSets(TStampSetFileRead& read)
{
    // Both sizes are replaced even if no set turns out to be new, so an import changes them too.
    // Where the file has none, the constructor's values of 7.0 and 0.0 return.
    nbLS_LetterHeight->setValue(read.hasLetterHeight ? read.letterHeight : 7.0);
    nbLS_LineGap->setValue(read.hasGap ? read.gap : 0.0);
    // Merged by name against the sets there before this load only: every
    // set of the file itself is kept, so none is lost at the next write.
    QSet<QString> before;
    // The names are collected once, before anything is added. With "Alpha" already present, an
    // "Alpha" in the file is skipped; with no such set, two called "Alpha" in the file are both
    // added.
    for (const auto& s : FFontSets)
        before.insert(s->FName);
    int added = 0;
    bool firstAdded = false;
    for (size_t i = 0; i < read.sets.size(); ++i) {
        std::unique_ptr<TLS_FontSet>& s = read.sets[i];
        if (before.contains(s->FName))
            continue;
        // The plain pointer is taken before the move, which leaves s empty.
        TLS_FontSet* set = s.get();
        FFontSets.push_back(std::move(s));
        addSetItem(set);
        ++added;
        if (i == 0)
            firstAdded = true;
    }
    read.sets.clear();
    if (added > 0) {
        // Selects the first entry of the whole list if the file's first set was new or nothing was
        // chosen. Otherwise the user's choice stays.
        if (firstAdded || cmbLS_FontSet->currentIndex() < 0)
            cmbLS_FontSet->setCurrentIndex(0);
        setSetButtonsEnabled(true);
    }
    return added;
}

// A missing file is normal and leaves the list as it is. An unreadable one loads nothing but is
// marked for backup, and a partly readable one is marked, loaded as far as possible and reported.
// The backup itself waits for the first save, so merely opening the dialog writes nothing.
void TfrmLetterStampSimulator::loadDefaultFontSets()
{
    TStampSetFileRead read = readStampSetFile(getFilename());
    if (read.status == TStampSetFileRead::Status::Missing)
        return;
    if (read.status != TStampSetFileRead::Status::Read || !read.invalidSets.isEmpty()) {
        // What could not be read whole is kept before a write replaces it.
        FHasPendingBackup = true;
        FPendingBackup = read.bytes;
    }
    if (read.status != TStampSetFileRead::Status::Read)
        return;
    loadAllFontSets(read);
    if (!read.invalidSets.isEmpty())
        TPrompts::messageDlg(QStringLiteral("Some letter stamp sets of \"%1\" could not be read and were left out; "
                                            "the file as read will be kept as \"%1.bak\".\n\n%2")
                                 .arg(QString::fromLatin1(kStampSetFileName), read.invalidSets.join(QLatin1Char('\n'))),
                             TMsgDlgType::Warning, mbOK, this);
}

// Writes all sets and both sizes to the given file, either the default one or an export. Returns
// false, after telling the user, if the backup or the write failed.
bool TfrmLetterStampSimulator::saveAllFontSets(const QString& fileName)
{
    const QByteArray bytes = stampSetFileBytes(static_cast<float>(nbLS_LetterHeight->value()),
                                               static_cast<float>(nbLS_LineGap->value()), FFontSets);
    QString error;
    // The backup concerns the default file alone; an export to another path neither makes it nor
    // clears the mark.
    if (FHasPendingBackup && QFileInfo(fileName) == QFileInfo(getFilename())) {
        const QString bak = fileName + QStringLiteral(".bak");
        bool kept = false;
        // The bytes kept from loading are preferred. If there are none, the file on disk is copied
        // instead.
        if (!FPendingBackup.isEmpty()) {
            kept = writeStampSetFile(bak, FPendingBackup, &error);
        } else if (isRegularFile(fileName)) {
            // QFile::copy does not overwrite an existing file, so an older backup has to be
            // removed first.
            QFile::remove(bak);
            kept = QFile::copy(fileName, bak);
            if (!kept)
                error = QStringLiteral("the copy failed");
        }
        if (!kept) {
            // Never replace the only copy of what could not be read.
            TPrompts::messageDlg(QStringLiteral("\"%1\" could not be kept as \"%2\" (%3); the file was not written.")
                                     .arg(fileName, bak, error),
                                 TMsgDlgType::Error, mbOK, this);
            return false;
        }
        // Cleared once the backup exists, even if the write below then fails. A later save must
        // not replace the backup with newer content.
        FHasPendingBackup = false;
        FPendingBackup.clear();
    }
    if (!writeStampSetFile(fileName, bytes, &error)) {
        TPrompts::messageDlg(QStringLiteral("\"%1\" could not be written: %2").arg(fileName, error),
                             TMsgDlgType::Error, mbOK, this);
        return false;
    }
    FIsModified = false;
    return true;
}

bool TfrmLetterStampSimulator::saveDefaultFile()
{
    return saveAllFontSets(getFilename());
}

// ---- the set list ------------------------------------------------------------------------------

bool TfrmLetterStampSimulator::askSetName(const QString& preset, QString& name, bool presetCounts)
{
    // Works on a copy, so the caller's name is touched only when the answer is accepted.
    QString value = preset;
    if (!TPrompts::inputQuery(message("LS_FontsetNameCaption"), message("LS_FontsetNameQ"), value, this))
        return false;
    // Blanks around a name are not part of it: " Alpha " is the set "Alpha".
    value = value.trimmed();
    // An unchanged name counts as no answer, unless presetCounts is set. Renaming "Alpha" to "
    // Alpha " returns false and nothing is saved, while a new set offered as "Alpha" may be
    // confirmed as it stands.
    if (value.isEmpty() || (value == preset.trimmed() && !presetCounts))
        return false;
    name = value;
    return true;
}

void TfrmLetterStampSimulator::cmbLS_FontSetChange()
{
    // Shows the stamp text in the typeface of the chosen set. With nothing chosen the font stays
    // as it was.
    if (TLS_FontSet* set = chosenSet())
        setFontFamily(memoText, set->FFontFace);
}

void TfrmLetterStampSimulator::btnLS_AddFontClick()
{
    // Null marks the editor content as a new set, which makes Save ask for a name.
    FEditingFontSet = nullptr;
    // Has to run before the letters are filled in, because that step writes into items created
    // here.
    clearGrid();
    fillGirdWithDefaultLetters();
    showEditorPage();
}

void TfrmLetterStampSimulator::btnLS_EditFontClick()
{
    TLS_FontSet* set = chosenSet();
    if (!set)
        return;
    FEditingFontSet = set;
    fillGridFromSet(*set);
    // Loading a set is no edit, so Close does not ask until a cell is changed.
    FIsModified = false;
    showEditorPage();
}

void TfrmLetterStampSimulator::btnLS_RenameClick()
{
    TLS_FontSet* set = chosenSet();
    if (!set)
        return;
    QString name;
    if (!askSetName(set->FName, name))
        return;
    set->FName = name;
    // Only the text changes; the entry still holds the address of the same set.
    cmbLS_FontSet->setItemText(cmbLS_FontSet->currentIndex(), name);
    saveDefaultFile();
}

void TfrmLetterStampSimulator::btnLS_DeleteFontClick()
{
    TLS_FontSet* set = chosenSet();
    if (!set)
        return;
    if (TPrompts::messageDlg(message("LS_ok2delete"), TMsgDlgType::Confirmation, mbYes | mbNo, this) != mrYes)
        return;
    // saveFromGrid would otherwise write into a deleted set.
    if (FEditingFontSet == set)
        FEditingFontSet = nullptr;
    // The entry is removed before its set, so the change signal this may send finds no entry for a
    // freed set.
    cmbLS_FontSet->removeItem(cmbLS_FontSet->currentIndex());
    // The search always succeeds here, because chosenSet returned this pointer from the same list.
    FFontSets.erase(std::find_if(FFontSets.begin(), FFontSets.end(),
                                 [set](const std::unique_ptr<TLS_FontSet>& s) { return s.get() == set; }));
    saveDefaultFile();
    if (cmbLS_FontSet->count() > 0)
        cmbLS_FontSet->setCurrentIndex(0);
    else
        setSetButtonsEnabled(false);
}

void TfrmLetterStampSimulator::btnLS_ExportClick()
{
    const QString proposed = QDir(FAppDataPath).filePath(QStringLiteral("letter_stamp_export_from_hidewright_cad.hwls"));
    const QString name = TPrompts::saveFileName(this, QString(), proposed, QString::fromLatin1(kStampFileFilter),
                                                QStringLiteral("hwls"));
    if (name.isEmpty())
        return;
    saveAllFontSets(name);
}

void TfrmLetterStampSimulator::btnLS_ImportClick()
{
    const QString name =
        TPrompts::openFileName(this, QString(), FAppDataPath, QString::fromLatin1(kStampFileFilter));
    if (name.isEmpty())
        return;
    // Stricter than loading the default file: one invalid set rejects the whole import, and the
    // sets in memory stay untouched.
    TStampSetFileRead read = readStampSetFile(name);
    // A file is taken whole or not at all.
    QString why;
    if (read.status == TStampSetFileRead::Status::Missing)
        why = QStringLiteral("the file does not exist");
    else if (read.status == TStampSetFileRead::Status::Unreadable)
        why = read.error;
    else if (!read.invalidSets.isEmpty())
        why = read.invalidSets.join(QLatin1Char('\n'));
    if (!why.isEmpty()) {
        TPrompts::messageDlg(QStringLiteral("\"%1\" was not imported:\n%2").arg(name, why), TMsgDlgType::Error, mbOK,
                             this);
        return;
    }
    loadAllFontSets(read);
    // Stores the merged list in the default file, so that the imported sets are there at the next
    // load.
    saveDefaultFile();
}

// ---- the editor ------------------------------------------------------------------------------

void TfrmLetterStampSimulator::clearGrid()
{
    // Raised while cells are filled, so sgridEditingDone does not take the program's changes for
    // the user's.
    FFillingGrid = true;
    sgrid->setHorizontalHeaderLabels({QStringLiteral("Letter"), QStringLiteral("Qty."), QStringLiteral("Width (mm)")});
    sgrid->clearContents();
    // Drops the extra rows a larger set may have needed before.
    sgrid->setRowCount(kGridRows);
    for (int r = 0; r < sgrid->rowCount(); ++r) {
        // Gives every cell an item, because the fill methods call setText on items without a null
        // check.
        sgrid->setItem(r, 0, new QTableWidgetItem(QString()));
        sgrid->setItem(r, 1, new QTableWidgetItem(QStringLiteral("0")));
        sgrid->setItem(r, 2, new QTableWidgetItem(QStringLiteral("3.0")));
    }
    FFillingGrid = false;
    FIsModified = false;
}

// Writes the first column only; quantities and widths keep the 0 and 3.0 that clearGrid put there.
// It relies on there being no more letters than grid rows.
void TfrmLetterStampSimulator::fillGirdWithDefaultLetters()
{
    FFillingGrid = true;
    const QStringList letters = defaultStampLetters();
    for (int r = 0; r < letters.size(); ++r)
        sgrid->item(r, 0)->setText(letters[r]);
    FFillingGrid = false;
}

// Replaces the grid with the stamps of a set. Rows beyond its last stamp keep the values from
// clearGrid: with 30 stamps, rows 30 to 199 have an empty letter, quantity 0 and width 3.0.
void TfrmLetterStampSimulator::fillGridFromSet(const TLS_FontSet& set)
{
    edFontName->setText(set.FFontFace);
    setFontFamily(sgrid, set.FFontFace);
    clearGrid();
    const std::vector<TStampGridRow> rows = stampRowsOf(set);
    // Raised again because clearGrid lowered it on its way out.
    FFillingGrid = true;
    // A set with more stamps than the grid has rows gets the rows it needs.
    if (int(rows.size()) > sgrid->rowCount()) {
        // New rows come without items, so they are created from the old end on: for 230 stamps,
        // rows 200 to 229.
        const int from = sgrid->rowCount();
        sgrid->setRowCount(int(rows.size()));
        for (int r = from; r < sgrid->rowCount(); ++r)
            for (int c = 0; c < 3; ++c)
                sgrid->setItem(r, c, new QTableWidgetItem(QString()));
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = int(i);
        sgrid->item(r, 0)->setText(rows[i].letter);
        sgrid->item(r, 1)->setText(rows[i].quantity);
        sgrid->item(r, 2)->setText(rows[i].width);
    }
    FFillingGrid = false;
}

// Copies the whole grid as text, blank rows included, so that position r in the list is row r of
// the grid and a reported error can be traced back to its cell. A cell without an item reads as
// empty.
std::vector<TStampGridRow> TfrmLetterStampSimulator::gridRows() const
{
    std::vector<TStampGridRow> rows(static_cast<size_t>(sgrid->rowCount()));
    auto text = [this](int r, int c) {
        const QTableWidgetItem* it = sgrid->item(r, c);
        return it ? it->text() : QString();
    };
    for (int r = 0; r < sgrid->rowCount(); ++r)
        rows[size_t(r)] = {text(r, 0), text(r, 1), text(r, 2)};
    return rows;
}

void TfrmLetterStampSimulator::edFontNameTyping()
{
    setFontFamily(sgrid, edFontName->text());
}

void TfrmLetterStampSimulator::sgridEditingDone()
{
    if (!FFillingGrid)
        FIsModified = true;
}

void TfrmLetterStampSimulator::btnLS_SaveClick()
{
    saveFromGrid(false);
}

void TfrmLetterStampSimulator::btnLS_SaveAsClick()
{
    saveFromGrid(true);
}

// Stores the grid in the set being edited, or in a new one for Save As and after Add. It runs in
// stages: parse, settle the target, then change the set and write the file. Leaving early at a bad
// cell or a cancelled name changes nothing and keeps the editor open.
void TfrmLetterStampSimulator::saveFromGrid(bool saveAs)
{
    // Every row is read into a new list first: a bad cell leaves the set as
    // it was, the editor open and the file unwritten.
    TStampRowsParse parsed = parseStampRows(gridRows());
    if (!parsed.ok) {
        TPrompts::messageDlg(parsed.message, TMsgDlgType::Error, mbOK, this);
        // The parser counts rows and columns from 1, the table from 0: row 5, column 2 is item(4,
        // 1), a quantity.
        if (QTableWidgetItem* it = sgrid->item(parsed.row - 1, parsed.column - 1))
            sgrid->setCurrentItem(it);
        return;
    }
    TLS_FontSet* target = (!saveAs && FEditingFontSet) ? FEditingFontSet : nullptr;
    if (!target) {
        // A new set offers the name typed in "Font Name:", so that a name
        // typed there is confirmed, not typed a second time.
        const QString typed = FEditingFontSet ? QString() : edFontName->text().trimmed();
        QString name;
        if (!askSetName(typed, name, !typed.isEmpty()))
            return;
        auto set = std::make_unique<TLS_FontSet>();
        set->FName = name;
        // The pointer stays valid after the move, as only ownership passes to FFontSets, not the
        // object itself.
        target = set.get();
        // In the list before the combo box gets its entry, so that chosenSet recognises it as soon
        // as the change signal fires.
        FFontSets.push_back(std::move(set));
        addSetItem(target);
        cmbLS_FontSet->setCurrentIndex(cmbLS_FontSet->count() - 1);
        // From here on the editor belongs to the new set, so a later save without a new name would
        // go to it.
        FEditingFontSet = target;
        setSetButtonsEnabled(true);
    }
    target->FFontFace = edFontName->text();
    target->FLetterStamps = std::move(parsed.stamps);
    saveDefaultFile();
    // Set explicitly, because the combo box does not help here: for an existing set its index
    // never changed, and for a new one the signal came before the typeface was stored.
    setFontFamily(memoText, edFontName->text());
    showMainPage();
}

// Asks only if a cell was edited. Answering Yes abandons the edits without touching the set, since
// the grid is a copy; the next Add or Edit fills it afresh.
void TfrmLetterStampSimulator::btnLS_CloseClick()
{
    if (FIsModified &&
        TPrompts::messageDlg(message("LS_ok2close"), TMsgDlgType::Confirmation, mbYes | mbNo, this) != mrYes)
        return;
    showMainPage();
}

// ---- calculation and frame ---------------------------------------------------------------------

void TfrmLetterStampSimulator::calcStampUsage()
{
    TLS_FontSet* set = chosenSet();
    if (!set)
        return;
    // The leading colons select the free function; without them the name would mean this method.
    const TStampUsage u =
        ::calcStampUsage(*set, memoText->toPlainText(), nbLS_LetterHeight->value(), nbLS_LineGap->value());
    // A report of a huge text is shown shortened before its summary, so that
    // the memo stays quick; the calculation itself is whole.
    QStringList shown = u.report;
    // The summary begins at the last line made of exactly 33 dashes. If there is none the index is
    // -1 and the report is shown whole.
    const qsizetype summaryAt = u.report.lastIndexOf(QString(33, QLatin1Char('-')));
    if (summaryAt > kMaxShownReportLines) {
        // With the dashes at index 25000, the first 20000 lines are shown, then a note about 5000
        // more, then everything from the dashes on.
        shown = u.report.mid(0, kMaxShownReportLines);
        shown << QStringLiteral("... %1 more lines of the report are not shown.").arg(summaryAt - kMaxShownReportLines);
        shown += u.report.mid(summaryAt);
    }
    memoUsage->setPlainText(shown.join(QLatin1Char('\n')));
    // Kept for the frame, so it reflects the text and sizes of the last calculation, not edits
    // made since.
    FFrameSize = TPointF(u.width, u.height);
    // No line holds a registered letter: there is no block to frame.
    btnLS_MakePlaceholder->setEnabled(u.hasFrame());
}

void TfrmLetterStampSimulator::btnLS_MakePlaceholderClick()
{
    // Set before accept closes the dialog, so that the flag is already in place when the modal
    // call returns.
    FFrameCreate = true;
    accept();
}
