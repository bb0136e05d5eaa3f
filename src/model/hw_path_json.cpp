// The JSON record of a shape, as every file that stores shapes writes it:
// project files, the copy buffer, autosave files and repository templates.
#include "model/color_names.h"
#include "model/hw_path.h"
#include "model/number_format.h"
#include "model/pricking_iron.h"

#include <cmath>
#include <exception>

namespace {

// A value that is not finite would make the record unreadable (the reader
// accepts only finite numbers); it is written as 0.0 so the file stays whole.
QString numberText(float v)
{
    return std::isfinite(v) ? formatNumberText(v) : QStringLiteral("0.0");
}

TJsonValue numberValue(float v)
{
    return TJsonValue(numberText(v));
}

TJsonValue intValue(int v)
{
    return TJsonValue(QString::number(v));
}

TPointF readPoint(const TJsonValue& jo, const char* key)
{
    return jsonToPointF(jo.get(QLatin1String(key)));
}

float readFloat(const TJsonValue& jo, const char* key)
{
    return jsonToFloat(jo.get(QLatin1String(key)));
}

TGUID readGuid(const TJsonValue& v)
{
    TGUID g;
    const QString t = jsonToText(v);
    if (!guidFromString(t, g))
        throw TJsonError(QStringLiteral("\"%1\" is not a GUID").arg(t).toStdString());
    return g;
}

}  // namespace

TJsonValue pointFToJson(const TPointF& p)
{
    TJsonValue a = TJsonValue::array();
    a.append(TJsonValue::numberText(numberText(p.x)));
    a.append(TJsonValue::numberText(numberText(p.y)));
    return a;
}

TPointF jsonToPointF(const TJsonValue& v)
{
    if (!v.isArray() || v.size() < 2)
        throw TJsonError("invalid point: an array of two numbers was expected");
    try {
        return TPointF(jsonToFloat(v.at(0)), jsonToFloat(v.at(1)));
    } catch (const TJsonError& e) {
        throw TJsonError(std::string("invalid point: ") + e.what());
    }
}

TAlphaColor jsonToAlphaColor(const TJsonValue& v)
{
    const QString t = jsonToText(v).trimmed();
    if (t.isEmpty())
        return 0;
    auto fail = [&t]() {
        return TJsonError(QStringLiteral("\"%1\" is not a colour").arg(t).toStdString());
    };
    auto parseHex = [&](const QString& digits) -> TAlphaColor {
        bool ok = false;
        const qulonglong n = digits.toULongLong(&ok, 16);
        // At most eight digits: a 32-bit ARGB value.
        if (!ok || digits.isEmpty() || digits.size() > 8 || digits.startsWith(QLatin1Char('-')) ||
            digits.startsWith(QLatin1Char('+')))
            throw fail();
        return static_cast<TAlphaColor>(n);
    };
    if (t.startsWith(QLatin1Char('#')) || t.startsWith(QLatin1Char('x')))
        return parseHex(t.mid(1));
    TAlphaColor named = 0;
    if (alphaColorFromName(t, named))
        return named;
    if (t.startsWith(QLatin1Char('$')))
        return parseHex(t.mid(1));
    long long n = 0;
    if (parseInteger(t, n) && n >= INT32_MIN && n <= static_cast<long long>(UINT32_MAX))
        return static_cast<TAlphaColor>(static_cast<uint32_t>(n));
    throw fail();
}

