// The JSON record of a shape, as every file that stores shapes writes it:
// project files, the copy buffer, autosave files and repository templates.
#include "model/color_names.h"
#include "model/hw_path.h"
#include "model/json.h"
#include "model/path_sink.h"

#include <cstring>
#include "model/number_format.h"
#include "model/pricking_iron.h"

#include <QByteArrayView>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <utility>

namespace {

// A value that is not finite would make the record unreadable (the reader
// accepts only finite numbers); it is written as 0.0 so the file stays whole.
QString numberText(float v)
{
    return std::isfinite(v) ? formatNumberText(v) : QStringLiteral("0.0");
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
    return FKind == THW_ShapeKind::Unknown ? extras().FUnknownKindText : shapeKindText(FKind);
}

void THW_Path::setKindText(const QString& text)
{
    FKind = shapeKindFromText(text);
    setExtra(&THW_PathExtras::FUnknownKindText, FKind == THW_ShapeKind::Unknown ? text : QString());
}

namespace {

// Writes a record's members straight into the output, in the bytes the
// JSON writer gives the same values: numbers of the record kept as text
// ("w":"1.0"), points as arrays of two numbers, every other text escaped by
// the writer's one string rule.
class TRecordWriter {
public:
    // Opens the record: `{`.
    explicit TRecordWriter(QByteArray& out) : FOut(out)
    {
        take(1024);
        *FAt++ = '{';
    }
    // Closes it: `}`, and cuts the room not used.
    void close()
    {
        room(1);
        *FAt++ = '}';
        jsonRoomUsed(FOut, FAt);
    }

    void text(QByteArrayView name, const QString& v)
    {
        key(name, v.size() * 6 + 2);
        *FAt++ = '"';
        FAt = escapeJsonUnits(FAt, reinterpret_cast<const char16_t*>(v.utf16()), v.size());
        *FAt++ = '"';
    }
    // A number kept as text: "1.0"; one that is not finite as "0.0".
    void number(QByteArrayView name, float v)
    {
        key(name, kNumberTextMax + 2);
        *FAt++ = '"';
        FAt = finiteNumber(FAt, v);
        *FAt++ = '"';
    }
    void integer(QByteArrayView name, int v)
    {
        key(name, 16);
        *FAt++ = '"';
        FAt = std::to_chars(FAt, FAt + 12, v).ptr;
        *FAt++ = '"';
    }
    void flag(QByteArrayView name, bool v)
    {
        key(name, 4);
        if (v) {
            std::memcpy(FAt, "\"-1\"", 4);
            FAt += 4;
        } else {
            std::memcpy(FAt, "\"0\"", 3);
            FAt += 3;
        }
    }
    void point(QByteArrayView name, const TPointF& p)
    {
        key(name, 2 * kNumberTextMax + 3);
        *FAt++ = '[';
        FAt = finiteNumber(FAt, p.x);
        *FAt++ = ',';
        FAt = finiteNumber(FAt, p.y);
        *FAt++ = ']';
    }
    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in capitals, as guidToString
    // gives it.
    void guid(QByteArrayView name, const TGUID& g)
    {
        static const char hex[] = "0123456789ABCDEF";
        key(name, 40);
        auto put = [this](unsigned v, int digits) {
            for (int i = digits - 1; i >= 0; --i)
                *FAt++ = hex[(v >> (4 * i)) & 0xF];
        };
        *FAt++ = '"';
        *FAt++ = '{';
        put(g.data1, 8);
        *FAt++ = '-';
        put(g.data2, 4);
        *FAt++ = '-';
        put(g.data3, 4);
        *FAt++ = '-';
        put(g.data4[0], 2);
        put(g.data4[1], 2);
        *FAt++ = '-';
        for (int i = 2; i < 8; ++i)
            put(g.data4[i], 2);
        *FAt++ = '}';
        *FAt++ = '"';
    }
    // The turn of a picture in the plain form ("0", "90"), "0" when not finite.
    void plainNumber(QByteArrayView name, float v)
    {
        key(name, kNumberTextMax + 2);
        *FAt++ = '"';
        if (std::isfinite(v))
            FAt = writePlainNumber(FAt, double(v));
        else
            *FAt++ = '0';
        *FAt++ = '"';
    }
    // `"name":` and then a value that `write` appends to the output itself.
    template <class F>
    void appended(QByteArrayView name, F write)
    {
        key(name, 0);
        jsonRoomUsed(FOut, FAt);
        write(FOut);
        take(1024);
    }

private:
    // `,"name":` (no comma before the first member) with `more` bytes of room
    // after it. Member names are plain ASCII that the writer would not escape.
    void key(QByteArrayView name, qsizetype more)
    {
        room(name.size() + 4 + more);
        if (FFirst)
            FFirst = false;
        else
            *FAt++ = ',';
        *FAt++ = '"';
        std::memcpy(FAt, name.data(), size_t(name.size()));
        FAt += name.size();
        *FAt++ = '"';
        *FAt++ = ':';
    }
    void room(qsizetype n)
    {
        if (FEnd - FAt < n) {
            jsonRoomUsed(FOut, FAt);
            take(std::max<qsizetype>(n, 1024));
        }
    }
    // Room of n bytes at the end of the output, written through FAt.
    void take(qsizetype n)
    {
        FAt = jsonRoom(FOut, n);
        FEnd = FOut.data() + FOut.size();
    }
    static char* finiteNumber(char* d, float v)
    {
        if (std::isfinite(v))
            return writeNumberText(d, double(v));
        std::memcpy(d, "0.0", 3);
        return d + 3;
    }

