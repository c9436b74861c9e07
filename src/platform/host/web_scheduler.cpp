// The browser's build has no scheduling classes, and its C library lacks pthread_setschedparam: a
// thread asking for one stays as it is.
#include <errno.h>
#include <pthread.h>

extern "C" int pthread_setschedparam(pthread_t /*thread*/, int /*policy*/,
                                     const struct sched_param* /*param*/) {
  return ENOSYS;
}
