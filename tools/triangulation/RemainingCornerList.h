#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TAVRO::APP::System {

// The cyclic list of corners that ear clipping has not removed yet. Entries are the positions
// 0 .. count-1 of the starting list (the node numbers); the remaining ones keep their order.
// Steps to the cyclic neighbours in O(1). Answers "which node stands at position k" in
// O(log n): the remaining flags are bits, 64 nodes to a word, and a Fenwick tree over the words'
// counts finds the word holding position k.
class RemainingCornerList {
public:
    using Node = std::uint32_t;

    // Every node 0 .. count-1 remains. `count` must be below 2^32.
    explicit RemainingCornerList(std::size_t count = 0) { Reset(count); }

    // Starts over with every node 0 .. count-1 remaining, in the storage of the list before.
    void Reset(std::size_t count);

    std::size_t Size() const { return size_; }
    bool Contains(Node node) const { return (bits_[node >> 6] >> (node & 63) & 1) != 0; }
    Node Next(Node node) const { return next_[node]; }
    Node Previous(Node node) const { return previous_[node]; }

    // The node at position `position` (below Size()) of the remaining list.
    Node At(std::size_t position) const;

    // Takes a remaining node out of the list.
    void Remove(Node node);

private:
    std::vector<Node> next_;
    std::vector<Node> previous_;
    std::vector<std::uint64_t> bits_; // remaining flags, node i at bit i % 64 of word i / 64
    std::vector<std::uint32_t> tree_; // Fenwick tree, 1-based, over the words' remaining counts
    std::size_t topStep_ = 0;         // largest power of two not above the word count
    std::size_t size_ = 0;
};

} // namespace TAVRO::APP::System
