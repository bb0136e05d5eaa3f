#pragma once
// The about box: the program's picture, its version and the addresses of the
// web site, the social-media page and the video channel, each opening its page
// when clicked. A frameless pop-up shown without waiting; it stays in memory
// between showings.
#include <QDialog>

class QLabel;
class QPushButton;

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    // Sets lblVersion to "ver<version>", centres the box on its owner and
    // shows it (not modal).
    void showAbout();

    QLabel* ImageControl2 = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Label1 = nullptr;
    QLabel *Label3 = nullptr, *lblWebsite = nullptr;
    QLabel *Label4 = nullptr, *lblTwitter = nullptr;
    QLabel *Label2 = nullptr, *lblYouTube = nullptr;
    QPushButton* Button1 = nullptr;

public slots:
    void lblWebsiteClick();
    void lblTwitterClick();
    void lblYouTubeClick();
    void Button1Click();
};
