#pragma once
// The pricking-iron group editor: the user adds, deletes, reorders and edits
// the iron groups of the window (name, hole kind, width, height, blade angle,
// pitch, blade counts) with live previews of one hole, a row and a column.
// The groups are the window's own list, edited in place; a deleted group
// leaves the list but is kept alive (holes may still point at its iron).
#include "model/options.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPushButton;
class QTimer;
class TNumberBox;
class TPaintBox;
class TPrickingIron;
class TPrickingIronGroup;
class TPrickingIronPresets;

class TfrmChangeStitchingHoleType : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChangeStitchingHoleType(QWidget* parent = nullptr);
    ~TfrmChangeStitchingHoleType() override;

    // Translations for the messages, and the language (the delete question
    // puts the name first in Japanese).
    void setMultiLang(std::function<QString(const QString& key)> translate, const QString& langID);
    // Gives the length boxes the expression editor and the options' unit.
    void setUnitMode(const THW_Options& AOptions);
    // The groups edited and where deleted groups are kept alive.
    void setGroups(TPrickingIronPresets* groups, std::vector<std::unique_ptr<TPrickingIronGroup>>* retired);
    // One list item per group, its iron's name.
    void fillList();
    TPrickingIronGroup* getSelectedGroup() const;
    // Copies the boxes (name, kind, width, height, pitch in mm, angle) into the iron.
    void storeIronValues(TPrickingIron& iron) const;
    // Apply: false (with its message shown) when the blade text is faulty.
    bool applyChanges();

    bool isUpdated() const { return FIsUpdated; }
    bool reverseBlade() const;

    // Stands in for QDialog::exec in tests (null: the real modal loop).
    static std::function<int(TfrmChangeStitchingHoleType&)> execHook;
    int execModal();

    QLabel* lblPTB_Title = nullptr;
    QListWidget* lbPrickingIronGroups = nullptr;
    QPushButton* btnCreateNewGroup = nullptr;
    QPushButton* btnDeletePrickingIronGroup = nullptr;
    QPushButton* btnUp = nullptr;
    QPushButton* btnDown = nullptr;
    QWidget* pnlProperties = nullptr;
    QLineEdit* edPrickingIronName = nullptr;
    QComboBox* cmbStitchingHoleType = nullptr;
    TNumberBox* nbWidth1 = nullptr;
    TNumberBox* nbHeight1 = nullptr;
    TNumberBox* nbAngle = nullptr;
    TNumberBox* nbPitch1 = nullptr;
    QLineEdit* edNumOfBlades = nullptr;
    TPaintBox* pbMag = nullptr;
    TPaintBox* pbHorizontal = nullptr;
    TPaintBox* pbVertical = nullptr;
    QCheckBox* chkShow5mm = nullptr;
    QCheckBox* chkPTB_Invert = nullptr;
    QPushButton* btnPTB_ApplyChange = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QTimer* Timer1 = nullptr;

private:
    QString tr_(const char* key) const;
    void selectionChanged();
    void edited();
    void repaintPreviews();
    void addGroup();
    void deleteGroup();
    void moveGroup(int step);
    void okClicked();
    // A copy of the selected iron holding the boxes' values (null: none selected).
    std::unique_ptr<TPrickingIron> previewIron() const;
    void paintMag(TPaintBox* box, QPainter& p);
    void paintRow(TPaintBox* box, QPainter& p, bool horizontal);

    TPrickingIronPresets* FPrickingIronGroups = nullptr;
    std::vector<std::unique_ptr<TPrickingIronGroup>>* FRetired = nullptr;
    TPrickingIronGroup* FSelectedPrickingIronGroup = nullptr;
    TPrickingIron* FSelectedPrickingIron = nullptr;
    QString FNumBladesString;
    bool FIsUpdated = false;
    bool FFilling = false;
    std::function<QString(const QString&)> FTranslate;
    QString FLangID = QStringLiteral("en");
    THW_Options FOptions;
    TUnitMode FCurrentUnitMode = umMM;
};
