// The three signals that ask a run to end (SIGTERM, SIGINT and SIGHUP), and
// the one file a run must not leave behind when they end it.
//
// Where the output cannot be started as a file without a name, its temporary
// file has a name from the start; should one of these signals end the run,
// the handler removes that file and the process then dies by the same signal,
// as it would have without the handler. A signal that the process was started
// ignoring stays ignored. POSIX systems only; elsewhere these do nothing.
#ifndef DLEXTRACT_TERMINATION_H_
#define DLEXTRACT_TERMINATION_H_

#if !defined(_WIN32)
#include <signal.h>
#endif

namespace dlextract {

// Holds the three signals back while it lives; one that comes meanwhile is
// delivered when it ends. Steps that must not be cut apart (creating a file
// and arming its removal, renaming it and disarming) run under one.
class termination_held {
 public:
  termination_held();
  ~termination_held();
  termination_held(const termination_held&) = delete;
  termination_held& operator=(const termination_held&) = delete;

 private:
#if !defined(_WIN32)
  sigset_t previous_{};  // the signal mask to restore
#endif
};

// Makes name the file that the three signals remove before the process dies,
// installing the handlers the first time.
// Requires: name stays valid until remove_nothing_on_termination().
void remove_on_termination(const char* name);

// The three signals remove nothing any more; the handlers stay.
void remove_nothing_on_termination();

}  // namespace dlextract

#endif  // DLEXTRACT_TERMINATION_H_