TJsonValue THW_Path::toJson() const
{
    const bool isHole = FShapeType == QLatin1String("S_HOLE");
    TJsonValue jo = TJsonValue::object();
    jo.add(QStringLiteral("id"), intValue(FID));
    jo.add(QStringLiteral("type"), TJsonValue(FShapeType));
    jo.add(QStringLiteral("sp"), pointFToJson(FStartPt));
    jo.add(QStringLiteral("ep"), pointFToJson(FEndPt));
    jo.add(QStringLiteral("ct"), pointFToJson(FCenter));
    jo.add(QStringLiteral("w"), numberValue(FWidth));
    jo.add(QStringLiteral("h"), numberValue(FHeight));
    jo.add(QStringLiteral("color"), TJsonValue(alphaColorToText(FColor)));
    jo.add(QStringLiteral("dash"), TJsonValue(strokeDashName(FDash)));
    jo.add(QStringLiteral("opc"), numberValue(FOpacity));
    jo.add(QStringLiteral("path"), TJsonValue(FData.GetPathString()));
    jo.add(QStringLiteral("rt"), numberValue(FRotation));
    jo.add(QStringLiteral("st"), TJsonValue(FStitchType));
    jo.add(QStringLiteral("inv"), boolText(FStitchInversed));
    jo.add(QStringLiteral("bz1"), pointFToJson(FBezierCp1));
    jo.add(QStringLiteral("bz2"), pointFToJson(FBezierCp2));
    jo.add(QStringLiteral("thk"), numberValue(FThickness));
    jo.add(QStringLiteral("la"), numberValue(FLine_param_a));
    jo.add(QStringLiteral("lb"), numberValue(FLine_param_b));
    jo.add(QStringLiteral("iv"), boolText(FIsVerticalLine));
    jo.add(QStringLiteral("ih"), boolText(FIsHorizontalLine));
    jo.add(QStringLiteral("sta"), numberValue(FStartAngle));
    jo.add(QStringLiteral("swa"), numberValue(FSweepAngle));
    if (FPrickingIron)
        jo.add(QStringLiteral("pr"), FPrickingIron->toJsonObjectMinimal());
    jo.add(QStringLiteral("tx"), TJsonValue(FText));
    jo.add(QStringLiteral("fs"), numberValue(FFontSize));
    jo.add(QStringLiteral("ff"), TJsonValue(FFontFamily));
    jo.add(QStringLiteral("txst"), numberValue(FTextStretch));
    jo.add(QStringLiteral("txrd"), numberValue(FTextRadius));
    jo.add(QStringLiteral("guid"), TJsonValue(guidToString(FGUID)));
    jo.add(QStringLiteral("nm"), TJsonValue(FName));
    jo.add(QStringLiteral("gid"), intValue(FGroupID));
    jo.add(QStringLiteral("dim"), boolText(FIsDimensionLine));
    jo.add(QStringLiteral("arst"), boolText(FShowArrowSt));
    jo.add(QStringLiteral("ared"), boolText(FShowArrowEd));
    if (isHole) {
        jo.add(QStringLiteral("StcIn"), pointFToJson(FStitchIn));
        jo.add(QStringLiteral("StcOut"), pointFToJson(FStitchOut));
        jo.add(QStringLiteral("PrevStId"), intValue(FPrevStitchID));
        jo.add(QStringLiteral("NextStId"), intValue(FNextStitchID));
    }
    if (FMandalaID > 0) {
        jo.add(QStringLiteral("manid"), intValue(FMandalaID));
        jo.add(QStringLiteral("msecid"), intValue(FMandalaSectionID));
        jo.add(QStringLiteral("mdrctr"), pointFToJson(FMandalaCenter));
        jo.add(QStringLiteral("nummndl"), intValue(FNumMandalaSections));
        jo.add(QStringLiteral("mdrrtt"), numberValue(FMandalaRotation));
    }
    jo.add(QStringLiteral("layer"), intValue(FLayerID));
    jo.add(QStringLiteral("plidx"), intValue(FPalletIndex));
    if (!FCatalogGUID.isNull()) {
        jo.add(QStringLiteral("ctlg"), TJsonValue(guidToString(FCatalogGUID)));
        jo.add(QStringLiteral("ctlgrt"),
               TJsonValue(std::isfinite(FCatalogRotation) ? formatPlainNumber(FCatalogRotation) : QStringLiteral("0")));
    }
    if (FShowBezierOffsetSupport)
        jo.add(QStringLiteral("sbzos"), boolText(true));
    if (isHole && FThreadColor != 0xFFFFFFFFu)
        jo.add(QStringLiteral("thcl"), TJsonValue(alphaColorToText(FThreadColor)));
    if (isHole)
        jo.add(QStringLiteral("asss"), boolText(FAlwaysShowStitchSimulator));
    if (!isSamePoint(FCatalogScale, TPointF(1.0f, 1.0f), 0.001f))
        jo.add(QStringLiteral("ctlgscl"), pointFToJson(FCatalogScale));
    return jo;
}

