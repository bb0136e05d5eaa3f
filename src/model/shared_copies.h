#pragma once
// What holding shared copies of shapes (createSharedCopies) keeps alive: the
// copies of neighbouring shapes share one allocation, freed with the last
// of them, so a few copies held can keep the room of many.
#include <cstddef>
#include <memory>
#include <vector>

class THW_Path;

// The room, in shapes, of the allocations these copies keep alive; copies
// of one allocation that stand apart in the list are counted again (never
// less than the truth).
std::size_t roomHeldBy(const std::vector<std::shared_ptr<const THW_Path>>& copies);
