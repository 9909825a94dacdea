#include "tools/triangulation/RemainingCornerList.h"

namespace TAVRO::APP::System {
namespace {

int BitCount(std::uint64_t word) {
    return __builtin_popcountll(word);
}

} // namespace

void RemainingCornerList::Reset(std::size_t count) {
    next_.resize(count);
    previous_.resize(count);
    size_ = count;
    for (std::size_t i = 0; i < count; ++i) {
        next_[i] = static_cast<Node>(i + 1 == count ? 0 : i + 1);
        previous_[i] = static_cast<Node>(i == 0 ? count - 1 : i - 1);
    }
    const std::size_t words = (count + 63) / 64;
    bits_.assign(words, ~std::uint64_t(0));
    if (count % 64 != 0) {
        bits_.back() = (std::uint64_t(1) << (count % 64)) - 1;
    }
    // Linear-time build: each word counts its bits, each tree cell passes its sum to its parent.
    tree_.assign(words + 1, 0);
    for (std::size_t i = 1; i <= words; ++i) {
        tree_[i] += static_cast<std::uint32_t>(BitCount(bits_[i - 1]));
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= words) {
            tree_[parent] += tree_[i];
        }
    }
    topStep_ = 1;
    while (topStep_ * 2 <= words) {
        topStep_ *= 2;
    }
}

RemainingCornerList::Node RemainingCornerList::At(std::size_t position) const {
    // Descends to the largest run of whole words holding at most `position` remaining nodes;
    // the node asked for is in the word after it.
    std::size_t word = 0;
    std::size_t rest = position;
    const std::size_t limit = tree_.size() - 1;
    for (std::size_t step = topStep_; step != 0; step >>= 1) {
        const std::size_t probe = word + step;
        if (probe <= limit && tree_[probe] <= rest) {
            word = probe;
            rest -= tree_[probe];
        }
    }
    std::uint64_t bits = bits_[word];
    for (; rest != 0; --rest) {
        bits &= bits - 1; // drops the lowest remaining node
    }
    return static_cast<Node>(word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits)));
}

void RemainingCornerList::Remove(Node node) {
    bits_[node >> 6] &= ~(std::uint64_t(1) << (node & 63));
    const Node before = previous_[node];
    const Node after = next_[node];
    next_[before] = after;
    previous_[after] = before;
    for (std::size_t i = std::size_t(node >> 6) + 1; i < tree_.size(); i += i & (~i + 1)) {
        tree_[i] -= 1;
    }
    --size_;
}

} // namespace TAVRO::APP::System
