/*
 * Builds a fixed-size frameless pop-up entirely in code and fills it once, in the constructor.
 * Clickable labels hold a callback that leads to one of the dialog's slots, and the slot passes an
 * address from TWebLinks to openURL. showAbout can then be called again and again on the same
 * object: it refreshes the version text, places the box over its owner and returns at once.
 */
#include "app/frm_about.h"

#include "app/frm_documents.h"
#include "ui/web_links.h"
#include "model/version.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {

// A label that reports a left click anywhere on it.
class TClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    // May be left empty, in which case a click on the label does nothing extra.
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Acting on release inside the label lets the user press, drag off and let go without
        // opening a page.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick)
            onClick();
        QLabel::mouseReleaseEvent(e);
    }
};

// Sizes are in pixels, so that the box's fixed 439 by 459 holds its texts on
// every screen.
TClickLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QString& family, int sizePx)
{
    auto* l = new TClickLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f(family);
    f.setPixelSize(sizePx);
    l->setFont(f);
    return l;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Hidewright CAD..."));
    setFixedSize(439, 459);
    // Must run before the SVG below is read, or its resource path may not be registered yet.
    initDocumentResources();

    auto* col = new QVBoxLayout(this);
    // Of the 459 pixels of height, the picture takes 355, the bottom margin 8 and the three gaps
    // 6, which leaves 90 for the version row, the address grid and the button row.
    col->setContentsMargins(0, 0, 0, 8);
    col->setSpacing(2);

    auto* picture = new TClickLabel(this);
    picture->setObjectName(QStringLiteral("ImageControl2"));
    picture->setFixedSize(439, 355);
    {
        QPixmap pm(439, 355);
        // A new pixmap has undefined contents, so the fill also decides what shows when the SVG
        // fails to load: a plain black picture.
        pm.fill(Qt::black);
        QSvgRenderer svg(QStringLiteral(":/documents/about.svg"));
        QPainter p(&pm);
        if (svg.isValid())
            svg.render(&p);
        // The painter is still in scope here, so it has to be ended before the label takes the
        // pixmap.
        p.end();
        picture->setPixmap(pm);
    }
    picture->setCursor(Qt::PointingHandCursor);
    picture->onClick = [this] { lblTwitterClick(); };
    // The member is a plain QLabel pointer without onClick, so the callback is set through the
    // local pointer first.
    ImageControl2 = picture;
    col->addWidget(picture);

    const QString meiryo = QStringLiteral("Meiryo UI");
    const QString arial = QStringLiteral("Arial");
    auto* top = new QHBoxLayout;
    lblVersion = makeLabel(this, "lblVersion", QStringLiteral("ver" HW_VERSION), meiryo, 14);
    Label1 = makeLabel(this, "Label1", QStringLiteral("Made by leatherworkers, for leatherworkers."), meiryo, 14);
    Label1->setAlignment(Qt::AlignCenter);
    top->setContentsMargins(12, 0, 12, 0);
    top->setSpacing(12);
    top->addWidget(lblVersion);
    top->addWidget(Label1, 1);
    col->addLayout(top);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(12, 0, 12, 0);
    grid->setVerticalSpacing(0);
    auto* website = makeLabel(this, "lblWebsite", TWebLinks::siteDisplayText(), arial, 15);
    auto* twitter = makeLabel(this, "lblTwitter", TWebLinks::socialPageUrl(), arial, 12);
    auto* youtube = makeLabel(this, "lblYouTube", TWebLinks::videoChannelUrl(), arial, 12);
    Label3 = makeLabel(this, "Label3", QStringLiteral("Website:"), arial, 15);
    Label4 = makeLabel(this, "Label4", QStringLiteral("X(Twitter):"), arial, 12);
    Label2 = makeLabel(this, "Label2", QStringLiteral("YouTube:  "), arial, 12);
    for (TClickLabel* l : {website, twitter, youtube}) {
        l->setCursor(Qt::PointingHandCursor);
        l->setStyleSheet(QStringLiteral("color: #3a7bd5; text-decoration: underline;"));
    }
    website->onClick = [this] { lblWebsiteClick(); };
    twitter->onClick = [this] { lblTwitterClick(); };
    youtube->onClick = [this] { lblYouTubeClick(); };
    lblWebsite = website;
    lblTwitter = twitter;
    lblYouTube = youtube;
    grid->addWidget(Label3, 0, 0);
    grid->addWidget(lblWebsite, 0, 1);
    grid->addWidget(Label4, 1, 0);
    grid->addWidget(lblTwitter, 1, 1);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(lblYouTube, 2, 1);
    grid->setColumnStretch(1, 1);
    col->addLayout(grid);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    bottom->addWidget(Button1);
    bottom->addSpacing(12);
    col->addLayout(bottom);
    connect(Button1, &QPushButton::clicked, this, &TfrmAbout::Button1Click);
}

void TfrmAbout::showAbout()
{
    lblVersion->setText(QStringLiteral("ver" HW_VERSION));
    if (QWidget* owner = parentWidget()) {
        const QRect g = owner->window()->geometry();
        // With an owner at (0, 0) sized 1000 by 800, the centre is (499, 399); taking off (219,
        // 229) puts the box at (280, 170). Without an owner the position is left to Qt.
        move(g.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
}

void TfrmAbout::lblWebsiteClick()
{
    // The site's root, the same page whatever the language.
    openURL(TWebLinks::siteRoot());
}

void TfrmAbout::lblTwitterClick()
{
    openURL(TWebLinks::socialPageUrl());
}

void TfrmAbout::lblYouTubeClick()
{
    openURL(TWebLinks::videoChannelUrl());
}

void TfrmAbout::Button1Click()
{
    close();
}
