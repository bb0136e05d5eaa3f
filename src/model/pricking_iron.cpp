/*
 * Reads and writes a pricking iron and its group entry as JSON, and maps blade letters to indexes
 * and back. A record is read into locals or a working copy first and assigned once the whole of it
 * is accepted, so a refused one changes nothing. One lock guards the fields of the irons:
 * assignment and loading take it alone, the minimal writer and bladeTypeSize share it.
 */
#include "model/pricking_iron.h"

#include "model/number_format.h"
#include "model/pitch_text.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

// The match is exact: "d" or an empty text gives -1, which indexToBladeType turns into an empty
// text.
int bladeTypeToIndex(const QString& letter)
{
    if (letter == QLatin1String("D"))
        return 0;
    if (letter == QLatin1String("F"))
        return 1;
    if (letter == QLatin1String("L"))
        return 2;
    if (letter == QLatin1String("R"))
        return 3;
    return -1;
}

QString indexToBladeType(int index)
{
    switch (index) {
    case 0: return QStringLiteral("D");
    case 1: return QStringLiteral("F");
    case 2: return QStringLiteral("L");
    case 3: return QStringLiteral("R");
    default: return QString();
    }
}

std::unique_ptr<TPrickingIron> TPrickingIron::Clone() const
{
    return std::make_unique<TPrickingIron>(*this);
}

namespace {

// The reader refuses a value that is not finite, so one is never written:
// the field's default takes its place and the iron stays readable.
QString finiteText(float v, float fallback)
{
    return formatNumberText(std::isfinite(v) ? v : fallback);
}

// Holds the class's own field defaults, so a value that is not finite is written as what a new
// iron has: a pitch becomes 4.
const TPrickingIron kDefaultIron;

} // namespace

// Takes no lock, so it belongs on the window's thread, like the plain getters.
TJsonValue TPrickingIron::toJsonObjectFull() const
{
    TJsonValue jo = TJsonValue::object();
    jo.add(QStringLiteral("nm"), FName);
    jo.add(QStringLiteral("bt"), FBladeType);
    jo.add(QStringLiteral("p"), finiteText(FPitch, kDefaultIron.Pitch()));
    jo.add(QStringLiteral("w"), finiteText(FWidth, kDefaultIron.Width()));
    jo.add(QStringLiteral("h"), finiteText(FHeight, kDefaultIron.Height()));
    jo.add(QStringLiteral("a"), finiteText(FAngle, kDefaultIron.Angle()));
    return jo;
}

TJsonValue TPrickingIron::toJsonObjectMinimal() const
{
    // Built by parsing the text of appendJsonMinimal, so the two forms cannot drift apart.
    QByteArray text;
    appendJsonMinimal(text);
    return parseJson(text);
}

std::shared_mutex& prickingIronFieldsMutex()
{
    // Made on first use. It is not recursive: code that holds it must not call a setter or assign
    // an iron.
    static std::shared_mutex m;
    return m;
}

TPrickingIron& TPrickingIron::operator=(const TPrickingIron& other)
{
    if (this == &other)
        return *this;
    std::unique_lock l(prickingIronFieldsMutex());
    FBladeType = other.FBladeType;
    FPitch = other.FPitch;
    FWidth = other.FWidth;
    FHeight = other.FHeight;
    FAngle = other.FAngle;
    FName = other.FName;
    return *this;
}

qsizetype TPrickingIron::bladeTypeSize() const
{
    std::shared_lock l(prickingIronFieldsMutex());
    return FBladeType.size();
}

void TPrickingIron::appendJsonMinimal(QByteArray& out) const
{
    std::shared_lock l(prickingIronFieldsMutex());
    out += "{\"bt\":";
    appendJsonString(out, FBladeType);
    out += ",\"p\":\"";
    char buf[kNumberTextMax];
    const float pitch = std::isfinite(FPitch) ? FPitch : kDefaultIron.Pitch();
    out.append(buf, writeNumberText(buf, double(pitch)) - buf);
    out += "\"}";
}

float readPitch(const TJsonValue& v)
{
    // The plain reading goes first. Its failure is passed on unless the value is a text, which
    // gets a second try with points for commas.
    try {
        return jsonToFloat(v);
    } catch (const TJsonError&) {
        if (!v.isString())
            throw;
    }
    QString t = v.text();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    double d = 0;
    if (!parseNumber(t, d))
        throw TJsonError(QStringLiteral("\"%1\" is not a pitch").arg(v.text()).toStdString());
    return finiteFloat(d);
}

