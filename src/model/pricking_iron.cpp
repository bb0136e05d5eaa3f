#include "model/pricking_iron.h"

#include "model/number_format.h"

#include <algorithm>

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

TJsonValue TPrickingIron::toJsonObjectFull() const
{
    TJsonValue jo = TJsonValue::object();
    jo.add(QStringLiteral("nm"), FName);
    jo.add(QStringLiteral("bt"), FBladeType);
    jo.add(QStringLiteral("p"), formatNumberText(FPitch));
    jo.add(QStringLiteral("w"), formatNumberText(FWidth));
    jo.add(QStringLiteral("h"), formatNumberText(FHeight));
    jo.add(QStringLiteral("a"), formatNumberText(FAngle));
    return jo;
}

TJsonValue TPrickingIron::toJsonObjectMinimal() const
{
    TJsonValue jo = TJsonValue::object();
    jo.add(QStringLiteral("bt"), FBladeType);
    jo.add(QStringLiteral("p"), formatNumberText(FPitch));
    return jo;
}

namespace {

// A pitch typed with a decimal comma ("3,85") is read as 3.85.
float readPitch(const TJsonValue& v)
{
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
    return static_cast<float>(d);
}

}  // namespace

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
    TPrickingIron iron = *FPrickingIron;
    iron.loadJson(ironValue);

    std::vector<int> blades = FAvailableBlades;
    if (const TJsonValue* b = jo.find(QStringLiteral("blades")); b && b->isArray()) {
        // File order is kept: the list is not sorted here.
        for (const TJsonValue& item : b->items()) {
            const int n = jsonToInt(item);
            if (std::find(blades.begin(), blades.end(), n) == blades.end())
                blades.push_back(n);
        }
    }
    bool system = FIsSystemGroup;
    if (const TJsonValue* s = jo.find(QStringLiteral("system_iron")))
        system = jsonToBool(*s);

    *FPrickingIron = iron;
    FAvailableBlades = std::move(blades);
    FIsSystemGroup = system;
}
