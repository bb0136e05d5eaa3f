#pragma once
// A pricking iron (a row of equal blades at a fixed pitch) and one entry of
// the iron list the user picks from: an iron with the blade counts it comes in.
#include "model/json.h"

#include <QString>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

// "D" 0, "F" 1, "L" 2, "R" 3, anything else -1.
int bladeTypeToIndex(const QString& letter);
// 0 "D", 1 "F", 2 "L", 3 "R", anything else "".
QString indexToBladeType(int index);

// No iron has more blades than this: a blade count above it, or a longer list
// of counts, is damage and the group is not read.
inline constexpr int kMaxIronBlades = 1000;

// A stitching hole refers to its iron, and the autosave writes the holes'
// references on a thread of its own while the window may edit an iron (the
// hole-type dialog changes a preset in place). Every change of an iron takes
// this lock alone; the writer's reads share it, so it never reads a name
// half replaced. The window's own reads need no lock: only it changes irons.
std::shared_mutex& prickingIronFieldsMutex();

class TPrickingIron {
public:
    TPrickingIron() = default;
    TPrickingIron(const TPrickingIron&) = default;
    TPrickingIron& operator=(const TPrickingIron& other);

    const QString& BladeType() const { return FBladeType; }
    void setBladeType(const QString& v) { std::unique_lock l(prickingIronFieldsMutex()); FBladeType = v; }
    float Pitch() const { return FPitch; }
    void setPitch(float v) { std::unique_lock l(prickingIronFieldsMutex()); FPitch = v; }
    float Width() const { return FWidth; }
    void setWidth(float v) { std::unique_lock l(prickingIronFieldsMutex()); FWidth = v; }
    float Height() const { return FHeight; }
    void setHeight(float v) { std::unique_lock l(prickingIronFieldsMutex()); FHeight = v; }
    float Angle() const { return FAngle; }
    void setAngle(float v) { std::unique_lock l(prickingIronFieldsMutex()); FAngle = v; }
    const QString& Name() const { return FName; }
    void setName(const QString& v) { std::unique_lock l(prickingIronFieldsMutex()); FName = v; }
    // The blade type's length, read under the shared lock (any thread).
    qsizetype bladeTypeSize() const;

    std::unique_ptr<TPrickingIron> Clone() const;
    // {"nm","bt","p","w","h","a"}
    TJsonValue toJsonObjectFull() const;
    // {"bt","p"}: the reference written with each stitching hole.
    TJsonValue toJsonObjectMinimal() const;
    // Appends the same object's text to `out`, as the shape records write it.
    // Safe on any thread (reads under the shared lock).
    void appendJsonMinimal(QByteArray& out) const;
    // Reads the full object. Throws TJsonError for a missing or unreadable
    // member; the iron is then left unchanged.
    void loadJson(const TJsonValue& jo);

private:
    QString FBladeType = QStringLiteral("F");
    float FPitch = 4.0f;
    float FWidth = 1.0f;
    float FHeight = 2.0f;
    float FAngle = 45.0f;
    QString FName = QStringLiteral("Unknown");
};

class TPrickingIronGroup {
public:
    explicit TPrickingIronGroup(bool AIsSystemGroup = false);
    TPrickingIronGroup(const TPrickingIronGroup&) = delete;
    TPrickingIronGroup& operator=(const TPrickingIronGroup&) = delete;

    // The owned iron; never null.
    TPrickingIron* PrickingIron() const { return FPrickingIron.get(); }
    const std::vector<int>& AvailableBlades() const { return FAvailableBlades; }
    bool IsSystemGroup() const { return FIsSystemGroup; }
    void setIsSystemGroup(bool v) { FIsSystemGroup = v; }

    // Adds a blade count when it is not listed yet, keeping the list ascending.
    void addPrickingIron(int NumOfBlades);
    // Replaces the blade counts with the list as given (the user's order).
    void setAvailableBlades(std::vector<int> blades) { FAvailableBlades = std::move(blades); }
    // {"iron","blades","system_iron"}
    TJsonValue toJsonObject() const;
    // Reads that object. Throws TJsonError for an unreadable iron or blade count,
    // and for more blade counts, or a larger one, than kMaxIronBlades;
    // the group is then left unchanged.
    void loadJson(const TJsonValue& jo);

private:
    std::vector<int> FAvailableBlades{1};
    std::unique_ptr<TPrickingIron> FPrickingIron;
    bool FIsSystemGroup = false;
};
