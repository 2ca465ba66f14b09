#pragma once
// Dense per-type storage of components. Components live in chunks of slots that never move (their
// addresses are stable for handles and pointers); freed slots are reused. Beside each chunk's
// slots is one byte per slot that says whether the component there is active and enabled, kept
// up to date by the world whenever a component, its object or an ancestor is switched, so a
// batched pass walks the slots in memory order and reads nothing outside the chunk.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/type_info.hpp"

namespace engine::detail {

template <class T>
class Pool final : public ComponentStorage {
  public:
    Component* create() override {
        Location at;
        if (!free_.empty()) {
            at = free_.back();
            free_.pop_back();
        } else {
            if (chunks_.empty() || chunks_.back().used == chunks_.back().capacity) add_chunk();
            at = {static_cast<uint16_t>(chunks_.size() - 1), static_cast<uint16_t>(chunks_.back().used++)};
        }
        Chunk& ch = chunks_[at.chunk];
        ch.active[at.index] = 0;
        T* t = new (ch.slots[at.index].bytes) T();
        place(*t, at.chunk, at.index);
        return t;
    }

    void release(Component* c) override {
        const Location at{chunk_of(*c), index_of(*c)};
        chunks_[at.chunk].active[at.index] = 0;
        static_cast<T*>(c)->~T();
        free_.push_back(at);
    }

    void set_active(Component& c, bool active) override {
        chunks_[chunk_of(c)].active[index_of(c)] = active ? 1 : 0;
    }

    ~Pool() override = default;  // the world releases every component before its storage goes

    // Calls fn(T&) for every active and enabled component, in slot order. Components added during
    // the pass may or may not be visited; destroyed ones stay valid until the end of the frame.
    template <class Fn>
    void each_active(Fn&& fn) {
        const std::size_t chunk_count = chunks_.size();
        for (std::size_t k = 0; k < chunk_count; ++k) {
            Slot* slots = chunks_[k].slots.get();
            const uint8_t* active = chunks_[k].active.get();
            const uint32_t used = chunks_[k].used;
            for (uint32_t i = 0; i < used; ++i)
                if (active[i]) fn(*std::launder(reinterpret_cast<T*>(slots[i].bytes)));
        }
    }

    // The same walk as a range: for (T& t : world.active_components<T>()).
    class iterator {
      public:
        iterator(Pool* pool, std::size_t chunk, uint32_t index) : pool_(pool), chunk_(chunk), index_(index) {
            settle();
        }
        T& operator*() const {
            return *std::launder(reinterpret_cast<T*>(pool_->chunks_[chunk_].slots[index_].bytes));
        }
        iterator& operator++() {
            ++index_;
            settle();
            return *this;
        }
        bool operator==(const iterator& o) const { return chunk_ == o.chunk_ && index_ == o.index_; }

      private:
        void settle() {
            while (chunk_ < pool_->chunks_.size()) {
                const Chunk& ch = pool_->chunks_[chunk_];
                while (index_ < ch.used && !ch.active[index_]) ++index_;
                if (index_ < ch.used) return;
                ++chunk_;
                index_ = 0;
            }
            index_ = 0;
        }
        Pool* pool_;
        std::size_t chunk_;
        uint32_t index_;
    };
    iterator begin() { return iterator(this, 0, 0); }
    iterator end() { return iterator(this, chunks_.size(), 0); }

  private:
    // The first chunk is small (most types have a handful of components in a world); each next
    // one doubles up to the largest, so big populations sit in long runs of memory.
    static constexpr uint32_t first_chunk = 32;
    static constexpr uint32_t largest_chunk = 4096;
    struct Slot {
        alignas(T) unsigned char bytes[sizeof(T)];
    };
    struct Chunk {
        std::unique_ptr<Slot[]> slots;
        std::unique_ptr<uint8_t[]> active;
        uint32_t used = 0;
        uint32_t capacity = 0;
    };
    struct Location {
        uint16_t chunk = 0;
        uint16_t index = 0;
    };

    void add_chunk() {
        if (chunks_.size() >= 0xffff) std::abort();  // 268 million components of one type
        const uint32_t cap =
            chunks_.empty() ? first_chunk : std::min(largest_chunk, chunks_.back().capacity * 2);
        Chunk ch;
        ch.slots = std::make_unique<Slot[]>(cap);
        ch.active = std::make_unique<uint8_t[]>(cap);  // zeroed
        ch.capacity = cap;
        chunks_.push_back(std::move(ch));
    }

    std::vector<Chunk> chunks_;
    std::vector<Location> free_;
};

}  // namespace engine::detail
