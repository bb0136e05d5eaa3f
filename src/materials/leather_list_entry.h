#pragma once
// One entry of the leather list: the leather's name above a thumbnail of its
// picture, the entry's height and the leather it stands for.
class QListWidget;
class QListWidgetItem;
class THW_Catalog;

void showLeatherEntry(QListWidget& list, QListWidgetItem* row, THW_Catalog* item);
// The leather a list entry stands for (null for none).
THW_Catalog* leatherOfEntry(const QListWidgetItem* row);
