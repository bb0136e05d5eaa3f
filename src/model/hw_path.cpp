// The shape record: construction, copy and the small accessors.
#include "model/hw_path.h"

THW_Path::THW_Path(int APalletIdx, TAlphaColor AColor, float AThickness, TStrokeDash ADash, int ID)
    : FColor(AColor), FDash(ADash), FThickness(AThickness), FID(ID), FGUID(newGuid()), FPalletIndex(APalletIdx)
{
}

std::unique_ptr<THW_Path> THW_Path::createCopy() const
{
    auto c = std::make_unique<THW_Path>(FPalletIndex, FColor, FThickness, FDash, FID);
    c->FCatalogGUID = FCatalogGUID;
    c->FCatalogRotation = FCatalogRotation;
    c->FColor = FColor;
    c->FOpacity = FOpacity;
    c->FSelected = FSelected;
    c->FDash = FDash;
    c->FShapeType = FShapeType;
    c->FCenter = FCenter;
    // A copy of the point list is the exact form of the outline's text round trip.
    c->FData = FData;
    c->FRotation = FRotation;
    c->FWidth = FWidth;
    c->FHeight = FHeight;
    c->FStitchType = FStitchType;
    c->FStitchInversed = FStitchInversed;
    c->FStartPt = FStartPt;
    c->FEndPt = FEndPt;
    c->FBezierCp1 = FBezierCp1;
    c->FBezierCp2 = FBezierCp2;
    c->FThickness = FThickness;
    c->FLine_param_a = FLine_param_a;
    c->FLine_param_b = FLine_param_b;
    c->FIsVerticalLine = FIsVerticalLine;
    c->FIsHorizontalLine = FIsHorizontalLine;
    c->FClickedPoint = FClickedPoint;
    c->FStartAngle = FStartAngle;
    c->FSweepAngle = FSweepAngle;
    c->FPrickingIron = FPrickingIron;
    c->FText = FText;
    c->FFontSize = FFontSize;
    c->FFontFamily = FFontFamily;
    c->FTextStretch = FTextStretch;
    c->FTextRadius = FTextRadius;
    c->FName = FName;
    c->FGUID = FGUID;
    c->FGroupID = FGroupID;
    c->FIsSymmetryTarget = FIsSymmetryTarget;
    c->FIsDimensionLine = FIsDimensionLine;
    c->FShowArrowSt = FShowArrowSt;
    c->FShowArrowEd = FShowArrowEd;
    c->FStitchIn = FStitchIn;
    c->FStitchOut = FStitchOut;
    c->FPrevStitchID = FPrevStitchID;
    c->FNextStitchID = FNextStitchID;
    c->FMandalaID = FMandalaID;
    c->FMandalaSectionID = FMandalaSectionID;
    c->FMandalaCenter = FMandalaCenter;
    c->FNumMandalaSections = FNumMandalaSections;
    c->FMandalaRotation = FMandalaRotation;
    c->FLayerID = FLayerID;
    c->FShowBezierOffsetSupport = FShowBezierOffsetSupport;
    c->FThreadColor = FThreadColor;
    c->FAlwaysShowStitchSimulator = FAlwaysShowStitchSimulator;
    c->FCatalogScale = FCatalogScale;
    return c;
}

void THW_Path::copyPalletValuesFrom(const THW_Path& src)
{
    FPalletIndex = src.FPalletIndex;
    FColor = src.FColor;
    FThickness = src.FThickness;
    FDash = src.FDash;
}

void THW_Path::clearTempParams()
{
    FTemp_HasStichingHole = false;
    FTemp_vector = TPointF(0.0f, 0.0f);
    FTemp_OnPath = nullptr;
}

void THW_Path::resetBoundary()
{
    FIsBoundaryCalculated = false;
    FControlPointsCache.clear();
}

TPointF THW_Path::GetCenter()
{
    if (FShapeType == QLatin1String("LINE")) {
        FCenter = TPointF((double(FStartPt.x) + FEndPt.x) / 2.0, (double(FStartPt.y) + FEndPt.y) / 2.0);
    } else if (FShapeType == QLatin1String("BEZIER")) {
        FCenter = getBoundary(false).CenterPoint();
    } else if (FShapeType == QLatin1String("OTHER")) {
        getBoundary(true);
    }
    return FCenter;
}
