#pragma once
// The dialog "Font List": the font families offered for texts, one a line,
// with a preview of a chosen one and Reset to the installed families.
#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmFontList : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFontList(QWidget* parent = nullptr);

    // The installed families, cleaned for the list.
    static QStringList GetSystemFonts();
    // The memo's names, trimmed, empty lines left out.
    QStringList fontNames() const;
    void setFontNames(const QStringList& names);
    // Fills the preview with the sample lines when it is empty.
    void fillPreviewSample(const QString& langId);

    void Button1Click();
    void cmbFontListChange();
    void memoFontListChangeTracking();
    void updatePreview();

    // Stands in for QDialog::exec in tests (null: the real modal loop).
    static std::function<int(TfrmFontList&)> execHook;
    int execModal();

    QLabel* lblFontList = nullptr;
    QPlainTextEdit* memoFontList = nullptr;
    QComboBox* cmbFontList = nullptr;
    QPlainTextEdit* memoPreviewText = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnBJ_Cancel = nullptr;
};
