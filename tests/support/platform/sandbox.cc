#include "support/platform/sandbox.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quilltest {

namespace {
constexpr uid_t kNobody = 65534;
}  // namespace

ActAsUser::ActAsUser() {
  if (::geteuid() != 0) {
    enforced_ = true;
    return;
  }
  if (::setegid(kNobody) != 0) return;
  if (::seteuid(kNobody) != 0) {
    ::setegid(0);
    return;
  }
  switched_ = enforced_ = true;
}

ActAsUser::~ActAsUser() {
  if (!switched_) return;
  if (::seteuid(0) == 0) (void)::setegid(0);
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
