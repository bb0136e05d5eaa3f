#pragma once
// The route network: the drawing's outlines as a graph whose vertices are the
// points where a route may change shape (shape ends, meeting points, the start
// point) and whose joints are the pieces of one shape between two of them,
// each with its length along the outline. A network is built from one start
// point and labels every reached vertex with its shortest route from there.
//
// A network is used once: create it, call dpConnect, read the labels, free it.
// It owns its vertices, joints and connection points; the shapes and meeting
// points it is built over are not owned and must outlive it.
//
// The search is exact on the graph it builds, and it is quick on big
// drawings: vertices are found by their point rounded to hundredths, joints by
// their shape, shape ends and meeting points by their position, and each
// outline is flattened at most once per network. The exploration keeps its own
// stack, so a chain of any length does not exhaust the program's stack.
#include "model/hw_types.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

class THW_Path;
class TIntersection;
class TIntersections;
class TRouteVertex;

// A point where a route may enter or leave a shape.
class TConnectionPointInfo {
public:
    // Shape and point; the start flag when the point lies within 0.02 of the
    // shape's start, else the end flag when within 0.02 of its end.
    void SetPoint(THW_Path* APath, const TPointF& Pt);
    // Shape, meeting point and point; the flags are not changed.
    void SetPoint(THW_Path* APath, TIntersection* AIntersection, const TPointF& Pt);

    THW_Path* Path() const { return FPath; }
    TPointF Point() const { return FPoint; }
    TIntersection* Intersection() const { return FIntersection; }
    bool IsStartPt() const { return FIsStartPt; }
    bool IsEndPt() const { return FIsEndPt; }

private:
    THW_Path* FPath = nullptr;  // not owned
    bool FIsStartPt = false;
    bool FIsEndPt = false;
    TIntersection* FIntersection = nullptr;  // not owned
    TPointF FPoint{-10000.0f, -10000.0f};
};

// A joint: the piece of one shape between two connection points.
class TJointInfo {
public:
    // The shape becomes Pt2's shape; the ends become Pt1 and Pt2.
    void SetJoint(const TConnectionPointInfo& Pt1, const TConnectionPointInfo& Pt2);
    // APath is the joint's shape and Pt lies within 0.02 of one of its ends.
    bool hasPoint(const THW_Path* APath, const TPointF& Pt) const;
    // The other end's point: the second end's when pt is the first end's point
    // (equal to hundredths), else the first end's.
    TPointF getOpponent(const TPointF& pt) const;
    // A copy of the shape whose outline is only this joint's piece of it.
    std::unique_ptr<THW_Path> getActualPath() const;

    THW_Path* Path() const { return FPath; }
    float Length() const { return FLength; }
    void setLength(float v) { FLength = v; }
    const TConnectionPointInfo& Points(int i) const { return FPoints[i & 1]; }

private:
    THW_Path* FPath = nullptr;  // not owned
    friend class TVertexNetwork;
    float FLength = 0.0f;
    TConnectionPointInfo FPoints[2];
    uint32_t FNo = 0;  // place in the network's joint list
    // The vertices (at most its two ends) that list this joint, and those
    // for which it is queued.
    TRouteVertex* FListedAt[2] = {nullptr, nullptr};
    TRouteVertex* FQueuedAt[2] = {nullptr, nullptr};
};

class TRouteVertex {
public:
    explicit TRouteVertex(const TPointF& pt) : FPoint(pt) {}

    TPointF Point() const { return FPoint; }
    // The joints that end at this vertex (not owned).
    const std::vector<TJointInfo*>& Joints() const { return FJoints; }
    // Shortest known route length from the start; 0 means no route yet (and
    // marks the start vertex itself).
    float MinDist() const { return FMinDist; }
    // The last joint of that route and the vertex before this one.
    TJointInfo* MinDistJoint() const { return FMinDistJoint; }
    TRouteVertex* MinDistFromVertex() const { return FMinDistFromVertex; }

private:
    friend class TVertexNetwork;
    TPointF FPoint;
    std::vector<TJointInfo*> FJoints;
    float FMinDist = 0.0f;
    TJointInfo* FMinDistJoint = nullptr;
    TRouteVertex* FMinDistFromVertex = nullptr;
    uint32_t FNo = 0;  // place in the network's vertex list
};

// A vertex to examine and the joint by which it is reached.
struct TRouteQueuePair {
    TRouteVertex* Vertex = nullptr;
    TJointInfo* Joint = nullptr;
};

class TVertexNetwork {
public:
    TVertexNetwork(const std::vector<THW_Path*>& APathList, const TIntersections* AIntersections);
    ~TVertexNetwork();
    TVertexNetwork(const TVertexNetwork&) = delete;
    TVertexNetwork& operator=(const TVertexNetwork&) = delete;

    // Empties the queue and frees every joint and vertex.
    void clearAll();