void TPrickingIron::loadJson(const TJsonValue& jo)
{
    if (!jo.isObject())
        throw TJsonError("a pricking iron must be a JSON object");
    // Read everything first so that a faulty record leaves the iron as it was.
    const QString name = jsonToText(jo.get(QStringLiteral("nm")));
    const QString blade = jsonToText(jo.get(QStringLiteral("bt")));
    const float pitch = readPitch(jo.get(QStringLiteral("p")));
    const float width = jsonToFloat(jo.get(QStringLiteral("w")));
    const float height = jsonToFloat(jo.get(QStringLiteral("h")));
    const float angle = jsonToFloat(jo.get(QStringLiteral("a")));
    // Taken after the last call that can refuse the record, so the autosave thread waits for the
    // assignments alone.
    std::unique_lock l(prickingIronFieldsMutex());
    FName = name;
    FBladeType = blade;
    FPitch = pitch;
    FWidth = width;
    FHeight = height;
    FAngle = angle;
}

TPrickingIronGroup::TPrickingIronGroup(bool AIsSystemGroup)
    : FPrickingIron(std::make_unique<TPrickingIron>()), FIsSystemGroup(AIsSystemGroup)
{
}

void TPrickingIronGroup::addPrickingIron(int NumOfBlades)
{
    // A listed count is dropped; a new one sorts the whole list, even one set in the user's order:
    // 4, 2 with 3 added becomes 2, 3, 4.
    if (std::find(FAvailableBlades.begin(), FAvailableBlades.end(), NumOfBlades) != FAvailableBlades.end())
        return;
    FAvailableBlades.push_back(NumOfBlades);
    std::sort(FAvailableBlades.begin(), FAvailableBlades.end());
}

TJsonValue TPrickingIronGroup::toJsonObject() const
{
    TJsonValue jo = TJsonValue::object();
    jo.add(QStringLiteral("iron"), FPrickingIron->toJsonObjectFull());
    TJsonValue blades = TJsonValue::array();
    for (int n : FAvailableBlades)
        blades.append(TJsonValue(QString::number(n)));
    jo.add(QStringLiteral("blades"), std::move(blades));
    jo.add(QStringLiteral("system_iron"), TJsonValue(FIsSystemGroup));
    return jo;
}

void TPrickingIronGroup::loadJson(const TJsonValue& jo)
{
    if (!jo.isObject())
        throw TJsonError("a pricking-iron group must be a JSON object");
    const TJsonValue& ironValue = jo.get(QStringLiteral("iron"));
    if (!ironValue.isObject())
        throw TJsonError("\"iron\" must be a JSON object");
    // A working copy: a blade count further down may still be refused, and the group's own iron
    // must then be untouched.
    TPrickingIron iron = *FPrickingIron;
    iron.loadJson(ironValue);

    // The counts already held stay in front and the file adds to them: a new group holds 1, so a
    // file with 4, 2, 4 gives 1, 4, 2.
    std::vector<int> blades = FAvailableBlades;
    if (const TJsonValue* b = jo.find(QStringLiteral("blades")); b && b->isArray()) {
        if (b->size() > kMaxIronBlades)
            throw TJsonError(QStringLiteral("an iron lists %1 blade counts; no iron has more than %2 blades")
                                 .arg(b->size())
                                 .arg(kMaxIronBlades)
                                 .toStdString());
        std::unordered_set<int> seen(blades.begin(), blades.end());
        // File order is kept: the list is not sorted here.
        for (const TJsonValue& item : b->items()) {
            const int n = jsonToInt(item);
            if (n > kMaxIronBlades)
                throw TJsonError(QStringLiteral("a blade count of %1 is more than any iron has (at most %2)")
                                     .arg(n)
                                     .arg(kMaxIronBlades)
                                     .toStdString());
            if (seen.insert(n).second)
                blades.push_back(n);
        }
    }
    bool system = FIsSystemGroup;
    if (const TJsonValue* s = jo.find(QStringLiteral("system_iron")))
        system = jsonToBool(*s);

    *FPrickingIron = iron;
    // Nothing can be refused any more. The iron was assigned in place, not replaced, so pointers
    // from PrickingIron() stay valid.
    FAvailableBlades = std::move(blades);
    FIsSystemGroup = system;
}
