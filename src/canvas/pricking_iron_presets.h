#pragma once
// The list of pricking-iron groups the user picks from: the built-in set and
// its second series, the per-user file "prickingirons.hwcp", the lookup by
// blade letter and pitch, and the resolution of a hole's iron reference.
#include "model/json.h"
#include "model/pricking_iron.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

inline constexpr const char* kPrickingIronFileName = "prickingirons.hwcp";
// Larger iron files are not read: a hand-made list stays far below this.
inline constexpr qint64 kMaxPrickingIronFileBytes = qint64(16) << 20;

struct TPrickingIronLoadResult {
    enum class Status {
        Missing,    // no file: nothing loaded
        Loaded,     // every group record was read
        Partial,    // some group records were malformed and skipped
        Unreadable, // the file could not be opened or parsed, or has no group array
    };
    Status status = Status::Missing;
    int groupsLoaded = 0;
    int recordsSkipped = 0;
    // Where the unread file was kept ("prickingirons.hwcp.bak"); empty when no
    // copy was needed or the copy failed.
    QString backupPath;
    QString error;

    // True when the user should be told that part or all of the file was not read.
    bool needsNotice() const { return status == Status::Partial || status == Status::Unreadable; }
};

class TPrickingIronPresets {
public:
    TPrickingIronPresets() = default;
    TPrickingIronPresets(const TPrickingIronPresets&) = delete;
    TPrickingIronPresets& operator=(const TPrickingIronPresets&) = delete;

    int count() const { return static_cast<int>(FGroups.size()); }
    bool isEmpty() const { return FGroups.empty(); }
    TPrickingIronGroup* at(int index) const;
    const std::vector<std::unique_ptr<TPrickingIronGroup>>& groups() const { return FGroups; }
    TPrickingIronGroup* append(std::unique_ptr<TPrickingIronGroup> group);
    // Removes a group from the list and hands it to the caller (null when absent).
    std::unique_ptr<TPrickingIronGroup> take(TPrickingIronGroup* group);
    void clear() { FGroups.clear(); }
    int indexOf(const TPrickingIronGroup* group) const;
    // Moves the group at `from` to `to` (both 0 .. count() - 1; otherwise nothing).
    void move(int from, int to);
    // The group that owns this iron, null when none of the list does.
    TPrickingIronGroup* groupOfIron(const TPrickingIron* iron) const;

    // Appends the built-in groups: all twenty, or with upgradeOnly the six of
    // the second series. Kind words are Japanese when langID is "ja".
    void createDefaultPrickingIrons(bool upgradeOnly, const QString& langID);

    // Appends the groups of the file. A record that cannot be read is skipped.
    // Only a regular file up to kMaxPrickingIronFileBytes is read; anything
    // else is Unreadable at once.
    // When the file exists but is not read in full, it is first copied to
    // "<file>.bak" so that the save at exit cannot destroy it.
    TPrickingIronLoadResult loadFromFile(const QString& path);
    // Appends the groups of file content; used by loadFromFile.
    TPrickingIronLoadResult loadFromBytes(const QByteArray& bytes);
    // The file content: BOM, one line of compact JSON, CR LF.
    QByteArray toFileBytes() const;
    // Writes the file atomically; false with `error` set when it failed (the
    // old file is then left whole).
    bool saveToFile(const QString& path, QString* error = nullptr) const;

    // The first group whose iron has this blade letter (exact text) and, unless
    // bladeOnly, exactly this pitch; null when none.
    TPrickingIronGroup* findPrickingIronGroup(const QString& bladeType, float pitch, bool bladeOnly) const;

    // Turns a hole's reference {"bt","p"} into an iron: same letter and pitch;
    // then, with bladeOnlyFallback, the first group of that letter; else an
    // iron of its own named "Unknown <p>mm", owned by `unknownIrons` (one per
    // letter and pitch, reused by later holes). Throws TJsonError when the
    // reference itself cannot be read.
    TPrickingIron* resolveIronReference(const TJsonValue& pr, bool bladeOnlyFallback,
                                        std::vector<std::unique_ptr<TPrickingIronGroup>>& unknownIrons) const;
    TPrickingIron* resolveIronReference(const QString& bladeType, float pitch, bool bladeOnlyFallback,
                                        std::vector<std::unique_ptr<TPrickingIronGroup>>& unknownIrons) const;

private:
    std::vector<std::unique_ptr<TPrickingIronGroup>> FGroups;
};

// Tree items: Qt::UserRole holds the group (void*) on a top-level item and the
// blade count (int) on a child; kIronGroupRole holds the group on both.
inline constexpr int kIronGroupRole = 0x0101; // Qt::UserRole + 1

// Rebuilds the tree: one top-level item per group (text = iron name, tag 0) and
// under it one item per blade count n (text = name + "(n)", tag n).
void fillPrickingIronTree(QTreeWidget* tree, const TPrickingIronPresets& presets);
TPrickingIronGroup* treeItemGroup(const QTreeWidgetItem* item);
int treeItemTag(const QTreeWidgetItem* item);
