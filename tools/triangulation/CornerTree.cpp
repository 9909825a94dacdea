/*
 * Builds the k-d tree over the corners and keeps its counts as corners are taken out. File must
 * run before Remove: it stores the finite corners, lets Build reorder them into leaves, then
 * records each node's slot. Remove follows that slot from the root down and lowers the counts by
 * which searches skip emptied subtrees.
 */
#include "tools/triangulation/CornerTree.h"

#include <algorithm>
#include <cmath>

namespace TAVRO::APP::System {
namespace {

constexpr std::uint32_t kLeafSize = 8;

bool IsFinite(const Geom::Point2d& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

void CornerTree::File(const std::vector<Geom::Point2d>& points, const Node* nodes,
                      std::size_t count) {
    entries_.clear();
    entries_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (IsFinite(points[nodes[i]])) {
            entries_.push_back({points[nodes[i]], nodes[i]});
        }
    }
    remains_.assign(entries_.size(), 1);
    tree_.clear();
    slotOf_.assign(points.size(), kNotFiled);
    if (entries_.empty()) {
        return;
    }
    // A balanced tree of leaves of at most kLeafSize entries has fewer than 4n / kLeafSize + 2
    // nodes.
    tree_.reserve(4 * entries_.size() / kLeafSize + 2);
    Build(0, static_cast<std::uint32_t>(entries_.size()));
    // Slots are recorded only after Build, which moves entries about while splitting.
    for (std::uint32_t slot = 0; slot < entries_.size(); ++slot) {
        slotOf_[entries_[slot].node] = slot;
    }
}

// Needs at least one entry in begin to end, end excluded, and returns the index of the subtree's
// root. With 20 entries the halves get 10 each and split again into leaves of 5, which makes 7
// nodes.
std::uint32_t CornerTree::Build(std::uint32_t begin, std::uint32_t end) {
    const auto index = static_cast<std::uint32_t>(tree_.size());
    CornerBox box{entries_[begin].point.x, entries_[begin].point.x, entries_[begin].point.y,
                  entries_[begin].point.y};
    for (std::uint32_t slot = begin + 1; slot < end; ++slot) {
        const Geom::Point2d& p = entries_[slot].point;
        box.minX = std::min(box.minX, p.x);
        box.maxX = std::max(box.maxX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.maxY = std::max(box.maxY, p.y);
    }
    // Added before its children, so the left child lands at index + 1. The right child's index is
    // known only once the whole left subtree is built.
    tree_.push_back({box, begin, end, end - begin, 0});
    if (end - begin <= kLeafSize) {
        return index;
    }
    // Split the longer side at the median.
    const std::uint32_t middle = begin + (end - begin) / 2;
    const bool alongX = box.maxX - box.minX >= box.maxY - box.minY;
    std::nth_element(entries_.begin() + begin, entries_.begin() + middle, entries_.begin() + end,
                     [alongX](const Entry& a, const Entry& b) {
                         return alongX ? a.point.x < b.point.x : a.point.y < b.point.y;
                     });
    Build(begin, middle);
    const std::uint32_t right = Build(middle, end);
    tree_[index].right = right;
    return index;
}

void CornerTree::Remove(Node node) {
    const std::uint32_t slot = slotOf_[node];
    if (slot == kNotFiled) {
        return;
    }
    slotOf_[node] = kNotFiled;
    remains_[slot] = 0;
    std::uint32_t index = 0;
    for (;;) {
        TreeNode& t = tree_[index];
        --t.remaining;
        // The root has index 0 and is nobody's right child, so 0 can mark a leaf.
        if (t.right == 0) {
            return;
        }
        // The left child ends at the split: with 20 entries split at 10, slot 12 goes right.
        index = slot < tree_[index + 1].end ? index + 1 : t.right;
    }
}

} // namespace TAVRO::APP::System
