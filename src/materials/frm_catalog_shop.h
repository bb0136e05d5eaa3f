#pragma once
// The shop and brand dialogs of the leather panel: a name, a web address and
// a memo with OK and Cancel. Only layout; the panel's commands fill them and
// read them back after OK.
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmCatalogRecord : public QDialog {
    Q_OBJECT
public:
    // Runs a dialog modally and returns its result (QDialog::Accepted for OK);
    // tests replace it. Empty: exec().
    using TModalRunner = std::function<int(TfrmCatalogRecord&)>;
    static void setModalRunner(TModalRunner runner);
    int showModal();

    QLabel* lblName = nullptr;
    QLineEdit* edName = nullptr;
    QLabel* lblURL = nullptr;
    QLineEdit* edURL = nullptr;
    QLabel* lblMemo = nullptr;
    QPlainTextEdit* memoMemo = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    // The name's label is named as the leather tab's own label of the level
    // ("lblLeatherShop", "lblLeatherBrand"), so both translate alike.
    TfrmCatalogRecord(QWidget* parent, const QString& objectName, const QString& caption, const char* nameLabelName,
                      const QString& nameLabel);
};

class TfrmCatalogShop : public TfrmCatalogRecord {
    Q_OBJECT
public:
    explicit TfrmCatalogShop(QWidget* parent = nullptr);
};

class TfrmCatalogGroup : public TfrmCatalogRecord {
    Q_OBJECT
public:
    explicit TfrmCatalogGroup(QWidget* parent = nullptr);
};
