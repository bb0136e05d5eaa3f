#pragma once
// The pricking-iron group editor and the thread colour of the selected holes.
#include <QObject>
#include <memory>
#include <vector>

class QWidget;
class TEditor;
class TfrmColorPicker;
class TPrickingIronGroup;

void actChangeStitchingHoleShapeExecute(TEditor& editor);
void actChangeThreadColorExecute(TEditor& editor);

// Groups deleted in the editor: out of the list, but alive as long as the
// window (holes may still point at their irons).
class TRetiredIronGroups : public QObject {
    Q_OBJECT
public:
    explicit TRetiredIronGroups(QObject* parent);
    ~TRetiredIronGroups() override;
    std::vector<std::unique_ptr<TPrickingIronGroup>> Groups;
};
TRetiredIronGroups* retiredIronGroupsOf(QWidget* window);

// The window's colour dialog (made once, kept); null when there is no window.
TfrmColorPicker* colorPickerOf(QWidget* window);

void registerIronCommands();
