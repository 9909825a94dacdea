#pragma once

#include "geom/Point.h"
#include "tools/triangulation/CornerBox.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TAVRO::APP::System {

// A k-d tree over the remaining corners of a plane polygon, so that a test against a triangle
// looks only at corners near it, however the corners crowd together: subtrees whose box the
// triangle's region cannot reach are skipped whole, and so are subtrees whose corners are all gone.
// Corners with a coordinate that is not finite are left out: no triangle test ever finds them
// inside.
class CornerTree {
public:
    using Node = std::uint32_t;

    // Files each of the `count` nodes at `nodes` (numbers below points.size()) at points[node],
    // in place of what was filed before; the storage is kept for the next filing.
    void File(const std::vector<Geom::Point2d>& points, const Node* nodes, std::size_t count);

    // Takes a node out; nodes left out or already taken out are ignored.
    void Remove(Node node);

    // Calls visit(node, point) for every remaining filed node in a subtree whose box
    // region.MayReach(box) does not rule out, so for every node in the region (and some near
    // it). Stops at, and returns true for, the first call that returns true.
    template <class Region, class Visit> bool AnyIn(const Region& region, Visit&& visit) const {
        if (tree_.empty()) {
            return false;
        }
        std::uint32_t stack[128];
        std::size_t depth = 0;
        stack[depth++] = 0;
        while (depth != 0) {
            const TreeNode& t = tree_[stack[--depth]];
            if (t.remaining == 0 || !region.MayReach(t.box)) {
                continue;
            }
            if (t.right == 0) {
                for (std::uint32_t slot = t.begin; slot != t.end; ++slot) {
                    if (remains_[slot] != 0 && visit(entries_[slot].node, entries_[slot].point)) {
                        return true;
                    }
                }
                continue;
            }
            stack[depth++] = t.right;
            stack[depth++] = static_cast<std::uint32_t>(&t - tree_.data()) + 1;
        }
        return false;
    }

private:
    struct Entry {
        Geom::Point2d point;
        Node node;
    };
    // Preorder: the left child follows its parent; `right` is the right child, 0 for a leaf.
    struct TreeNode {
        CornerBox box;
        std::uint32_t begin;
        std::uint32_t end;
        std::uint32_t remaining;
        std::uint32_t right;
    };
    static constexpr std::uint32_t kNotFiled = UINT32_MAX;

    std::uint32_t Build(std::uint32_t begin, std::uint32_t end);

    std::vector<Entry> entries_;        // filed nodes, leaf by leaf
    std::vector<std::uint8_t> remains_; // by slot
    std::vector<TreeNode> tree_;
    std::vector<std::uint32_t> slotOf_; // slot of each node, or kNotFiled
};

} // namespace TAVRO::APP::System
