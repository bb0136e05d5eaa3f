#pragma once
// TShapeChangeLog: the shapes of one document changed since the log was last
// taken, and a stamp of the document's list of shapes (which shapes, in which
// order). A shape in a document notes itself here the first time one of its
// values, its outline or its selection changes after the log was taken; the
// document renews the stamp and empties the log whenever a shape comes,
// goes or moves in the order. So, while the stamp is the same, the log holds
// every shape of the document that may differ from when it was taken, each
// once, and nothing else.
#include <cstdint>
#include <vector>

class THW_Path;

struct TShapeChangeLog {
    std::vector<THW_Path*> FShapes;
    // Shapes noted under another epoch are noted anew.
    uint64_t FEpoch = 1;
    // Unique over all documents of the run; renewed on every change of the list.
    uint64_t FListStamp = 0;

    void take()
    {
        FShapes.clear();
        ++FEpoch;
    }
};

// A shape's count of changes and its link to the log of the document holding
// it (none outside one). Only a shape holds one, as its base: the note finds
// the shape it names without keeping a pointer to it.
class TShapeChangeNote {
public:
    // A value of the shape or of its outline changed: counted, and the shape
    // noted in the log.
    void changed()
    {
        ++FChanges;
        note();
    }
    // Notes the shape in the log without counting a change (its selection).
    void note()
    {
        if (FLog && FEpoch != FLog->FEpoch)
            noteShape();
    }

protected:
    TShapeChangeNote() = default;
    ~TShapeChangeNote() = default;
    TShapeChangeNote(const TShapeChangeNote&) = delete;
    TShapeChangeNote& operator=(const TShapeChangeNote&) = delete;

    // Only grows: the changes of the shape's values and of its outline.
    uint64_t FChanges = 0;
    TShapeChangeLog* FLog = nullptr;
    uint64_t FEpoch = 0;

private:
    // Names the shape in the log under its epoch (defined with the shape).
    void noteShape();
};
