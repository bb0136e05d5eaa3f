#pragma once
// The window's leather catalog: read at creation into the shop list, written
// at exit.
#include <QString>
#include <memory>

class QComboBox;
class THW_CatalogDict;

// Reads the catalog store (the catalog folder, else the older per-user file)
// into `dict`, made when there is none, and lists its shops in `shops` with
// the first chosen. A store that cannot be read in full keeps what was read.
void loadCatalogShops(std::unique_ptr<THW_CatalogDict>& dict, const QString& catalogPath,
                      const QString& appDataPath, QComboBox* shops);

// Writes the shops into the catalog folder. True when written, and when there
// is nothing to keep (no catalog, or no usable folder); else false with the
// reasons, one a line, in `error`.
bool saveCatalogShops(THW_CatalogDict* dict, bool folderUsable, const QString& catalogPath, QString& error);
