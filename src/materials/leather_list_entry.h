#pragma once
// One entry of the leather list: the leather's name above a thumbnail of its
// picture, the entry's height and the leather it stands for.
#include <QString>

class QListWidget;
class QListWidgetItem;
class THW_Catalog;

// The placeholder of a picture too large to show, "%1" and "%2" standing for
// its width and height in pixels.
const char* const kPictureTooLargeText = "Picture too large to show (%1 x %2 pixels)";

// `tooLargeText` (the placeholder in the interface language; English when
// empty) takes the thumbnail's place when the picture is larger than any
// picture may be.
void showLeatherEntry(QListWidget& list, QListWidgetItem* row, THW_Catalog* item,
                      const QString& tooLargeText = QString());
// The leather a list entry stands for (null for none).
THW_Catalog* leatherOfEntry(const QListWidgetItem* row);
