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

// The shape's link to the log of the document holding it (none outside one).
struct TShapeChangeNote {
    THW_Path* FShape = nullptr;
    TShapeChangeLog* FLog = nullptr;
    uint64_t FEpoch = 0;

    void note()
    {
        if (FLog && FEpoch != FLog->FEpoch) {
            FEpoch = FLog->FEpoch;
            FLog->FShapes.push_back(FShape);
        }
    }
};
