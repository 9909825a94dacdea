#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TAVRO_POOL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define TAVRO_POOL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define TAVRO_POOL_POISON(address, size) ((void)(address), (void)(size))
#define TAVRO_POOL_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace TAVRO::APP::System {

// The storage of every story object of one kind. Objects live in blocks of large chunks (fewer
// allocations and less overhead for a million points), and the pool can tell whether an address
// belongs to a live object it made without touching that address: the store uses this to refuse a
// pointer to an object it destroyed already, or one it never made, instead of calling into it.
//
// A destroyed object's block is quarantined: it goes to the back of a first-in first-out queue of
// the last `quarantine` blocks destroyed and is given to a new object only once that many other
// blocks were destroyed after it. So an address of one of the last `quarantine` objects destroyed
// never belongs to a live object, whatever was made since, and LiveObjectAt answers null for it.
// Its chunk is kept meanwhile, even when nothing in it is live. (In a sanitizer build a destroyed
// object's block is poisoned until it is given out again, so that reading it is reported.)
//
// Each live object carries one mark bit for the pool's owner, kept beside the live bits: the store
// marks the objects it holds in an index, so that it can tell an indexed object from its address
// alone as well.
//
// A chunk with no live and no quarantined block is released (one such chunk is kept for reuse).
// Destroying the pool destroys every object still live in it.
template <class Imp> class ObjectPool {
public:
    // The blocks a store's pool keeps out of reuse after their objects were destroyed.
    static constexpr size_t kStoreQuarantine = 1024;

    explicit ObjectPool(size_t quarantine = kStoreQuarantine) : quarantineSize_(quarantine) {}
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    ~ObjectPool() {
        ForEachLive([](Imp* object) { object->~Imp(); });
        for (const std::unique_ptr<Chunk>& chunk : chunks_) {
            TAVRO_POOL_UNPOISON(chunk->begin, chunk->end - chunk->begin);
            ::operator delete(chunk->begin);
        }
    }

    // How many of the blocks destroyed last are kept out of reuse.
    size_t QuarantineSize() const { return quarantineSize_; }

    // A new, unmarked object made with Imp's constructor for `args` (the default one without).
    // Throws std::bad_alloc (or what the constructor throws) and makes nothing on failure.
    template <class... Args> Imp* Make(Args&&... args) {
        static_assert(sizeof(Imp) >= sizeof(FreeBlock), "a block must hold the free-list link");
        Chunk* chunk = ChunkWithRoom();
        char* block = chunk->Take();
        Imp* object = nullptr;
        try {
            object = new (block) Imp(std::forward<Args>(args)...);
        } catch (...) {
            chunk->Return(block);
            throw;
        }
        if (chunk->Idle()) {
            --emptyChunks_;
        }
        chunk->SetLive(chunk->SlotOf(block), true);
        ++chunk->liveCount;
        ++liveCount_;
        return object;
    }

    // The live object made here whose storage contains `address`, or null. `address` is only
    // compared, never read.
    Imp* LiveObjectAt(const void* address) const {
        const Chunk* chunk = ChunkContaining(address);
        if (chunk == nullptr) {
            return nullptr;
        }
        const size_t slot = chunk->SlotOf(static_cast<const char*>(address));
        if (!chunk->IsLive(slot)) {
            return nullptr;
        }
        return reinterpret_cast<Imp*>(chunk->begin + slot * sizeof(Imp));
    }

    // Whether the storage of a live object made here that carries the mark contains `address`.
    // `address` is only compared, never read.
    bool IsMarked(const void* address) const {
        const Chunk* chunk = ChunkContaining(address);
        if (chunk == nullptr) {
            return false;
        }
        const size_t slot = chunk->SlotOf(static_cast<const char*>(address));
        return chunk->IsLive(slot) && Chunk::Bit(chunk->marked, slot);
    }

    // Marks a live object made here, or takes the mark away.
    void SetMark(Imp* object, bool on) {
        Chunk* chunk = ChunkContaining(object);
        Chunk::SetBit(chunk->marked, chunk->SlotOf(reinterpret_cast<char*>(object)), on);
    }

    // Destroys a live object made here; its block joins the quarantine, and the block that has
    // been there longest, once the quarantine is full, becomes free for new objects.
    void Destroy(Imp* object) {
        Chunk* chunk = ChunkContaining(object);
        char* block = reinterpret_cast<char*>(object);
        Chunk::SetBit(chunk->marked, chunk->SlotOf(block), false);
        chunk->SetLive(chunk->SlotOf(block), false);
        --chunk->liveCount;
        --liveCount_;
        object->~Imp();
        TAVRO_POOL_POISON(block, sizeof(Imp));
        if (quarantineSize_ == 0) {
            Free(chunk, block);
            return;
        }
        Quarantined& oldest = quarantine_[nextQuarantined_];
        const Quarantined released = oldest;
        oldest = Quarantined{chunk, block};
        ++chunk->quarantined;
        if (++nextQuarantined_ == quarantineSize_) {
            nextQuarantined_ = 0;
        }
        if (released.chunk != nullptr) {
            --released.chunk->quarantined;
            Free(released.chunk, released.block);
        }
    }

    size_t LiveCount() const { return liveCount_; }

    // Calls `visit` with every live object, in no particular order.
    template <class Visit> void ForEachLive(Visit visit) const {
        for (const std::unique_ptr<Chunk>& chunk : chunks_) {
            for (size_t slot = 0; slot < chunk->capacity; ++slot) {
                if (chunk->IsLive(slot)) {
                    visit(reinterpret_cast<Imp*>(chunk->begin + slot * sizeof(Imp)));
                }
            }
        }
    }

private:
    static constexpr size_t kFirstChunkObjects = 16;
    static constexpr size_t kLargestChunkObjects = 4096;

    // A destroyed object's block holds the link to the next free block of its chunk.
    struct FreeBlock {
        FreeBlock* next;
    };

    struct Chunk {
        char* begin = nullptr;
        char* end = nullptr;
        size_t capacity = 0;
        size_t used = 0; // blocks handed out at least once, from the start
        size_t liveCount = 0;
        size_t quarantined = 0; // blocks in the pool's quarantine
        FreeBlock* freeList = nullptr;
        bool hasRoomListed = false;
        std::vector<uint64_t> live;
        std::vector<uint64_t> marked;

        bool HasRoom() const { return freeList != nullptr || used < capacity; }
        // No live object and no quarantined block: the chunk may be released.
        bool Idle() const { return liveCount == 0 && quarantined == 0; }
        char* Take() {
            if (freeList != nullptr) {
                char* block = reinterpret_cast<char*>(freeList);
                freeList = freeList->next;
                return block;
            }
            return begin + (used++) * sizeof(Imp);
        }
        void Return(char* block) {
            auto* freed = reinterpret_cast<FreeBlock*>(block);
            freed->next = freeList;
            freeList = freed;
        }
        size_t SlotOf(const char* address) const {
            return static_cast<size_t>(address - begin) / sizeof(Imp);
        }
        static bool Bit(const std::vector<uint64_t>& bits, size_t slot) {
            return (bits[slot / 64] >> (slot % 64)) & 1U;
        }
        static void SetBit(std::vector<uint64_t>& bits, size_t slot, bool on) {
            const uint64_t bit = uint64_t{1} << (slot % 64);
            bits[slot / 64] = on ? (bits[slot / 64] | bit) : (bits[slot / 64] & ~bit);
        }
        bool IsLive(size_t slot) const { return Bit(live, slot); }
        void SetLive(size_t slot, bool on) { SetBit(live, slot, on); }
    };

    // A destroyed object's block in the quarantine; a null chunk marks a place not used yet.
    struct Quarantined {
        Chunk* chunk = nullptr;
        char* block = nullptr;
    };

    // Makes a destroyed object's block free for new objects; releases its chunk when that leaves
    // a second idle chunk.
    void Free(Chunk* chunk, char* block) {
        TAVRO_POOL_UNPOISON(block, sizeof(Imp));
        chunk->Return(block);
        if (!chunk->hasRoomListed) {
            chunk->hasRoomListed = true;
            withRoom_.push_back(chunk);
        }
        if (chunk->Idle() && ++emptyChunks_ > 1) {
            Release(chunk);
        }
    }

    static bool StartsAfter(const char* address, const std::unique_ptr<Chunk>& chunk) {
        return address < chunk->begin;
    }

    Chunk* ChunkContaining(const void* address) const {
        const auto* byte = static_cast<const char*>(address);
        // Objects tend to be made, checked and destroyed in runs of one chunk.
        if (lastFound_ != nullptr && byte >= lastFound_->begin && byte < lastFound_->end) {
            return lastFound_;
        }
        // Chunks are sorted by address: the candidate is the last one starting at or before it.
        const auto after = std::upper_bound(chunks_.begin(), chunks_.end(), byte, StartsAfter);
        if (after == chunks_.begin()) {
            return nullptr;
        }
        Chunk* chunk = std::prev(after)->get();
        if (byte >= chunk->end) {
            return nullptr;
        }
        lastFound_ = chunk;
        return chunk;
    }

    Chunk* ChunkWithRoom() {
        while (!withRoom_.empty()) {
            Chunk* chunk = withRoom_.back();
            if (chunk->HasRoom()) {
                return chunk;
            }
            chunk->hasRoomListed = false;
            withRoom_.pop_back();
        }
        return AddChunk();
    }

    Chunk* AddChunk() {
        // The quarantine is made with the first chunk, before anything can be destroyed.
        quarantine_.resize(quarantineSize_);
        const size_t capacity = std::clamp(capacity_, kFirstChunkObjects, kLargestChunkObjects);
        auto chunk = std::make_unique<Chunk>();
        chunk->live.assign((capacity + 63) / 64, 0);
        chunk->marked.assign((capacity + 63) / 64, 0);
        chunk->capacity = capacity;
        chunks_.reserve(chunks_.size() + 1);
        withRoom_.reserve(withRoom_.size() + 1);
        chunk->begin = static_cast<char*>(::operator new(capacity * sizeof(Imp)));
        chunk->end = chunk->begin + capacity * sizeof(Imp);
        Chunk* added = chunk.get();
        // Neither insertion can throw: room was reserved.
        chunks_.insert(std::upper_bound(chunks_.begin(), chunks_.end(), added->begin, StartsAfter),
                       std::move(chunk));
        added->hasRoomListed = true;
        withRoom_.push_back(added);
        capacity_ += capacity;
        ++emptyChunks_;
        return added;
    }

    void Release(Chunk* chunk) {
        const auto listed = std::find(withRoom_.begin(), withRoom_.end(), chunk);
        if (listed != withRoom_.end()) {
            withRoom_.erase(listed);
        }
        const auto at =
            std::upper_bound(chunks_.begin(), chunks_.end(), chunk->begin, StartsAfter) - 1;
        capacity_ -= chunk->capacity;
        --emptyChunks_;
        if (lastFound_ == chunk) {
            lastFound_ = nullptr;
        }
        ::operator delete(chunk->begin);
        chunks_.erase(at);
    }

    size_t quarantineSize_;
    std::vector<Quarantined> quarantine_; // a ring: the oldest block at nextQuarantined_
    size_t nextQuarantined_ = 0;
    std::vector<std::unique_ptr<Chunk>> chunks_; // sorted by address
    std::vector<Chunk*> withRoom_;               // chunks that may have a free block, newest last
    mutable Chunk* lastFound_ = nullptr;         // the chunk ChunkContaining answered last
    size_t capacity_ = 0;                        // blocks in all chunks
    size_t emptyChunks_ = 0;                     // idle chunks
    size_t liveCount_ = 0;
};

} // namespace TAVRO::APP::System

#undef TAVRO_POOL_POISON
#undef TAVRO_POOL_UNPOISON
