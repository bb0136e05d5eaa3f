/*
 * Builds one form for both dialogs: the base constructor creates the controls, and the two
 * subclasses pass just an object name, a caption and the name's label. showModal() runs either
 * dialog, through the runner set by setModalRunner() or through exec() when none is set. The
 * runner is a single slot for the whole process, so one set for the shop dialog also receives the
 * brand dialog.
 */
#include "materials/frm_catalog_shop.h"

#include "ui/translate_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The static is built on the first call, so setting a runner does not depend on the order in which
// source files initialise their globals.
TfrmCatalogRecord::TModalRunner& runner()
{
    static TfrmCatalogRecord::TModalRunner r;
    return r;
}

} // namespace

void TfrmCatalogRecord::setModalRunner(TModalRunner r)
{
    // An empty function brings exec() back, since showModal() tests the slot on each call.
    runner() = std::move(r);
}

int TfrmCatalogRecord::showModal()
{
    if (runner())
        return runner()(*this);
    return exec();
}

TfrmCatalogRecord::TfrmCatalogRecord(QWidget* parent, const QString& objectName, const QString& caption,
                                     const char* nameLabelName, const QString& nameLabel)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);
    auto* g = new QGridLayout(this);
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lblName = label(nameLabelName, nameLabel);
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    lblURL = label("lblURL", QStringLiteral("URL:"));
    edURL = new QLineEdit(this);
    edURL->setObjectName(QStringLiteral("edURL"));
    lblMemo = label("lblMemo", QStringLiteral("Memo:"));
    // The same word as the leather editor's memo, translated by its key.
    lblMemo->setProperty(kTranslationKeyProperty, QStringLiteral("lblCatalogItemMemo"));
    memoMemo = new QPlainTextEdit(this);
    memoMemo->setObjectName(QStringLiteral("memoMemo"));
    g->addWidget(lblName, 0, 0);
    g->addWidget(edName, 0, 1);
    g->addWidget(lblURL, 1, 0);
    g->addWidget(edURL, 1, 1);
    g->addWidget(lblMemo, 2, 0, Qt::AlignTop);
    g->addWidget(memoMemo, 2, 1);
    // Made without a parent: addLayout() below hands it to the grid, which then owns it.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Enter in one of the line edits presses OK; in the memo it starts a new line.
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    g->addLayout(buttons, 3, 0, 1, 2);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmCatalogShop::TfrmCatalogShop(QWidget* parent)
    : TfrmCatalogRecord(parent, QStringLiteral("frmCatalogShop"), QStringLiteral("New Catalog"), "lblLeatherShop",
                        QStringLiteral("Shop:"))
{
}

TfrmCatalogGroup::TfrmCatalogGroup(QWidget* parent)
    : TfrmCatalogRecord(parent, QStringLiteral("frmCatalogGroup"), QStringLiteral("Catalog Group"),
                        "lblLeatherBrand", QStringLiteral("Brand:"))
{
}
