// What the path planner needs of its city: the navigation graph, which the
// city grid rebuilds with its run-time objects, so it is asked for each time.
#pragma once

class SparseGraphVLTR;

class INavGraphOwner {
public:
    // The graph to search, or null while there is none. The planner's worker
    // thread calls it too: the answer may not change while requests are
    // queued or being searched.
    virtual SparseGraphVLTR* GetNavGraph() = 0;

protected:
    ~INavGraphOwner() = default;
};
