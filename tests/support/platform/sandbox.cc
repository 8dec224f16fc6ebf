#include "support/platform/sandbox.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <exception>

namespace quilltest {

namespace {

constexpr uid_t kNobody = 65534;

// The failed checks of the running test so far.
int failuresSoFar() {
  const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
  int n = 0;
  for (int i = 0; i < result->total_part_count(); ++i)
    if (result->GetTestPartResult(i).failed()) ++n;
  return n;
}

// Gives up root in this process for good: no supplementary groups, every user and
// group id nobody's. The capabilities go with the user id.
bool becomeNobody() {
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 &&
         ::geteuid() == kNobody && ::getegid() == kNobody;
}

// How the child ends.
enum ChildExit { kPassed = 0, kFailed = 1, kStillRoot = 2 };

}  // namespace

void asOrdinaryUser(const std::function<void()>& body, std::source_location where) {
  const char* file = where.file_name();
  const int line = static_cast<int>(where.line());
  std::fflush(nullptr);  // what is buffered now would be written by both processes
  const pid_t pid = ::fork();
  if (pid < 0) {
    ADD_FAILURE_AT(file, line) << "cannot start a child process";
    return;
  }
  if (pid == 0) {
    int code = kStillRoot;
    if (::geteuid() != 0 || becomeNobody()) {
      const int before = failuresSoFar();
      try {
        body();
      } catch (const std::exception& e) {
        ADD_FAILURE_AT(file, line) << "exception: " << e.what();
      } catch (...) {
        ADD_FAILURE_AT(file, line) << "an exception";
      }
      code = failuresSoFar() > before ? kFailed : kPassed;
    }
    std::fflush(nullptr);
    // Straight out: the parent's objects, the test's temporary directory among them,
    // are the parent's to destroy.
    ::_exit(code);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      ADD_FAILURE_AT(file, line) << "lost the child process";
      return;
    }
  }
  if (WIFSIGNALED(status))
    ADD_FAILURE_AT(file, line) << "the ordinary user's child ended by signal " << WTERMSIG(status);
  else if (WEXITSTATUS(status) == kStillRoot)
    ADD_FAILURE_AT(file, line) << "the child could not give up root to act as an ordinary user";
  else if (WEXITSTATUS(status) != kPassed)
    ADD_FAILURE_AT(file, line) << "checks made as an ordinary user failed (reported above)";
}

bool openToEveryone(const std::string& dir) { return ::chmod(dir.c_str(), 0777) == 0; }

FileSizeLimit::FileSizeLimit(uint64_t bytes) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return;
  oldSoft_ = limit.rlim_cur;
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit() {
  if (!ok_) return;
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(oldSoft_);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

bool makeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

}  // namespace quilltest
