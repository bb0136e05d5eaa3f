// The shape record: construction, copy and the small accessors.
#include "model/hw_path.h"

#include "model/shape_index.h"
#include "model/parallel_pieces.h"
#include "model/populated_memory.h"
#include "model/shape_regions.h"
#include "model/shared_copies.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Serial numbers of shapes, unique in the run: a shape made where a freed one
// was never carries its change mark.
uint64_t nextShapeSerial()
{
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

void TShapeChangeNote::noteShape()
{
    FEpoch = FLog->FEpoch;
    FLog->FShapes.push_back(static_cast<THW_Path*>(this));
}

// What a shape takes, in a document and in every undo record of it: a large
// paste makes both for each shape at once, and every byte is paid for there.
static_assert(sizeof(THW_Path) <= 272, "a shape grew: a large paste pays for every byte twice");

THW_Path::THW_Path(int APalletIdx, TAlphaColor AColor, float AThickness, TStrokeDash ADash, int ID)
    : FGUID(newGuid()), FColor(AColor), FThickness(AThickness), FID(ID), FPalletIndex(APalletIdx), FDash(ADash),
      FSerial(nextShapeSerial())
{
    FData.setChangeNote(this);
    // A new shape may take the place of one freed before it.
    noteShapeChanged(this);
}

THW_Path::THW_Path(TCopyOf, const THW_Path& from, bool sharedRecord)
    : FGUID(from.FGUID), FColor(from.FColor), FThickness(from.FThickness), FID(from.FID),
      FPalletIndex(from.FPalletIndex), FDash(from.FDash), FSerial(nextShapeSerial())
{
    FData.setChangeNote(this);
    // A new shape may take the place of one freed before it. A shared record
    // never enters a document (its shape is copied again to go back), so no
    // index or picture of one can meet it: it is not noted, and a command on
    // everything does not fill the log with its records.
    if (!sharedRecord)
        noteShapeChanged(this);
}

void* THW_Path::operator new(std::size_t bytes)
{
    return ::operator new(bytes);
}

void THW_Path::operator delete(void* p, std::size_t bytes) noexcept
{
    if (!p || releaseShapeSlot(p, bytes))
        return;
    ::operator delete(p, bytes);
}

std::unique_ptr<THW_Path> THW_Path::createCopy() const
{
    std::unique_ptr<THW_Path> c(new THW_Path(TCopyOf{}, *this));
    copyValuesTo(*c);
    return c;
}

THW_Path* THW_Path::createCopyAt(void* storage) const
{
    THW_Path* c = new (storage) THW_Path(TCopyOf{}, *this, true);
    copyValuesTo(*c);
    return c;
}

void THW_Path::copyInto(THW_Path& shape) const
{
    if (&shape == this)
        return;
    // Ended and begun again where it stands: a copy made fresh in this
    // storage, so that no value of the old shape can outlive it.
    shape.~THW_Path();
    THW_Path* c = new (&shape) THW_Path(TCopyOf{}, *this);
    copyValuesTo(*c);
}

void THW_Path::copyValuesTo(THW_Path& shape) const
{
    THW_Path* c = &shape;
    c->FColor = FColor;
    c->FOpacity = FOpacity;
    c->FSelected = FSelected;
    c->FDash = FDash;
    c->FKind = FKind;
    c->FCenter = FCenter;
    // The values kept apart are shared until either shape changes one.
    c->FExtras = FExtras;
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
    c->FGUID = FGUID;
    c->FGroupID = FGroupID;
    c->FIsSymmetryTarget = FIsSymmetryTarget;
    c->FStitchIn = FStitchIn;
    c->FStitchOut = FStitchOut;
    c->FLayerID = FLayerID;
    c->FShowBezierOffsetSupport = FShowBezierOffsetSupport;
}

std::vector<std::unique_ptr<THW_Path>> createCopies(const std::vector<const THW_Path*>& shapes)
{
    // Most of a copy's time is taking the memory of the new shape, which the
    // cores do side by side; a large batch takes one region for all, its
    // pages present before they are written.
    std::vector<std::unique_ptr<THW_Path>> out(shapes.size());
    TShapeBatchRoom room(shapes.size(), sizeof(THW_Path));
    const auto copyPiece = [&](size_t, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            if (!room.valid()) {
                out[i] = shapes[i]->createCopy();
                continue;
            }
            // Held before its values are copied: a copy that throws there is
            // deleted with the list, handing its slot back.
            out[i].reset(new (room.slot(i)) THW_Path(THW_Path::TCopyOf{}, *shapes[i]));
            shapes[i]->copyValuesTo(*out[i]);
        }
    };
    // The region waits for no slot left empty by a copy that failed.
    const auto countEmptySlots = [&] {
        if (room.valid())
            room.notMade(static_cast<size_t>(std::count(out.begin(), out.end(), nullptr)));
    };
    try {
        forEachPiece(shapes.size(), 4096, copyPiece);
    } catch (...) {
        countEmptySlots();
        throw;
    }
    countEmptySlots();
    return out;
}

