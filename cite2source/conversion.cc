#include "cite2source/conversion.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <string_view>

#include "cite2source/citation.h"

#if !defined(_WIN32)
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#endif

namespace cite2source {
namespace {

// Below this size a second thread does not pay for starting it.
constexpr std::size_t two_thread_minimum = std::size_t{4} << 20;
// Small enough that a piece's held-back blocks stay in the cache until they
// are written.
constexpr std::size_t default_piece_size = std::size_t{64} << 10;
// A block takes about four times the bytes of its reference, so a piece
// seldom outgrows this.
constexpr std::size_t default_held_back = 8 * default_piece_size;

char* convert_in_order(char* text, reference_layout layout,
                       kit::block_writer& out, kit::block_writer& warnings) {
  auto convert = [&out, &warnings](char* reference) {
    convert_reference(reference, out, warnings);
  };
  const reference_handler hand_over(convert);
  return scan_references(text, layout, hand_over);
}

#if !defined(_WIN32)

// The room in which one piece's blocks or warnings are gathered, and what of
// it is held back until the piece's turn comes.
struct held_room {
  bool reserve(std::size_t room_size) {
    bytes.reset(new (std::nothrow) char[room_size]);
    size = room_size;
    return bytes != nullptr;
  }

  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
  std::string_view held;
};

// What has been held back of one piece; a ring of these lets a thread run
// ahead of the written output by a few pieces and no more.
struct piece_slot {
  held_room blocks;
  held_room warnings;
  // Converted and waiting to be written.
  bool done = false;
  // The piece's scan stopped at a NUL before the piece's end.
  bool ended_early = false;
};

constexpr std::size_t slot_count = 4;

class piecewise_conversion {
 public:
  piecewise_conversion(char* text, std::size_t size, reference_layout layout,
                       const conversion_plan& plan, kit::block_writer& out,
                       kit::block_writer& warnings)
      : next_(text),
        end_(text + size),
        layout_(layout),
        piece_size_(plan.piece_size),
        held_back_(plan.held_back),
        out_(out),
        warnings_(warnings) {}

  // False when the room to hold pieces back cannot be had.
  bool reserve() {
    for (piece_slot& slot : slots_) {
      if (!slot.blocks.reserve(held_back_) ||
          !slot.warnings.reserve(held_back_)) {
        return false;
      }
    }
    return true;
  }

  // Converts pieces until none is left; run by each thread.
  void work() {
    piece p;
    while (take(p))
      convert(p);
  }

 private:
  struct piece {
    char* begin = nullptr;
    // The NUL that ends the piece.
    char* end = nullptr;
    std::size_t index = 0;
  };

  // One piece in conversion: held back in its slot until it is its turn,
  // then, once direct, written straight to the shared writers.
  struct run {
    piece_slot& slot;
    std::size_t index;
    bool direct = false;
    // The piece is converted; its writers pass on what is left in their
    // rooms, which nothing writes to again until it has been written.
    bool finishing = false;
    // An earlier piece ended the text: this one's output goes nowhere.
    bool dropped = false;
  };

  // The sink of one piece's blocks or warnings. A block that fills the room
  // before the piece is done cannot be held, so the piece waits for its turn
  // and from then on writes directly.
  class piece_sink final : public kit::block_sink {
   public:
    piece_sink(piecewise_conversion& owner, run& r, held_room& room,
               kit::block_writer& shared)
        : owner_(owner), run_(r), room_(room), shared_(shared) {}
    void take(std::string_view block) override {
      if (!run_.direct && run_.finishing) {
        room_.held = block;
        return;
      }
      owner_.go_direct(run_);
      if (!run_.dropped)
        shared_.write(block);
    }

   private:
    piecewise_conversion& owner_;
    run& run_;
    held_room& room_;
    kit::block_writer& shared_;
  };