    // Builds the network of everything reachable from rp1 and labels each
    // reached vertex with its shortest route from rp1. False, with nothing
    // built, when the two points are equal (to hundredths). Afterwards
    // EndVertex is the vertex at rp2 when there is one.
    bool dpConnect(const TPointF& rp1, const TPointF& rp2);

    // The first vertex at Pt (equal to hundredths), or null.
    TRouteVertex* GetVertex(const TPointF& Pt) const;
    // A new vertex at Pt rounded to hundredths, appended.
    TRouteVertex* addVertex(const TPointF& Pt);
    // The shapes of the joints on the route ending at vtx, from vtx back to
    // the start (the last joint's shape first).
    std::vector<THW_Path*> getActualPathList(const TRouteVertex* vtx) const;

    // The connection points at Pt: shape ends, then meeting points; when there
    // are none, every shape whose outline passes through Pt.
    std::vector<TConnectionPointInfo> searchEdgeAndIntersections(const TPointF& Pt);
    // Adds the vertex at pt and, depth first, the joints leaving it and
    // everything reachable along them. True when the last joint attempt along
    // a shape end (or from inside an outline) reached on.
    bool dpConnectAddJoints(const TPointF& pt, const TPointF& goalPt);
    // The first joint along APath that has both points as ends.
    TJointInfo* findJoint(const THW_Path* APath, const TPointF& pt1, const TPointF& pt2) const;
    // A meeting point of APath lies within 0.02 of GoalPt and not within 0.02
    // of FromPt (ToPt plays no part).
    bool hasIntersectionGoal(const THW_Path* APath, const TPointF& FromPt, const TPointF& ToPt,
                             const TPointF& GoalPt);
    // Length along shape p between two of its points; the lengths of each
    // point from the outline's start are given back where the walk finds them.
    float calcPathLen(const THW_Path* p, const TPointF& FromPt, const TPointF& ToPt, float& Len2FromPt,
                      float& Len2ToPt);
    // Makes every joint known at the vertices of both its ends.
    void checkJoints();
    // Queues the neighbours of a vertex, except back along excludeJoint, back
    // to excludePoint, or along a joint between the same two points.
    void addToQueue(TRouteVertex* AVertex, const TJointInfo* excludeJoint, const TPointF& excludePoint);
    // Runs the label-correcting search until the queue is empty.
    void dpProcessQueue(const TPointF& excludePoint);

    int Count() const { return static_cast<int>(FVertices.size()); }
    TRouteVertex* Items(int i) const { return FVertices.at(static_cast<size_t>(i)).get(); }
    const std::vector<std::unique_ptr<TRouteVertex>>& vertices() const { return FVertices; }
    const std::deque<TRouteQueuePair>& VertexQueue() const { return FVertexQueue; }
    TRouteVertex* StartVertex() const { return FStartVertex; }
    TRouteVertex* EndVertex() const { return FEndVertex; }
    const std::vector<std::unique_ptr<TJointInfo>>& Joints() const { return FJoints; }

private:
    // A shape's outline flattened once: its segments, their box and length.
    struct TOutlineCache {
        std::vector<TRectF> Segments;
        float Total = 0.0f;
    };
    const TOutlineCache& outlineOf(const THW_Path* p);
    void buildPointIndexes();
    static uint64_t pointKey(const TPointF& roundedPt);
    void addToVertexOf(TRouteVertex* v, TJointInfo* j);
    TJointInfo* newJoint(const TConnectionPointInfo& from, const TConnectionPointInfo& to);

    // The document's shapes and meeting points, not owned.
    std::vector<THW_Path*> FPathList;
    const TIntersections* FIntersections = nullptr;

    std::vector<std::unique_ptr<TRouteVertex>> FVertices;
    std::vector<std::unique_ptr<TJointInfo>> FJoints;
    std::deque<TRouteQueuePair> FVertexQueue;
    TRouteVertex* FStartVertex = nullptr;
    TRouteVertex* FEndVertex = nullptr;

    // ---- indexes ----------------------------------------------------------------------
    // Vertices by their rounded point (the first one at a point).
    std::unordered_map<uint64_t, TRouteVertex*> FVertexByPoint;
    // Joints by their shape, in the order they were made.
    std::unordered_map<const THW_Path*, std::vector<TJointInfo*>> FJointsByPath;
    // Built on first use, as sorted (key, list index) pairs: shape ends by
    // their cell of kEndCell mm, meeting points by their rounded point and
    // by shape.
    bool FIndexed = false;
    std::vector<std::pair<uint64_t, int>> FEndsByCell;
    std::vector<std::pair<uint64_t, int>> FIntersectionsByPoint;
    std::vector<std::pair<const THW_Path*, int>> FIntersectionsByPath;
    std::unordered_map<const THW_Path*, TOutlineCache> FOutlines;
};