namespace {

// Copies of neighbouring shapes in one allocation (about 52 KB: taken from
// the heap's own memory, which is used again once freed).
constexpr size_t kCopiesPerBlock = 96;

// The room of a run of copies: a block of the heap, or a region of its own
// for a large batch. It goes, ending the copies in it, with the last copy.
class TCopyStore {
public:
    explicit TCopyStore(size_t capacity) : FCapacity(capacity)
    {
        if (capacity * sizeof(THW_Path) >= kShapeRegionFromBytes) {
            FRegionBytes = capacity * sizeof(THW_Path);
            FRegion = takePopulatedMemory(FRegionBytes);
        }
        FRoom = FRegion ? FRegion
                        : ::operator new(capacity * sizeof(THW_Path), std::align_val_t(alignof(THW_Path)));
    }
    TCopyStore(const TCopyStore&) = delete;
    TCopyStore& operator=(const TCopyStore&) = delete;
    ~TCopyStore()
    {
        for (size_t i = 0; i < FCapacity; ++i)
            if (FMade[i])
                std::launder(static_cast<THW_Path*>(slot(i)))->~THW_Path();
        if (FRegion)
            givePopulatedMemory(FRegion, FRegionBytes);
        else
            ::operator delete(FRoom, std::align_val_t(alignof(THW_Path)));
    }
    size_t capacity() const { return FCapacity; }
    // Room for the copy at `i` (each taken once, from any thread).
    void* slot(size_t i) { return static_cast<unsigned char*>(FRoom) + i * sizeof(THW_Path); }
    // The copy at `i` was made (in its slot).
    void made(size_t i) { FMade[i] = true; }

private:
    size_t FCapacity;
    void* FRegion = nullptr;
    size_t FRegionBytes = 0;
    void* FRoom = nullptr;
    // Whether the copy of each slot was made (a slot is written by one thread
    // only): a byte each, since a large batch pays for every byte of memory
    // it writes first.
    std::unique_ptr<bool[]> FMade = std::make_unique<bool[]>(FCapacity);
};

// Ends a store; tells how many copies its room holds (roomHeldBy reads it
// from any copy sharing the store).
struct TCopyStoreEnd {
    size_t room = 0;
    void operator()(TCopyStore* s) const { delete s; }
};

std::shared_ptr<TCopyStore> newCopyStore(size_t capacity)
{
    return std::shared_ptr<TCopyStore>(new TCopyStore(capacity), TCopyStoreEnd{capacity});
}

} // namespace

std::size_t roomHeldBy(const std::vector<std::shared_ptr<const THW_Path>>& copies)
{
    std::size_t room = 0;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const bool sameAsBefore =
            i > 0 && !copies[i - 1].owner_before(copies[i]) && !copies[i].owner_before(copies[i - 1]);
        if (sameAsBefore)
            continue;
        // A copy not made in a store counts for the block of the heap it
        // would have taken.
        const TCopyStoreEnd* end = std::get_deleter<TCopyStoreEnd>(copies[i]);
        room += end ? end->room : kCopiesPerBlock;
    }
    return room;
}

