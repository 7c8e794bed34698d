// The reader connections of a store: a pool that grows to the number of
// reads at once. A read borrows one for its length; a connection the store
// no longer trusts is dropped instead of going back.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace scores {

template <class Connection>
class ReaderPool {
 public:
  // A borrowed connection, given back when it goes; null when none could be opened.
  class Lease {
   public:
    Lease(ReaderPool& pool, std::unique_ptr<Connection> c) : pool_(pool), c_(std::move(c)) {}
    Lease(Lease&&) = default;
    ~Lease() {
      if (c_) pool_.GiveBack(std::move(c_));
    }
    Connection* operator->() { return c_.get(); }
    Connection* get() { return c_.get(); }
    explicit operator bool() const { return c_ != nullptr; }

   private:
    ReaderPool& pool_;
    std::unique_ptr<Connection> c_;
  };

  // `reusable` says whether a connection may go back to the pool.
  explicit ReaderPool(std::function<bool(const Connection&)> reusable = {}) : reusable_(std::move(reusable)) {}

  // An idle connection, or a new one from `open` (which sets its error when
  // it returns null; the reason goes to stderr).
  template <class Open>
  Lease Borrow(Open&& open) {
    {
      std::lock_guard lock(mutex_);
      if (!idle_.empty()) {
        std::unique_ptr<Connection> c = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(c));
      }
    }
    std::string error;
    std::unique_ptr<Connection> c = open(error);
    if (!c) std::fprintf(stderr, "quillon-scores: cannot open a reader on the database: %s\n", error.c_str());
    return Lease(*this, std::move(c));
  }

 private:
  void GiveBack(std::unique_ptr<Connection> c) {
    if (reusable_ && !reusable_(*c)) return;
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(c));
  }

  std::function<bool(const Connection&)> reusable_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace scores
