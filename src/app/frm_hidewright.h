#pragma once
// The main window: hosts the drawing area and owns the run-time state of one
// window of the program. Its commands live in the folder of their subsystem.
#include <QMainWindow>

class TfrmHidewright : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmHidewright(QWidget* parent = nullptr);
    ~TfrmHidewright() override;

    // Caption: "<file name> - Hidewright CAD ver3.0.2", or without the file part
    // when AFileName is empty.
    void setWindowCaption(const QString& AFileName);
};

// Sets the process-wide number format: a point as decimal separator whatever the
// system locale.
void initProcessNumberFormat();