std::vector<std::shared_ptr<const THW_Path>> createSharedCopies(const std::vector<const THW_Path*>& shapes)
{
    const size_t n = shapes.size();
    std::vector<std::shared_ptr<const THW_Path>> out(n);
    if (n == 0)
        return out;
    // The stores are taken on this thread, so that memory of the heap is of
    // the heap this thread frees into and gives back (the heaps of the cores'
    // threads keep much of what is freed in them); the copies are made in
    // them on all cores. A large batch takes one store of its own.
    const bool oneStore = n * sizeof(THW_Path) >= kShapeRegionFromBytes;
    const size_t perStore = oneStore ? n : kCopiesPerBlock;
    std::vector<std::shared_ptr<TCopyStore>> stores((n + perStore - 1) / perStore);
    for (size_t b = 0; b < stores.size(); ++b)
        stores[b] = newCopyStore(std::min(perStore, n - b * perStore));
    forEachPiece(n, 4096, [&](size_t, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            const std::shared_ptr<TCopyStore>& store = stores[i / perStore];
            const size_t at = i % perStore;
            THW_Path* copy = shapes[i]->createCopyAt(store->slot(at));
            store->made(at);
            // Shares the store's count: the store lives while any copy does.
            out[i] = std::shared_ptr<const THW_Path>(store, copy);
        }
    });
    return out;
}

void THW_Path::copyPalletValuesFrom(const THW_Path& src)
{
    touch();
    FPalletIndex = src.FPalletIndex;
    FColor = src.FColor;
    FThickness = src.FThickness;
    FDash = src.FDash;
}

void THW_Path::clearTempParams()
{
    FTemp_HasStichingHole = false;
    FTempLink.reset();
}

THW_Path::TTempLink& THW_Path::tempLink()
{
    if (!FTempLink)
        FTempLink = std::make_unique<TTempLink>();
    return *FTempLink;
}

void THW_Path::setTemp_OnPath(THW_Path* v)
{
    // No link and no offset need no block.
    if (v || FTempLink)
        tempLink().OnPath = v;
}

void THW_Path::resetBoundary()
{
    touch();
    FIsBoundaryCalculated = false;
    FControlPointsCache.reset();
    // The spatial index of the document learns of the new outline.
    noteShapeChanged(this);
}

TPointF THW_Path::GetCenter()
{
    const TPointF before = FCenter;
    if (FKind == THW_ShapeKind::Line) {
        FCenter = TPointF((double(FStartPt.x) + FEndPt.x) / 2.0, (double(FStartPt.y) + FEndPt.y) / 2.0);
    } else if (FKind == THW_ShapeKind::Bezier) {
        FCenter = getBoundary(false).CenterPoint();
    } else if (FKind == THW_ShapeKind::Other) {
        getBoundary(true);
    }
    // Bit for bit, as the undo snapshots compare it.
    if (std::memcmp(&before, &FCenter, sizeof before) != 0)
        touch();
    return FCenter;
}

