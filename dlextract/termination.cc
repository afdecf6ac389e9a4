#include "dlextract/termination.h"

#if !defined(_WIN32)
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#endif

namespace dlextract {

#if !defined(_WIN32)
namespace {

constexpr std::array<int, 3> termination_signals = {SIGTERM, SIGINT, SIGHUP};

// Read by the handler, so it must be lock-free to be safe there.
std::atomic<const char*> file_to_remove{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);

sigset_t termination_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : termination_signals)
    sigaddset(&set, signal);
  return set;
}

extern "C" void on_termination(int signal) {
  const char* name = file_to_remove.load();
  if (name != nullptr)
    static_cast<void>(unlink(name));
  // The signal is blocked while its handler runs; raised again with the
  // default action, it ends the process as soon as the handler returns.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  static_cast<void>(sigaction(signal, &default_action, nullptr));
  static_cast<void>(raise(signal));
}

void install_handlers() {
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = on_termination;
  // One handler at a time: a second signal waits until the first has
  // removed the file.
  action.sa_mask = termination_set();
  for (const int signal : termination_signals) {
    struct sigaction earlier {};
    if (sigaction(signal, nullptr, &earlier) == 0 &&
        earlier.sa_handler != SIG_IGN) {
      static_cast<void>(sigaction(signal, &action, nullptr));
    }
  }
}

}  // namespace

termination_held::termination_held() {
  const sigset_t set = termination_set();
  static_cast<void>(sigprocmask(SIG_BLOCK, &set, &previous_));
}

termination_held::~termination_held() {
  static_cast<void>(sigprocmask(SIG_SETMASK, &previous_, nullptr));
}

void remove_on_termination(const char* name) {
  install_handlers();
  file_to_remove.store(name);
}

void remove_nothing_on_termination() { file_to_remove.store(nullptr); }

#else

termination_held::termination_held() = default;
termination_held::~termination_held() = default;
void remove_on_termination(const char* /*name*/) {}
void remove_nothing_on_termination() {}

#endif

}  // namespace dlextract