    QByteArray& FOut;
    char* FAt = nullptr;
    char* FEnd = nullptr;
    bool FFirst = true;
};

}  // namespace

qsizetype THW_Path::recordSizeBound() const
{
    // The members' names and numbers take less than 2 KB; each point of the
    // path at most a letter, two numbers, a comma and a blank; a character of
    // a text at most six bytes.
    const THW_PathExtras& e = extras();
    const qsizetype texts = e.FUnknownKindText.size() + FStitchType.text().size() + e.FText.size() +
                            e.FFontFamily.size() + e.FName.size() +
                            (FPrickingIron ? FPrickingIron->bladeTypeSize() : 0);
    return 2048 + qsizetype(FData.Count()) * (2 * kNumberTextMax + 4) + 6 * texts;
}

TJsonValue THW_Path::toJson() const
{
    QByteArray text;
    appendRecord(text);
    return parseJson(text);
}

void THW_Path::appendRecord(QByteArray& out) const
{
    const bool isHole = FKind == THW_ShapeKind::StitchHole;
    TRecordWriter w(out);
    w.integer("id", FID);
    w.text("type", kindText());
    w.point("sp", FStartPt);
    w.point("ep", FEndPt);
    w.point("ct", FCenter);
    w.number("w", FWidth);
    w.number("h", FHeight);
    w.text("color", alphaColorToText(FColor));
    w.text("dash", strokeDashName(FDash));
    w.number("opc", FOpacity);
    // The path text has no character a JSON string escapes.
    w.appended("path", [this](QByteArray& o) {
        o += '"';
        FData.AppendPathText(o);
        o += '"';
    });
    w.number("rt", FRotation);
    w.text("st", FStitchType.text());
    w.flag("inv", FStitchInversed);
    w.point("bz1", FBezierCp1);
    w.point("bz2", FBezierCp2);
    w.number("thk", FThickness);
    w.number("la", FLine_param_a);
    w.number("lb", FLine_param_b);
    w.flag("iv", FIsVerticalLine);
    w.flag("ih", FIsHorizontalLine);
    w.number("sta", FStartAngle);
    w.number("swa", FSweepAngle);
    if (FPrickingIron)
        w.appended("pr", [this](QByteArray& o) { FPrickingIron->appendJsonMinimal(o); });
    const THW_PathExtras& e = extras();
    w.text("tx", e.FText);
    w.number("fs", e.FFontSize);
    w.text("ff", e.FFontFamily);
    w.number("txst", e.FTextStretch);
    w.number("txrd", e.FTextRadius);
    w.guid("guid", FGUID);
    w.text("nm", e.FName);
    w.integer("gid", FGroupID);
    w.flag("dim", e.FIsDimensionLine);
    w.flag("arst", e.FShowArrowSt);
    w.flag("ared", e.FShowArrowEd);
    if (isHole) {
        w.point("StcIn", FStitchIn);
        w.point("StcOut", FStitchOut);
        w.integer("PrevStId", e.FPrevStitchID);
        w.integer("NextStId", e.FNextStitchID);
    }
    if (e.FMandalaID > 0) {
        w.integer("manid", e.FMandalaID);
        w.integer("msecid", e.FMandalaSectionID);
        w.point("mdrctr", e.FMandalaCenter);
        w.integer("nummndl", e.FNumMandalaSections);
        w.number("mdrrtt", e.FMandalaRotation);
    }
    w.integer("layer", FLayerID);
    w.integer("plidx", FPalletIndex);
    if (!e.FCatalogGUID.isNull()) {
        w.guid("ctlg", e.FCatalogGUID);
        w.plainNumber("ctlgrt", e.FCatalogRotation);
    }
    if (FShowBezierOffsetSupport)
        w.flag("sbzos", true);
    if (isHole && e.FThreadColor != 0xFFFFFFFFu)
        w.text("thcl", alphaColorToText(e.FThreadColor));
    if (isHole)
        w.flag("asss", e.FAlwaysShowStitchSimulator);
    if (!isSamePoint(e.FCatalogScale, TPointF(1.0f, 1.0f), 0.001f))
        w.point("ctlgscl", e.FCatalogScale);
    w.close();
}

void THW_Path::loadJson(const TJsonValue& jo, TPrickingIron* pr)
{
    readRecord(jo, pr, true);
}

void THW_Path::loadJsonIntoNew(const TJsonValue& jo, TPrickingIron* pr)
{
    readRecord(jo, pr, false);
}

void THW_Path::readRecord(const TJsonValue& jo, TPrickingIron* pr, bool keepOnRefusal)
{
    touch();
    if (!jo.isObject())
        throw TJsonError("a shape record must be a JSON object");
    // The member being read, so that an error names it.
    const char* at = nullptr;
    // Members are looked up by their Latin-1 names without making a QString
    // of each name, starting after the last one found: a record written by
    // the program holds them in the order they are read here.
    // Each name the reader asks for is ASCII of at most eight characters
    // without NUL: such a name is held as its bytes in one 64-bit word, and
    // every other name as a word no asked-for name packs to.
    const std::vector<TJsonMember>& members = jo.members();
    constexpr quint64 kNoName = ~quint64(0);
    QVarLengthArray<quint64, 64> packed(qsizetype(members.size()));
    for (size_t i = 0; i < members.size(); ++i) {
        const QString& name = members[i].key;
        const qsizetype len = name.size();
        quint64 word = kNoName;
        if (len <= 8) {
            const char16_t* u = reinterpret_cast<const char16_t*>(name.constData());
            word = 0;
            for (qsizetype k = 0; k < len; ++k) {
                if (u[k] == 0 || u[k] >= 0x80) {
                    word = kNoName;
                    break;
                }
                word |= quint64(u[k]) << (8 * k);
            }
        }
        packed[qsizetype(i)] = word;
    }
    size_t next = 0;
    auto lookup = [&members, &packed, &next](const char* key) -> const TJsonValue* {
        Q_ASSERT(std::strlen(key) <= 8);
        quint64 word = 0;
        for (int k = 0; key[k]; ++k)
            word |= quint64(static_cast<unsigned char>(key[k])) << (8 * k);
        const size_t n = members.size();
        for (size_t i = 0; i < n; ++i) {
            size_t j = next + i;
            if (j >= n)
                j -= n;
            if (packed[qsizetype(j)] == word) {
                next = j + 1;
                return &members[j].value;
            }
        }
        return nullptr;
    };
    auto field = [&lookup, &at](const char* key) -> const TJsonValue& {
        at = key;
        if (const TJsonValue* v = lookup(key))
            return *v;
        throw TJsonError(QStringLiteral("JSON member \"%1\" not found").arg(QLatin1String(key)).toStdString());
    };
    auto optional = [&lookup, &at](const char* key) -> const TJsonValue* {
        at = key;
        return lookup(key);
    };
    // The record is read into a copy and taken over only when all of it was
    // read: a refused record leaves this shape as it was. A shape made for
    // the record is read in place (the reader drops it when refused).
    const std::unique_ptr<THW_Path> staged = keepOnRefusal ? createCopy() : nullptr;
    THW_Path& s = staged ? *staged : *this;
    // The values kept apart are read beside it.
    THW_PathExtras ex = extras();
    try {
        // 1. identity, kind and the three defining points
        s.FID = jsonToInt(field("id"));
        s.setKindText(jsonToText(field("type")));
        ex.FUnknownKindText = s.extras().FUnknownKindText;
        s.FStartPt = jsonToPointF(field("sp"));
        s.FEndPt = jsonToPointF(field("ep"));
        // The stored centre is taken as it stands, (0, 0) included.
        s.FCenter = jsonToPointF(field("ct"));

        // 2. size and colours
        s.FWidth = jsonToFloat(field("w"));
        s.FHeight = jsonToFloat(field("h"));
        s.FColor = jsonToAlphaColor(field("color"));
        if (const TJsonValue* v = optional("thcl"))
            ex.FThreadColor = jsonToAlphaColor(*v);
        else
            ex.FThreadColor = 0xFFFFFFFFu;

        // 3. dash: an unknown name draws solid
        TStrokeDash dash = TStrokeDash::Solid;
        if (!strokeDashFromName(jsonToText(field("dash")), dash))
            dash = TStrokeDash::Solid;
        s.FDash = dash;

        // 4.
        if (const TJsonValue* v = optional("opc"))
            s.FOpacity = jsonToFloat(*v);

        // 5. the outline, as stored (not rebuilt)
        {
            const TJsonValue& path = field("path");
            // Text left in the file's bytes is ASCII: it is read from there.
            const QByteArrayView inPlace = path.asciiBytes();
            try {
                if (!inPlace.isNull())
                    s.FData.SetPathLatin1(std::string_view(inPlace.data(), size_t(inPlace.size())));
                else
                    s.FData.SetPathString(jsonToText(path));
            } catch (const TPathRangeError& e) {
                throw TJsonRangeError(std::string("invalid path data: ") + e.what());
            } catch (const std::exception& e) {
                throw TJsonError(std::string("invalid path data: ") + e.what());
            }
        }

        // 6.
        s.FRotation = jsonToFloat(field("rt"));
        s.FStitchType = jsonToText(field("st"));
        s.FStitchInversed = jsonToBool(field("inv"));
        s.FBezierCp1 = jsonToPointF(field("bz1"));
        s.FBezierCp2 = jsonToPointF(field("bz2"));
        s.FThickness = jsonToFloat(field("thk"));
        s.FLine_param_a = jsonToFloat(field("la"));
        s.FLine_param_b = jsonToFloat(field("lb"));
        s.FIsVerticalLine = jsonToBool(field("iv"));
        s.FIsHorizontalLine = jsonToBool(field("ih"));
        s.FStartAngle = jsonToFloat(field("sta"));
        s.FSweepAngle = jsonToFloat(field("swa"));

        // 7. the caller looked the iron up from "pr"
        s.FPrickingIron = pr;

        // 8. optional members
        if (const TJsonValue* v = optional("tx"))
            ex.FText = jsonToText(*v);
        if (const TJsonValue* v = optional("fs"))
            ex.FFontSize = jsonToFloat(*v);
        if (const TJsonValue* v = optional("txst"))
            ex.FTextStretch = jsonToFloat(*v);
        if (const TJsonValue* v = optional("txrd"))
            ex.FTextRadius = jsonToFloat(*v);
        if (const TJsonValue* v = optional("ff"))
            ex.FFontFamily = jsonToText(*v);
        if (const TJsonValue* v = optional("guid"))
            s.FGUID = readGuid(*v);
        if (const TJsonValue* v = optional("nm"))
            ex.FName = jsonToText(*v);
        if (const TJsonValue* v = optional("gid"))
            s.FGroupID = jsonToInt(*v);
        if (const TJsonValue* v = optional("dim"))
            ex.FIsDimensionLine = jsonToBool(*v);
        if (const TJsonValue* v = optional("arst"))
            ex.FShowArrowSt = jsonToBool(*v);
        if (const TJsonValue* v = optional("ared"))
            ex.FShowArrowEd = jsonToBool(*v);
        if (const TJsonValue* v = optional("StcIn"))
            s.FStitchIn = jsonToPointF(*v);
        if (const TJsonValue* v = optional("StcOut"))
            s.FStitchOut = jsonToPointF(*v);
        if (const TJsonValue* v = optional("PrevStId"))
            ex.FPrevStitchID = jsonToInt(*v);
        if (const TJsonValue* v = optional("NextStId"))
            ex.FNextStitchID = jsonToInt(*v);
        if (const TJsonValue* v = optional("manid"))
            ex.FMandalaID = jsonToInt(*v);
        if (const TJsonValue* v = optional("msecid"))
            ex.FMandalaSectionID = jsonToInt(*v);
        if (const TJsonValue* v = optional("mdrctr"))
            ex.FMandalaCenter = jsonToPointF(*v);
        if (const TJsonValue* v = optional("nummndl"))
            ex.FNumMandalaSections = jsonToInt(*v);
        if (const TJsonValue* v = optional("mdrrtt"))
            ex.FMandalaRotation = jsonToFloat(*v);
        if (const TJsonValue* v = optional("layer"))
            s.FLayerID = jsonToInt(*v);
        if (const TJsonValue* v = optional("plidx"))
            s.FPalletIndex = jsonToInt(*v);

        // 9. leather picture
        if (const TJsonValue* v = optional("ctlg"))
            ex.FCatalogGUID = readGuid(*v);
        else
            ex.FCatalogGUID = TGUID();
        if (const TJsonValue* v = optional("ctlgrt"))
            ex.FCatalogRotation = jsonToFloat(*v);
        else
            ex.FCatalogRotation = 0.0f;

        // 10.
        if (const TJsonValue* v = optional("sbzos"))
            s.FShowBezierOffsetSupport = jsonToBool(*v);
        if (const TJsonValue* v = optional("asss"))
            ex.FAlwaysShowStitchSimulator = jsonToBool(*v);
        if (const TJsonValue* v = optional("ctlgscl"))
            ex.FCatalogScale = jsonToPointF(*v);
    } catch (const TJsonRangeError& e) {
        throw TJsonRangeError(std::string("\"") + (at ? at : "") + "\": " + e.what());
    } catch (const TJsonError& e) {
        throw TJsonError(std::string("\"") + (at ? at : "") + "\": " + e.what());
    }
    if (!staged) {
        takeExtras(std::move(ex));
        return;
    }
    // Every member the record holds.
    FID = s.FID;
    FKind = s.FKind;
    FStartPt = s.FStartPt;
    FEndPt = s.FEndPt;
    FCenter = s.FCenter;
    FWidth = s.FWidth;
    FHeight = s.FHeight;
    FColor = s.FColor;
    FDash = s.FDash;
    FOpacity = s.FOpacity;
    FData = std::move(s.FData);
    FRotation = s.FRotation;
    FStitchType = std::move(s.FStitchType);
    FStitchInversed = s.FStitchInversed;
    FBezierCp1 = s.FBezierCp1;
    FBezierCp2 = s.FBezierCp2;
    FThickness = s.FThickness;
    FLine_param_a = s.FLine_param_a;
    FLine_param_b = s.FLine_param_b;
    FIsVerticalLine = s.FIsVerticalLine;
    FIsHorizontalLine = s.FIsHorizontalLine;
    FStartAngle = s.FStartAngle;
    FSweepAngle = s.FSweepAngle;
    FPrickingIron = s.FPrickingIron;
    FGUID = s.FGUID;
    FGroupID = s.FGroupID;
    FStitchIn = s.FStitchIn;
    FStitchOut = s.FStitchOut;
    FLayerID = s.FLayerID;
    FPalletIndex = s.FPalletIndex;
    FShowBezierOffsetSupport = s.FShowBezierOffsetSupport;
    takeExtras(std::move(ex));
}
