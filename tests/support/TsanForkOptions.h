#pragma once

// Include in exactly one file of a test program that starts child processes
// (sqlite3, psql, brokers) while other threads run. QProcess forks and
// executes at once, which is safe, so ThreadSanitizer need not stop there;
// scripts/test sets the same option, this covers running the binary by hand.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TERMOVIA_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(TERMOVIA_TSAN)
extern "C" const char *__tsan_default_options()
{
    return "die_after_fork=0";
}
#endif