void THW_Path::loadJson(const TJsonValue& jo, TPrickingIron* pr)
{
    if (!jo.isObject())
        throw TJsonError("a shape record must be a JSON object");

    // 1. identity, kind and the three defining points
    FID = jsonToInt(jo.get(QStringLiteral("id")));
    FShapeType = jsonToText(jo.get(QStringLiteral("type")));
    FStartPt = readPoint(jo, "sp");
    FEndPt = readPoint(jo, "ep");
    // The stored centre is taken as it stands, (0, 0) included.
    FCenter = readPoint(jo, "ct");

    // 2. size and colours
    FWidth = readFloat(jo, "w");
    FHeight = readFloat(jo, "h");
    FColor = jsonToAlphaColor(jo.get(QStringLiteral("color")));
    if (const TJsonValue* v = jo.find(QStringLiteral("thcl")))
        FThreadColor = jsonToAlphaColor(*v);
    else
        FThreadColor = 0xFFFFFFFFu;

    // 3. dash: an unknown name draws solid
    TStrokeDash dash = TStrokeDash::Solid;
    if (!strokeDashFromName(jsonToText(jo.get(QStringLiteral("dash"))), dash))
        dash = TStrokeDash::Solid;
    FDash = dash;

    // 4.
    if (const TJsonValue* v = jo.find(QStringLiteral("opc")))
        FOpacity = jsonToFloat(*v);

    // 5. the outline, as stored (not rebuilt)
    {
        const QString pathText = jsonToText(jo.get(QStringLiteral("path")));
        try {
            FData.SetPathString(pathText);
        } catch (const std::exception& e) {
            throw TJsonError(std::string("invalid path data: ") + e.what());
        }
    }

    // 6.
    FRotation = readFloat(jo, "rt");
    FStitchType = jsonToText(jo.get(QStringLiteral("st")));
    FStitchInversed = jsonToBool(jo.get(QStringLiteral("inv")));
    FBezierCp1 = readPoint(jo, "bz1");
    FBezierCp2 = readPoint(jo, "bz2");
    FThickness = readFloat(jo, "thk");
    FLine_param_a = readFloat(jo, "la");
    FLine_param_b = readFloat(jo, "lb");
    FIsVerticalLine = jsonToBool(jo.get(QStringLiteral("iv")));
    FIsHorizontalLine = jsonToBool(jo.get(QStringLiteral("ih")));
    FStartAngle = readFloat(jo, "sta");
    FSweepAngle = readFloat(jo, "swa");

    // 7. the caller looked the iron up from "pr"
    FPrickingIron = pr;

    // 8. optional members
    if (const TJsonValue* v = jo.find(QStringLiteral("tx")))
        FText = jsonToText(*v);
    if (const TJsonValue* v = jo.find(QStringLiteral("fs")))
        FFontSize = jsonToFloat(*v);
    if (const TJsonValue* v = jo.find(QStringLiteral("txst")))
        FTextStretch = jsonToFloat(*v);
    if (const TJsonValue* v = jo.find(QStringLiteral("txrd")))
        FTextRadius = jsonToFloat(*v);
    if (const TJsonValue* v = jo.find(QStringLiteral("ff")))
        FFontFamily = jsonToText(*v);
    if (const TJsonValue* v = jo.find(QStringLiteral("guid")))
        FGUID = readGuid(*v);
    if (const TJsonValue* v = jo.find(QStringLiteral("nm")))
        FName = jsonToText(*v);
    if (const TJsonValue* v = jo.find(QStringLiteral("gid")))
        FGroupID = jsonToInt(*v);
    if (const TJsonValue* v = jo.find(QStringLiteral("dim")))
        FIsDimensionLine = jsonToBool(*v);
    if (const TJsonValue* v = jo.find(QStringLiteral("arst")))
        FShowArrowSt = jsonToBool(*v);
    if (const TJsonValue* v = jo.find(QStringLiteral("ared")))
        FShowArrowEd = jsonToBool(*v);
    if (const TJsonValue* v = jo.find(QStringLiteral("StcIn")))
        FStitchIn = jsonToPointF(*v);
    if (const TJsonValue* v = jo.find(QStringLiteral("StcOut")))
        FStitchOut = jsonToPointF(*v);
    if (const TJsonValue* v = jo.find(QStringLiteral("PrevStId")))
        FPrevStitchID = jsonToInt(*v);
    if (const TJsonValue* v = jo.find(QStringLiteral("NextStId")))
        FNextStitchID = jsonToInt(*v);
    if (const TJsonValue* v = jo.find(QStringLiteral("manid")))
        FMandalaID = jsonToInt(*v);
    if (const TJsonValue* v = jo.find(QStringLiteral("msecid")))
        FMandalaSectionID = jsonToInt(*v);
    if (const TJsonValue* v = jo.find(QStringLiteral("mdrctr")))
        FMandalaCenter = jsonToPointF(*v);
    if (const TJsonValue* v = jo.find(QStringLiteral("nummndl")))
        FNumMandalaSections = jsonToInt(*v);
    if (const TJsonValue* v = jo.find(QStringLiteral("mdrrtt")))
        FMandalaRotation = jsonToFloat(*v);
    if (const TJsonValue* v = jo.find(QStringLiteral("layer")))
        FLayerID = jsonToInt(*v);
    if (const TJsonValue* v = jo.find(QStringLiteral("plidx")))
        FPalletIndex = jsonToInt(*v);

    // 9. leather picture
    if (const TJsonValue* v = jo.find(QStringLiteral("ctlg")))
        FCatalogGUID = readGuid(*v);
    else
        FCatalogGUID = TGUID();
    if (const TJsonValue* v = jo.find(QStringLiteral("ctlgrt")))
        FCatalogRotation = jsonToFloat(*v);
    else
        FCatalogRotation = 0.0f;

    // 10.
    if (const TJsonValue* v = jo.find(QStringLiteral("sbzos")))
        FShowBezierOffsetSupport = jsonToBool(*v);
    if (const TJsonValue* v = jo.find(QStringLiteral("asss")))
        FAlwaysShowStitchSimulator = jsonToBool(*v);
    if (const TJsonValue* v = jo.find(QStringLiteral("ctlgscl")))
        FCatalogScale = jsonToPointF(*v);
}
