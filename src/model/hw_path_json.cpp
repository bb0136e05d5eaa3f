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

QString THW_Path::kindText() const
{
    return FKind == THW_ShapeKind::Unknown ? FUnknownKindText : shapeKindText(FKind);
}

void THW_Path::setKindText(const QString& text)
{
    FKind = shapeKindFromText(text);
    FUnknownKindText = FKind == THW_ShapeKind::Unknown ? text : QString();
}

TJsonValue THW_Path::toJson() const
{
    const bool isHole = FKind == THW_ShapeKind::StitchHole;
    TJsonValue jo = TJsonValue::object();
    jo.reserve(56);
    jo.add(QStringLiteral("id"), intValue(FID));
    jo.add(QStringLiteral("type"), TJsonValue(kindText()));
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
    // The member being read, so that an error names it.
    const char* at = nullptr;
    auto field = [&jo, &at](const char* key) -> const TJsonValue& {
        at = key;
        return jo.get(QLatin1String(key));
    };
    auto optional = [&jo, &at](const char* key) -> const TJsonValue* {
        at = key;
        return jo.find(QLatin1String(key));
    };
    try {
        // 1. identity, kind and the three defining points
        FID = jsonToInt(field("id"));
        setKindText(jsonToText(field("type")));
        FStartPt = jsonToPointF(field("sp"));
        FEndPt = jsonToPointF(field("ep"));
        // The stored centre is taken as it stands, (0, 0) included.
        FCenter = jsonToPointF(field("ct"));

        // 2. size and colours
        FWidth = jsonToFloat(field("w"));
        FHeight = jsonToFloat(field("h"));
        FColor = jsonToAlphaColor(field("color"));
        if (const TJsonValue* v = optional("thcl"))
            FThreadColor = jsonToAlphaColor(*v);
        else
            FThreadColor = 0xFFFFFFFFu;

        // 3. dash: an unknown name draws solid
        TStrokeDash dash = TStrokeDash::Solid;
        if (!strokeDashFromName(jsonToText(field("dash")), dash))
            dash = TStrokeDash::Solid;
        FDash = dash;

        // 4.
        if (const TJsonValue* v = optional("opc"))
            FOpacity = jsonToFloat(*v);

        // 5. the outline, as stored (not rebuilt)
        {
            const QString pathText = jsonToText(field("path"));
            try {
                FData.SetPathString(pathText);
            } catch (const std::exception& e) {
                throw TJsonError(std::string("invalid path data: ") + e.what());
            }
        }

        // 6.
        FRotation = jsonToFloat(field("rt"));
        FStitchType = jsonToText(field("st"));
        FStitchInversed = jsonToBool(field("inv"));
        FBezierCp1 = jsonToPointF(field("bz1"));
        FBezierCp2 = jsonToPointF(field("bz2"));
        FThickness = jsonToFloat(field("thk"));
        FLine_param_a = jsonToFloat(field("la"));
        FLine_param_b = jsonToFloat(field("lb"));
        FIsVerticalLine = jsonToBool(field("iv"));
        FIsHorizontalLine = jsonToBool(field("ih"));
        FStartAngle = jsonToFloat(field("sta"));
        FSweepAngle = jsonToFloat(field("swa"));

        // 7. the caller looked the iron up from "pr"
        FPrickingIron = pr;

        // 8. optional members
        if (const TJsonValue* v = optional("tx"))
            FText = jsonToText(*v);
        if (const TJsonValue* v = optional("fs"))
            FFontSize = jsonToFloat(*v);
        if (const TJsonValue* v = optional("txst"))
            FTextStretch = jsonToFloat(*v);
        if (const TJsonValue* v = optional("txrd"))
            FTextRadius = jsonToFloat(*v);
        if (const TJsonValue* v = optional("ff"))
            FFontFamily = jsonToText(*v);
        if (const TJsonValue* v = optional("guid"))
            FGUID = readGuid(*v);
        if (const TJsonValue* v = optional("nm"))
            FName = jsonToText(*v);
        if (const TJsonValue* v = optional("gid"))
            FGroupID = jsonToInt(*v);
        if (const TJsonValue* v = optional("dim"))
            FIsDimensionLine = jsonToBool(*v);
        if (const TJsonValue* v = optional("arst"))
            FShowArrowSt = jsonToBool(*v);
        if (const TJsonValue* v = optional("ared"))
            FShowArrowEd = jsonToBool(*v);
        if (const TJsonValue* v = optional("StcIn"))
            FStitchIn = jsonToPointF(*v);
        if (const TJsonValue* v = optional("StcOut"))
            FStitchOut = jsonToPointF(*v);
        if (const TJsonValue* v = optional("PrevStId"))
            FPrevStitchID = jsonToInt(*v);
        if (const TJsonValue* v = optional("NextStId"))
            FNextStitchID = jsonToInt(*v);
        if (const TJsonValue* v = optional("manid"))
            FMandalaID = jsonToInt(*v);
        if (const TJsonValue* v = optional("msecid"))
            FMandalaSectionID = jsonToInt(*v);
        if (const TJsonValue* v = optional("mdrctr"))
            FMandalaCenter = jsonToPointF(*v);
        if (const TJsonValue* v = optional("nummndl"))
            FNumMandalaSections = jsonToInt(*v);
        if (const TJsonValue* v = optional("mdrrtt"))
            FMandalaRotation = jsonToFloat(*v);
        if (const TJsonValue* v = optional("layer"))
            FLayerID = jsonToInt(*v);
        if (const TJsonValue* v = optional("plidx"))
            FPalletIndex = jsonToInt(*v);

        // 9. leather picture
        if (const TJsonValue* v = optional("ctlg"))
            FCatalogGUID = readGuid(*v);
        else
            FCatalogGUID = TGUID();
        if (const TJsonValue* v = optional("ctlgrt"))
            FCatalogRotation = jsonToFloat(*v);
        else
            FCatalogRotation = 0.0f;

        // 10.
        if (const TJsonValue* v = optional("sbzos"))
            FShowBezierOffsetSupport = jsonToBool(*v);
        if (const TJsonValue* v = optional("asss"))
            FAlwaysShowStitchSimulator = jsonToBool(*v);
        if (const TJsonValue* v = optional("ctlgscl"))
            FCatalogScale = jsonToPointF(*v);
    } catch (const TJsonError& e) {
        throw TJsonError(std::string("\"") + (at ? at : "") + "\": " + e.what());
    }
}