  // The next piece, once its slot is free; false when the text is done.
  bool take(piece& p) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] {
      return next_ == nullptr || ended_ || taken_ - written_ < slot_count;
    });
    if (next_ == nullptr || ended_)
      return false;
    p.begin = next_;
    p.index = taken_++;
    char* const cut = static_cast<std::size_t>(end_ - next_) > piece_size_
                          ? find_cut(next_ + piece_size_, search_end(), layout_)
                          : nullptr;
    if (cut == nullptr) {
      p.end = end_;
      next_ = nullptr;
    } else {
      *cut = '\0';
      p.end = cut;
      next_ = cut + 1;
    }
    return true;
  }

  // Where the search for the end of the next piece gives up, so that one
  // paragraph of many megabytes is not read through twice; the rest of the
  // text is then one piece.
  char* search_end() const {
    const std::size_t reach =
        piece_size_ + std::max(64 * piece_size_, std::size_t{64} << 10);
    return static_cast<std::size_t>(end_ - next_) > reach ? next_ + reach
                                                          : end_;
  }

  void convert(const piece& p) {
    run r{slots_[p.index % slot_count], p.index};
    r.slot.blocks.held = {};
    r.slot.warnings.held = {};
    {
      // A piece whose turn it is already skips holding back.
      const std::lock_guard<std::mutex> lock(mutex_);
      if (is_turn_of(r))
        start_writing(r);
    }
    piece_sink block_sink(*this, r, r.slot.blocks, out_);
    piece_sink warning_sink(*this, r, r.slot.warnings, warnings_);
    bool ended_early = false;
    {
      kit::block_writer blocks(&block_sink, r.slot.blocks.bytes.get(),
                               r.slot.blocks.size);
      kit::block_writer warnings(&warning_sink, r.slot.warnings.bytes.get(),
                                 r.slot.warnings.size);
      ended_early =
          convert_in_order(p.begin, layout_, blocks, warnings) != p.end;
      r.finishing = true;
      warnings.flush();
      blocks.flush();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (r.direct) {
      warnings_.end_unit();
      finish_writing(ended_early);
    } else {
      r.slot.ended_early = ended_early;
      r.slot.done = true;
    }
    write_ready(lock);
  }

  // Waits for r's turn; from then on r writes directly. Nothing is held
  // back yet, since a piece holds its output back only once it is done.
  void go_direct(run& r) {
    if (r.direct)
      return;
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this, &r] { return is_turn_of(r); });
    start_writing(r);
  }

  // Requires: the lock held.
  bool is_turn_of(const run& r) const {
    return written_ == r.index && !writing_;
  }

  // r writes directly from now on, or drops its output when an earlier
  // piece ended the text. Requires: the lock held and r's turn.
  void start_writing(run& r) {
    writing_ = true;
    r.direct = true;
    r.dropped = ended_;
  }

  void write_held(const piece_slot& slot) {
    warnings_.write(slot.warnings.held);
    warnings_.end_unit();
    out_.write(slot.blocks.held);
  }

  // Requires: the lock held, writing_ set by this thread.
  void finish_writing(bool ended_early) {
    ended_ = ended_ || ended_early;
    ++written_;
    writing_ = false;
  }

  // Writes every converted piece whose turn has come, unless another thread
  // is writing; that thread picks them up when it is done.
  void write_ready(std::unique_lock<std::mutex>& lock) {
    while (!writing_ && slots_[written_ % slot_count].done) {
      piece_slot& slot = slots_[written_ % slot_count];
      writing_ = true;
      const bool dropped = ended_;
      lock.unlock();
      if (!dropped)
        write_held(slot);
      lock.lock();
      slot.done = false;
      finish_writing(slot.ended_early);
    }
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  // Where the next piece begins; null when every piece is taken.
  char* next_;
  char* const end_;
  const reference_layout layout_;
  const std::size_t piece_size_;
  const std::size_t held_back_;
  kit::block_writer& out_;
  kit::block_writer& warnings_;
  std::size_t taken_ = 0;
  std::size_t written_ = 0;
  // A thread is writing to out_ and warnings_.
  bool writing_ = false;
  // A piece ended the text early: nothing after it is written.
  bool ended_ = false;
  std::array<piece_slot, slot_count> slots_;
};

#endif

}  // namespace

conversion_plan plan_conversion(std::size_t size, std::FILE* out_stream,
                                std::FILE* err_stream) {
#if defined(_WIN32)
  (void)size;
  (void)out_stream;
  (void)err_stream;
  return {};
#else
  if (size < two_thread_minimum || kit::is_terminal(out_stream) ||
      kit::share_a_file(out_stream, err_stream)) {
    return {};
  }
  return {default_piece_size, default_held_back};
#endif
}

void convert_text(char* text, std::size_t size, reference_layout layout,
                  const conversion_plan& plan, kit::block_writer& out,
                  kit::block_writer& warnings) {
#if !defined(_WIN32)
  if (plan.piece_size != 0 && size > plan.piece_size) {
    piecewise_conversion conversion(text, size, layout, plan, out, warnings);
    if (conversion.reserve()) {
      std::thread helper;
      try {
        helper = std::thread([&conversion] { conversion.work(); });
      } catch (const std::system_error&) {
        // One thread converts every piece, each in its turn.
      }
      conversion.work();
      if (helper.joinable())
        helper.join();
      return;
    }
  }
#else
  (void)size;
  (void)plan;
#endif
  convert_in_order(text, layout, out, warnings);
}

}  // namespace cite2source
