#pragma once
// The letter-stamp simulator: a page to count a text against a stamp set and
// size the stamped block, and a page to edit a set in a grid. The sets live
// in the per-user file "hw_fontsets.hwls", reloaded at every opening.
#include "generators/letter_stamp.h"
#include "model/hw_types.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class TNumberBox;

class TfrmLetterStampSimulator : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLetterStampSimulator(QWidget* parent = nullptr);
    ~TfrmLetterStampSimulator() override;

    // The per-user folder and the translator of message keys.
    void setContext(const QString& appDataPath, std::function<QString(const QString&)> translate);
    QString getFilename() const;

    // Frees every set and empties the set list.
    void clearFontSets();
    // Reads the default file: the sets that can be read join, the others are
    // reported, and a file that could not be read whole is kept as ".bak"
    // before the next write replaces it.
    void loadDefaultFontSets();
    // Merges the sets of a file (by name, against the sets present before
    // this load) and takes its height and gap. Returns the sets that joined.
    int loadAllFontSets(TStampSetFileRead& read);
    // Writes height, gap and every set; false (and a message) when it failed.
    bool saveAllFontSets(const QString& fileName);
    bool saveDefaultFile();

    void calcStampUsage();
    void clearGrid();
    void fillGirdWithDefaultLetters();
    void fillGridFromSet(const TLS_FontSet& set);
    std::vector<TStampGridRow> gridRows() const;

    void showMainPage();
    void showEditorPage();
    bool frameCreate() const { return FFrameCreate; }
    void setFrameCreate(bool v) { FFrameCreate = v; }
    TPointF frameSize() const { return FFrameSize; }
    const TLS_FontSets& fontSets() const { return FFontSets; }
    TLS_FontSet* chosenSet() const;
    TLS_FontSet* editingFontSet() const { return FEditingFontSet; }
    bool isModified() const { return FIsModified; }

    // Stands in for QDialog::exec in tests (null: the real modal loop).
    static std::function<int(TfrmLetterStampSimulator&)> execHook;
    int execModal();

    QStackedWidget* pcLetterStamp = nullptr;
    QWidget* tabLS_Main = nullptr;
    QWidget* tabLS_EditFont = nullptr;
    QLabel* lblLS_FontSet = nullptr;
    QComboBox* cmbLS_FontSet = nullptr;
    QPushButton* btnLS_AddFont = nullptr;
    QPushButton* btnLS_EditFont = nullptr;
    QPushButton* btnLS_DeleteFont = nullptr;
    QPushButton* btnLS_Rename = nullptr;
    QPushButton* btnLS_Export = nullptr;
    QPushButton* btnLS_Import = nullptr;
    QLabel* lblLS_StampText = nullptr;
    QPlainTextEdit* memoText = nullptr;
    QLabel* lblLS_StampHeight = nullptr;
    TNumberBox* nbLS_LetterHeight = nullptr;
    QLabel* lblLS_GapBetweenLines = nullptr;
    TNumberBox* nbLS_LineGap = nullptr;
    QPushButton* btnLS_Calc = nullptr;
    QPushButton* btnLS_MakePlaceholder = nullptr;
    QPlainTextEdit* memoUsage = nullptr;
    QLabel* lblLS_FontFace = nullptr;
    QLineEdit* edFontName = nullptr;
    QTableWidget* sgrid = nullptr;
    QPushButton* btnLS_Save = nullptr;
    QPushButton* btnLS_SaveAs = nullptr;
    QPushButton* btnLS_Close = nullptr;

public slots:
    void btnLS_AddFontClick();
    void btnLS_EditFontClick();
    void btnLS_RenameClick();
    void btnLS_DeleteFontClick();
    void btnLS_ExportClick();
    void btnLS_ImportClick();
    void btnLS_SaveClick();
    void btnLS_SaveAsClick();
    void btnLS_CloseClick();
    void btnLS_MakePlaceholderClick();
    void cmbLS_FontSetChange();
    void edFontNameTyping();
    void sgridEditingDone();

private:
    QString message(const char* key) const;
    void saveFromGrid(bool saveAs);
    void setSetButtonsEnabled(bool on);
    void addSetItem(TLS_FontSet* set);
    // Asks for a set's name, offering `preset`. A blank answer never counts;
    // the preset itself counts only when `presetCounts` (a new set's name
    // taken from what was typed in "Font Name:", confirmed as it stands).
    bool askSetName(const QString& preset, QString& name, bool presetCounts = false);

    TLS_FontSet* FEditingFontSet = nullptr;
    bool FIsModified = false;
    TLS_FontSets FFontSets;
    QString FAppDataPath;
    std::function<QString(const QString&)> FTranslate;
    TPointF FFrameSize;
    bool FFrameCreate = false;
    bool FFillingGrid = false;
    // The default file as read, when it could not be read whole: kept as
    // ".bak" before the next write replaces it.
    QByteArray FPendingBackup;
    bool FHasPendingBackup = false;
};