namespace {

bool sameBits(float a, float b)
{
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

bool sameBits(const TPointF& a, const TPointF& b)
{
    return sameBits(a.x, b.x) && sameBits(a.y, b.y);
}

// A point record is a kind and two floats with no padding, so comparing the
// bytes compares kinds and coordinates bit for bit.
static_assert(sizeof(TPathPoint) == sizeof(TPathPointKind) + 2 * sizeof(float));

bool samePathBits(const TPathData& a, const TPathData& b)
{
    if (a.sharesPointsWith(b))
        return true;
    const auto& pa = a.Points();
    const auto& pb = b.Points();
    return pa.size() == pb.size() &&
           (pa.empty() || std::memcmp(pa.data(), pb.data(), pa.size() * sizeof(TPathPoint)) == 0);
}

// Copies share their text with the original: equal data pointers settle it.
bool sameText(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

}  // namespace

bool THW_Path::sameFieldsAs(const THW_Path& o, bool alsoCopyDefaults) const
{
    // Cheap scalars first: most shapes that differ differ here.
    if (FID != o.FID || FLayerID != o.FLayerID || FGroupID != o.FGroupID || FPalletIndex != o.FPalletIndex ||
        FColor != o.FColor || FDash != o.FDash || FPrickingIron != o.FPrickingIron ||
        FStitchInversed != o.FStitchInversed || FIsVerticalLine != o.FIsVerticalLine ||
        FIsHorizontalLine != o.FIsHorizontalLine || FIsSymmetryTarget != o.FIsSymmetryTarget ||
        FShowBezierOffsetSupport != o.FShowBezierOffsetSupport)
        return false;
    if (!sameBits(FStartPt, o.FStartPt) || !sameBits(FEndPt, o.FEndPt) || !sameBits(FCenter, o.FCenter) ||
        !sameBits(FBezierCp1, o.FBezierCp1) || !sameBits(FBezierCp2, o.FBezierCp2) ||
        !sameBits(FClickedPoint, o.FClickedPoint) || !sameBits(FStitchIn, o.FStitchIn) ||
        !sameBits(FStitchOut, o.FStitchOut))
        return false;
    if (!sameBits(FRotation, o.FRotation) || !sameBits(FWidth, o.FWidth) || !sameBits(FHeight, o.FHeight) ||
        !sameBits(FThickness, o.FThickness) || !sameBits(FOpacity, o.FOpacity) ||
        !sameBits(FLine_param_a, o.FLine_param_a) || !sameBits(FLine_param_b, o.FLine_param_b) ||
        !sameBits(FStartAngle, o.FStartAngle) || !sameBits(FSweepAngle, o.FSweepAngle))
        return false;
    if (alsoCopyDefaults &&
        (!sameBits(FArrowLen, o.FArrowLen) || FClickedPathIndex != o.FClickedPathIndex ||
         FExportStrokeDashToSVG != o.FExportStrokeDashToSVG || FIsManuallyClicked != o.FIsManuallyClicked ||
         FTemp_HasStichingHole != o.FTemp_HasStichingHole || !sameBits(Temp_vector(), o.Temp_vector()) ||
         Temp_OnPath() != o.Temp_OnPath()))
        return false;
    if (FGUID != o.FGUID || FKind != o.FKind || !FStitchType.sameAs(o.FStitchType))
        return false;
    // Copies share the values kept apart until one of them changes one.
    if (FExtras != o.FExtras && !extras().sameAs(o.extras()))
        return false;
    return samePathBits(FData, o.FData);
}

bool THW_PathExtras::sameAs(const THW_PathExtras& o) const
{
    return FPrevStitchID == o.FPrevStitchID && FNextStitchID == o.FNextStitchID && FMandalaID == o.FMandalaID &&
           FMandalaSectionID == o.FMandalaSectionID && FNumMandalaSections == o.FNumMandalaSections &&
           FThreadColor == o.FThreadColor && FIsDimensionLine == o.FIsDimensionLine &&
           FShowArrowSt == o.FShowArrowSt && FShowArrowEd == o.FShowArrowEd &&
           FAlwaysShowStitchSimulator == o.FAlwaysShowStitchSimulator &&
           sameBits(FMandalaCenter, o.FMandalaCenter) && sameBits(FCatalogScale, o.FCatalogScale) &&
           sameBits(FFontSize, o.FFontSize) && sameBits(FTextStretch, o.FTextStretch) &&
           sameBits(FTextRadius, o.FTextRadius) && sameBits(FMandalaRotation, o.FMandalaRotation) &&
           sameBits(FCatalogRotation, o.FCatalogRotation) && FCatalogGUID == o.FCatalogGUID &&
           sameText(FUnknownKindText, o.FUnknownKindText) && sameText(FText, o.FText) &&
           sameText(FFontFamily, o.FFontFamily) && sameText(FName, o.FName);
}

const THW_PathExtras& THW_PathExtras::defaults()
{
    static const THW_PathExtras none;
    return none;
}

THW_PathExtras& THW_Path::editExtras()
{
    if (!FExtras)
        FExtras = std::make_shared<THW_PathExtras>();
    else if (FExtras.use_count() > 1)
        FExtras = std::make_shared<THW_PathExtras>(*FExtras);
    return *FExtras;
}

bool THW_Path::sameExtraValue(float a, float b)
{
    return sameBits(a, b);
}

bool THW_Path::sameExtraValue(TPointF a, TPointF b)
{
    return sameBits(a, b);
}

void THW_Path::setTemp_vector(TPointF v)
{
    // (+0, +0) with no link needs no block; -0 is kept as it was given.
    if (FTempLink || !sameBits(v, TPointF()))
        tempLink().Vector = v;
}

void THW_Path::takeExtras(THW_PathExtras&& e)
{
    if (extras().sameAs(e))
        return;
    if (THW_PathExtras::defaults().sameAs(e))
        FExtras.reset();
    else
        FExtras = std::make_shared<THW_PathExtras>(std::move(e));
}
