#include "tools/triangulation/RemainingCornerList.h"

namespace TAVRO::APP::System {

RemainingCornerList::RemainingCornerList(std::size_t count)
    : next_(count), previous_(count), remains_(count, 1), tree_(count + 1, 0), size_(count) {
    for (std::size_t i = 0; i < count; ++i) {
        next_[i] = static_cast<Node>(i + 1 == count ? 0 : i + 1);
        previous_[i] = static_cast<Node>(i == 0 ? count - 1 : i - 1);
    }
    // Linear-time build: every node counts one, each tree cell passes its sum to its parent.
    for (std::size_t i = 1; i <= count; ++i) {
        tree_[i] += 1;
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= count) {
            tree_[parent] += tree_[i];
        }
    }
    topStep_ = 1;
    while (topStep_ * 2 <= count) {
        topStep_ *= 2;
    }
}

RemainingCornerList::Node RemainingCornerList::At(std::size_t position) const {
    // Descends to the largest prefix holding exactly `position` remaining nodes; the node after
    // it is the one asked for.
    std::size_t index = 0;
    std::size_t rest = position;
    const std::size_t limit = tree_.size() - 1;
    for (std::size_t step = topStep_; step != 0; step >>= 1) {
        const std::size_t probe = index + step;
        if (probe <= limit && tree_[probe] <= rest) {
            index = probe;
            rest -= tree_[probe];
        }
    }
    return static_cast<Node>(index);
}

void RemainingCornerList::Remove(Node node) {
    remains_[node] = 0;
    const Node before = previous_[node];
    const Node after = next_[node];
    next_[before] = after;
    previous_[after] = before;
    for (std::size_t i = std::size_t(node) + 1; i < tree_.size(); i += i & (~i + 1)) {
        tree_[i] -= 1;
    }
    --size_;
}

} // namespace TAVRO::APP::System
